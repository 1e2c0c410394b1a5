/*
 * Exercises a chessboard puzzle at two levels: its static formulas through tables of offsets and
 * tile names, and the live board inside location TE1. The live tests write the ego's tile into
 * game variables, run the location's scene functions by name, then read back game variables, board
 * counts or tile visibility. Landing counts build up from step to step, so the tests that count
 * landings run reset first to preset the traps. Trapdoors that open after a takeoff wait on a
 * timer, which these tests advance by hand with Timers::Update.
 */
#include "PuzzleTestSupport.h"

#include "BSPActor.h"
#include "Chessboard.h"
#include "Timers.h"

namespace
{
class ChessboardPuzzleTest : public PuzzleTest
{
protected:
    // The scene functions take no arguments: landed, takeoff and the rest find the ego's tile
    // through these two variables, so set them before each step. Both are zero-based, and -1 in
    // them means off the board.
    void SetEgoTile(int row, int column)
    {
        gGameProgress.SetGameVariable("Te1RowieRow", row);
        gGameProgress.SetGameVariable("Te1RowieColumn", column);
    }
    void Run(const std::string& name)
    {
        // The callback holds a reference to this local, so it has to fire before Execute returns.
        // A step that delays its callback fails here, even if its effect is right.
        bool called = false;
        SceneFunctions::Execute(name, [&called]() { called = true; });
        EXPECT_TRUE(called) << name;
    }
};
}

TEST(ChessboardFormulaTest, MoveCodesByOffset)
{
    // The codes number a 5 by 5 grid row by row with the ego in the middle: code = 12 + 5 * dr +
    // dc, once both offsets are cut down to -2..2. For example { 3, 2 } becomes { 2, 1 }, giving
    // 12 + 10 + 1 = 23.
    struct Case { int dr; int dc; int code; };
    const Case cases[] = {
        { 0, 0, 12 },
        // Straight lines keep the sign and stop at two.
        { -1, 0, 7 }, { -5, 0, 2 }, { 1, 0, 17 }, { 6, 0, 22 },
        { 0, -1, 11 }, { 0, -7, 10 }, { 0, 1, 13 }, { 0, 3, 14 },
        // Diagonals of any length.
        { -1, -1, 6 }, { -4, 4, 8 }, { 3, -3, 16 }, { 2, 2, 18 },
        // Everything else: the larger offset becomes two.
        { -2, -1, 1 }, { -2, 1, 3 }, { -1, -2, 5 }, { -1, 2, 9 },
        { 1, -2, 15 }, { 1, 2, 19 }, { 2, -1, 21 }, { 2, 1, 23 },
        { -5, -1, 1 }, { 1, 6, 19 }, { 3, 2, 23 },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(Chessboard::GetMoveCode(c.dr, c.dc), c.code) << c.dr << "," << c.dc;
    }
}

TEST(ChessboardFormulaTest, MoveTypes)
{
    // Type 1 is a legal move and type 2 any other. With the ego off the board (-1, -1) the legal
    // entry here is row 0; on the board it is a knight's move, so (2, 3) from (4, 4), two rows and
    // one column away, gives 1. Staying on the same tile gives 2.
    struct Case { int row; int column; int egoRow; int egoColumn; int type; };
    const Case cases[] = {
        { 0, 5, -1, -1, 1 }, { 1, 5, -1, -1, 2 },
        { 2, 3, 4, 4, 1 }, { 6, 6, 4, 4, 2 }, { 4, 7, 4, 4, 2 },
        { 5, 6, 4, 4, 1 }, { 4, 4, 4, 4, 2 }, { 7, 4, 4, 4, 2 },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(Chessboard::GetMoveType(c.row, c.column, c.egoRow, c.egoColumn), c.type);
    }
}

TEST(ChessboardFormulaTest, TileNamesAreParsedOnlyOnTheBoard)
{
    // The letter gives the column and the digit the row, both counted from zero. Starting at -9, a
    // value no tile can have, shows whether the parser wrote anything.
    int row = -9;
    int column = -9;
    EXPECT_TRUE(Chessboard::ParseTileModelName("te1floora1", row, column));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    EXPECT_TRUE(Chessboard::ParseTileModelName("TE1FLOORh8", row, column));
    EXPECT_EQ(row, 7);
    EXPECT_EQ(column, 7);
    EXPECT_EQ(Chessboard::GetTileModelName(7, 7), "te1floorh8");

    // The prefix may be in either case, as TE1FLOORh8 shows, but the column letter must be lower
    // case, so te1floorA1 is refused. A refused name leaves the outputs as they were.
    row = column = -9;
    for(const char* name : { "te1floor", "te1floora", "te1floori1", "te1floorA1", "te1floora9", "te1floora0", "te1tilefloor", "" })
    {
        EXPECT_FALSE(Chessboard::ParseTileModelName(name, row, column)) << name;
    }
    EXPECT_EQ(row, -9);
}

