/*
 * Tests the part of a demon fight that keeps Rowan on a circle around the origin, first as plain
 * geometry and then in a scene. The Te6RowieWalk flag is the switch: while it is clear, floor
 * clicks are recorded in Te6ClickedOnFloor and Rowan is left alone; while it is set, each scene
 * update moves him onto the circle and forces him to face along it.
 */
#include "PuzzleTestSupport.h"

#include <cmath>

#include "DemonFight.h"
#include "SceneInitFile.h"
#include "Walker.h"

TEST(DemonFightFormulaTest, ProjectionOntoTheCircle)
{
    // The point is pushed out or pulled in to radius 210 in the xz plane, and the tangent is (z,
    // 0, -x) divided by the distance. For (300, 0, 0) that gives (210, 0, 0) and (0, 0, -1).
    struct Case { Vector3 position; Vector3 onCircle; Vector3 tangent; };
    const Case cases[] = {
        { Vector3(0, 0, 105), Vector3(0, 0, 210), Vector3(1, 0, 0) },
        { Vector3(300, 0, 0), Vector3(210, 0, 0), Vector3(0, 0, -1) },
        { Vector3(0, 0, -1), Vector3(0, 0, -210), Vector3(-1, 0, 0) },
    };
    for(const Case& c : cases)
    {
        Vector3 onCircle;
        Vector3 tangent;
        ASSERT_TRUE(DemonFight::ProjectOntoCircle(c.position, onCircle, tangent));
        EXPECT_NEAR((onCircle - c.onCircle).GetLength(), 0.0f, 1e-3f);
        EXPECT_NEAR((tangent - c.tangent).GetLength(), 0.0f, 1e-5f);
    }
    // At the centre, or straight above it, there is no way round.
    Vector3 onCircle(1, 2, 3);
    // Height is ignored, so (0, 50, 0) has distance zero just like the centre. The function must
    // report failure there and not divide by that distance, which would put NaN in the outputs.
    Vector3 tangent(4, 5, 6);
    EXPECT_FALSE(DemonFight::ProjectOntoCircle(Vector3::Zero, onCircle, tangent));
    EXPECT_FALSE(DemonFight::ProjectOntoCircle(Vector3(0, 50, 0), onCircle, tangent));
    EXPECT_TRUE(std::isfinite(onCircle.x));
}

class DemonFightPuzzleTest : public PuzzleTest
{
};

TEST_F(DemonFightPuzzleTest, FloorClicksOnlyRecordTheClickBeforeTheCircling)
{
    StdoutCapture quiet;
    Scene* scene = LoadLocation("TE6", {});
    ASSERT_NE(scene, nullptr);
    DemonFight* fight = FindActor<DemonFight>();
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->GetName(), "DemonFightHelper");
    ASSERT_TRUE(static_cast<bool>(SceneTestAccess::GetFloorClickCallback(scene)));

    // The set flag is tried first, while Te6ClickedOnFloor is still clear; in the other order a
    // recorded click would hide a wrong one.
    gGameProgress.mGameFlags.Set("Te6RowieWalk");
    SceneTestAccess::GetFloorClickCallback(scene)();
    EXPECT_FALSE(gGameProgress.GetFlag("Te6ClickedOnFloor"));
    gGameProgress.mGameFlags.Clear("Te6RowieWalk");
    SceneTestAccess::GetFloorClickCallback(scene)();
    EXPECT_TRUE(gGameProgress.GetFlag("Te6ClickedOnFloor"));

    // Without Rowan the hold only reports him missing, frame after frame.
    gGameProgress.mGameFlags.Set("Te6RowieWalk");
    gSceneManager.Update(0.1f);
    gSceneManager.Update(0.1f);
    EXPECT_FALSE(fight->IsDestroyed());
}

TEST_F(DemonFightPuzzleTest, RowanIsHeldOnTheCircleWhileTheCirclingLasts)
{
    StdoutCapture quiet;
    gLocationManager.SetLocation("");
    Scene* scene = SceneTestAccess::LoadScene("TST");
    ASSERT_NE(scene, nullptr);
    SceneActor rowanEntry;
    rowanEntry.noun = "Rowan";
    RQActor* rowan = new RQActor(&rowanEntry);
    SceneActor demonEntry;
    demonEntry.noun = "Velgoth";
    RQActor* demon = new RQActor(&demonEntry);
    SceneTestAccess::AddActor(scene, rowan, rowan);
    SceneTestAccess::AddActor(scene, demon, demon);
    // The scene loads as TST and gets its actors first; only then does the location become TE6, so
    // that Init picks that location's function and creates the fight with both actors in place.
    gLocationManager.SetLocation("TE6");
    SceneFunctions::Execute("Init", nullptr);
    ASSERT_NE(FindActor<DemonFight>(), nullptr);
    ASSERT_NE(demon->mWalker, nullptr);

    rowan->SetPosition(Vector3(0, 0, 105));
    gSceneManager.Update(0.0f);
    EXPECT_EQ(rowan->mForcedFacingDirection, Vector3::Zero);

    gGameProgress.mGameFlags.Set("Te6RowieWalk");
    // A step of zero seconds leaves no time for walking, so any change of place is the hold's
    // work. From (0, 0, 105) Rowan goes out to z = 210, and the tangent +X is a heading of 90
    // degrees.
    gSceneManager.Update(0.0f);
    const Vector3 p = rowan->GetTransform()->GetLocalPosition();
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.z, 210.0f, 1e-3f);
    EXPECT_NEAR(rowan->GetHeading().ToDegrees(), 90.0f, 1e-3f);
    EXPECT_NEAR((rowan->mForcedFacingDirection - Vector3::UnitX).GetLength(), 0.0f, 1e-5f);

    gGameProgress.mGameFlags.Clear("Te6RowieWalk");
    // The forced facing must be given back when the circling ends, or Rowan would keep looking
    // along the old tangent.
    gSceneManager.Update(0.0f);
    EXPECT_EQ(rowan->mForcedFacingDirection, Vector3::Zero);
}
