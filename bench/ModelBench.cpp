#include <benchmark/benchmark.h>

#include "BenchRenderer.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <SDL.h>

#include "Actor.h"
#include "AssetManager.h"
#include "Camera.h"
#include "Config.h"
#include "GAPI.h"
#include "LittleEndian.h"
#include "Mesh.h"
#include "MeshRenderer.h"
#include "Model.h"
#include "RaycastHit.h"
#include "Ray.h"
#include "Renderer.h"
#include "SaveManager.h"
#include "SceneManager.h"
#include "ThreadUtil.h"
#include "Submesh.h"
#include "Tools.h"

// A scene of 200 models of 1024 triangles each, drawn by the engine's frame renderer and
// hit by ray casts as the scene's click test does. Drawing runs on whatever OpenGL the
// display offers: under Xvfb with LIBGL_ALWAYS_SOFTWARE=1 that is Mesa's software
// rasteriser, so frame times are relative figures.

namespace
{
constexpr int kModelCount = 200;
constexpr int kColumns = 20;
// 16 x 32 quads of two triangles: 1024 triangles over 17 x 33 vertices.
constexpr int kQuadsX = 16;
constexpr int kQuadsY = 32;

void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// A MOD file of one mesh with one group: a wavy sheet 8 units wide and 16 high facing -Z.
std::vector<uint8_t> MakeSheetModFile()
{
    const int columns = kQuadsX + 1;
    const int rows = kQuadsY + 1;
    const int vertexCount = columns * rows;
    const int faceCount = kQuadsX * kQuadsY * 2;
    std::vector<uint8_t> out;
    PutTag(out, "LDOM");
    out.insert(out.end(), 4, 0);
    PutU32(out, 1);
    out.insert(out.end(), 36, 0);

    PutTag(out, "HSEM");
    for(float f : { 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f })
    {
        PutFloat(out, f);
    }
    PutU32(out, 1);
    for(float f : { -4.f, -8.f, -0.5f, 4.f, 8.f, 0.5f })
    {
        PutFloat(out, f);
    }

    PutTag(out, "PRGM");
    out.insert(out.end(), 32, 0);
    PutU32(out, 0xFF8080C0);
    PutU32(out, 0);
    PutU32(out, vertexCount);
    PutU32(out, faceCount);
    PutU32(out, 0);
    PutU32(out, 0);
    for(int y = 0; y < rows; ++y)
    {
        for(int x = 0; x < columns; ++x)
        {
            PutFloat(out, -4.0f + 8.0f * x / kQuadsX);
            PutFloat(out, 8.0f - 16.0f * y / kQuadsY);
            PutFloat(out, ((x + y) % 2) * 0.5f - 0.25f);
        }
    }
    for(int i = 0; i < vertexCount; ++i)
    {
        PutFloat(out, 0.0f);
        PutFloat(out, 0.0f);
        PutFloat(out, -1.0f);
    }
    for(int y = 0; y < rows; ++y)
    {
        for(int x = 0; x < columns; ++x)
        {
            PutFloat(out, float(x) / kQuadsX);
            PutFloat(out, float(y) / kQuadsY - 1.0f);
        }
    }
    for(int y = 0; y < kQuadsY; ++y)
    {
        for(int x = 0; x < kQuadsX; ++x)
        {
            const uint16_t a = uint16_t(y * columns + x);
            const uint16_t b = uint16_t(a + 1);
            const uint16_t c = uint16_t(a + columns + 1);
            const uint16_t d = uint16_t(a + columns);
            for(uint16_t index : { a, b, c, uint16_t(0), c, d, a, uint16_t(0) })
            {
                PutU16(out, index);
            }
        }
    }
    PutTag(out, "XDOM");
    return out;
}

struct BenchScene
{
    std::unique_ptr<Model> model;
    std::vector<MeshRenderer*> renderers;
    Actor* camera = nullptr;
};

// The 200 props stand in a 20 x 10 grid 120 units in front of a camera at the origin.
BenchScene& GetScene()
{
    static BenchScene scene = [] {
        BenchScene s;
        ThreadUtil::Init();
        s.model = std::make_unique<Model>("SHEET.MOD", AssetScope::Manual);
        std::vector<uint8_t> bytes = MakeSheetModFile();
        s.model->Load(bytes.data(), static_cast<uint32_t>(bytes.size()));
        for(int i = 0; i < kModelCount; ++i)
        {
            Actor* actor = new Actor();
            actor->GetTransform()->SetPosition(Vector3(-95.0f + 10.0f * (i % kColumns), -85.0f + 18.0f * (i / kColumns), 120.0f));
            MeshRenderer* renderer = actor->AddComponent<MeshRenderer>();
            renderer->SetModel(s.model.get());
            s.renderers.push_back(renderer);
        }
        return s;
    }();
    return scene;
}

bool StartRenderer()
{
    return StartBenchRenderer("/tmp/kelvane-model-bench");
}
}

