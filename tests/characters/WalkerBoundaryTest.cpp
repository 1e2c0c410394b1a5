#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Actor.h"
#include "BinaryWriter.h"
#include "Debug.h"
#include "PersistState.h"
#include "SceneManager.h"
#include "TestSupport.h"
#include "Walker.h"
#include "WalkerBoundary.h"
#include "WalkMaskTestSupport.h"

namespace
{
// Every mask here covers 10 world units per texel, without offset.
constexpr float kTexelSize = 10.0f;

const std::string kRetryMessage = "Failed to find path - trying again with higher fidelity\n";

struct Mask
{
    std::unique_ptr<Texture> texture;
    WalkerBoundary boundary;

    Mask(uint32_t width, uint32_t height, const std::function<uint8_t(uint32_t, uint32_t)>& region) :
        texture(MakeWalkMask(width, height, region)),
        boundary(texture.get(), Vector2(width * kTexelSize, height * kTexelSize), Vector2::Zero)
    {
    }

    // The world centre of a texel.
    Vector3 World(float x, float y) const
    {
        const float height = static_cast<float>(texture->GetHeight());
        return Vector3((x + 0.5f) * kTexelSize, 0.0f, (height - (y + 0.5f)) * kTexelSize);
    }
};

// Searches, capturing what the search prints.
bool FindPathQuietly(WalkerBoundary& boundary, const Vector3& from, const Vector3& to,
                     std::vector<Vector3>& path, std::string& printed)
{
    StdoutCapture capture;
    const bool found = boundary.FindPath(from, to, path);
    printed = capture.Stop();
    return found;
}

// True when every texel on the straight texel walk between two world points is walkable.
bool SegmentWalkable(const WalkerBoundary& boundary, const Vector3& a, const Vector3& b)
{
    Vector2 t = boundary.WorldPosToTexturePos(a);
    const Vector2 end = boundary.WorldPosToTexturePos(b);
    while(t != end)
    {
        t.x += t.x < end.x ? 1.0f : (t.x > end.x ? -1.0f : 0.0f);
        t.y += t.y < end.y ? 1.0f : (t.y > end.y ? -1.0f : 0.0f);
        if(!boundary.IsTexturePosWalkable(t))
        {
            return false;
        }
    }
    return true;
}
}

TEST(WalkerBoundaryTest, ConvertsBetweenWorldAndTexturePositions)
{
    Mask mask(16, 8, [](uint32_t, uint32_t) { return 1; });
    mask.boundary.SetOffset(Vector2(20.0f, -30.0f));
    // x: (25 + 20) / 160 * 16 = 4.5 -> 4; y: 8 - (75 - 30) / 80 * 8 = 3.5 -> 3.
    EXPECT_EQ(mask.boundary.WorldPosToTexturePos(Vector3(25.0f, 99.0f, 75.0f)), Vector2(4.0f, 3.0f));
    // The centre of texel (4, 3): x = 4.5 * 10 - 20, z = 4.5 * 10 + 30.
    EXPECT_EQ(mask.boundary.TexturePosToWorldPos(Vector2(4.0f, 3.0f)), Vector3(25.0f, 0.0f, 75.0f));
    // Truncation toward zero just outside the left and top edges.
    EXPECT_EQ(mask.boundary.WorldPosToTexturePos(Vector3(-25.0f, 0.0f, 75.0f)), Vector2(-0.0f, 3.0f));
}

