// Ray casts against a scene geometry of 50k polygons: the bounding-volume hierarchy
// that RaycastNearest walks, against the reference that tests every polygon; and the frame
// time of that scene through the frame renderer, against the frame budget. Drawing runs on whatever OpenGL the
// display offers: under Xvfb with LIBGL_ALWAYS_SOFTWARE=1 that is Mesa's software
// rasteriser, so frame times are relative figures.
#include <benchmark/benchmark.h>

#include "BenchRenderer.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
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
    RunBesideReference(
        state, 1,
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
        },
        static_cast<double>(rays.size()));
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

namespace
{
// The floor answer of one point: found, height and texture.
struct FloorAnswer
{
    bool found = false;
    float height = 0.0f;
    const Texture* texture = nullptr;
};

// The textbook floor lookup on the BSP's own arrays: every triangle of the floor object's
// surfaces tested in the ground plane (x, z) with barycentric coordinates, the highest
// one under the point kept, its height interpolated from the corners.
FloorAnswer PlainFloorLookup(const BSP& bsp, float x, float z)
{
    FloorAnswer answer;
    const int floor = bsp.GetFloorObjectIndex();
    if(floor < 0)
    {
        return answer;
    }
    const std::vector<Vector3>& vertices = bsp.GetVertices();
    const std::vector<uint16_t>& indices = bsp.GetIndices();
    for(const BSPSurface& surface : bsp.GetSurfaces())
    {
        if(surface.objectIndex != static_cast<uint32_t>(floor))
        {
            continue;
        }
        for(const BSPPolygon& polygon : surface.polygons)
        {
            const Vector3& a = vertices[indices[polygon.vertexIndex]];
            for(uint32_t i = 1; i + 1 < polygon.vertexCount; ++i)
            {
                const Vector3& b = vertices[indices[polygon.vertexIndex + i]];
                const Vector3& c = vertices[indices[polygon.vertexIndex + i + 1]];
                const float bx = b.x - a.x;
                const float bz = b.z - a.z;
                const float cx = c.x - a.x;
                const float cz = c.z - a.z;
                const float area = bx * cz - cx * bz;
                // Standing on edge: a straight-down ray passes it.
                if(std::fabs(area) < 1e-6f)
                {
                    continue;
                }
                const float px = x - a.x;
                const float pz = z - a.z;
                const float u = (px * cz - cx * pz) / area;
                const float v = (bx * pz - px * bz) / area;
                if(u < 0.0f || v < 0.0f || u + v > 1.0f)
                {
                    continue;
                }
                const float height = a.y + u * (b.y - a.y) + v * (c.y - a.y);
                if(!answer.found || height > answer.height)
                {
                    answer.found = true;
                    answer.height = height;
                    answer.texture = surface.texture;
                }
            }
        }
    }
    return answer;
}

FloorAnswer EngineFloorLookup(const BSP& bsp, float x, float z)
{
    FloorAnswer answer;
    Texture* texture = nullptr;
    answer.found = bsp.GetFloorInfo(Vector3(x, 0, z), answer.height, texture);
    answer.texture = texture;
    return answer;
}

bool SameAnswer(const FloorAnswer& a, const FloorAnswer& b)
{
    // The engine's ray starts 10,000 units up in single precision: on steep triangles its
    // height is off by up to a few tenths, so heights agree to half a unit.
    return a.found == b.found && (!a.found || (a.texture == b.texture && std::fabs(a.height - b.height) < 0.5f));
}
}