TEST(ChessboardFormulaTest, SwordTiles)
{
    int white = 0;
    int black = 0;
    for(int r = 0; r < 8; ++r)
    {
        for(int c = 0; c < 8; ++c)
        {
            // Each bool adds 0 or 1, so the sums count tiles. The two sets must not overlap,
            // because the solving test expects 16 separate swords.
            white += Chessboard::IsWhiteSwordTile(r, c);
            black += Chessboard::IsBlackSwordTile(r, c);
            EXPECT_FALSE(Chessboard::IsWhiteSwordTile(r, c) && Chessboard::IsBlackSwordTile(r, c));
        }
    }
    EXPECT_EQ(white, 8);
    EXPECT_EQ(black, 8);
    EXPECT_TRUE(Chessboard::IsWhiteSwordTile(0, 3));
    EXPECT_TRUE(Chessboard::IsBlackSwordTile(7, 3));
    EXPECT_FALSE(Chessboard::IsWhiteSwordTile(-1, 3));
}

TEST_F(ChessboardPuzzleTest, InitCreatesTheBoardAndResetPresetsTraps)
{
    StdoutCapture quiet;
    Chessboard* board = LoadPuzzle<Chessboard>("TE1", {});
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetName(), "Chessboard");

    Run("reset");
    EXPECT_EQ(gGameProgress.GetGameVariable("Te1RowieRow"), -1);
    EXPECT_EQ(gGameProgress.GetGameVariable("Te1MoveType"), 1);
    // Reset gives trap tiles a head start of 2 landings, so the first real landing takes them to
    // 3. Plain tiles start at 0.
    EXPECT_EQ(board->GetTileCount(3, 1), 2);
    EXPECT_EQ(board->GetTileCount(4, 6), 2);
    EXPECT_EQ(board->GetTileCount(0, 0), 0);
}

TEST_F(ChessboardPuzzleTest, CollectingAllSwordsSolvesAndATrapOpens)
{
    StdoutCapture quiet;
    Chessboard* board = LoadPuzzle<Chessboard>("TE1", {});
    ASSERT_NE(board, nullptr);
    Run("Reset");

    // A plain tile once: counted, no sword.
    SetEgoTile(0, 0);
    Run("landed");
    EXPECT_EQ(gGameProgress.GetGameVariable("Te1TileState"), 1);
    EXPECT_EQ(board->GetSwordCount(), 0);

    // A trap tile opens at once: its count passes 2.
    SetEgoTile(3, 3);
    Run("landed");
    EXPECT_EQ(gGameProgress.GetGameVariable("Te1TileState"), 3);
    EXPECT_EQ(board->GetSwordCount(), 0);

    int landed = 0;
    for(int r = 0; r < 8; ++r)
    {
        for(int c = 0; c < 8; ++c)
        {
            if(Chessboard::IsWhiteSwordTile(r, c) || Chessboard::IsBlackSwordTile(r, c))
            {
                // Checked before each landing, so the flag may not appear while even one sword is
                // left; only after the sixteenth landing does the check below the loops expect it.
                EXPECT_FALSE(gGameProgress.GetFlag("AllSwords"));
                SetEgoTile(r, c);
                Run("Landed");
                ++landed;
                EXPECT_EQ(gGameProgress.GetGameVariable("Te1SwordCount"), landed);
            }
        }
    }
    EXPECT_TRUE(gGameProgress.GetFlag("AllSwords"));
    // A second landing on a sword tile counts no sword.
    SetEgoTile(0, 3);
    Run("Landed");
    EXPECT_EQ(board->GetSwordCount(), 16);

    // Clearing has to take back the solved flag along with the counts, or the puzzle would stay
    // solved on an empty board.
    Run("ClearTiles");
    EXPECT_FALSE(gGameProgress.GetFlag("AllSwords"));
    EXPECT_EQ(board->GetSwordCount(), 0);
}

TEST_F(ChessboardPuzzleTest, OffTheBoardTheScriptStepsLeaveTheBoardAlone)
{
    StdoutCapture quiet;
    Chessboard* board = LoadPuzzle<Chessboard>("TE1", {});
    ASSERT_NE(board, nullptr);
    Run("reset");
    // One tile before the first row, one just past the last row and one far past the last column.
    // The steps must still call back, which Run checks, and must not index the board with these
    // values.
    for(auto tile : { std::pair{ -1, -1 }, std::pair{ 8, 0 }, std::pair{ 0, 99 } })
    {
        SetEgoTile(tile.first, tile.second);
        Run("landed");
        Run("takeoff");
        Run("hidecurrenttile");
        Run("badland");
        Run("centerme");
    }
    EXPECT_EQ(gGameProgress.GetGameVariable("Te1TileState"), 0);
    EXPECT_EQ(board->GetSwordCount(), 0);
}