TEST(WalkerBoundaryTest, RegionsAndDefaultBlockedRegions)
{
    // Row 0 holds regions 0 .. 9 and 255 in its first eleven texels.
    Mask mask(12, 2, [](uint32_t x, uint32_t y) -> uint8_t { return y == 0 ? (x < 10 ? x : 255) : 1; });
    WalkerBoundary& b = mask.boundary;
    struct Case
    {
        float x;
        float y;
        int region;
        bool walkable;
    };
    const Case cases[] = {
        { 0, 0, 0, true }, { 1, 0, 1, true }, { 7, 0, 7, true }, { 8, 0, 8, false }, { 9, 0, 9, false },
        { 10, 0, 255, false }, { -1, 0, 255, false }, { 12, 1, 255, false }, { 0, 2, 255, false }, { 3, 1, 1, true },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(b.GetRegionForTexturePos(Vector2(c.x, c.y)), c.region);
        EXPECT_EQ(b.IsTexturePosWalkable(Vector2(c.x, c.y)), c.walkable);
        if(c.region != 255)
        {
            EXPECT_EQ(b.IsWorldPosWalkable(mask.World(c.x, c.y)), c.walkable);
        }
    }
    // Texture positions are truncated toward zero: just left of the mask still reads column 0.
    EXPECT_EQ(b.GetRegionIndex(Vector3(-5.0f, 0.0f, 15.0f)), 0);
    EXPECT_EQ(b.GetRegionIndex(Vector3(-15.0f, 0.0f, 15.0f)), 255);
    EXPECT_EQ(b.GetRegionIndex(mask.World(9, 0)), 9);

    b.SetRegionBlocked(9, 9, false);
    EXPECT_TRUE(b.IsTexturePosWalkable(Vector2(9, 0)));
    EXPECT_FALSE(b.IsTexturePosWalkable(Vector2(8, 0)));
    b.SetRegionBlocked(1, 7, true);
    EXPECT_FALSE(b.IsTexturePosWalkable(Vector2(1, 0)));
    EXPECT_FALSE(b.IsTexturePosWalkable(Vector2(7, 0)));
    EXPECT_TRUE(b.IsTexturePosWalkable(Vector2(2, 0)));
    EXPECT_EQ(b.GetBlockedRegions(), (std::set<int32_t> { 1, 7, 8, 255 }));
}

TEST(WalkerBoundaryTest, UnblockingAPairOfRegionsFreesBoth)
{
    // Row 0 holds regions 0 .. 9, 255 and 42. Each pair is blocked, then unblocked with its
    // regions in either order: both come free, for the walk test and in the saved set, and
    // nothing else changes; the default regions 8 and 255 come free as a pair too.
    Mask mask(12, 1, [](uint32_t x, uint32_t) -> uint8_t { return x < 10 ? x : (x == 10 ? 255 : 42); });
    WalkerBoundary& b = mask.boundary;
    const int regionAt[12] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 255, 42 };
    auto expectBlocked = [&](const std::set<int32_t>& blocked) {
        EXPECT_EQ(b.GetBlockedRegions(), blocked);
        for(int x = 0; x < 12; ++x)
        {
            EXPECT_EQ(b.IsTexturePosWalkable(Vector2(static_cast<float>(x), 0.0f)), blocked.count(regionAt[x]) == 0)
                << "region " << regionAt[x];
        }
    };
    const std::set<int32_t> defaults { 8, 9, 255 };
    const std::pair<int, int> pairs[] = { { 3, 5 }, { 0, 42 }, { 7, 1 } };
    for(const auto& [a, c] : pairs)
    {
        for(bool swapped : { false, true })
        {
            SCOPED_TRACE(testing::Message() << "regions " << a << " and " << c << (swapped ? ", unblocked the other way" : ""));
            b.SetRegionBlocked(a, c, true);
            std::set<int32_t> blocked = defaults;
            blocked.insert({ a, c });
            expectBlocked(blocked);
            if(swapped)
            {
                b.SetRegionBlocked(c, a, false);
            }
            else
            {
                b.SetRegionBlocked(a, c, false);
            }
            expectBlocked(defaults);
        }
    }
    b.SetRegionBlocked(255, 8, false);
    expectBlocked({ 9 });
}

