// The fixture location of the tests: the time to load it on the background loader and
// enter it (the loader's work plus the main thread's Init and Enter), against reading its
// files into memory; and the frame time of that scene at 640 x 480 through the frame
// renderer, against the frame budget. Drawing runs on whatever OpenGL the display offers:
// under Xvfb with LIBGL_ALWAYS_SOFTWARE=1 that is Mesa's software rasteriser.
#include <benchmark/benchmark.h>

#include "BenchRenderer.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AssetManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneWriters.h"

namespace
{
const std::string kFolder = "/tmp/kelvane-scene-bench";

bool StartRenderer()
{
    static bool written = false;
    if(!written)
    {
        std::filesystem::remove_all(kFolder + "/Assets");
        FixtureLocation::Write(kFolder + "/Assets");
        gAssetManager.AddSearchPath(kFolder + "/Assets");
        written = true;
    }
    return StartBenchRenderer(kFolder.c_str());
}

// Every byte of the location's files, read with the standard library.
size_t ReadFixtureFiles()
{
    size_t total = 0;
    for(const auto& entry : std::filesystem::directory_iterator(kFolder + "/Assets"))
    {
        std::ifstream file(entry.path(), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        total += bytes.size();
    }
    return total;
}

void Unload()
{
    gSceneManager.UnloadScene(nullptr);
    gSceneManager.UpdateLoading();
}
}

// Load and enter, then an untimed unload, so that every load reads its files again.
static void BM_LoadAndEnterFixtureLocation(benchmark::State& state)
{
    if(!StartRenderer())
    {
        state.SkipWithError("no display, OpenGL context or Uber.glsl");
        return;
    }
    double engineSeconds = 0.0;
    double referenceSeconds = 0.0;
    size_t bytes = 0;
    for(auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        Scene* scene = FixtureLocation::Load(FixtureLocation::kLocation, true);
        const auto middle = std::chrono::steady_clock::now();
        bytes = ReadFixtureFiles();
        const auto end = std::chrono::steady_clock::now();
        if(scene == nullptr || !scene->IsEntered())
        {
            state.SkipWithError("the fixture location did not load");
            return;
        }
        engineSeconds += std::chrono::duration<double>(middle - start).count();
        referenceSeconds += std::chrono::duration<double>(end - middle).count();
        state.PauseTiming();
        Unload();
        state.ResumeTiming();
    }
    const double loads = static_cast<double>(state.iterations());
    if(loads > 0.0)
    {
        ReportBesideReference(state, engineSeconds / loads, referenceSeconds / loads);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LoadAndEnterFixtureLocation)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of the entered fixture location from its default camera.
static void BM_FrameOfFixtureLocation(benchmark::State& state)
{
    if(!StartRenderer())
    {
        state.SkipWithError("no display, OpenGL context or Uber.glsl");
        return;
    }
    if(FixtureLocation::Load(FixtureLocation::kLocation, true) == nullptr)
    {
        state.SkipWithError("the fixture location did not load");
        return;
    }
    gSceneManager.Update(0.0f);
    TimeFramesAgainstBudget(state);
    Unload();
}
BENCHMARK(BM_FrameOfFixtureLocation)->Unit(benchmark::kMillisecond)->UseRealTime();
