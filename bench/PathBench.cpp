/*
 * Times the engine's path search against a plain A* on one generated grid of region bytes. The
 * grid goes to the engine as an indexed BMP texture behind a WalkerBoundary, while the reference
 * reads the bytes directly, so both face the same obstacles. An untimed round first makes sure
 * both sides can complete each trip. The timed loop then runs the two searches back to back and
 * adds up their times separately. Only success is checked, not whether the two paths have equal
 * length.
 */
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <queue>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "ImageWriters.h"
#include "Texture.h"
#include "WalkerBoundary.h"

namespace
{
constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;
// World units per texel, so the mask spans 1280 x 960 units. The boundary's size and the
// conversion of trip ends must both use it.
constexpr float kTexelSize = 2.0f;

// Floor region 2 with a band of edge region 20 around every obstacle (region 8): three
// long walls with doorways and scattered boxes.
std::vector<uint8_t> MakeRegions()
{
    std::vector<uint8_t> regions(size_t(kWidth) * kHeight, 2);
    auto fill = [&](int x0, int y0, int x1, int y1, uint8_t region) {
        // Both corners are inclusive and clamped to the mask, since bands and random boxes may
        // reach past its edges: a top of 0 - 3 becomes 0.
        for(int y = std::max(y0, 0); y <= std::min(y1, int(kHeight) - 1); ++y)
        {
            for(int x = std::max(x0, 0); x <= std::min(x1, int(kWidth) - 1); ++x)
            {
                regions[size_t(y) * kWidth + x] = region;
            }
        }
    };
    std::vector<std::array<int, 4>> obstacles;
    // Vertical walls with one doorway each, at alternating ends.
    obstacles.push_back({ 160, 0, 167, 400 });
    // This wall leaves rows 0 to 79 open at the top; its two neighbours are open at the bottom,
    // which forces long detours.
    obstacles.push_back({ 320, 80, 327, 479 });
    obstacles.push_back({ 480, 0, 487, 360 });
    // The fixed seed repeats the same boxes from run to run. Another standard library may map the
    // numbers differently, which is one reason the trips are checked before timing.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> px(0, kWidth - 1);
    std::uniform_int_distribution<int> py(0, kHeight - 1);
    std::uniform_int_distribution<int> size(6, 30);
    for(int i = 0; i < 60; ++i)
    {
        const int x = px(rng);
        const int y = py(rng);
        obstacles.push_back({ x, y, x + size(rng), y + size(rng) });
    }
    // All bands are drawn before any obstacle. Drawn in pairs, a later band could overwrite part
    // of an earlier box and open a gap in it.
    for(const auto& o : obstacles)
    {
        fill(o[0] - 3, o[1] - 3, o[2] + 3, o[3] + 3, 20);
    }
    for(const auto& o : obstacles)
    {
        fill(o[0], o[1], o[2], o[3], 8);
    }
    return regions;
}

std::unique_ptr<Texture> MakeMaskTexture(const std::vector<uint8_t>& regions)
{
    const std::vector<uint8_t> bytes = WriteIndexedBmp(kWidth, kHeight, regions);
    auto texture = std::make_unique<Texture>("BENCHMASK.BMP", AssetScope::Manual);
    texture->Load(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return texture;
}

// A textbook A*: binary heap, 8 neighbours (diagonals cost sqrt 2 and may not cut a
// blocked corner), octile heuristic, closed set. Returns the texel count of the path.
class ReferenceAStar
{
public:
    explicit ReferenceAStar(const std::vector<uint8_t>& regions) : mWalkable(regions.size())
    {
        for(size_t i = 0; i < regions.size(); ++i)
        {
            // Region 20 stays walkable here and costs no more than the floor.
            mWalkable[i] = regions[i] != 8 && regions[i] != 9 && regions[i] != 255;
        }
    }

    size_t FindPath(int sx, int sy, int gx, int gy, std::vector<int>& path)
    {
        const size_t count = mWalkable.size();
        // Each search refills arrays of 307,200 entries, and that is part of the reference's
        // measured time. Infinity lets the first route to a texel win.
        mG.assign(count, INFINITY);
        mParent.assign(count, -1);
        mClosed.assign(count, 0);
        // std::greater turns the heap round, so the smallest estimate is on top.
        std::priority_queue<Open, std::vector<Open>, std::greater<Open>> open;
        // The coordinates index the arrays directly, so both ends must lie inside the grid.
        const int start = sy * int(kWidth) + sx;
        const int goal = gy * int(kWidth) + gx;
        mG[start] = 0.0f;
        open.push({ Heuristic(sx, sy, gx, gy), start });
        // The four straight steps come first and the diagonals from index 4 on; the k >= 4 tests
        // below depend on this order.
        static const int dx[8] = { 1, -1, 0, 0, 1, 1, -1, -1 };
        static const int dy[8] = { 0, 0, 1, -1, 1, -1, 1, -1 };
        while(!open.empty())
        {
            const Open current = open.top();
            open.pop();
            // A texel is pushed again whenever a cheaper route turns up, and its older entries
            // stay in the heap. They are dropped here.
            if(mClosed[current.index])
            {
                continue;
            }
            mClosed[current.index] = 1;
            if(current.index == goal)
            {
                path.clear();
                // Follows the parents back to the start, whose parent is -1. The path therefore
                // runs from goal to start with both ends included, and even a trip to the same
                // texel returns 1, leaving 0 for no path.
                for(int n = goal; n != -1; n = mParent[n])
                {
                    path.push_back(n);
                }
                return path.size();
            }
            const int cx = current.index % int(kWidth);
            const int cy = current.index / int(kWidth);
            for(int k = 0; k < 8; ++k)
            {
                const int nx = cx + dx[k];
                const int ny = cy + dy[k];
                // Tested before the index is formed, because x = -1 would otherwise land on the
                // last texel of the row above.
                if(nx < 0 || ny < 0 || nx >= int(kWidth) || ny >= int(kHeight))
                {
                    continue;
                }
                const int n = ny * int(kWidth) + nx;
                if(!mWalkable[n] || mClosed[n])
                {
                    continue;
                }
                // Going from (5,5) to (6,6) needs both (6,5) and (5,6) free.
                if(k >= 4 && (!mWalkable[cy * int(kWidth) + nx] || !mWalkable[ny * int(kWidth) + cx]))
                {
                    continue;
                }
                const float g = mG[current.index] + (k >= 4 ? 1.41421356f : 1.0f);
                if(g < mG[n])
                {
                    mG[n] = g;
                    mParent[n] = current.index;
                    open.push({ g + Heuristic(nx, ny, gx, gy), n });
                }
            }
        }
        return 0;
    }

private:
    struct Open
    {
        float f;
        int index;
        bool operator>(const Open& other) const { return f > other.f; }
    };
    static float Heuristic(int x, int y, int gx, int gy)
    {
        const float ax = static_cast<float>(std::abs(x - gx));
        const float ay = static_cast<float>(std::abs(y - gy));
        // For distances 3 and 4 this is 7 - 0.586 x 3 = 5.243: three diagonal steps and one
        // straight. It never exceeds the true cost, so the path found is a shortest one.
        return (ax + ay) + (1.41421356f - 2.0f) * std::min(ax, ay);
    }

    std::vector<uint8_t> mWalkable;
    std::vector<float> mG;
    std::vector<int> mParent;
    std::vector<uint8_t> mClosed;
};

struct Trip
{
    int sx, sy, gx, gy;
};

// Trips across the walls, all reachable; each side of the run walks every one.
const Trip kTrips[] = {
    { 10, 10, 630, 470 }, { 630, 20, 15, 460 }, { 100, 240, 600, 240 }, { 250, 450, 400, 30 },
    { 20, 470, 560, 200 }, { 500, 420, 90, 60 }, { 200, 100, 350, 300 }, { 610, 300, 40, 300 },
};
}

// Path finding on a 640 x 480 mask: the engine's search with its clean-up passes beside the
// textbook A* over the same grid, trip for trip in the same run. Counters: engine and
// reference in seconds per path, ratio = engine / reference (below 1: the engine is faster).
static void BM_PathFinding640x480(benchmark::State& state)
{
    const std::vector<uint8_t> regions = MakeRegions();
    std::unique_ptr<Texture> texture = MakeMaskTexture(regions);
    WalkerBoundary boundary(texture.get(), Vector2(kWidth * kTexelSize, kHeight * kTexelSize), Vector2::Zero);
    ReferenceAStar reference(regions);

    auto world = [](int x, int y) {
        // Aims at the texel's centre and flips the rows, as z grows upwards: texel (10,10) becomes
        // x = 21, z = 939.
        return Vector3((x + 0.5f) * kTexelSize, 0.0f, (kHeight - (y + 0.5f)) * kTexelSize);
    };
    // Every trip must be found by both without the engine lowering its grid step.
    std::vector<Vector3> enginePath;
    std::vector<int> referencePath;
    // This round also sizes the reference's arrays, so their first allocation isn't timed.
    for(const Trip& trip : kTrips)
    {
        if(!boundary.IsTexturePosWalkable(Vector2(float(trip.sx), float(trip.sy))) ||
           !boundary.IsTexturePosWalkable(Vector2(float(trip.gx), float(trip.gy))) ||
           !boundary.FindPath(world(trip.sx, trip.sy), world(trip.gx, trip.gy), enginePath) ||
           reference.FindPath(trip.sx, trip.sy, trip.gx, trip.gy, referencePath) == 0)
        {
            state.SkipWithError("a benchmark trip is not reachable");
            return;
        }
    }

    using Clock = std::chrono::steady_clock;
    double engineSeconds = 0.0;
    double referenceSeconds = 0.0;
    int64_t paths = 0;
    for(auto _ : state)
    {
        for(const Trip& trip : kTrips)
        {
            // Converted before the clock starts, so the engine isn't charged for it.
            const Vector3 from = world(trip.sx, trip.sy);
            const Vector3 to = world(trip.gx, trip.gy);
            const auto t0 = Clock::now();
            const bool found = boundary.FindPath(from, to, enginePath);
            const auto t1 = Clock::now();
            const size_t length = reference.FindPath(trip.sx, trip.sy, trip.gx, trip.gy, referencePath);
            const auto t2 = Clock::now();
            // Keeps the compiler from discarding a search whose result is otherwise unused.
            benchmark::DoNotOptimize(found);
            benchmark::DoNotOptimize(length);
            engineSeconds += std::chrono::duration<double>(t1 - t0).count();
            referenceSeconds += std::chrono::duration<double>(t2 - t1).count();
            ++paths;
        }
    }
    state.counters["engine"] = engineSeconds / static_cast<double>(paths);
    state.counters["reference"] = referenceSeconds / static_cast<double>(paths);
    // Both sums cover the same trips, so they can be divided directly.
    state.counters["ratio"] = engineSeconds / referenceSeconds;
    state.counters["paths/s"] = benchmark::Counter(static_cast<double>(paths) / engineSeconds);
    state.counters["step"] = boundary.GetPathFindingStep();
}
BENCHMARK(BM_PathFinding640x480)->Unit(benchmark::kMillisecond);