TEST(WalkerBoundaryTest, NoTextureNoSizeOrEmptyTextureIsNoWalkMask)
{
    auto empty = std::make_unique<Texture>("EMPTY.BMP", AssetScope::Manual);
    auto real = MakeWalkMask(8, 8, [](uint32_t, uint32_t) { return 1; });
    struct Case
    {
        const char* what;
        Texture* texture;
        Vector2 size;
    };
    const Case cases[] = {
        { "no texture", nullptr, Vector2(80, 80) },
        { "empty texture", empty.get(), Vector2(80, 80) },
        { "zero width", real.get(), Vector2(0, 80) },
        { "zero depth", real.get(), Vector2(80, 0) },
        { "infinite size", real.get(), Vector2(INFINITY, 80) },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WalkerBoundary b(c.texture, c.size, Vector2(3, 4));
        EXPECT_EQ(b.WorldPosToTexturePos(Vector3(40, 0, 40)), Vector2::Zero);
        EXPECT_EQ(b.TexturePosToWorldPos(Vector2(2, 2)), Vector3::Zero);
        EXPECT_EQ(b.GetRegionIndex(Vector3(40, 0, 40)), 0);
        EXPECT_EQ(b.GetRegionForTexturePos(Vector2(-5, 100)), 0);
        EXPECT_TRUE(b.IsWorldPosWalkable(Vector3(40, 0, 40)));
        EXPECT_EQ(b.FindNearestWalkablePosition(Vector3(40, 0, 40)), Vector3(40, 0, 40));

        std::vector<Vector3> path { Vector3::One };
        std::string printed;
        EXPECT_FALSE(FindPathQuietly(b, Vector3(10, 0, 10), Vector3(60, 0, 60), path, printed));
        EXPECT_TRUE(path.empty());
        EXPECT_EQ(printed, kRetryMessage + kRetryMessage);
        EXPECT_EQ(b.GetPathFindingStep(), 1);

        std::vector<Vector2> grid;
        EXPECT_FALSE(b.FindPathAStar(Vector2(0, 0), Vector2(1, 1), grid));
        // Region 0 blocked: nothing is walkable then.
        b.SetRegionBlocked(0, 0, true);
        EXPECT_FALSE(b.IsWorldPosWalkable(Vector3(40, 0, 40)));
    }
}

TEST(WalkerBoundaryTest, WalkersBlockADiscAroundThemselves)
{
    Mask mask(20, 20, [](uint32_t, uint32_t) { return 1; });
    Actor* standing = new Actor("STANDING");
    Walker* walker = standing->AddComponent<Walker>();
    standing->GetTransform()->SetPosition(mask.World(10, 10) + Vector3(0, 50, 0));
    walker->SetWalkerBoundary(&mask.boundary);
    ASSERT_EQ(mask.boundary.GetWalkers().size(), 1u);
    mask.boundary.AddWalker(walker);
    EXPECT_EQ(mask.boundary.GetWalkers().size(), 1u);

    // 20 units is two texels: texel centres at distance 20 are blocked, beyond are free.
    EXPECT_FALSE(mask.boundary.IsTexturePosWalkable(Vector2(10, 10)));
    EXPECT_FALSE(mask.boundary.IsTexturePosWalkable(Vector2(12, 10)));
    EXPECT_TRUE(mask.boundary.IsTexturePosWalkable(Vector2(13, 10)));
    EXPECT_TRUE(mask.boundary.IsTexturePosWalkable(Vector2(12, 12)));

    // A click right beside the character lands on the nearest free texel: first in scan
    // order (x outer, y inner) among the nearest.
    const Vector3 click = mask.World(11, 10);
    EXPECT_EQ(mask.boundary.FindNearestWalkableTexturePosToWorldPos(click), Vector2(12, 9));
    const Vector3 nearest = mask.boundary.FindNearestWalkablePosition(click);
    EXPECT_LT((nearest - mask.World(12, 9)).GetLength(), 1e-4f) << nearest;

    // Disabling the walker takes it off the boundary; enabling puts it back.
    walker->SetEnabled(false);
    EXPECT_TRUE(mask.boundary.GetWalkers().empty());
    EXPECT_TRUE(mask.boundary.IsTexturePosWalkable(Vector2(10, 10)));
    walker->SetEnabled(true);
    EXPECT_FALSE(mask.boundary.IsTexturePosWalkable(Vector2(10, 10)));

    mask.boundary.RemoveWalker(walker);
    EXPECT_TRUE(mask.boundary.GetWalkers().empty());
    mask.boundary.AddWalker(walker);
    standing->Destroy();
    gSceneManager.DeleteDestroyedActors();
    EXPECT_TRUE(mask.boundary.GetWalkers().empty());
}