// One frame of the whole scene: clear, every pass, present, against the frame budget.
// Mesa's software rasteriser does the work inside these calls, so the time is the frame
// time.
static void BM_FrameOf200Models1kTriangles(benchmark::State& state)
{
    if(!StartRenderer())
    {
        state.SkipWithError("no display, OpenGL context or Uber.glsl");
        return;
    }
    BenchScene& scene = GetScene();
    if(scene.camera == nullptr)
    {
        scene.camera = new Actor();
        scene.camera->AddComponent<Camera>();
    }
    TimeFramesAgainstBudget(state);
    state.counters["triangles"] = benchmark::Counter(double(kModelCount) * kQuadsX * kQuadsY * 2);
}
BENCHMARK(BM_FrameOf200Models1kTriangles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The textbook reference for a scene click: every triangle of every model in world space,
// each tested with the Moller-Trumbore ray-triangle test, nearest hit kept.
struct WorldTriangles
{
    std::vector<Vector3> corners;

    explicit WorldTriangles(const std::vector<MeshRenderer*>& renderers)
    {
        for(MeshRenderer* renderer : renderers)
        {
            const Matrix4 ownerToWorld = renderer->GetOwner()->GetTransform()->GetLocalToWorldMatrix();
            for(Mesh* mesh : renderer->GetMeshes())
            {
                const Matrix4 meshToWorld = ownerToWorld * mesh->GetMeshToLocalMatrix();
                for(Submesh* submesh : mesh->GetSubmeshes())
                {
                    Vector3 a;
                    Vector3 b;
                    Vector3 c;
                    for(int t = 0; submesh->GetTriangle(t, a, b, c); ++t)
                    {
                        corners.push_back(meshToWorld.TransformPoint(a));
                        corners.push_back(meshToWorld.TransformPoint(b));
                        corners.push_back(meshToWorld.TransformPoint(c));
                    }
                }
            }
        }
    }

    float Nearest(const Ray& ray) const
    {
        float nearest = std::numeric_limits<float>::max();
        for(size_t i = 0; i + 2 < corners.size(); i += 3)
        {
            const Vector3 edge1 = corners[i + 1] - corners[i];
            const Vector3 edge2 = corners[i + 2] - corners[i];
            const Vector3 p = Vector3::Cross(ray.direction, edge2);
            const float determinant = Vector3::Dot(edge1, p);
            if(std::fabs(determinant) < 1e-8f)
            {
                continue;
            }
            const float inverse = 1.0f / determinant;
            const Vector3 s = ray.origin - corners[i];
            const float u = Vector3::Dot(s, p) * inverse;
            if(u < 0.0f || u > 1.0f)
            {
                continue;
            }
            const Vector3 q = Vector3::Cross(s, edge1);
            const float v = Vector3::Dot(ray.direction, q) * inverse;
            if(v < 0.0f || u + v > 1.0f)
            {
                continue;
            }
            const float t = Vector3::Dot(edge2, q) * inverse;
            if(t >= 0.0f && t < nearest)
            {
                nearest = t;
            }
        }
        return nearest;
    }
};

// One ray against every model, nearest hit kept, as a scene click does, beside the
// textbook reference over the same rays in the same run. Rays go from the camera toward
// random points of the grid; units are rays.
static void BM_RaycastAgainst200Models(benchmark::State& state)
{
    BenchScene& scene = GetScene();
    const WorldTriangles reference(scene.renderers);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-100.0f, 100.0f);
    std::uniform_real_distribution<float> y(-95.0f, 95.0f);
    std::vector<Ray> rays;
    for(int i = 0; i < 16; ++i)
    {
        Vector3 direction(x(rng), y(rng), 120.0f);
        direction.Normalize();
        rays.emplace_back(Vector3::Zero, direction);
    }
    int hits = 0;
    int referenceHits = 0;
    RunBesideReference(
        state, 1,
        [&] {
            for(const Ray& ray : rays)
            {
                float nearest = std::numeric_limits<float>::max();
                for(MeshRenderer* renderer : scene.renderers)
                {
                    RaycastHit hit;
                    if(renderer->Raycast(ray, hit) && hit.distance < nearest)
                    {
                        nearest = hit.distance;
                    }
                }
                hits += nearest < std::numeric_limits<float>::max();
                benchmark::DoNotOptimize(nearest);
            }
        },
        [&] {
            for(const Ray& ray : rays)
            {
                const float nearest = reference.Nearest(ray);
                referenceHits += nearest < std::numeric_limits<float>::max();
                benchmark::DoNotOptimize(nearest);
            }
        },
        double(rays.size()));
    if(hits != referenceHits)
    {
        state.SkipWithError("the engine and the reference disagree on which rays hit");
        return;
    }
    const double units = double(state.iterations() * rays.size());
    state.counters["hit%"] = benchmark::Counter(100.0 * hits / units);
}
BENCHMARK(BM_RaycastAgainst200Models)->Unit(benchmark::kMillisecond);

