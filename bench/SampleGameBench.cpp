#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>

#include "BenchRenderer.h"
#include "CharacterManager.h"
#include "DemoGame.h"
#include "GameProgress.h"
#include "Loader.h"
#include "SceneManager.h"
#include "SceneWriters.h"
#include "Timeblock.h"

namespace fs = std::filesystem;

// The sample game the build generated ("game/Data/Rq3demo.brn" of the build folder).
namespace
{
    fs::path BuildFolder()
    {
        // bench/bench_SampleGameBench in the build folder.
        return fs::canonical("/proc/self/exe").parent_path().parent_path();
    }

    fs::path SampleArchive() { return BuildFolder() / "game" / "Data" / "Rq3demo.brn"; }

    // Two game folders side by side: the sample game, and the smallest demo archive (a
    // window and black frames) as the reference; each with its own per-user folder.
    struct StartupFolders
    {
        fs::path root;
        fs::path sample;
        fs::path minimal;
        fs::path script;
        StartupFolders()
        {
            root = fs::temp_directory_path() / ("kelvane-sample-bench-" + std::to_string(getpid()));
            sample = root / "sample";
            minimal = root / "minimal";
            fs::create_directories(sample / "Data");
            std::error_code error;
            fs::copy_file(SampleArchive(), sample / "Data" / "Rq3demo.brn", error);
            fs::create_directory_symlink(fs::path(KELVANE_SOURCE_DIR) / "Assets", sample / "Assets", error);
            WriteDemoArchive((minimal / "Data").string());
            script = root / "first-frame.txt";
            std::FILE* file = std::fopen(script.c_str(), "w");
            if(file != nullptr)
            {
                // Through the title screen and the new game's card (at twenty times the
                // speed), the first frame with the scene up, then out.
                std::fputs("t1 speed 20\nt2 key P\n1 quit\n", file);
                std::fclose(file);
            }
        }
        ~StartupFolders()
        {
            std::error_code error;
            fs::remove_all(root, error);
        }
    };

    // Seconds from start to exit of the executable in the folder; negative on failure.
    double TimeRun(const fs::path& folder, const std::string& environment)
    {
        const std::string command = "cd '" + folder.string() + "' && env -u SDL_VIDEODRIVER LIBGL_ALWAYS_SOFTWARE=1 "
                                    "SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null XDG_DATA_HOME='" + (folder / "home").string() +
                                    "' " + environment + " '" + (BuildFolder() / "bin" / "kelvane").string() +
                                    "' >/dev/null 2>&1";
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return status == 0 ? seconds : -1.0;
    }
}

// The real executable from process start to the first frame of the sample game's room
// (archive, renderer, tables, the title screen and the new game's card at twenty times
// their pace, the scene's background load, its first drawn frame) and a clean exit, beside the same executable reaching its first frame on the smallest demo
// archive: the ratio is what the room adds to start-up. Best run of each.
static void BM_StartupToFirstFrameOfSampleRoom(benchmark::State& state)
{
    if(std::getenv("DISPLAY") == nullptr)
    {
        state.SkipWithError("needs an X display (run under xvfb-run)");
        return;
    }
    if(!fs::exists(SampleArchive()))
    {
        state.SkipWithError("no sample game archive (build the sample_game target)");
        return;
    }
    StartupFolders folders;
    double bestSample = std::numeric_limits<double>::max();
    double bestMinimal = std::numeric_limits<double>::max();
    for(auto _ : state)
    {
        const double sample = TimeRun(folders.sample, "KELVANE_TEST_SCRIPT='" + folders.script.string() + "'");
        const double minimal = TimeRun(folders.minimal, "KELVANE_TEST_FRAMES=1");
        if(sample < 0.0 || minimal < 0.0)
        {
            state.SkipWithError("the executable failed");
            return;
        }
        bestSample = std::min(bestSample, sample);
        bestMinimal = std::min(bestMinimal, minimal);
    }
    ReportBesideReference(state, bestSample, bestMinimal);
}
BENCHMARK(BM_StartupToFirstFrameOfSampleRoom)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One whole frame of the sample game's room at 640 x 480 from its default camera, against
// the 60-frames-a-second budget.
static void BM_FrameOfSampleRoom(benchmark::State& state)
{
    if(!fs::exists(SampleArchive()))
    {
        state.SkipWithError("no sample game archive (build the sample_game target)");
        return;
    }
    // The preferences are written there at exit: the folder stays.
    const std::string home = (fs::temp_directory_path() / "kelvane-sample-frame-bench").string();
    if(!StartBenchRenderer(home.c_str()))
    {
        state.SkipWithError("no display, OpenGL context or Uber.glsl");
        return;
    }
    gAssetManager.AddSearchPath(SampleArchive().parent_path().string());
    if(!gAssetManager.LoadBarn("Rq3demo.brn", 1))
    {
        state.SkipWithError("the sample game archive did not load");
        return;
    }
    gCharacterManager.Init();
    gGameProgress.SetTimeblock(Timeblock("212P"));
    if(FixtureLocation::Load("CSE", true) == nullptr)
    {
        state.SkipWithError("the sample room did not load");
        return;
    }
    gSceneManager.Update(0.0f);
    TimeFramesAgainstBudget(state);
    gSceneManager.UnloadScene(nullptr);
    gSceneManager.UpdateLoading();
}
BENCHMARK(BM_FrameOfSampleRoom)->Unit(benchmark::kMillisecond)->UseRealTime();