TEST_F(ChessboardPuzzleTest, PointingWritesTheTileAndMoveVariables)
{
    StdoutCapture quiet;
    Chessboard* board = LoadPuzzle<Chessboard>("TE1", {});
    ASSERT_NE(board, nullptr);
    Run("reset");

    // After reset the ego is off the board, so c1 (row 0, column 2) is a legal entry and gets move
    // type 1.
    EXPECT_TRUE(board->PointAt("te1floorc1", "te1floorc1", false));
    EXPECT_EQ(gGameProgress.GetGameVariable("Te1TileRow"), 0);
    EXPECT_EQ(gGameProgress.GetGameVariable("Te1TileColumn"), 2);
    EXPECT_EQ(gGameProgress.GetGameVariable("Te1MoveType"), 1);
    // Off the board the floor between tiles takes normal clicks.
    EXPECT_TRUE(board->PointAt("", "te1flooredges", false));

    // From (4, 4), d3 is row 2, column 3: offsets -2 and -1, a knight's move with code 12 - 10 - 1
    // = 1. Then h5 is row 4, column 7: offset 3 along the row is cut to 2, giving 14 and type 2.
    SetEgoTile(4, 4);
    EXPECT_TRUE(board->PointAt("te1floord3", "te1floord3", false));
    EXPECT_EQ(gGameProgress.GetGameVariable("Te1MoveType"), 1);
    EXPECT_EQ(gGameProgress.GetGameVariable("Te1MoveCode"), 1);
    EXPECT_TRUE(board->PointAt("te1floorh5", "te1floorh5", false));
    EXPECT_EQ(gGameProgress.GetGameVariable("Te1MoveType"), 2);
    EXPECT_EQ(gGameProgress.GetGameVariable("Te1MoveCode"), 14);
    // Once the ego stands on a tile, the floor around the tiles no longer takes clicks, though
    // te1flooredges did while the ego was off the board.
    for(const char* floor : { "te1flooredges", "TE1_HITTESTFLOOR", "te1_floorstand", "te1tilefloor" })
    {
        EXPECT_FALSE(board->PointAt("", floor, false)) << floor;
    }
    // A name off the board changes nothing.
    EXPECT_TRUE(board->PointAt("te1floorz9", "te1floorz9", false));
    EXPECT_EQ(gGameProgress.GetGameVariable("Te1TileColumn"), 7);
}

TEST_F(ChessboardPuzzleTest, ASaveInTheMiddleLoadsIntoTheSameState)
{
    StdoutCapture quiet;
    Scene* scene = LoadLocation("TE1", {});
    ASSERT_NE(scene, nullptr);
    Chessboard* board = FindActor<Chessboard>();
    ASSERT_NE(board, nullptr);
    Run("reset");
    SetEgoTile(0, 3);
    Run("landed");
    SetEgoTile(2, 2);
    Run("landed");
    const std::string path = Save(scene);

    gSceneManager.Shutdown();
    scene = LoadLocation("TE1", {});
    ASSERT_NE(scene, nullptr);
    Chessboard* loaded = FindActor<Chessboard>();
    ASSERT_NE(loaded, nullptr);
    // A fresh board holds no counts at all, not even the trap presets, since those come from
    // reset. What is found after Load therefore came out of the save.
    EXPECT_EQ(loaded->GetTileCount(0, 3), 0);
    EXPECT_EQ(loaded->GetTileCount(3, 1), 0);
    Load(scene, path);
    EXPECT_EQ(loaded->GetSwordCount(), 1);
    EXPECT_EQ(loaded->GetTileCount(0, 3), 1);
    EXPECT_EQ(loaded->GetTileCount(2, 2), 1);
    // The traps preset before the save.
    EXPECT_EQ(loaded->GetTileCount(3, 1), 2);
}

TEST_F(ChessboardPuzzleTest, StepsAfterTheSceneUnloadsReachNoBoard)
{
    StdoutCapture quiet;
    ASSERT_NE(LoadLocation("TE1", {}), nullptr);
    ASSERT_NE(FindActor<Chessboard>(), nullptr);
    gSceneManager.Shutdown();
    // The board went with its scene; the location's steps only call back.
    SetEgoTile(0, 0);
    // Run still demands the callback, because a script waiting on the step would otherwise hang.
    // Reset on a live board would set the move type to 1, so the 0 below shows that no board was
    // reached.
    Run("landed");
    Run("reset");
    EXPECT_EQ(gGameProgress.GetGameVariable("Te1TileState"), 0);
    EXPECT_EQ(gGameProgress.GetGameVariable("Te1MoveType"), 0);
}