TEST(WalkerBoundaryTest, NearestWalkablePointScansOnlyWithinReach)
{
    // Walkable only in the far right column.
    Mask mask(160, 4, [](uint32_t x, uint32_t) -> uint8_t { return x == 159 ? 1 : 8; });
    // A walkable point comes back unchanged, not snapped to its texel's centre.
    const Vector3 onFloor(1593.0f, 7.0f, 21.0f);
    EXPECT_EQ(mask.boundary.FindNearestWalkablePosition(onFloor), onFloor);
    // 99 texels away is found; 100 is beyond reach and gives texel (0, 0).
    EXPECT_EQ(mask.boundary.FindNearestWalkableTexturePosToWorldPos(mask.World(60, 1)), Vector2(159, 1));
    EXPECT_EQ(mask.boundary.FindNearestWalkableTexturePosToWorldPos(mask.World(59, 1)), Vector2(0, 0));
    EXPECT_EQ(mask.boundary.FindNearestWalkablePosition(mask.World(59, 1)), mask.World(0, 0));
    // Far outside the mask.
    EXPECT_EQ(mask.boundary.FindNearestWalkableTexturePosToWorldPos(Vector3(1.0e30f, 0, -1.0e30f)), Vector2(0, 0));
}

TEST(WalkerBoundaryTest, UnwalkableRectangles)
{
    Mask mask(20, 20, [](uint32_t, uint32_t) { return 1; });
    WalkerBoundary& b = mask.boundary;
    // World x 40..80 and z 120..160 cover texels x 4..8 and y 4..8 (from the top).
    b.SetUnwalkableRect("Crate", Rect(40, 120, 40, 40));
    ASSERT_EQ(b.GetUnwalkableRects().size(), 1u);
    EXPECT_EQ(b.GetUnwalkableRects()[0].rect, Rect(4, 4, 4, 4));
    EXPECT_FALSE(b.IsTexturePosWalkable(Vector2(4, 4)));
    EXPECT_FALSE(b.IsTexturePosWalkable(Vector2(8, 8)));
    EXPECT_TRUE(b.IsTexturePosWalkable(Vector2(9, 8)));
    EXPECT_TRUE(b.IsTexturePosWalkable(Vector2(3, 4)));

    b.SetUnwalkableRect("Barrel", Rect(150, 10, 10, 10));
    // The same name in another letter case replaces the first rectangle in place.
    b.SetUnwalkableRect("CRATE", Rect(0, 0, 10, 10));
    ASSERT_EQ(b.GetUnwalkableRects().size(), 2u);
    EXPECT_EQ(b.GetUnwalkableRects()[0].name, "Crate");
    EXPECT_EQ(b.GetUnwalkableRects()[0].rect, Rect(0, 19, 1, 1));
    EXPECT_TRUE(b.IsTexturePosWalkable(Vector2(4, 4)));

    b.ClearUnwalkableRect("nothing");
    b.ClearUnwalkableRect("crate");
    ASSERT_EQ(b.GetUnwalkableRects().size(), 1u);
    EXPECT_EQ(b.GetUnwalkableRects()[0].name, "Barrel");

    // Drawn as an orange outline plus nothing for walkers (none registered).
    Debug::sDrawCommands.clear();
    b.DrawUnwalkableAreas();
    EXPECT_EQ(Debug::sDrawCommands.size(), 4u);
    for(const DrawCommand& command : Debug::sDrawCommands)
    {
        EXPECT_EQ(command.color, Color32::Orange);
    }
    Debug::sDrawCommands.clear();
}