// The floor under a point of the room, through the ray hierarchy, beside the plain lookup
// testing every floor triangle on the same arrays; units are queries. Both must give the
// same answers at the timed points and at the middle of every floor polygon.
static void BM_GetFloorInfo(benchmark::State& state)
{
    static std::unique_ptr<BSP> bsp = MakeScene();
    bsp->SetFloorObjectName("object1");
    static Texture floorTexture(8, 8, Color32::Gray, Texture::Format::RGBA);
    bsp->SetTexture("object1", &floorTexture);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-100.0f, 100.0f);
    std::vector<Vector2> points(1024);
    for(Vector2& point : points)
    {
        point.x = pos(rng);
        point.y = pos(rng);
    }

    std::vector<Vector2> checks = points;
    const std::vector<Vector3>& vertices = bsp->GetVertices();
    const std::vector<uint16_t>& indices = bsp->GetIndices();
    for(const BSPSurface& surface : bsp->GetSurfaces())
    {
        for(const BSPPolygon& polygon : surface.polygons)
        {
            if(surface.objectIndex == static_cast<uint32_t>(bsp->GetFloorObjectIndex()))
            {
                const Vector3 middle = (vertices[indices[polygon.vertexIndex]] + vertices[indices[polygon.vertexIndex + 1]] +
                                        vertices[indices[polygon.vertexIndex + 2]]) / 3.0f;
                checks.emplace_back(middle.x, middle.z);
            }
        }
    }
    int checkHits = 0;
    for(const Vector2& point : checks)
    {
        const FloorAnswer engine = EngineFloorLookup(*bsp, point.x, point.y);
        if(!SameAnswer(engine, PlainFloorLookup(*bsp, point.x, point.y)))
        {
            state.SkipWithError("the two floor lookups disagree");
            return;
        }
        checkHits += engine.found ? 1 : 0;
    }
    if(checkHits < static_cast<int>(checks.size() - points.size()))
    {
        state.SkipWithError("the floor polygons were not found under their middles");
        return;
    }

    int hits = 0;
    int referenceHits = 0;
    RunBesideReference(
        state, 1,
        [&] {
            for(const Vector2& point : points)
            {
                float height = 0.0f;
                Texture* texture = nullptr;
                const bool found = bsp->GetFloorInfo(Vector3(point.x, 0, point.y), height, texture);
                benchmark::DoNotOptimize(height);
                hits += found ? 1 : 0;
            }
        },
        [&] {
            for(const Vector2& point : points)
            {
                const FloorAnswer answer = PlainFloorLookup(*bsp, point.x, point.y);
                benchmark::DoNotOptimize(answer.height);
                referenceHits += answer.found ? 1 : 0;
            }
        },
        static_cast<double>(points.size()));
    if(hits != referenceHits)
    {
        state.SkipWithError("the two floor lookups disagree");
        return;
    }
    state.counters["hit%"] = 100.0 * hits / (static_cast<double>(state.iterations()) * points.size());
}
BENCHMARK(BM_GetFloorInfo);

namespace
{
// The file's records as a plain reader keeps them.
struct PlainBsp
{
    struct Surface
    {
        uint32_t objectIndex = 0;
        std::string texture;
        float lightmap[4] = {};
        uint32_t flags = 0;
    };
    struct Polygon
    {
        uint16_t firstIndex = 0;
        uint16_t ignored = 0;
        uint16_t indexCount = 0;
        uint16_t surfaceIndex = 0;
    };
    std::vector<std::string> objectNames;
    std::vector<Surface> surfaces;
    std::vector<std::array<uint16_t, 8>> nodes;
    std::vector<Polygon> polygons;
    std::vector<std::array<float, 4>> planes;
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<uint16_t> indices;
};

// Copies one block of fixed-size records into a vector with memcpy.
template<typename T>
void ReadBlock(const uint8_t*& at, uint32_t count, std::vector<T>& out)
{
    static_assert(std::is_trivially_copyable_v<T>);
    out.resize(count);
    std::memcpy(out.data(), at, size_t(count) * sizeof(T));
    at += size_t(count) * sizeof(T);
}

// The header's counts, then every block read with memcpy loops; indices and polygons are
// checked against the lists they address. False for a file whose parts do not fit.
bool ReadBspPlain(const std::vector<uint8_t>& file, PlainBsp& out)
{
    static_assert(sizeof(Vector3) == 12 && sizeof(Vector2) == 8 && sizeof(PlainBsp::Polygon) == 8);
    if(file.size() < 52 || std::memcmp(file.data(), "NECS", 4) != 0)
    {
        return false;
    }
    // Objects, vertices, uvs, indices, skipped values, surfaces, planes, nodes, polygons.
    uint32_t counts[9];
    std::memcpy(counts, file.data() + 16, sizeof(counts));
    const auto [objects, vertexCount, uvCount, indexCount, skipped, surfaceCount, planeCount, nodeCount, polygonCount] = counts;
    const uint64_t needed = 52 + uint64_t(objects) * 32 + uint64_t(surfaceCount) * 60 + uint64_t(nodeCount) * 32 +
                            uint64_t(polygonCount) * 8 + uint64_t(planeCount) * 16 + uint64_t(vertexCount) * 12 +
                            uint64_t(uvCount) * 8 + (uint64_t(indexCount) + skipped) * 2;
    if(needed > file.size() || uvCount < vertexCount)
    {
        return false;
    }
    const uint8_t* at = file.data() + 52;
    out.objectNames.resize(objects);
    for(std::string& name : out.objectNames)
    {
        name.assign(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), 32));
        at += 32;
    }
    out.surfaces.resize(surfaceCount);
    for(PlainBsp::Surface& surface : out.surfaces)
    {
        std::memcpy(&surface.objectIndex, at, 4);
        surface.texture.assign(reinterpret_cast<const char*>(at + 4), strnlen(reinterpret_cast<const char*>(at + 4), 32));
        std::memcpy(surface.lightmap, at + 36, 16);
        std::memcpy(&surface.flags, at + 56, 4);
        at += 60;
        if(surface.objectIndex >= objects)
        {
            return false;
        }
    }
    ReadBlock(at, nodeCount, out.nodes);
    ReadBlock(at, polygonCount, out.polygons);
    ReadBlock(at, planeCount, out.planes);
    ReadBlock(at, vertexCount, out.vertices);
    ReadBlock(at, uvCount, out.uvs);
    ReadBlock(at, indexCount, out.indices);
    for(uint16_t index : out.indices)
    {
        if(index >= vertexCount)
        {
            return false;
        }
    }
    for(const PlainBsp::Polygon& polygon : out.polygons)
    {
        if(polygon.surfaceIndex >= surfaceCount || uint32_t(polygon.firstIndex) + polygon.indexCount > indexCount)
        {
            return false;
        }
    }
    return true;
}