namespace
{
// Tile objects that show their visibility as hit-test actors do.
void AddTileActors(Scene* scene)
{
    for(int r = 0; r < 8; ++r)
    {
        for(int c = 0; c < 8; ++c)
        {
            // The actors carry the same model names the board uses for its tiles, so a lookup by
            // name finds them. Without them there would be no visibility to check.
            SceneTestAccess::AddObject(scene, new BSPActor(nullptr, Chessboard::GetTileModelName(r, c)));
        }
    }
}
}

TEST_F(ChessboardPuzzleTest, TrapdoorsOpenOnASecondLandingAndAfterTakeoff)
{
    StdoutCapture quiet;
    Scene* scene = LoadLocation("TE1", {});
    ASSERT_NE(scene, nullptr);
    AddTileActors(scene);
    auto visible = [scene](int r, int c) { return scene->GetSceneObjectByModelName(Chessboard::GetTileModelName(r, c))->IsActive(); };
    Run("reset");

    // (3, 1) is a trap preset to 2, so this single landing makes 3 and opens it at once, with no
    // timer involved.
    SetEgoTile(3, 1);
    Run("landed");
    EXPECT_FALSE(visible(3, 1));

    // Leaving a plain tile opens it a second later; a sword tile stays.
    SetEgoTile(0, 0);
    Run("landed");
    Run("takeoff");
    SetEgoTile(0, 3);
    Run("landed");
    Run("takeoff");
    // Both takeoffs started before any time passed. At 0.5 seconds the plain tile is still shut;
    // 0.6 more makes 1.1, just past the one-second delay.
    Timers::Update(0.5f);
    EXPECT_TRUE(visible(0, 0));
    Timers::Update(0.6f);
    EXPECT_FALSE(visible(0, 0));
    EXPECT_TRUE(visible(0, 3));

    Run("reset");
    EXPECT_TRUE(visible(3, 1));
    EXPECT_TRUE(visible(0, 0));
}

TEST_F(ChessboardPuzzleTest, ATakeoffTimerDiesWithItsScene)
{
    StdoutCapture quiet;
    Scene* scene = LoadLocation("TE1", {});
    ASSERT_NE(scene, nullptr);
    AddTileActors(scene);
    Run("reset");
    SetEgoTile(0, 0);
    Run("takeoff");
    gSceneManager.Shutdown();

    scene = LoadLocation("TE1", {});
    ASSERT_NE(scene, nullptr);
    AddTileActors(scene);
    // The new scene has tiles of the same names, so a timer left over from the old scene would
    // find and hide te1floora1. Two seconds is well past its delay.
    Timers::Update(2.0f);
    EXPECT_TRUE(scene->GetSceneObjectByModelName("te1floora1")->IsActive());
}

TEST_F(ChessboardPuzzleTest, TakingOffFromASwordTileOfEitherColourLeavesItsTrapdoorShut)
{
    // A takeoff from each tile of the board, the ego on another tile by the time the timer
    // fires: the tile taken off from opens a second later unless it holds a sword, white or
    // black; no other tile opens.
    StdoutCapture quiet;
    Scene* scene = LoadLocation("TE1", {});
    ASSERT_NE(scene, nullptr);
    AddTileActors(scene);
    auto visible = [scene](int r, int c) { return scene->GetSceneObjectByModelName(Chessboard::GetTileModelName(r, c))->IsActive(); };
    int swords[2] = { 0, 0 };
    for(int row = 0; row < 8; ++row)
    {
        for(int column = 0; column < 8; ++column)
        {
            SCOPED_TRACE(Chessboard::GetTileModelName(row, column));
            const bool white = Chessboard::IsWhiteSwordTile(row, column);
            const bool sword = white || Chessboard::IsBlackSwordTile(row, column);
            // A tile that holds no sword adds 0, so it doesn't matter that it falls in the black
            // slot. The totals prove that the loops met all eight swords of each colour.
            swords[white ? 0 : 1] += sword;
            // Reset shuts the tile opened in the previous round, so each round starts with the
            // whole board visible.
            Run("reset");
            SetEgoTile(row, column);
            Run("takeoff");
            // The shift by 4 rows and 3 columns can't lead back to the same tile: (0, 0) goes to
            // (4, 3), and (7, 7) to (3, 2). A timer that read the ego's tile when it fired, not at
            // takeoff, would open the wrong one.
            SetEgoTile((row + 4) % 8, (column + 3) % 8);
            Timers::Update(1.1f);
            for(int r = 0; r < 8; ++r)
            {
                for(int c = 0; c < 8; ++c)
                {
                    EXPECT_EQ(visible(r, c), r != row || c != column || sword) << Chessboard::GetTileModelName(r, c);
                }
            }
        }
    }
    EXPECT_EQ(swords[0], 8);
    EXPECT_EQ(swords[1], 8);
}
