/*
 * Tests the bridge puzzle, from the choice of jump animations to a whole crossing. The formula
 * test needs no scene: it feeds cell differences to a static function and compares the names it
 * returns. The other tests load location TE5 with nine tile models, find the Bridge actor and
 * drive it directly by jumping, putting tiles to sleep and stepping their timers. Because a jump
 * completes inside the call, the resulting tile index and tile states can be checked on the next
 * line.
 */
#include "PuzzleTestSupport.h"

#include "Bridge.h"

namespace
{
// Builds te5sq01 to te5sq09. The fixed zero in the prefix works because the numbers have a single
// digit. The models count from 1, while the bridge's tile indices start at 0.
std::vector<std::string> BridgeObjects()
{
    std::vector<std::string> names;
    for(int i = 1; i <= 9; ++i)
    {
        names.push_back("te5sq0" + std::to_string(i));
    }
    return names;
}
}

TEST(BridgeFormulaTest, JumpAnimationsByCellDifference)
{
    struct Case { int dx; int dz; bool allowed; const char* turn; const char* jump; const char* turnBack; };
    // The number in a turn name is the angle away from +dz, cut to whole degrees: (2, 1) gives
    // 63.4, so 63, and (2, -1) gives 116.6, so 116. A positive dx turns with C and a negative one
    // with CC; straight back uses C180. The turn back has the same angle with the opposite
    // letters. Rows that need no turn leave both names empty.
    const Case cases[] = {
        { 0, 1, true, "", "RWNTE5JUMP01SQ", "" },
        { 0, 2, true, "", "RWNTE5JUMP02SQ", "" },
        { 0, 5, true, "", "RWNTE5JUMP02SQ", "" },
        { 0, -1, true, "RWNTE1TURNC180", "RWNTE5JUMP01SQ", "RWNTE1TURNCC180" },
        { 0, -3, true, "RWNTE1TURNC180", "RWNTE5JUMP02SQ", "RWNTE1TURNCC180" },
        { 1, 1, true, "RWNTE1TURNC45", "RWNTE5JUMP01SQ", "RWNTE1TURNCC45" },
        { 3, 3, true, "RWNTE1TURNC45", "RWNTE5JUMP01SQ", "RWNTE1TURNCC45" },
        { -1, -1, true, "RWNTE1TURNCC135", "RWNTE5JUMP01SQ", "RWNTE1TURNC135" },
        { 1, 2, true, "RwnTe1TurnC26", "RWNTE5JUMP26QUADE", "RwnTe1TurnCC26" },
        { -1, 2, true, "RwnTe1TurnCC26", "RWNTE5JUMP26QUADE", "RwnTe1TurnC26" },
        { 2, 1, true, "RwnTe1TurnC63", "RWNTE5JUMP26QUADE", "RwnTe1TurnCC63" },
        { -2, 1, true, "RwnTe1TurnCC63", "RWNTE5JUMP26QUADE", "RwnTe1TurnC63" },
        { 2, -1, true, "RwnTe1TurnC116", "RWNTE5JUMP26QUADE", "RwnTe1TurnCC116" },
        { -2, -1, true, "RwnTe1TurnCC116", "RWNTE5JUMP26QUADE", "RwnTe1TurnC116" },
        { 1, -2, true, "RwnTe1TurnC153", "RWNTE5JUMP26QUADE", "RwnTe1TurnCC153" },
        { -1, -2, true, "RwnTe1TurnCC153", "RWNTE5JUMP26QUADE", "RwnTe1TurnC153" },
        // Falls: a diagonal against the grain, too far sideways, or a jump of four.
        { 1, -1, false, "", "", "" },
        { -1, 1, false, "", "", "" },
        { -1, 4, false, "", "", "" },
        { 2, 3, false, "", "", "" },
    };
    // The differences are appended to the messages because a failure inside the loop would not
    // otherwise tell which row it came from.
    for(const Case& c : cases)
    {
        const Bridge::JumpAnimations a = Bridge::GetJumpAnimations(c.dx, c.dz);
        EXPECT_EQ(a.allowed, c.allowed) << c.dx << "," << c.dz;
        EXPECT_FALSE(a.sideways);
        EXPECT_EQ(a.turn, c.turn) << c.dx << "," << c.dz;
        EXPECT_EQ(a.jump, c.jump) << c.dx << "," << c.dz;
        EXPECT_EQ(a.turnBack, c.turnBack) << c.dx << "," << c.dz;
    }
    // A move with dz 0 is allowed but has no jump name, so allowed alone does not mean that there
    // is an animation to play.
    const Bridge::JumpAnimations sideways = Bridge::GetJumpAnimations(2, 0);
    EXPECT_TRUE(sideways.allowed);
    EXPECT_TRUE(sideways.sideways);
    EXPECT_TRUE(sideways.jump.empty());
}

