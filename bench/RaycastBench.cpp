// Ray casts as the game makes them: from cameras standing inside a furnished room,
// so nearly every ray hits a wall, the floor, the ceiling or a crate. The scene
// geometry's ray cast beside a textbook ray-triangle test (Moller and Trumbore)
// over every triangle of the same room.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "BSP.h"
#include "BenchPair.h"
#include "BspWriter.h"
#include "Collisions.h"
#include "RaycastHit.h"

namespace
{
    using Corner = std::array<float, 3>;

    struct Room
    {
        std::unique_ptr<BSP> bsp;
        // The same faces for the reference, each with the normal of its front side.
        std::vector<std::array<Corner, 4>> triangles;
    };

    Vector3 V(const Corner& c) { return Vector3(c[0], c[1], c[2]); }

    // A 40 x 10 x 30 room tiled with unit quads, and 60 crates on its floor.
    Room MakeRoom()
    {
        BspFile file;
        const uint16_t surface = file.AddObjectSurface("room", "");
        const uint16_t crates = file.AddObjectSurface("crates", "");
        Room room;
        // Faces show their front (the side rays hit) to the inside of the room and
        // the outside of a crate: `toward` lies in front of the face, or behind it when `away`.
        Vector3 toward(20.0f, 5.0f, 15.0f);
        bool away = false;
        auto quad = [&](uint16_t s, Corner a, Corner b, Corner c, Corner d) {
            Vector3 normal = Triangle::GetNormal(V(a), V(b), V(c), true, true);
            const bool front = Vector3::Dot(normal, toward - V(a)) > 0.0f;
            if(front == away)
            {
                std::swap(b, d);
                normal = Triangle::GetNormal(V(a), V(b), V(c), true, true);
            }
            file.AddPolygon(s, { a, b, c, d });
            const Corner n = { normal.x, normal.y, normal.z };
            room.triangles.push_back({ a, b, c, n });
            room.triangles.push_back({ a, c, d, n });
        };
        // A grid of unit quads from origin along u (nu steps) and v (nv steps).
        auto grid = [&](uint16_t s, Corner origin, Corner u, Corner v, int nu, int nv) {
            for(int j = 0; j < nv; ++j)
            {
                for(int i = 0; i < nu; ++i)
                {
                    auto at = [&](int di, int dj) {
                        Corner p;
                        for(int k = 0; k < 3; ++k) { p[k] = origin[k] + u[k] * (i + di) + v[k] * (j + dj); }
                        return p;
                    };
                    quad(s, at(0, 0), at(1, 0), at(1, 1), at(0, 1));
                }
            }
        };
        grid(surface, { 0, 0, 0 }, { 1, 0, 0 }, { 0, 0, 1 }, 40, 30);   // floor
        grid(surface, { 0, 10, 0 }, { 1, 0, 0 }, { 0, 0, 1 }, 40, 30);  // ceiling
        grid(surface, { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, 40, 10);   // walls
        grid(surface, { 0, 0, 30 }, { 1, 0, 0 }, { 0, 1, 0 }, 40, 10);
        grid(surface, { 0, 0, 0 }, { 0, 0, 1 }, { 0, 1, 0 }, 30, 10);
        grid(surface, { 40, 0, 0 }, { 0, 0, 1 }, { 0, 1, 0 }, 30, 10);
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> x(2.0f, 37.0f);
        std::uniform_real_distribution<float> z(2.0f, 27.0f);
        away = true;
        for(int c = 0; c < 60; ++c)
        {
            const float x0 = x(rng), z0 = z(rng), x1 = x0 + 1.0f, z1 = z0 + 1.0f, y1 = 1.0f;
            toward = Vector3(x0 + 0.5f, 0.5f, z0 + 0.5f);
            grid(crates, { x0, y1, z0 }, { 1, 0, 0 }, { 0, 0, 1 }, 1, 1);
            grid(crates, { x0, 0, z0 }, { 1, 0, 0 }, { 0, 1, 0 }, 1, 1);
            grid(crates, { x0, 0, z1 }, { 1, 0, 0 }, { 0, 1, 0 }, 1, 1);
            grid(crates, { x0, 0, z0 }, { 0, 0, 1 }, { 0, 1, 0 }, 1, 1);
            grid(crates, { x1, 0, z0 }, { 0, 0, 1 }, { 0, 1, 0 }, 1, 1);
        }
        const std::vector<uint8_t> bytes = WriteBsp(file);
        room.bsp = std::make_unique<BSP>("ROOM.BSP", AssetScope::Manual);
        room.bsp->ParseFromData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return room;
    }

    // Rays from 16 cameras at eye height, in every direction.
    std::vector<Ray> CameraRays()
    {
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> x(3.0f, 37.0f);
        std::uniform_real_distribution<float> z(3.0f, 27.0f);
        std::uniform_real_distribution<float> dir(-1.0f, 1.0f);
        std::vector<Ray> rays;
        for(int camera = 0; camera < 16; ++camera)
        {
            const Vector3 eye(x(rng), 1.6f, z(rng));
            for(int i = 0; i < 64; ++i)
            {
                rays.emplace_back(eye, Vector3::Normalize(Vector3(dir(rng), dir(rng), dir(rng))));
            }
        }
        return rays;
    }

    // The textbook test, front faces only; the nearest hit distance over all triangles, or a negative one.
    float NearestByEveryTriangle(const std::vector<std::array<Corner, 4>>& triangles, const Ray& ray)
    {
        const float o[3] = { ray.origin.x, ray.origin.y, ray.origin.z };
        const float d[3] = { ray.direction.x, ray.direction.y, ray.direction.z };
        float nearest = -1.0f;
        for(const auto& tri : triangles)
        {
            if(d[0] * tri[3][0] + d[1] * tri[3][1] + d[2] * tri[3][2] >= 0.0f) { continue; }
            float e1[3], e2[3], s[3], h[3], q[3];
            for(int k = 0; k < 3; ++k)
            {
                e1[k] = tri[1][k] - tri[0][k];
                e2[k] = tri[2][k] - tri[0][k];
                s[k] = o[k] - tri[0][k];
            }
            h[0] = d[1] * e2[2] - d[2] * e2[1];
            h[1] = d[2] * e2[0] - d[0] * e2[2];
            h[2] = d[0] * e2[1] - d[1] * e2[0];
            const float det = e1[0] * h[0] + e1[1] * h[1] + e1[2] * h[2];
            if(std::fabs(det) < 1e-6f) { continue; }
            const float f = 1.0f / det;
            const float u = f * (s[0] * h[0] + s[1] * h[1] + s[2] * h[2]);
            if(u < 0.0f || u > 1.0f) { continue; }
            q[0] = s[1] * e1[2] - s[2] * e1[1];
            q[1] = s[2] * e1[0] - s[0] * e1[2];
            q[2] = s[0] * e1[1] - s[1] * e1[0];
            const float v = f * (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]);
            if(v < 0.0f || u + v > 1.0f) { continue; }
            const float t = f * (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]);
            if(t >= 0.0f && (nearest < 0.0f || t < nearest)) { nearest = t; }
        }
        return nearest;
    }
}

static void BM_RaycastRoom_vs_EveryTriangle(benchmark::State& state)
{
    static const Room room = MakeRoom();
    const std::vector<Ray> rays = CameraRays();
    size_t engineRay = 0;
    size_t referenceRay = 0;
    int engineHits = 0;
    int referenceHits = 0;
    int casts = 0;
    RunBesideReference(state, 64,
        [&]() {
            RaycastHit hit;
            engineHits += room.bsp->RaycastNearest(rays[engineRay++ % rays.size()], hit, true) ? 1 : 0;
            ++casts;
            benchmark::DoNotOptimize(hit.distance);
        },
        [&]() {
            referenceHits += NearestByEveryTriangle(room.triangles, rays[referenceRay++ % rays.size()]) >= 0.0f ? 1 : 0;
        });
    state.counters["polygons"] = static_cast<double>(room.bsp->GetPolygons().size());
    state.counters["hit%"] = casts > 0 ? 100.0 * engineHits / casts : 0.0;
    state.counters["reference_hit%"] = casts > 0 ? 100.0 * referenceHits / casts : 0.0;
}
BENCHMARK(BM_RaycastRoom_vs_EveryTriangle)->Unit(benchmark::kMicrosecond);