bool SameGeometry(const BSP& bsp, const PlainBsp& plain)
{
    const std::vector<BSPPolygon>& polygons = bsp.GetPolygons();
    if(polygons.size() != plain.polygons.size() || bsp.GetIndices() != plain.indices ||
       bsp.GetVertices().size() != plain.vertices.size() || bsp.GetObjectNames() != plain.objectNames ||
       bsp.GetSurfaces().size() != plain.surfaces.size())
    {
        return false;
    }
    for(size_t i = 0; i < polygons.size(); ++i)
    {
        if(polygons[i].vertexIndex != plain.polygons[i].firstIndex ||
           polygons[i].vertexCount != plain.polygons[i].indexCount ||
           polygons[i].surfaceIndex != plain.polygons[i].surfaceIndex)
        {
            return false;
        }
    }
    return std::memcmp(bsp.GetVertices().data(), plain.vertices.data(), plain.vertices.size() * sizeof(Vector3)) == 0;
}
}

// Parsing the 50k-polygon scene file, beside its records read with plain memcpy loops into
// standard vectors. The engine's figure also holds what it builds on top for drawing and
// ray casts (the polygons per surface, the draw batches, the ray hierarchy), which the
// reference does not. Both must read the same polygons, indices and vertices.
// The file is written once, outside the timing.
static void BM_ParseBsp(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = MakeSceneFile();
    {
        BSP bsp("BENCH.BSP", AssetScope::Manual);
        PlainBsp plain;
        if(!bsp.ParseFromData(bytes.data(), static_cast<uint32_t>(bytes.size())) || !ReadBspPlain(bytes, plain) ||
           !SameGeometry(bsp, plain))
        {
            state.SkipWithError("the two readers disagree on the geometry");
            return;
        }
    }
    size_t polygons = 0;
    size_t referencePolygons = 0;
    RunBesideReference(
        state, 1,
        [&] {
            auto bsp = std::make_unique<BSP>("BENCH.BSP", AssetScope::Manual);
            bsp->ParseFromData(bytes.data(), static_cast<uint32_t>(bytes.size()));
            polygons = bsp->GetPolygons().size();
            benchmark::DoNotOptimize(bsp);
        },
        [&] {
            auto plain = std::make_unique<PlainBsp>();
            ReadBspPlain(bytes, *plain);
            referencePolygons = plain->polygons.size();
            benchmark::DoNotOptimize(plain);
        });
    if(polygons != kPolygonCount || referencePolygons != kPolygonCount)
    {
        state.SkipWithError("a reader lost polygons");
        return;
    }
    state.counters["polygons"] = static_cast<double>(polygons);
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