// Adds nothing to the base fixture; it gives the tests below a suite name of their own.
class BridgePuzzleTest : public PuzzleTest
{
};

TEST_F(BridgePuzzleTest, InitPlacesTheTilesOnTheirCells)
{
    StdoutCapture quiet;
    Scene* scene = LoadLocation("TE5", BridgeObjects());
    ASSERT_NE(scene, nullptr);
    Bridge* bridge = FindActor<Bridge>();
    ASSERT_NE(bridge, nullptr);
    // An index of -1 means that the ego stands on no tile.
    EXPECT_EQ(bridge->GetRowieTileIndex(), -1);
    EXPECT_EQ(scene->GetSceneObjectByModelName("te5sq01")->GetTransform()->GetLocalPosition(), Vector3(-80, 0, -180));
    EXPECT_EQ(scene->GetSceneObjectByModelName("te5sq09")->GetTransform()->GetLocalPosition(), Vector3(-80, 0, 270));
    for(int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(bridge->GetTileState(i), Bridge::Idle);
    }
}

TEST_F(BridgePuzzleTest, CrossingToTheFarEndSolvesAndAFalseJumpFalls)
{
    StdoutCapture quiet;
    Bridge* bridge = LoadPuzzle<Bridge>("TE5", BridgeObjects());
    ASSERT_NE(bridge, nullptr);

    // From the near side only tile 0 can be reached.
    bridge->JumpToTile(3);
    // The jump is refused, not failed: the ego stays where it was and no jump is left running.
    EXPECT_EQ(bridge->GetRowieTileIndex(), -1);
    EXPECT_FALSE(bridge->IsJumping());

    // Without animations each step of a jump ends at once.
    bridge->JumpToTile(0);
    EXPECT_EQ(bridge->GetRowieTileIndex(), 0);
    EXPECT_FALSE(bridge->IsJumping());
    EXPECT_EQ(bridge->GetTileState(0), Bridge::Glow);
    // The first landing starts the staggered pattern of the others.
    EXPECT_EQ(bridge->GetTileState(1), Bridge::Sleep);
    // The sleeps differ in length from tile to tile, from 5.0 for tile 1 down to 0.01 for tile 7.
    EXPECT_FLOAT_EQ(bridge->GetTileDuration(1), 5.0f);
    EXPECT_FLOAT_EQ(bridge->GetTileDuration(7), 0.01f);

    // (-1, 4) from tile 0 to tile 3 is a fall; the death resets the ego to the near side.
    bridge->JumpToTile(3);
    EXPECT_EQ(bridge->GetRowieTileIndex(), -1);
    EXPECT_FALSE(gGameProgress.GetFlag("CrossedBridge"));

    // After the fall the ego is off the bridge, so the crossing has to begin at tile 0 again.
    bridge->JumpToTile(0);
    // Each target is a legal jump from the tile before it. The test never steps the tile timers,
    // so no glow runs out under the ego on the way. Even tile 8, the last one, does not set the
    // flag.
    for(int target : { 1, 2, 3, 4, 5, 6, 7, 8 })
    {
        bridge->JumpToTile(target);
        EXPECT_EQ(bridge->GetRowieTileIndex(), target);
        EXPECT_FALSE(gGameProgress.GetFlag("CrossedBridge"));
    }
    // Index 10 lies beyond the tiles 0 to 8 and stands for the far side. Landing there sets the
    // flag, and the index stays 10 instead of going back to -1.
    bridge->JumpToTile(10);
    EXPECT_EQ(bridge->GetRowieTileIndex(), 10);
    EXPECT_TRUE(gGameProgress.GetFlag("CrossedBridge"));
}

