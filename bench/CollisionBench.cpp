#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "Collisions.h"

namespace
{
const int kTriangleCount = 100000;

// A fixed scene of small triangles scattered through a 100-unit cube.
const std::vector<Triangle>& Triangles()
{
    static const std::vector<Triangle> triangles = [] {
        std::vector<Triangle> result;
        result.reserve(kTriangleCount);
        std::mt19937 rng(99);
        std::uniform_real_distribution<float> pos(-50.0f, 50.0f);
        std::uniform_real_distribution<float> offset(-2.0f, 2.0f);
        for(int i = 0; i < kTriangleCount; ++i)
        {
            Vector3 c(pos(rng), pos(rng), pos(rng));
            result.emplace_back(c + Vector3(offset(rng), offset(rng), offset(rng)),
                                c + Vector3(offset(rng), offset(rng), offset(rng)),
                                c + Vector3(offset(rng), offset(rng), offset(rng)));
        }
        return result;
    }();
    return triangles;
}
}

// One ray tested against all 100k triangles per iteration, keeping the nearest hit.
static void BM_RayTriangle100k(benchmark::State& state)
{
    const std::vector<Triangle>& triangles = Triangles();
    Ray ray(Vector3(-60, 0.5f, 0.25f), Vector3::Normalize(Vector3(1, 0.01f, 0.02f)));
    size_t allocationsBefore = gAllocationCount.load();
    int hits = 0;
    for(auto _ : state)
    {
        float nearest = 1e30f;
        for(const Triangle& tri : triangles)
        {
            float t = 0.0f;
            if(Intersect::TestRayTriangle(ray, tri, t) && t < nearest)
            {
                nearest = t;
                ++hits;
            }
        }
        benchmark::DoNotOptimize(nearest);
    }
    if(gAllocationCount.load() != allocationsBefore)
    {
        state.SkipWithError("heap allocation inside the timed loop");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(triangles.size()));
    state.counters["hits"] = hits;
}
BENCHMARK(BM_RayTriangle100k)->Unit(benchmark::kMillisecond);

// With u and v, as the renderer's textured ray casts use it.
static void BM_RayTriangleUV100k(benchmark::State& state)
{
    const std::vector<Triangle>& triangles = Triangles();
    Ray ray(Vector3(0.5f, 60, -0.25f), Vector3(0, -1, 0));
    size_t allocationsBefore = gAllocationCount.load();
    for(auto _ : state)
    {
        float nearest = 1e30f;
        for(const Triangle& tri : triangles)
        {
            float t = 0.0f, u = 0.0f, v = 0.0f;
            if(Intersect::TestRayTriangle(ray, tri.p0, tri.p1, tri.p2, t, u, v) && t < nearest)
            {
                nearest = t;
            }
        }
        benchmark::DoNotOptimize(nearest);
    }
    if(gAllocationCount.load() != allocationsBefore)
    {
        state.SkipWithError("heap allocation inside the timed loop");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(triangles.size()));
}
BENCHMARK(BM_RayTriangleUV100k)->Unit(benchmark::kMillisecond);
