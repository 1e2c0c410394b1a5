#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>

#include "SampleGameProcess.h"

namespace fs = std::filesystem;

// The sample room left alone: processor time of the whole engine process (its own threads
// and the software rasteriser's) per second of idle play, beside the smallest SDL + OpenGL
// program showing the room's frame for the same frames at 60 frames a second, paced by
// sleeping until each frame's start. Each side runs twice, a short and a long stretch of
// idle frames, so start-up and exit cancel out of the difference. The spread of the frame
// times of the long stretch is reported beside it, the engine's measured by its input script.
namespace
{
    constexpr int kIdleFrames = 300;
    constexpr int kSettleFrames = 30;

    struct ProcessRun
    {
        double processorSeconds = 0.0;
        double wallSeconds = 0.0;
        std::string output;
        bool ok = false;
    };

    double ChildrenProcessorSeconds()
    {
        rusage usage {};
        getrusage(RUSAGE_CHILDREN, &usage);
        auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }

    // Runs the shell command with its standard output into `outputFile`; the processor
    // time of everything it ran, waited for.
    ProcessRun Run(const std::string& command, const fs::path& outputFile)
    {
        ProcessRun run;
        const double before = ChildrenProcessorSeconds();
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system((command + " >'" + outputFile.string() + "' 2>/dev/null").c_str());
        run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.processorSeconds = ChildrenProcessorSeconds() - before;
        std::ifstream file(outputFile);
        std::ostringstream text;
        text << file.rdbuf();
        run.output = text.str();
        run.ok = status == 0;
        return run;
    }

    struct Spread
    {
        long count = 0;
        double mean = 0.0, least = 0.0, most = 0.0, deviation = 0.0;
    };

    // The last "frames N mean M min A max B sd S ms" line of a run's output.
    bool ReadSpread(const std::string& output, Spread& spread)
    {
        const size_t at = output.rfind("frames ");
        return at != std::string::npos &&
               std::sscanf(output.c_str() + at, "frames %ld mean %lf min %lf max %lf sd %lf ms", &spread.count, &spread.mean,
                           &spread.least, &spread.most, &spread.deviation) == 5;
    }
}

static void BM_IdleSampleRoomProcessorSecondsPerSecondBesideMinimalProgram(benchmark::State& state)
{
    SampleGameProcess::Folder folder("idle-bench");
    SampleGameProcess::MinimalReference minimal;
    if(!SampleGameProcess::PrepareMinimalReference(state, folder, minimal))
    {
        return;
    }
    // The room's frames from the settled one on; the short run quits where the long one starts counting.
    auto engineScript = [&](int idleFrames) {
        const int last = kSettleFrames + idleFrames;
        return folder.ScriptedCommand(folder.WriteScript(
            "idle" + std::to_string(idleFrames) + ".txt",
            std::string(SampleGameProcess::kIntoTheRoom) + std::to_string(kSettleFrames) + " print frames\n" + std::to_string(last) +
                " print frames\n" + std::to_string(last) + " quit\n"));
    };
    // The engine's command drops its output; this one keeps it.
    auto keepOutput = [](std::string command) { return command.substr(0, command.rfind(" >/dev/null")); };
    const std::string engineShort = keepOutput(engineScript(0));
    const std::string engineLong = keepOutput(engineScript(kIdleFrames));
    auto reference = [&](int frames) { return minimal.Command(folder, frames); };
    const fs::path output = folder.Root() / "output.txt";

    double bestEngine = 1e30;
    double bestReference = 1e30;
    Spread engineSpread;
    Spread referenceSpread;
    for(auto _ : state)
    {
        const ProcessRun es = Run(engineShort, output);
        const ProcessRun el = Run(engineLong, output);
        Spread e;
        const bool engineOk = es.ok && el.ok && ReadSpread(el.output, e) && e.count == kIdleFrames;
        const ProcessRun rs = Run(reference(1), output);
        const ProcessRun rl = Run(reference(kIdleFrames), output);
        Spread r;
        const bool referenceOk = rs.ok && rl.ok && ReadSpread(rl.output, r) && r.count == kIdleFrames;
        if(!engineOk || !referenceOk)
        {
            state.SkipWithError(!engineOk ? "the engine did not run its idle frames" : "the reference did not show its frames");
            return;
        }
        const double engine = (el.processorSeconds - es.processorSeconds) / (el.wallSeconds - es.wallSeconds);
        const double referencePerSecond = (rl.processorSeconds - rs.processorSeconds) / (rl.wallSeconds - rs.wallSeconds);
        if(engine < bestEngine)
        {
            bestEngine = engine;
            engineSpread = e;
        }
        if(referencePerSecond < bestReference)
        {
            bestReference = referencePerSecond;
            referenceSpread = r;
        }
    }
    // Processor seconds per second of play: 1 is one core kept busy.
    ReportBesideReference(state, bestEngine, bestReference);
    state.counters["frame_ms"] = engineSpread.mean;
    state.counters["frame_ms_min"] = engineSpread.least;
    state.counters["frame_ms_max"] = engineSpread.most;
    state.counters["frame_ms_sd"] = engineSpread.deviation;
    state.counters["reference_frame_ms"] = referenceSpread.mean;
    state.counters["reference_frame_ms_min"] = referenceSpread.least;
    state.counters["reference_frame_ms_max"] = referenceSpread.most;
    state.counters["reference_frame_ms_sd"] = referenceSpread.deviation;
}
BENCHMARK(BM_IdleSampleRoomProcessorSecondsPerSecondBesideMinimalProgram)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
