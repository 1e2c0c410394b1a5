// The developer tools beside the 16.7 ms of one frame at 60 frames a second (the ratio is
// the share of the frame the work takes): 10,000 log lines reaching the open console window
// in one frame, and the debug drawing of 1,000 and 10,000 queued lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include <GL/glew.h>

#include "BenchPair.h"
#include "BenchRenderer.h"
#include "Console.h"
#include "ConsoleUI.h"
#include "Debug.h"
#include "FakeInputPlatform.h"
#include "InputManager.h"
#include "ReportManager.h"
#include "ReportStream.h"
#include "SceneManager.h"

namespace
{
constexpr double kFrameSeconds = 1.0 / 60.0;

template<typename F>
double BestSeconds(benchmark::State& state, F&& work)
{
    double best = 1e30;
    for(auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// A frame in which 10,000 lines are logged to a stream that feeds the console, then every
// actor updates with the console window open over the game.
void BM_ConsoleTenThousandLogLinesInOneFrame(benchmark::State& state)
{
    gReportManager.AddStreamOutput("ToolsBench", ReportStream::kOutputConsole);
    gReportManager.AddStreamContent("ToolsBench", ReportStream::kContentText);
    ConsoleUI* console = new ConsoleUI(false);
    // Opened by the backquote key, pressed and released.
    StartFakeInput(gInputManager);
    gFakeInput.nextKeys[SDL_SCANCODE_GRAVE] = 1;
    gInputManager.Update();
    gSceneManager.Update(kFrameSeconds);
    gFakeInput.nextKeys[SDL_SCANCODE_GRAVE] = 0;
    gInputManager.Update();
    gSceneManager.Update(kFrameSeconds);
    if(!console->IsShown())
    {
        state.SkipWithError("the console did not open");
        gSceneManager.Shutdown();
        return;
    }
    const std::string line = "a log line of ordinary length from somewhere in the engine";
    const double seconds = BestSeconds(state, [&] {
        for(int i = 0; i < 10000; ++i)
        {
            gReportManager.Log("ToolsBench", line);
        }
        gSceneManager.Update(kFrameSeconds);
    });
    benchmark::DoNotOptimize(gConsole.GetScrollbackLineCount());
    ReportBesideReference(state, seconds, kFrameSeconds);
    gSceneManager.Shutdown();
    gConsole.Reset();
}
BENCHMARK(BM_ConsoleTenThousandLogLinesInOneFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// Queuing the lines, drawing them all with the shared line mesh and expiring them.
void BM_DebugDrawQueuedLines(benchmark::State& state)
{
    if(!StartBenchRenderer("/tmp/kelvane-tools-bench"))
    {
        state.SkipWithError("no renderer: nothing would be measured");
        return;
    }
    const int lines = static_cast<int>(state.range(0));
    const double seconds = BestSeconds(state, [lines] {
        for(int i = 0; i < lines; ++i)
        {
            const float x = static_cast<float>(i % 100);
            Debug::DrawLine(Vector3(x, 0.0f, 0.0f), Vector3(x, 10.0f, 5.0f), Color32::Green, 0.0f);
        }
        Debug::Render();
        glFinish();
    });
    ReportBesideReference(state, seconds, kFrameSeconds);
    Debug::sDrawCommands.clear();
}
BENCHMARK(BM_DebugDrawQueuedLines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
}
