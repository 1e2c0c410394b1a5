#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "SampleGameProcess.h"

namespace fs = std::filesystem;

// The sample room with its window out of focus (another window took it) beside the same room
// in focus: processor time of the whole engine process (every thread) per second, read from
// the process's own counters over a stretch that starts once the room has shown and the
// focus has gone, so start-up and exit stay out of it. Without focus the game draws nothing
// and should wait on its event queue, not spin.
namespace
{
    constexpr double kSettleSeconds = 0.5;
    constexpr double kStretchSeconds = 3.0;

    struct Stretch
    {
        double processorSeconds = 0.0;
        double wallSeconds = 0.0;
        bool ok = false;
    };

    // Starts the engine on the script, waits for the room's line, lets it settle, then reads
    // the process's processor ticks at both ends of the stretch before ending it with SIGTERM.
    Stretch RunStretch(const SampleGameProcess::Folder& folder, bool blurred)
    {
        const std::string name = blurred ? "blurred" : "focused";
        const fs::path script = folder.WriteScript(name + ".txt", std::string(SampleGameProcess::kIntoTheRoom) +
                                                                      "30 print location\n" + (blurred ? "30 blur\n" : ""));
        const fs::path log = folder.Root() / (name + ".log");
        const fs::path result = folder.Root() / (name + ".result");
        std::string engine = folder.ScriptedCommand(script);
        engine = engine.substr(0, engine.rfind(" >/dev/null")) + " >'" + log.string() + "' 2>/dev/null";
        char timing[64];
        std::snprintf(timing, sizeof(timing), "sleep %.2f\n", kSettleSeconds);
        const std::string settle = timing;
        std::snprintf(timing, sizeof(timing), "sleep %.2f\n", kStretchSeconds);
        const std::string stretch = timing;
        const std::string shell =
            "(" + engine + ") & pid=$!\n"
            "for i in $(seq 3000); do grep -q 'script: location' '" + log.string() + "' && break; sleep 0.01; done\n" + settle +
            // The shell's child is the engine itself (exec'd by the subshell) or its parent.
            "game=$(pgrep -P $pid kelvane || echo $pid)\n"
            "ticks() { awk '{ print $14 + $15 }' /proc/$game/stat; }\n"
            "t0=$(ticks); w0=$(date +%s%N)\n" + stretch +
            "t1=$(ticks); w1=$(date +%s%N)\n"
            "kill -TERM $game $pid 2>/dev/null; wait $pid\n"
            "echo \"$t0 $t1 $w0 $w1 $(getconf CLK_TCK)\" >'" + result.string() + "'\n";
        Stretch run;
        const fs::path shellFile = folder.WriteScript(name + ".sh", shell);
        if(std::system(("sh '" + shellFile.string() + "' >/dev/null 2>&1").c_str()) != 0)
        {
            return run;
        }
        std::ifstream file(result);
        double t0 = 0.0, t1 = 0.0, w0 = 0.0, w1 = 0.0, hertz = 0.0;
        if(!(file >> t0 >> t1 >> w0 >> w1 >> hertz) || !(hertz > 0.0) || !(w1 > w0))
        {
            return run;
        }
        std::ifstream logFile(log);
        std::ostringstream text;
        text << logFile.rdbuf();
        run.ok = text.str().find("script: location CSE") != std::string::npos;
        run.processorSeconds = (t1 - t0) / hertz;
        run.wallSeconds = (w1 - w0) * 1e-9;
        return run;
    }
}

static void BM_UnfocusedGameProcessorSecondsPerSecondBesideFocused(benchmark::State& state)
{
    if(!SampleGameProcess::CanRun(state))
    {
        return;
    }
    SampleGameProcess::Folder folder("focus-bench");
    double bestBlurred = 1e30;
    double bestFocused = 1e30;
    for(auto _ : state)
    {
        const Stretch blurred = RunStretch(folder, true);
        const Stretch focused = RunStretch(folder, false);
        if(!blurred.ok || !focused.ok)
        {
            state.SkipWithError(!blurred.ok ? "the unfocused game did not reach the room" : "the focused game did not reach the room");
            return;
        }
        bestBlurred = std::min(bestBlurred, blurred.processorSeconds / blurred.wallSeconds);
        bestFocused = std::min(bestFocused, focused.processorSeconds / focused.wallSeconds);
    }
    // Processor seconds per second: 1 is one core kept busy; the goal is under a tenth.
    ReportBesideReference(state, bestBlurred, bestFocused);
}
BENCHMARK(BM_UnfocusedGameProcessorSecondsPerSecondBesideFocused)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
