// Ray casts against a scene geometry of 50k polygons: the bounding-volume hierarchy
// that RaycastNearest walks, against the reference that tests every polygon; and the frame
// time of that scene through the frame renderer, against the frame budget. Drawing runs on whatever OpenGL the
// display offers: under Xvfb with LIBGL_ALWAYS_SOFTWARE=1 that is Mesa's software
// rasteriser, so frame times are relative figures.
#include <benchmark/benchmark.h>

#include "BenchRenderer.h"

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include <SDL.h>

#include "Actor.h"
#include "AssetManager.h"
#include "BSP.h"
#include "BSPLightmap.h"
#include "BspWriter.h"
#include "ImageWriters.h"
#include "Camera.h"
#include "Config.h"
#include "RaycastHit.h"
#include "Renderer.h"
#include "SaveManager.h"
#include "ThreadUtil.h"
#include "Texture.h"
#include "Tools.h"
#include "Triangle.h"

namespace
{
constexpr int kPolygonCount = 50000;
constexpr int kObjectCount = 64;

// Polygon starts and vertex numbers are 16-bit in the file, so 50k polygons share
// their index entries as strips do: within a patch, polygon k is the triangle over
// entries k to k + 2.
// The strips are 1000 patches of 50 triangles scattered through a 200-unit cube, in
// 64 objects.
std::vector<uint8_t> MakeSceneFile()
{
    BspFile file;
    for(int object = 0; object < kObjectCount; ++object)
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
            file.uvs.push_back({ 0.25f * static_cast<float>(j / 2), static_cast<float>(j % 2) });
        }
        for(int k = 0; k < kPatchTriangles; ++k)
        {
            BspFile::Polygon polygon;
            polygon.firstIndex = static_cast<uint16_t>(first + k);
            polygon.indexCount = 3;
            polygon.surfaceIndex = static_cast<uint16_t>(patch % kObjectCount);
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

// Clicks as a player makes them: from a camera standing in front of some polygon of the
// room, towards that polygon, so that nearly every ray hits something.
std::vector<Ray> CameraRays(const BSP& bsp, int count)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<size_t> polygonOf(0, bsp.GetPolygons().size() - 1);
    std::uniform_real_distribution<float> distance(5.0f, 40.0f);
    const std::vector<Vector3>& vertices = bsp.GetVertices();
    const std::vector<uint16_t>& indices = bsp.GetIndices();
    std::vector<Ray> rays;
    while(static_cast<int>(rays.size()) < count)
    {
        const BSPPolygon& polygon = bsp.GetPolygons()[polygonOf(rng)];
        const Vector3& a = vertices[indices[polygon.vertexIndex]];
        const Vector3& b = vertices[indices[polygon.vertexIndex + 1]];
        const Vector3& c = vertices[indices[polygon.vertexIndex + 2]];
        const Vector3 normal = Triangle::GetNormal(a, b, c, true, true);
        const Vector3 centre = (a + b + c) / 3.0f;
        const Vector3 eye = centre + normal * distance(rng);
        rays.emplace_back(eye, Vector3::Normalize(centre - eye));
    }
    return rays;
}
}

// The bounding-volume hierarchy that RaycastNearest walks, beside the textbook reference
// that tests every polygon, over the same rays in the same run; units are rays.
static void BM_RaycastNearest(benchmark::State& state)
{
    const BSP& bsp = Scene();
    const std::vector<Ray> rays = CameraRays(bsp, 32);
    int hits = 0;
    int referenceHits = 0;
    TimePair(
        state, static_cast<double>(rays.size()),
        [&] {
            for(const Ray& ray : rays)
            {
                RaycastHit hit;
                hits += bsp.RaycastNearest(ray, hit, true) ? 1 : 0;
                benchmark::DoNotOptimize(hit.distance);
            }
        },
        [&] {
            for(const Ray& ray : rays)
            {
                RaycastHit hit;
                referenceHits += bsp.RaycastNearestAllPolygons(ray, hit, true) ? 1 : 0;
                benchmark::DoNotOptimize(hit.distance);
            }
        });
    if(hits != referenceHits)
    {
        state.SkipWithError("the two ray casts disagree");
        return;
    }
    const double units = static_cast<double>(state.iterations() * rays.size());
    state.counters["polygons"] = static_cast<double>(bsp.GetPolygons().size());
    state.counters["hit%"] = 100.0 * hits / units;
}
BENCHMARK(BM_RaycastNearest)->Unit(benchmark::kMillisecond);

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

// One frame of the 50k-polygon scene seen from its middle: clear, every pass, present,
// against the frame budget.
static void BM_FrameOfBsp50k(benchmark::State& state)
{
    if(!StartRenderer())
    {
        state.SkipWithError("no display, OpenGL context or Uber.glsl");
        return;
    }
    static std::unique_ptr<BSP> bsp;
    static Actor* camera = nullptr;
    static std::vector<std::unique_ptr<Texture>> textures;
    static std::unique_ptr<BSPLightmap> lightmap;
    if(bsp == nullptr)
    {
        std::vector<uint8_t> bytes = MakeSceneFile();
        bsp = std::make_unique<BSP>("BENCH.BSP", AssetScope::Manual);
        bsp->Load(bytes.data(), static_cast<uint32_t>(bytes.size()));
        // As in a game scene: a few shared textures, and one lightmap per surface.
        std::vector<std::vector<uint8_t>> lightmapImages;
        for(int i = 0; i < kObjectCount; ++i)
        {
            BmpImage image;
            image.width = 4;
            image.height = 4;
            image.bitsPerPixel = 24;
            for(int texel = 0; texel < 16; ++texel)
            {
                const uint8_t level = static_cast<uint8_t>(64 + (i * 37 + texel * 11) % 128);
                image.pixels.insert(image.pixels.end(), { level, level, level });
            }
            lightmapImages.push_back(WriteBmp(image));
        }
        std::vector<uint8_t> mul = WriteMul(lightmapImages);
        lightmap = std::make_unique<BSPLightmap>("BENCH.MUL", AssetScope::Manual);
        lightmap->Load(mul.data(), static_cast<uint32_t>(mul.size()));
        bsp->ApplyLightmap(*lightmap);
        for(int i = 0; i < 8; ++i)
        {
            textures.push_back(std::make_unique<Texture>(8, 8, Color32(80 + 20 * i, 200 - 15 * i, 120), Texture::Format::RGBA));
        }
        for(int object = 0; object < kObjectCount; ++object)
        {
            bsp->SetTexture("object" + std::to_string(object), textures[object % 8].get());
        }
        camera = new Actor();
        camera->AddComponent<Camera>();
    }
    gRenderer.SetBSP(bsp.get());
    TimeFramesAgainstBudget(state);
    gRenderer.SetBSP(nullptr);
    state.counters["polygons"] = static_cast<double>(bsp->GetPolygons().size());
}
BENCHMARK(BM_FrameOfBsp50k)->Unit(benchmark::kMillisecond)->UseRealTime();
