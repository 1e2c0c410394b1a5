/*
 * Drives SceneFunctions by key and checks what each key leaves behind: visible scene objects,
 * noun-verb counts, flags, actions and the GPS overlay. Which entry a key reaches depends on the
 * current location, so a test sets the location or loads a scene before it runs keys. The drawing
 * tests start by hiding the dots and lines, then feed dots in order, since each line depends on
 * the dot before it.
 */
#include "PuzzleTestSupport.h"

#include "Chessboard.h"
#include "NVC.h"
#include "RQ3UI.h"
#include "Timers.h"

namespace
{
std::vector<std::string> AngelObjects()
{
    std::vector<std::string> names;
    for(int i = 1; i <= 4; ++i) { names.push_back("chu_laserdot0" + std::to_string(i)); }
    for(int i = 1; i <= 6; ++i) { names.push_back("chu_laser0" + std::to_string(i)); }
    return names;
}

class SceneFunctionsTest : public PuzzleTest
{
protected:
    // True only if the callback came before Execute returned. Unknown keys call back too, so a
    // true result does not show that an entry ran; tests check its effects as well.
    static bool Run(const std::string& name)
    {
        bool called = false;
        SceneFunctions::Execute(name, [&called]() { called = true; });
        return called;
    }
    static bool Active(Scene* scene, const std::string& name)
    {
        RQObject* object = scene->GetSceneObjectByModelName(name);
        // A missing object counts as not active, so a false result alone does not prove that the
        // object exists.
        return object != nullptr && object->IsActive();
    }
    // Scene objects start shown; the drawing starts empty.
    void Clear(Scene* scene)
    {
        // Needs all ten objects in the scene, which is why the tests pass AngelObjects() to
        // LoadLocation.
        for(const std::string& name : AngelObjects()) { scene->GetSceneObjectByModelName(name)->SetActive(false); }
    }
};
}

TEST(SceneFunctionsFormulaTest, AngelLinesJoinDotsEitherWay)
{
    struct Case { int a; int b; int line; };
    const Case cases[] = {
        { 0, 1, 1 }, { 0, 2, 4 }, { 0, 3, 0 }, { 1, 2, 2 }, { 1, 3, 5 }, { 2, 3, 3 },
        { 2, 2, -1 }, { -1, 0, -1 }, { 0, 4, -1 },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(SceneFunctions::GetAngelLineIndex(c.a, c.b), c.line) << c.a << "," << c.b;
        EXPECT_EQ(SceneFunctions::GetAngelLineIndex(c.b, c.a), c.line) << c.b << "," << c.a;
    }
}

TEST_F(SceneFunctionsTest, UnknownKeysAndLocationsCallBackAtOnce)
{
    StdoutCapture quiet;
    gLocationManager.SetLocation("ZZZ");
    EXPECT_TRUE(Run("Init"));
    EXPECT_TRUE(Run("anything"));
    int calls = 0;
    SceneFunctions::Execute("nothing", [&calls]() { ++calls; });
    EXPECT_EQ(calls, 1);
    // An empty callback is fine too.
    SceneFunctions::Execute("Init", nullptr);
}

TEST_F(SceneFunctionsTest, KeysMatchWithoutRegardToCase)
{
    StdoutCapture quiet;
    // Set beforehand so that its clearing proves the entry was found although both the location
    // and the key differ in case.
    gGameProgress.mGameFlags.Set("TE6Topics");
    gLocationManager.SetLocation("ms3");
    EXPECT_TRUE(Run("INIT"));
    EXPECT_FALSE(gGameProgress.GetFlag("TE6Topics"));
}

TEST_F(SceneFunctionsTest, TracingTheFourSidesOfTheFigure)
{
    StdoutCapture quiet;
    Scene* scene = LoadLocation("CHU", AngelObjects());
    ASSERT_NE(scene, nullptr);
    Clear(scene);
    // Clear only hides objects; Erase also resets the drawing, so the first dot below has no
    // earlier dot to join.
    EXPECT_TRUE(Run("Erase"));

    EXPECT_TRUE(Run("angel1"));
    EXPECT_TRUE(Active(scene, "chu_laserdot01"));
    EXPECT_EQ(gGameProgress.GetNounVerbCount("Four_Angels", "ERASE"), 1);
    // The same dot twice draws no line.
    EXPECT_TRUE(Run("angel1"));
    for(int i = 1; i <= 6; ++i) { EXPECT_FALSE(Active(scene, "chu_laser0" + std::to_string(i))); }

    // These three dots draw chu_laser02, 03 and 04. The figure closes only with the return to
    // angel1, which adds chu_laser01, so Trace is still 0 before it.
    Run("angel2");
    Run("angel3");
    Run("angel4");
    EXPECT_EQ(gGameProgress.GetNounVerbCount("Four_Angels", "Trace"), 0);
    Run("angel1");
    for(const char* line : { "chu_laser01", "chu_laser02", "chu_laser03", "chu_laser04" }) { EXPECT_TRUE(Active(scene, line)) << line; }
    EXPECT_FALSE(Active(scene, "chu_laser05"));
    EXPECT_EQ(gGameProgress.GetNounVerbCount("Four_Angels", "Trace"), 1);
    // The remark, then a two-second wait as an action, then the drawing goes.
    EXPECT_TRUE(gActionManager.IsActionPlaying());
    Timers::Update(1.9f);
    EXPECT_TRUE(Active(scene, "chu_laser01"));
    Timers::Update(0.2f);
    EXPECT_FALSE(gActionManager.IsActionPlaying());
    EXPECT_FALSE(Active(scene, "chu_laser01"));
    EXPECT_FALSE(Active(scene, "chu_laserdot04"));
    EXPECT_EQ(gGameProgress.GetNounVerbCount("Four_Angels", "ERASE"), 0);

    Run("angel1");
    EXPECT_TRUE(Run("ERASE"));
    EXPECT_FALSE(Active(scene, "chu_laser01"));
    EXPECT_FALSE(Active(scene, "chu_laserdot01"));
    EXPECT_EQ(gGameProgress.GetNounVerbCount("Four_Angels", "ERASE"), 0);
}

