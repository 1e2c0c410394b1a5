/*
 * Builds one fixed set of triangles, copies it into plain float arrays, and times the engine's
 * intersection routine against a hand-written one over the same data. Each benchmark first sweeps
 * both sides untimed and gives up before timing if hit count, nearest distance, u or v disagree.
 * It then hands two closures to RunBesideReference, which leave their last results in captured
 * locals. Afterwards it checks that the heap allocation count has not moved and that those results
 * still agree, and only then reports its hit counter.
 */
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchPair.h"
#include "Collisions.h"

// The engine's ray-triangle test over 100k triangles beside the textbook Moller-Trumbore
// test (the 1997 paper's two-sided form, same epsilon) written on plain floats over a copy
// of the same triangles, timed alternately; both must find the same hits and nearest hit.

namespace
{
const int kTriangleCount = 100000;

// A fixed scene of small triangles scattered through a 100-unit cube.
const std::vector<Triangle>& Triangles()
{
    // Built on the first call and then shared by both benchmarks. The fixed seed repeats the scene
    // from run to run, and the reference copies this vector instead of drawing its own numbers, so
    // both sides see identical triangles in the same order.
    static const std::vector<Triangle> triangles = [] {
        std::vector<Triangle> result;
        result.reserve(kTriangleCount);
        std::mt19937 rng(99);
        std::uniform_real_distribution<float> pos(-50.0f, 50.0f);
        std::uniform_real_distribution<float> offset(-2.0f, 2.0f);
        for(int i = 0; i < kTriangleCount; ++i)
        {
            Vector3 c(pos(rng), pos(rng), pos(rng));
            // Each corner lies within 2 units of the centre on each axis, so a triangle spans at
            // most 4 units per axis and may stick out of the cube: a centre at x = 49 with an
            // offset of 1.5 puts a corner at 50.5.
            result.emplace_back(c + Vector3(offset(rng), offset(rng), offset(rng)),
                                c + Vector3(offset(rng), offset(rng), offset(rng)),
                                c + Vector3(offset(rng), offset(rng), offset(rng)));
        }
        return result;
    }();
    return triangles;
}

struct PlainRay
{
    float origin[3];
    float direction[3];
};

struct PlainTriangle
{
    float p0[3];
    float p1[3];
    float p2[3];
};

PlainRay ToPlain(const Ray& ray)
{
    return PlainRay{ { ray.origin.x, ray.origin.y, ray.origin.z }, { ray.direction.x, ray.direction.y, ray.direction.z } };
}

std::vector<PlainTriangle> PlainTriangles(const std::vector<Triangle>& triangles)
{
    std::vector<PlainTriangle> result;
    result.reserve(triangles.size());
    for(const Triangle& t : triangles)
    {
        result.push_back(PlainTriangle{ { t.p0.x, t.p0.y, t.p0.z }, { t.p1.x, t.p1.y, t.p1.z }, { t.p2.x, t.p2.y, t.p2.z } });
    }
    return result;
}

inline void Sub(const float* a, const float* b, float* out)
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

// The output must not be one of the inputs, because out[0] is written before a[0] and b[0] are
// read for the other components.
inline void Cross(const float* a, const float* b, float* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

inline float Dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Moller-Trumbore, both windings; t, u and v of a hit in front of the origin.
inline bool MollerTrumbore(const PlainRay& ray, const PlainTriangle& tri, float& t, float& u, float& v)
{
    const float epsilon = 0.000001f;
    float edge1[3], edge2[3], pvec[3], tvec[3], qvec[3];
    Sub(tri.p1, tri.p0, edge1);
    Sub(tri.p2, tri.p0, edge2);
    Cross(ray.direction, edge2, pvec);
    // For corners (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25,0.25,1) along (0,0,-1), pvec is
    // (1,0,0) and det is 1; u and v then come out as 0.25 and t as 1. Swapping two corners flips
    // the sign of det.
    const float det = Dot(edge1, pvec);
    // Parallel to the plane; one test of the magnitude, as the sign of det is random.
    if(std::fabs(det) < epsilon)
    {
        return false;
    }
    // Dividing by the signed det cancels its sign in u, v and t, which is why one set of range
    // checks serves both windings.
    const float invDet = 1.0f / det;
    Sub(ray.origin, tri.p0, tvec);
    u = Dot(tvec, pvec) * invDet;
    // The upper bound is only an early exit: with u above 1 and v not negative, the later u + v
    // check would reject the triangle too.
    if(u < 0.0f || u > 1.0f)
    {
        return false;
    }
    Cross(tvec, edge1, qvec);
    v = Dot(ray.direction, qvec) * invDet;
    if(v < 0.0f || u + v > 1.0f)
    {
        return false;
    }
    // The output is written even when the hit lies behind the origin, so callers must look at the
    // return value before using t. A distance of exactly 0 counts as a hit.
    t = Dot(edge2, qvec) * invDet;
    return t >= 0.0f;
}

// The same test where only the distance is wanted.
inline bool MollerTrumbore(const PlainRay& ray, const PlainTriangle& tri, float& t)
{
    float u = 0.0f;
    float v = 0.0f;
    return MollerTrumbore(ray, tri, t, u, v);
}

bool Close(float a, float b)
{
    // The tolerance is absolute up to a magnitude of 1 and relative to b beyond it: 0.0001 for a u
    // of 0.3, but 0.006 for a distance of 60.
    return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::fabs(b));
}

// Every hit and the nearest one (with its u and v) of both sides, swept once untimed.
struct Sweep
{
    int hits = 0;
    // Stands for "no hit yet", so two sweeps that both find nothing compare as equal.
    float nearest = 1e30f;
    float u = 0.0f;
    float v = 0.0f;
};

bool SameSweep(const Sweep& a, const Sweep& b)
{
    return a.hits == b.hits && Close(a.nearest, b.nearest) && Close(a.u, b.u) && Close(a.v, b.v);
}

Sweep EngineSweep(const Ray& ray, const std::vector<Triangle>& triangles)
{
    Sweep sweep;
    for(const Triangle& tri : triangles)
    {
        float t = 0.0f, u = 0.0f, v = 0.0f;
        if(Intersect::TestRayTriangle(ray, tri.p0, tri.p1, tri.p2, t, u, v))
        {
            ++sweep.hits;
            if(t < sweep.nearest)
            {
                // The running count is copied into the new value before the assignment, so
                // replacing the whole record does not lose it. The strict comparison above keeps
                // the earlier triangle on a tie.
                sweep = Sweep{ sweep.hits, t, u, v };
            }
        }
    }
    return sweep;
}

Sweep ReferenceSweep(const PlainRay& ray, const std::vector<PlainTriangle>& triangles)
{
    Sweep sweep;
    for(const PlainTriangle& tri : triangles)
    {
        float t = 0.0f, u = 0.0f, v = 0.0f;
        if(MollerTrumbore(ray, tri, t, u, v))
        {
            ++sweep.hits;
            if(t < sweep.nearest)
            {
                sweep = Sweep{ sweep.hits, t, u, v };
            }
        }
    }
    return sweep;
}
}