// One ray against one model that it hits: the triangle walk inside the box, beside the
// textbook reference over the same model's triangles in world space. Units are rays.
static void BM_RaycastOneModel1kTriangles(benchmark::State& state)
{
    BenchScene& scene = GetScene();
    MeshRenderer* renderer = scene.renderers[0];
    const WorldTriangles reference({ renderer });
    const Vector3 target = renderer->GetOwner()->GetTransform()->GetLocalPosition() + Vector3(0.3f, 0.7f, 0.0f);
    Vector3 direction = target;
    direction.Normalize();
    const Ray ray(Vector3::Zero, direction);
    bool engineHit = false;
    float engineDistance = 0.0f;
    float referenceDistance = 0.0f;
    RunBesideReference(
        state, 64,
        [&] {
            RaycastHit hit;
            const bool hitAny = renderer->Raycast(ray, hit);
            benchmark::DoNotOptimize(hitAny);
            // Copied first: GCC can hand back a stale register from DoNotOptimize on a float.
            engineHit = hitAny;
            engineDistance = hit.distance;
            benchmark::DoNotOptimize(hit.distance);
        },
        [&] {
            const float nearest = reference.Nearest(ray);
            benchmark::DoNotOptimize(nearest);
            referenceDistance = nearest;
        });
    const bool referenceHit = referenceDistance < std::numeric_limits<float>::max();
    if(!engineHit || !referenceHit)
    {
        state.SkipWithError("the ray missed the model");
        return;
    }
    if(std::fabs(engineDistance - referenceDistance) > 1e-3f * referenceDistance)
    {
        state.SkipWithError("the engine and the reference found different nearest hits");
    }
}
BENCHMARK(BM_RaycastOneModel1kTriangles)->Unit(benchmark::kMicrosecond);
