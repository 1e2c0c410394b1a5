// Ray casts against a scene geometry of 50k polygons: the bounding-volume hierarchy
// that RaycastNearest walks, against the baseline that tests every polygon; and the frame
// time of that scene through the frame renderer. Drawing runs on whatever OpenGL the
// display offers: under Xvfb with LIBGL_ALWAYS_SOFTWARE=1 that is Mesa's software
// rasteriser, so frame times are relative figures.
#include <benchmark/benchmark.h>

#include "BenchRenderer.h"

#include <memory>
#include <random>
#include <vector>

#include <SDL.h>

#include "Actor.h"
#include "AssetManager.h"
#include "BSP.h"
#include "BspWriter.h"
#include "Camera.h"
#include "Config.h"
#include "RaycastHit.h"
#include "Renderer.h"
#include "SaveManager.h"
#include "ThreadUtil.h"
#include "Tools.h"

namespace
{
constexpr int kPolygonCount = 50000;

// Polygon starts and vertex numbers are 16-bit in the file, so 50k polygons share
// their index entries as strips do: within a patch, polygon k is the triangle over
// entries k to k + 2.
// The strips are 1000 patches of 50 triangles scattered through a 200-unit cube, in
// 64 objects.
std::vector<uint8_t> MakeSceneFile()
{
    BspFile file;
    for(int object = 0; object < 64; ++object)
    {
        file.AddObjectSurface("object" + std::to_string(object), "");
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-100.0f, 100.0f);
    std::uniform_real_distribution<float> dir(-1.0f, 1.0f);
    constexpr int kPatchTriangles = 50;
    for(int patch = 0; patch < kPolygonCount / kPatchTriangles; ++patch)
    {
        const Vector3 base(pos(rng), pos(rng), pos(rng));
        const Vector3 along = Vector3::Normalize(Vector3(dir(rng), dir(rng), dir(rng))) * 0.5f;
        const Vector3 side = Vector3::Normalize(Vector3(dir(rng), dir(rng), dir(rng))) * 1.5f;
        const size_t first = file.indices.size();
        for(int j = 0; j < kPatchTriangles + 2; ++j)
        {
            const Vector3 v = base + along * static_cast<float>(j / 2) + side * static_cast<float>(j % 2);
            file.indices.push_back(static_cast<uint16_t>(file.vertices.size()));
            file.vertices.push_back({ v.x, v.y, v.z });
            file.uvs.push_back({ 0.0f, 0.0f });
        }
        for(int k = 0; k < kPatchTriangles; ++k)
        {
            BspFile::Polygon polygon;
            polygon.firstIndex = static_cast<uint16_t>(first + k);
            polygon.indexCount = 3;
            polygon.surfaceIndex = static_cast<uint16_t>(patch % 64);
            file.polygons.push_back(polygon);
        }
    }
    return WriteBsp(file);
}

std::unique_ptr<BSP> MakeScene()
{
    const std::vector<uint8_t> bytes = MakeSceneFile();
    auto bsp = std::make_unique<BSP>("BENCH.BSP", AssetScope::Manual);
    bsp->ParseFromData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return bsp;
}

const BSP& Scene()
{
    static std::unique_ptr<BSP> scene = MakeScene();
    return *scene;
}

std::vector<Ray> Rays()
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-100.0f, 100.0f);
    std::uniform_real_distribution<float> dir(-1.0f, 1.0f);
    std::vector<Ray> rays;
    for(int i = 0; i < 256; ++i)
    {
        rays.emplace_back(Vector3(pos(rng), pos(rng), pos(rng)), Vector3::Normalize(Vector3(dir(rng), dir(rng), dir(rng))));
    }
    return rays;
}
}

static void BM_RaycastNearest(benchmark::State& state)
{
    const BSP& bsp = Scene();
    const std::vector<Ray> rays = Rays();
    size_t i = 0;
    int hits = 0;
    for(auto _ : state)
    {
        RaycastHit hit;
        hits += bsp.RaycastNearest(rays[i++ % rays.size()], hit, true) ? 1 : 0;
        benchmark::DoNotOptimize(hit.distance);
    }
    state.counters["polygons"] = static_cast<double>(bsp.GetPolygons().size());
    state.counters["rays/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["hit%"] = 100.0 * hits / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastNearest);

static void BM_RaycastEveryPolygon(benchmark::State& state)
{
    const BSP& bsp = Scene();
    const std::vector<Ray> rays = Rays();
    size_t i = 0;
    for(auto _ : state)
    {
        RaycastHit hit;
        bsp.RaycastNearestAllPolygons(rays[i++ % rays.size()], hit, true);
        benchmark::DoNotOptimize(hit.distance);
    }
    state.counters["rays/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RaycastEveryPolygon);

static void BM_GetFloorInfo(benchmark::State& state)
{
    static std::unique_ptr<BSP> bsp = MakeScene();
    bsp->SetFloorObjectName("object1");
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-100.0f, 100.0f);
    for(auto _ : state)
    {
        float height = 0.0f;
        Texture* texture = nullptr;
        benchmark::DoNotOptimize(bsp->GetFloorInfo(Vector3(pos(rng), 0, pos(rng)), height, texture));
    }
}
BENCHMARK(BM_GetFloorInfo);

static void BM_ParseBsp(benchmark::State& state)
{
    for(auto _ : state)
    {
        benchmark::DoNotOptimize(MakeScene());
    }
}
BENCHMARK(BM_ParseBsp)->Unit(benchmark::kMillisecond);

static bool StartRenderer()
{
    return StartBenchRenderer("/tmp/kelvane-bsp-bench");
}

// One frame of the 50k-polygon scene seen from its middle: clear, every pass, present.
static void BM_FrameOfBsp50k(benchmark::State& state)
{
    if(!StartRenderer())
    {
        state.SkipWithError("no display, OpenGL context or Uber.glsl");
        return;
    }
    static std::unique_ptr<BSP> bsp;
    static Actor* camera = nullptr;
    if(bsp == nullptr)
    {
        const std::vector<uint8_t> bytes = MakeSceneFile();
        bsp = std::make_unique<BSP>("BENCH.BSP", AssetScope::Manual);
        std::vector<uint8_t> copy = bytes;
        bsp->Load(copy.data(), static_cast<uint32_t>(copy.size()));
        camera = new Actor();
        camera->AddComponent<Camera>();
    }
    gRenderer.SetBSP(bsp.get());
    // The first frame uploads the geometry and is not timed.
    gRenderer.Clear();
    gRenderer.Render();
    gRenderer.Present();
    for(auto _ : state)
    {
        gRenderer.Clear();
        gRenderer.Render();
        gRenderer.Present();
    }
    gRenderer.SetBSP(nullptr);
    state.counters["polygons"] = static_cast<double>(bsp->GetPolygons().size());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameOfBsp50k)->Unit(benchmark::kMillisecond)->UseRealTime();