TEST_F(SceneFunctionsTest, ADiagonalSpoilsTheTraceUntilErased)
{
    StdoutCapture quiet;
    Scene* scene = LoadLocation("CHU", AngelObjects());
    ASSERT_NE(scene, nullptr);
    Clear(scene);
    Run("Erase");
    // The path draws all four sides, but its first step, 1 to 3, is a diagonal (chu_laser05) and 2
    // to 4 is the other one, so Trace must stay at 0.
    for(const char* dot : { "angel1", "angel3", "angel2", "angel4", "angel3", "angel4", "angel1", "angel2" })
    {
        Run(dot);
    }
    EXPECT_TRUE(Active(scene, "chu_laser05"));
    EXPECT_EQ(gGameProgress.GetNounVerbCount("Four_Angels", "Trace"), 0);
}

TEST_F(SceneFunctionsTest, TheDrawingStateIsSavedWithTheScene)
{
    StdoutCapture quiet;
    Scene* scene = LoadLocation("CHU", AngelObjects());
    ASSERT_NE(scene, nullptr);
    Clear(scene);
    Run("Erase");
    Run("angel2");
    const std::string path = Save(scene);
    // Drops angel2 from the live state, so that only the load can bring it back.
    Run("Erase");

    // After a load the last dot is the saved one: the next dot draws its line.
    Load(scene, path);
    Run("angel3");
    EXPECT_TRUE(Active(scene, "chu_laser03"));
}

TEST_F(SceneFunctionsTest, ASceneRunsItsOwnLocationsInitEntry)
{
    StdoutCapture quiet;
    gLocationManager.SetLocation("");
    ASSERT_NE(SceneTestAccess::LoadScene("TE1"), nullptr);
    // The test never runs Init itself: a Chessboard here means that loading the scene did.
    EXPECT_NE(FindActor<Chessboard>(), nullptr);
}

TEST_F(SceneFunctionsTest, CutsAndCuesOfOtherLocations)
{
    StdoutCapture quiet;
    gLocationManager.SetLocation("TE1");
    // Without a scene no puzzle is made and every step only calls back.
    EXPECT_TRUE(Run("Init"));
    EXPECT_TRUE(Run("Fell"));
    EXPECT_TRUE(Run("Landed"));
}

TEST_F(SceneFunctionsTest, OnlyNadiasFirstDotAfterEnteringHasARemark)
{
    StdoutCapture quiet;
    SceneTestAccess::SetEgoName("Nadia");
    Scene* scene = LoadLocation("CHU", AngelObjects());
    ASSERT_NE(scene, nullptr);
    Clear(scene);
    Run("angel2");
    ASSERT_NE(gActionManager.GetLastAction(), nullptr);
    EXPECT_NE(gActionManager.GetLastAction()->scriptText.find("18P1F0M021"), std::string::npos);
    // The id serves as a count of actions: unchanged means no remark, one higher means exactly
    // one.
    const uint32_t actions = gActionManager.GetActionId();
    Run("angel3");
    EXPECT_EQ(gActionManager.GetActionId(), actions);

    // Entering again says it again; Rowan never says it.
    Run("Init");
    Run("angel1");
    EXPECT_EQ(gActionManager.GetActionId(), actions + 1);
    SceneTestAccess::SetEgoName("Rowan");
    // Init makes the remark due again, so the silence after angel4 comes from the ego's name and
    // not from an earlier remark.
    Run("Init");
    Run("angel4");
    EXPECT_EQ(gActionManager.GetActionId(), actions + 1);
    SceneTestAccess::SetEgoName("");
}

TEST_F(SceneFunctionsTest, GPSKeysShowAndHideTheOverlay)
{
    StdoutCapture quiet;
    for(const char* location : { "LER", "mcf", "Bec" })
    {
        gLocationManager.SetLocation(location);
        EXPECT_TRUE(Run("on"));
        EXPECT_TRUE(gRQ3UI.IsGPSOverlayShowing()) << location;
        EXPECT_TRUE(Run("OFF"));
        EXPECT_FALSE(gRQ3UI.IsGPSOverlayShowing()) << location;
    }
    // Other locations have no GPS keys.
    gLocationManager.SetLocation("CHU");
    // The callback comes here as well; only the overlay's state shows that the key did nothing.
    EXPECT_TRUE(Run("on"));
    EXPECT_FALSE(gRQ3UI.IsGPSOverlayShowing());
}