TEST(WalkerBoundaryTest, PathTable)
{
    // Region 2 along column 8, edge indices rising away from it (11 next to it, 18 at column 0).
    auto valley = [](uint32_t x, uint32_t) -> uint8_t {
        return static_cast<uint8_t>(x == 8 ? 2 : 10 + std::abs(int(x) - 8));
    };
    auto open = [](uint32_t, uint32_t) -> uint8_t { return 1; };
    struct Case
    {
        const char* what;
        uint32_t width;
        uint32_t height;
        std::function<uint8_t(uint32_t, uint32_t)> region;
        Vector2 start;
        Vector2 goal;
        bool found;
        std::vector<Vector2> expected; // texels, destination first
    };
    const Case cases[] = {
        // Three diagonal grid steps; both inner corners are cut.
        { "open diagonal", 16, 16, open, Vector2(0, 0), Vector2(12, 12), true, { Vector2(12, 12), Vector2(0, 0) } },
        // Nine grid steps in a row: four inner points go from the goal's anchor, then the
        // anchor moves on and removes the rest.
        { "straight row", 40, 4, open, Vector2(0, 0), Vector2(36, 0), true,
          { Vector2(36, 0), Vector2(16, 0), Vector2(0, 0) } },
        // Inner points slide down the valley to column 8; edge texels stop every cut.
        { "valley", 16, 16, valley, Vector2(0, 0), Vector2(0, 12), true,
          { Vector2(0, 12), Vector2(8, 8), Vector2(8, 4), Vector2(0, 0) } },
        // Same grid cell.
        { "same cell", 16, 16, open, Vector2(5, 5), Vector2(6, 7), true, { } },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Mask mask(c.width, c.height, c.region);
        std::vector<Vector3> path;
        std::string printed;
        EXPECT_EQ(FindPathQuietly(mask.boundary, mask.World(c.start.x, c.start.y), mask.World(c.goal.x, c.goal.y),
                                  path, printed), c.found);
        EXPECT_EQ(printed, "");
        std::vector<Vector3> expected;
        for(const Vector2& t : c.expected)
        {
            expected.push_back(mask.World(t.x, t.y));
        }
        EXPECT_EQ(path, expected);
    }
}

TEST(WalkerBoundaryTest, PathThroughCorridorAvoidsWalls)
{
    // Two rooms joined by a corridor at the bottom: a wall (region 8) at columns 30..33
    // except rows 52..59; the rest region 1.
    Mask mask(64, 64, [](uint32_t x, uint32_t y) -> uint8_t {
        return (x >= 30 && x <= 33 && !(y >= 52 && y <= 59)) ? 8 : 1;
    });
    const Vector3 from = mask.World(5, 5);
    const Vector3 to = mask.World(58, 6);
    std::vector<Vector3> path;
    std::string printed;
    ASSERT_TRUE(FindPathQuietly(mask.boundary, from, to, path, printed));
    EXPECT_EQ(printed, "");
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path.front(), to);
    EXPECT_EQ(path.back(), from);
    bool throughCorridor = false;
    for(size_t i = 0; i + 1 < path.size(); ++i)
    {
        EXPECT_TRUE(SegmentWalkable(mask.boundary, path[i], path[i + 1])) << i;
        EXPECT_EQ(path[i].y, 0.0f);
        const Vector2 t = mask.boundary.WorldPosToTexturePos(path[i]);
        throughCorridor = throughCorridor || t.y >= 52.0f;
    }
    EXPECT_TRUE(throughCorridor);

    // A crate in the corridor closes it: the step-4 search fails and retries.
    mask.boundary.SetUnwalkableRect("crate", Rect(300, 0, 60, 130));
    EXPECT_FALSE(FindPathQuietly(mask.boundary, from, to, path, printed));
    EXPECT_EQ(printed, kRetryMessage + kRetryMessage);
    // The partial path leads to the wall's side, nearest the goal.
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), from);
    EXPECT_LT(mask.boundary.WorldPosToTexturePos(path.front()).x, 30.0f);
    EXPECT_GE(mask.boundary.WorldPosToTexturePos(path.front()).x, 28.0f);
}