TEST_F(BridgePuzzleTest, AGlowEndingUnderTheEgoFallsAndTheTilesStopWaking)
{
    StdoutCapture quiet;
    Bridge* bridge = LoadPuzzle<Bridge>("TE5", BridgeObjects());
    ASSERT_NE(bridge, nullptr);

    // Far from the take-off point with the ego off the bridge, a sleeping tile stays asleep.
    bridge->SleepTile(0, 0.5f);
    bridge->UpdateTiles(1.0f);
    EXPECT_EQ(bridge->GetTileState(0), Bridge::Sleep);

    bridge->JumpToTile(0);
    bridge->JumpToTile(1);
    ASSERT_EQ(bridge->GetRowieTileIndex(), 1);
    EXPECT_EQ(bridge->GetTileState(1), Bridge::Glow);
    // The glow (of no length without its animation) ends under the ego: it falls back to the
    // near side and the tile sleeps.
    bridge->UpdateTiles(0.6f);
    EXPECT_EQ(bridge->GetTileState(1), Bridge::Sleep);
    // The new sleep reads its full 2.0, with nothing of the 0.6 step taken off.
    EXPECT_FLOAT_EQ(bridge->GetTileDuration(1), 2.0f);
    EXPECT_EQ(bridge->GetRowieTileIndex(), -1);
    // Off the bridge again, tile 5's short sleep does not end in a glint.
    EXPECT_EQ(bridge->GetTileState(5), Bridge::Sleep);
    bridge->UpdateTiles(1.0f);
    EXPECT_EQ(bridge->GetTileState(5), Bridge::Sleep);
}

TEST_F(BridgePuzzleTest, ASaveInTheMiddleLoadsIntoTheSameState)
{
    StdoutCapture quiet;
    Scene* scene = LoadLocation("TE5", BridgeObjects());
    ASSERT_NE(scene, nullptr);
    Bridge* bridge = FindActor<Bridge>();
    ASSERT_NE(bridge, nullptr);
    bridge->JumpToTile(0);
    bridge->JumpToTile(1);
    bridge->JumpToTile(2);
    // A length set by hand gives the check after loading an exact value to look for.
    bridge->SleepTile(6, 1.25f);
    const std::string path = Save(scene);

    // Deletes the first bridge, so the old pointer must not be used from here on; the scene
    // pointer is assigned again below.
    gSceneManager.Shutdown();
    scene = LoadLocation("TE5", BridgeObjects());
    ASSERT_NE(scene, nullptr);
    Bridge* loaded = FindActor<Bridge>();
    ASSERT_NE(loaded, nullptr);
    // The fresh bridge starts with the ego off it, which shows that the index 2 found later comes
    // from the save.
    EXPECT_EQ(loaded->GetRowieTileIndex(), -1);
    // Loading fills the bridge that already exists, so the pointer found before it is still the
    // one to check.
    Load(scene, path);
    EXPECT_EQ(loaded->GetRowieTileIndex(), 2);
    EXPECT_EQ(loaded->GetTileState(2), Bridge::Glow);
    EXPECT_EQ(loaded->GetTileState(6), Bridge::Sleep);
    EXPECT_FLOAT_EQ(loaded->GetTileDuration(6), 1.25f);
    EXPECT_FALSE(loaded->IsJumping());
}
