#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "Color32.h"
#include "DemoGame.h"
#include "GameProgress.h"
#include "Kelvane.h"
#include "LocationManager.h"
#include "PersistState.h"
#include "SaveManager.h"
#include "SceneManager.h"
#include "Texture.h"
#include "ThreadUtil.h"

namespace fs = std::filesystem;

namespace
{
    // A folder of its own for the run: the working folder of the executable and the per-user folder.
    struct BenchFolder
    {
        fs::path path;
        BenchFolder()
        {
            path = fs::temp_directory_path() / ("kelvane-engine-bench-" + std::to_string(getpid()));
            fs::create_directories(path / "home");
            WriteDemoArchive((path / "Data").string());
            setenv("XDG_DATA_HOME", (path / "home").c_str(), 1);
        }
        ~BenchFolder()
        {
            std::error_code error;
            fs::remove_all(path, error);
        }
    };

    BenchFolder& Folder()
    {
        static BenchFolder folder;
        return folder;
    }

    // Standard output goes nowhere while the save messages would drown the results.
    class QuietStdout
    {
    public:
        QuietStdout()
        {
            std::fflush(stdout);
            mSaved = dup(1);
            std::FILE* null = std::fopen("/dev/null", "w");
            dup2(fileno(null), 1);
            std::fclose(null);
        }
        ~QuietStdout()
        {
            std::fflush(stdout);
            dup2(mSaved, 1);
            close(mSaved);
        }
    private:
        int mSaved = -1;
    };

    std::string KelvaneBinary()
    {
        // bench/bench_EngineBench beside bin/kelvane in the build folder.
        return (fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "kelvane").string();
    }
}

// The real executable on the demo archive, from process start through the first frame
// (with its screenshot) to a clean exit; "init_ms" is the engine's own start-up sample.
static void BM_StartupToFirstFrame(benchmark::State& state)
{
    if(std::getenv("DISPLAY") == nullptr)
    {
        state.SkipWithError("needs an X display (run under xvfb-run)");
        return;
    }
    BenchFolder& folder = Folder();
    const std::string command = "cd '" + folder.path.string() + "' && LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy "
                                "KELVANE_TEST_FRAMES=1 '" + KelvaneBinary() + "' 2>/dev/null";
    double initMs = 0.0;
    int runs = 0;
    for(auto _ : state)
    {
        std::FILE* pipe = popen(command.c_str(), "r");
        if(pipe == nullptr)
        {
            state.SkipWithError("could not start the executable");
            return;
        }
        char line[512];
        while(std::fgets(line, sizeof(line), pipe) != nullptr)
        {
            double ms = 0.0;
            if(std::sscanf(line, "[Kelvane::Initialize] %lf ms", &ms) == 1)
            {
                initMs += ms;
                ++runs;
            }
        }
        if(pclose(pipe) != 0)
        {
            state.SkipWithError("the executable failed");
            return;
        }
    }
    state.counters["init_ms"] = runs > 0 ? initMs / runs : 0.0;
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// One save over the same file: header, body, temporary file and rename (no renderer, so
// no thumbnail here; see the next benchmark).
static void BM_SaveGame(benchmark::State& state)
{
    Folder();
    Kelvane engine;
    SaveManager manager;
    gLocationManager.SetLocation("CSE");
    gGameProgress.SetTimeblock(Timeblock("212P"));
    QuietStdout quiet;
    manager.Save("Bench");
    manager.HandlePendingSavesAndLoads();
    for(auto _ : state)
    {
        manager.Save("Bench", 0);
        manager.HandlePendingSavesAndLoads();
    }
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The second header block with a 160 by 120 thumbnail: PNG encoding into the scratch
// buffer and writing, then reading and decoding it back.
static void BM_ThumbnailHeaderRoundTrip(benchmark::State& state)
{
    BenchFolder& folder = Folder();
    const std::string path = (folder.path / "header.bin").string();
    PersistHeader header;
    header.userDescription = "Bench";
    header.thumbnail = std::make_unique<Texture>(160, 120, Texture::Format::RGB);
    for(uint32_t y = 0; y < 120; ++y)
    {
        for(uint32_t x = 0; x < 160; ++x)
        {
            header.thumbnail->SetPixelColor(x, y, Color32(static_cast<int>(x), static_cast<int>(y), static_cast<int>((x * y) & 255)));
        }
    }
    for(auto _ : state)
    {
        {
            PersistState save(path.c_str(), PersistFormat::Binary, PersistMode::Save);
            header.OnPersist(save);
        }
        PersistHeader read;
        PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        read.OnPersist(load);
        benchmark::DoNotOptimize(read.thumbnail.get());
    }
}
BENCHMARK(BM_ThumbnailHeaderRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One load from the queued request to its end: headers, the check of the body, the scene
// unload, the managers, the scene load on the background loader, and scene and scripts.
static void BM_LoadGame(benchmark::State& state)
{
    Folder();
    ThreadUtil::Init();
    Kelvane engine;
    SaveManager manager;
    gLocationManager.SetLocation("CSE");
    QuietStdout quiet;
    manager.Save("Bench");
    manager.HandlePendingSavesAndLoads();
    for(auto _ : state)
    {
        manager.Load("Bench");
        manager.HandlePendingSavesAndLoads();
        while(manager.IsLoading())
        {
            gSceneManager.UpdateLoading();
            ThreadUtil::RunFunctionsOnMainThread();
            std::this_thread::yield();
        }
    }
    gSceneManager.UnloadScene(nullptr);
    gSceneManager.UpdateLoading();
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMicrosecond)->UseRealTime();