TEST(WalkerBoundaryTest, EnclosedGoalGivesPartialPathAndKeepsFinerStep)
{
    // An island (goal at 24, 24) ringed by region 9 at Chebyshev distance 3.
    Mask mask(32, 32, [](uint32_t x, uint32_t y) -> uint8_t {
        return std::max(std::abs(int(x) - 24), std::abs(int(y) - 24)) == 3 ? 9 : 1;
    });
    std::vector<Vector3> path;
    std::string printed;
    EXPECT_FALSE(FindPathQuietly(mask.boundary, mask.World(0, 0), mask.World(24, 24), path, printed));
    EXPECT_EQ(printed, kRetryMessage + kRetryMessage);
    EXPECT_EQ(mask.boundary.GetPathFindingStep(), 1);
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.back(), mask.World(0, 0));
    // The search ends next to the ring, four texels from the goal.
    const Vector2 end = mask.boundary.WorldPosToTexturePos(path.front());
    EXPECT_FLOAT_EQ((end - Vector2(24, 24)).GetLengthSq(), 16.0f);

    // The next search of the scene starts at step 1 and prints nothing more.
    EXPECT_FALSE(FindPathQuietly(mask.boundary, mask.World(1, 0), mask.World(24, 24), path, printed));
    EXPECT_EQ(printed, "");

    // Opening the ring: found.
    mask.boundary.SetRegionBlocked(9, 9, false);
    EXPECT_TRUE(FindPathQuietly(mask.boundary, mask.World(0, 0), mask.World(24, 24), path, printed));
    EXPECT_EQ(path.front(), mask.World(24, 24));
}

TEST(WalkerBoundaryTest, UnwalkableEndsMoveToNearestWalkableTexel)
{
    Mask mask(32, 32, [](uint32_t x, uint32_t) -> uint8_t { return x >= 20 ? 8 : 1; });
    std::vector<Vector3> path;
    std::string printed;
    // The goal lies in the blocked part: the walk goes to the nearest walkable texel.
    EXPECT_TRUE(FindPathQuietly(mask.boundary, mask.World(2, 2), mask.World(25, 2), path, printed));
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), mask.World(19, 2));
    EXPECT_EQ(path.back(), mask.World(2, 2));
}

TEST(WalkerBoundaryTest, AStarFindsFourNeighbourPaths)
{
    Mask mask(8, 8, [](uint32_t x, uint32_t y) -> uint8_t { return (x == 4 && y < 6) ? 8 : 1; });
    std::vector<Vector2> path;
    ASSERT_TRUE(mask.boundary.FindPathAStar(Vector2(2, 2), Vector2(6, 2), path));
    // Around the wall's end at row 6: 4 + 4 down/up + 4 across = 12 moves, 13 texels.
    ASSERT_EQ(path.size(), 13u);
    EXPECT_EQ(path.front(), Vector2(6, 2));
    EXPECT_EQ(path.back(), Vector2(2, 2));
    for(size_t i = 0; i + 1 < path.size(); ++i)
    {
        EXPECT_FLOAT_EQ(std::abs(path[i].x - path[i + 1].x) + std::abs(path[i].y - path[i + 1].y), 1.0f) << i;
        EXPECT_TRUE(mask.boundary.IsTexturePosWalkable(path[i]));
    }

    // Closing the gap: no path, and the list is left alone.
    mask.boundary.SetUnwalkableRect("gap", Rect(40, 0, 10, 20));
    std::vector<Vector2> untouched { Vector2(9, 9) };
    EXPECT_FALSE(mask.boundary.FindPathAStar(Vector2(2, 2), Vector2(6, 2), untouched));
    EXPECT_EQ(untouched, std::vector<Vector2> { Vector2(9, 9) });
    EXPECT_FALSE(mask.boundary.FindPathAStar(Vector2(-1, 2), Vector2(6, 2), untouched));
}

