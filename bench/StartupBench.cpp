#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "SampleGameProcess.h"

namespace fs = std::filesystem;


// The real executable from process start to the first frame of the sample game's room
// (libraries, archive, renderer, tables, title screen, card, the scene's load, its first
// drawn frame) and a clean exit, beside the smallest SDL + OpenGL program that opens the
// same window and presents one frame with the same pixels (the engine's first room frame,
// captured before timing; the reference checks it shows exactly those). Runs alternate;
// best run of each.
static void BM_StartupToSampleRoomBesideMinimalProgram(benchmark::State& state)
{
    if(!SampleGameProcess::CanRun(state))
    {
        return;
    }
    const fs::path minimal = SampleGameProcess::MinimalProgram();
    if(!fs::exists(minimal))
    {
        state.SkipWithError("no reference program (build the minimal_frame target)");
        return;
    }
    SampleGameProcess::Folder folder("startup-bench");
    const fs::path picture = folder.Root() / "first-frame.rgba";
    int width = 0;
    int height = 0;
    if(!SampleGameProcess::CaptureFirstFrame(folder, picture, width, height))
    {
        state.SkipWithError("the engine did not show the room's first frame");
        return;
    }
    const std::string engine = folder.ScriptedCommand(folder.WriteScript("first-frame.txt", "t1 speed 100\nt2 key P\n1 quit\n"));
    const std::string reference = SampleGameProcess::Environment(folder.Root()) + "'" + minimal.string() + "' '" +
                                  picture.string() + "' " + std::to_string(width) + " " + std::to_string(height) +
                                  " >/dev/null 2>&1";
    // A reference that fails did not show the same pixels.
    SampleGameProcess::TimeBesideReference(state, engine, reference);
}
BENCHMARK(BM_StartupToSampleRoomBesideMinimalProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
