#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>
#include <unistd.h>

#include "BenchRenderer.h"
#include "CharacterManager.h"
#include "DemoGame.h"
#include "GameProgress.h"
#include "Loader.h"
#include "PresentedPicture.h"
#include "RQ3UI.h"
#include "SampleGameProcess.h"
#include "SceneManager.h"
#include "SceneWriters.h"
#include "Timeblock.h"

namespace fs = std::filesystem;

// The real executable from process start to the first frame of the sample game's room
// (archive, renderer, tables, the title screen and the new game's card at twenty times
// their pace, the scene's background load, its first drawn frame) and a clean exit, beside the same executable reaching its first frame on the smallest demo
// archive: the ratio is what the room adds to start-up. Best run of each.
static void BM_StartupToFirstFrameOfSampleRoom(benchmark::State& state)
{
    if(!SampleGameProcess::CanRun(state))
    {
        return;
    }
    // Through the title screen and the new game's card (at twenty times the speed), the
    // first frame with the scene up, then out.
    const SampleGameProcess::Folder sample("sample-bench");
    const SampleGameProcess::Folder minimal("minimal-bench", false);
    WriteDemoArchive((minimal.Root() / "Data").string());
    SampleGameProcess::TimeBesideReference(state, sample.ScriptedCommand(sample.WriteScript("first-frame.txt", "t1 speed 20\nt2 key P\n1 quit\n")),
                                           minimal.EngineCommand("KELVANE_TEST_FRAMES=1"));
}
BENCHMARK(BM_StartupToFirstFrameOfSampleRoom)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

namespace
{
    // The renderer on its 640 x 480 window with the sample game's archive and characters,
    // once per run; false (with the benchmark skipped) without them.
    bool StartSampleGame(benchmark::State& state)
    {
        static int started = -1;
        if(started < 0)
        {
            started = 0;
            if(!fs::exists(SampleGameProcess::SampleArchive()))
            {
                state.SkipWithError("no sample game archive (build the sample_game target)");
                return false;
            }
            // The preferences are written there at exit: the folder stays.
            const std::string home = (fs::temp_directory_path() / "kelvane-sample-frame-bench").string();
            if(!StartBenchRenderer(home.c_str()))
            {
                state.SkipWithError("no display, OpenGL context or Uber.glsl");
                return false;
            }
            gAssetManager.AddSearchPath(SampleGameProcess::SampleArchive().parent_path().string());
            if(!gAssetManager.LoadBarn("Rq3demo.brn", 1))
            {
                state.SkipWithError("the sample game archive did not load");
                return false;
            }
            gCharacterManager.Init();
            gGameProgress.SetTimeblock(Timeblock("212P"));
            started = 1;
        }
        if(started == 0)
        {
            state.SkipWithError("the sample game did not start");
        }
        return started == 1;
    }

    void UnloadSampleScene()
    {
        gSceneManager.UnloadScene(nullptr);
        gSceneManager.UpdateLoading();
    }

    // Loads the location, lets its first update run and draws its first frame into the back
    // buffer (presented when asked); false when it did not load.
    bool ArriveAt(const char* location, bool present)
    {
        if(FixtureLocation::Load(location, true) == nullptr)
        {
            return false;
        }
        gSceneManager.Update(0.0f);
        gRenderer.Clear();
        gRenderer.Render();
        if(present)
        {
            gRenderer.Present();
        }
        return true;
    }

    int WindowWidth() { return static_cast<int>(Window::GetResolution().width); }
    int WindowHeight() { return static_cast<int>(Window::GetResolution().height); }
}

// One whole frame of the sample game's room at 640 x 480 from its default camera, against
// the 60-frames-a-second budget.
static void BM_FrameOfSampleRoom(benchmark::State& state)
{
    if(!StartSampleGame(state))
    {
        return;
    }
    if(FixtureLocation::Load("CSE", true) == nullptr)
    {
        state.SkipWithError("the sample room did not load");
        return;
    }
    gSceneManager.Update(0.0f);
    TimeFramesAgainstBudget(state);
    UnloadSampleScene();
}
BENCHMARK(BM_FrameOfSampleRoom)->Unit(benchmark::kMillisecond)->UseRealTime();

// Travel from the cellar to the harbour and back, as the travel map's buttons do: the
// scene left, the next one read from the archive, set up, entered, and its first frame
// drawn and presented. Beside it the least work that shows the same: the destination's
// first frame, already known as pixels, given to a texture and presented with OpenGL
// alone. The ratio is what loading a location costs over showing it. Per travel.
static void BM_TravelBetweenLocations(benchmark::State& state)
{
    if(!StartSampleGame(state))
    {
        return;
    }
    const char* const locations[] = { "PLO", "CSE" };
    // Each destination's first frame, as the engine draws it.
    std::vector<uint8_t> arrivals[2];
    for(int i = 0; i < 2; ++i)
    {
        if(!ArriveAt(locations[i], false))
        {
            state.SkipWithError("a sample location did not load");
            return;
        }
        arrivals[i] = PresentedPicture::ReadBackBuffer(WindowWidth(), WindowHeight());
        gRenderer.Present();
    }
    PresentedPicture reference(Window::Get(), WindowWidth(), WindowHeight());
    reference.Upload(arrivals[0]);
    if(!reference.IsReady() || !reference.ShowsTheSame(arrivals[0]))
    {
        state.SkipWithError("the reference does not show the engine's picture");
        UnloadSampleScene();
        return;
    }
    using Clock = std::chrono::steady_clock;
    double bestEngine = std::numeric_limits<double>::max();
    double bestReference = std::numeric_limits<double>::max();
    for(auto _ : state)
    {
        for(int i = 0; i < 2; ++i)
        {
            const Clock::time_point start = Clock::now();
            if(!ArriveAt(locations[i], true))
            {
                state.SkipWithError("a sample location did not load");
                UnloadSampleScene();
                return;
            }
            glFinish();
            const Clock::time_point middle = Clock::now();
            reference.Upload(arrivals[i]);
            reference.Draw();
            glFinish();
            const Clock::time_point end = Clock::now();
            bestEngine = std::min(bestEngine, std::chrono::duration<double>(middle - start).count());
            bestReference = std::min(bestReference, std::chrono::duration<double>(end - middle).count());
        }
    }
    ReportBesideReference(state, bestEngine, bestReference);
    UnloadSampleScene();
}
BENCHMARK(BM_TravelBetweenLocations)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The busiest screen of the sample game at 640 x 480: the cellar with Rowan and Edda, the
// status line along the top and Edda's line as a caption along the bottom. Whole frames
// (clear, every pass, present) beside the same draws replayed by a minimal OpenGL program,
// and against the 60-frames-a-second budget.
static void BM_FrameOfBusiestScreen(benchmark::State& state)
{
    if(!StartSampleGame(state))
    {
        return;
    }
    gSaveManager.GetPrefs()->Set("Engine", "Captions", true);
    if(FixtureLocation::Load("CSE", true) == nullptr)
    {
        state.SkipWithError("the sample room did not load");
        return;
    }
    gRQ3UI.AddCaption("The sea was calm this morning. The boats went out before the sun was up.", "EDDA");
    gSceneManager.Update(0.0f);
    TimeFramesAgainstBudget(state);
    gRQ3UI.HideAllCaptions();
    UnloadSampleScene();
}
BENCHMARK(BM_FrameOfBusiestScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