// One ray tested against all 100k triangles per call, keeping the nearest hit; units are
// sweeps of the 100k. "hits" counts the hits that were nearer than every earlier one.
static void BM_RayTriangle100k(benchmark::State& state)
{
    const std::vector<Triangle>& triangles = Triangles();
    const std::vector<PlainTriangle> plain = PlainTriangles(triangles);
    // The origin is outside the scene, whose corners reach no further than x = -52, so the ray
    // crosses the cube from one side. The direction is normalized, which makes t a distance in
    // scene units.
    Ray ray(Vector3(-60, 0.5f, 0.25f), Vector3::Normalize(Vector3(1, 0.01f, 0.02f)));
    const PlainRay plainRay = ToPlain(ray);
    if(!SameSweep(EngineSweep(ray, triangles), ReferenceSweep(plainRay, plain)))
    {
        state.SkipWithError("the engine and the reference hit different triangles");
        return;
    }
    // Inserting a new key into the counter map allocates, so these entries are created before the
    // allocation count is read.
    for(const char* name : { "engine", "reference", "ratio" })
    {
        state.counters[name] = 0.0;
    }
    size_t allocationsBefore = gAllocationCount.load();
    int hits = 0;
    int referenceHits = 0;
    float engineNearest = 0.0f;
    float referenceNearest = 0.0f;
    RunBesideReference(
        state, 1,
        [&] {
            // Reset on every call, so the value compared after timing belongs to the last sweep
            // alone and does not grow with the number of iterations.
            hits = 0;
            float nearest = 1e30f;
            for(const Triangle& tri : triangles)
            {
                float t = 0.0f;
                if(Intersect::TestRayTriangle(ray, tri, t) && t < nearest)
                {
                    nearest = t;
                    // Depends on triangle order: hits at distances 80, 95 and 70 count as 2, since
                    // 95 never becomes the nearest.
                    ++hits;
                }
            }
            engineNearest = nearest;
            benchmark::DoNotOptimize(nearest);
        },
        [&] {
            referenceHits = 0;
            float nearest = 1e30f;
            for(const PlainTriangle& tri : plain)
            {
                float t = 0.0f;
                if(MollerTrumbore(plainRay, tri, t) && t < nearest)
                {
                    nearest = t;
                    ++referenceHits;
                }
            }
            referenceNearest = nearest;
            benchmark::DoNotOptimize(nearest);
        });
    // The count spans both closures and whatever RunBesideReference does around them, so an
    // allocation in the reference fails the benchmark as well.
    if(gAllocationCount.load() != allocationsBefore)
    {
        state.SkipWithError("heap allocation inside the timed loop");
        return;
    }
    if(hits != referenceHits || !Close(engineNearest, referenceNearest))
    {
        state.SkipWithError("the engine and the reference found different nearest hits");
        return;
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_RayTriangle100k)->Unit(benchmark::kMillisecond);

// With u and v, as the renderer's textured ray casts use it; units are sweeps of the 100k.
static void BM_RayTriangleUV100k(benchmark::State& state)
{
    const std::vector<Triangle>& triangles = Triangles();
    const std::vector<PlainTriangle> plain = PlainTriangles(triangles);
    // Points straight down from above the highest possible corner at y = 52, along a unit axis, so
    // t is again a distance.
    Ray ray(Vector3(0.5f, 60, -0.25f), Vector3(0, -1, 0));
    const PlainRay plainRay = ToPlain(ray);
    // Kept for its hit count, which is reported at the end because the timed closures below track
    // only the nearest distance.
    const Sweep sweep = EngineSweep(ray, triangles);
    if(!SameSweep(sweep, ReferenceSweep(plainRay, plain)))
    {
        state.SkipWithError("the engine and the reference hit different triangles");
        return;
    }
    for(const char* name : { "engine", "reference", "ratio" })
    {
        state.counters[name] = 0.0;
    }
    size_t allocationsBefore = gAllocationCount.load();
    float engineNearest = 0.0f;
    float referenceNearest = 0.0f;
    RunBesideReference(
        state, 1,
        [&] {
            float nearest = 1e30f;
            for(const Triangle& tri : triangles)
            {
                float t = 0.0f, u = 0.0f, v = 0.0f;
                if(Intersect::TestRayTriangle(ray, tri.p0, tri.p1, tri.p2, t, u, v) && t < nearest)
                {
                    nearest = t;
                }
            }
            engineNearest = nearest;
            benchmark::DoNotOptimize(nearest);
        },
        [&] {
            float nearest = 1e30f;
            for(const PlainTriangle& tri : plain)
            {
                float t = 0.0f, u = 0.0f, v = 0.0f;
                // Calls the overload that hands back u and v, to match the engine call above,
                // although neither closure reads them.
                if(MollerTrumbore(plainRay, tri, t, u, v) && t < nearest)
                {
                    nearest = t;
                }
            }
            referenceNearest = nearest;
            benchmark::DoNotOptimize(nearest);
        });
    if(gAllocationCount.load() != allocationsBefore)
    {
        state.SkipWithError("heap allocation inside the timed loop");
        return;
    }
    // Only the distance is compared here; u and v of the nearest hit were already compared in the
    // untimed sweeps.
    if(!Close(engineNearest, referenceNearest))
    {
        state.SkipWithError("the engine and the reference found different nearest hits");
        return;
    }
    // This is the number of all triangles the ray hits, unlike the counter of the same name in the
    // other benchmark, so the two are not comparable.
    state.counters["hits"] = sweep.hits;
}
BENCHMARK(BM_RayTriangleUV100k)->Unit(benchmark::kMillisecond);