TEST(WalkerBoundaryTest, PersistsBlockedRegionsAndRectanglesInOrder)
{
    TempDir dir;
    const std::string file = (dir.Path() / "boundary.bin").string();
    Mask mask(20, 20, [](uint32_t, uint32_t) { return 1; });
    mask.boundary.SetRegionBlocked(9, 3, false);
    mask.boundary.SetRegionBlocked(42, 42, true);
    mask.boundary.SetUnwalkableRect("zeta", Rect(10, 10, 20, 20));
    mask.boundary.SetUnwalkableRect("alpha", Rect(100, 100, 10, 10));
    {
        PersistState state(file.c_str(), PersistFormat::Binary, PersistMode::Save);
        mask.boundary.OnPersist(state);
        uint32_t marker = 0xBEEF;
        state.Xfer("marker", marker);
    }
    // Count, regions; count, (name, rect) each.
    EXPECT_EQ(ReadFileBytes(file).size(), 8u + 3 * 4 + 8 + (4 + 4 + 16) + (4 + 5 + 16) + 4);

    WalkerBoundary loaded;
    loaded.SetUnwalkableRect("old", Rect(1, 1, 1, 1));
    {
        PersistState state(file.c_str(), PersistFormat::Binary, PersistMode::Load);
        loaded.OnPersist(state);
        uint32_t marker = 0;
        state.Xfer("marker", marker);
        EXPECT_EQ(marker, 0xBEEFu);
    }
    EXPECT_EQ(loaded.GetBlockedRegions(), (std::set<int32_t> { 8, 42, 255 }));
    ASSERT_EQ(loaded.GetUnwalkableRects().size(), 2u);
    EXPECT_EQ(loaded.GetUnwalkableRects()[0].name, "zeta");
    EXPECT_EQ(loaded.GetUnwalkableRects()[0].rect, mask.boundary.GetUnwalkableRects()[0].rect);
    EXPECT_EQ(loaded.GetUnwalkableRects()[1].name, "alpha");
    // The loaded table of blocked regions answers walk tests.
    loaded.SetTexture(mask.texture.get());
    loaded.SetSize(Vector2(200, 200));
    EXPECT_TRUE(loaded.IsTexturePosWalkable(Vector2(15, 15)));
    mask.boundary.SetRegionBlocked(1, 1, true);
    EXPECT_TRUE(loaded.IsTexturePosWalkable(Vector2(15, 15)));

    // Text saves carry nothing of the boundary.
    const std::string text = (dir.Path() / "boundary.txt").string();
    {
        PersistState state(text.c_str(), PersistFormat::Text, PersistMode::Save);
        mask.boundary.OnPersist(state);
    }
    EXPECT_EQ(ReadFileBytes(text), "");
}

TEST(WalkerBoundaryTest, LoadRefusesCountsBeyondTheFile)
{
    TempDir dir;
    const std::string file = (dir.Path() / "huge.bin").string();
    {
        BinaryWriter writer(file.c_str());
        writer.WriteULong(0x7FFFFFFFFFFFFFFFull);
        writer.WriteInt(5);
    }
    WalkerBoundary loaded;
    loaded.SetUnwalkableRect("kept", Rect(1, 1, 1, 1));
    {
        StdoutCapture quiet;
        PersistState state(file.c_str(), PersistFormat::Binary, PersistMode::Load);
        loaded.OnPersist(state);
        EXPECT_FALSE(state.GetBinaryReader()->OK());
    }
    // A failed load changes nothing.
    EXPECT_EQ(loaded.GetBlockedRegions(), (std::set<int32_t> { 8, 9, 255 }));
    EXPECT_EQ(loaded.GetUnwalkableRects().size(), 1u);
}
