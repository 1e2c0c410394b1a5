#include <benchmark/benchmark.h>

#include <string>

#include "SampleGameProcess.h"

// The real executable from process start to the first frame of the sample game's room
// (libraries, archive, renderer, tables, title screen, card, the scene's load, its first
// drawn frame) and a clean exit, beside the smallest SDL + OpenGL program that opens the
// same window and presents one frame with the same pixels (the engine's first room frame,
// captured before timing; the reference checks it shows exactly those). Runs alternate;
// best run of each.
static void BM_StartupToSampleRoomBesideMinimalProgram(benchmark::State& state)
{
    SampleGameProcess::Folder folder("startup-bench");
    SampleGameProcess::MinimalReference minimal;
    if(!SampleGameProcess::PrepareMinimalReference(state, folder, minimal))
    {
        return;
    }
    const std::string engine = folder.ScriptedCommand(folder.WriteScript("first-frame.txt", std::string(SampleGameProcess::kIntoTheRoom) + "1 quit\n"));
    const std::string reference = minimal.Command(folder) + " >/dev/null 2>&1";
    // A reference that fails did not show the same pixels.
    SampleGameProcess::TimeBesideReference(state, engine, reference);
}
BENCHMARK(BM_StartupToSampleRoomBesideMinimalProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
