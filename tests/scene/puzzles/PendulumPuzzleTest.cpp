/*
 * Tests a ring of 24 turning platforms swept by a pendulum in location TE3. Static formulas turn
 * the cycle timer into a swing angle and the ring's rotation into platform indices; the live tests
 * drive the jumps, the grab, the jump off, death and saving. Rowie's state ties them together: 0
 * at the lookout, 1 jumping sideways, 2 standing on a platform, 3 on the pendulum, 4 at the altar,
 * 6 falling, 7 dead on a platform. With no animations loaded, steps end inside the call, while the
 * reset after a death still waits for Timers::Update.
 */
#include "PuzzleTestSupport.h"

#include <cmath>
#include <cstdio>

#include "ActionManager.h"
#include "GameCamera.h"
#include "Pendulum.h"
#include "Timers.h"

namespace
{
constexpr float kDegrees = 3.14159265f / 180.0f;

std::vector<std::string> PendulumObjects()
{
    std::vector<std::string> names = { "te3_pendulum_center_code", "te3__pendulum_rowie" };
    for(int i = 1; i <= 24; ++i)
    {
        // A name such as te3_r01 takes seven characters and its terminator, which fits in 16. The
        // two-digit padding is part of the object name.
        char name[16];
        std::snprintf(name, sizeof(name), "te3_r%02d", i);
        names.push_back(name);
    }
    return names;
}
}

TEST(PendulumFormulaTest, SwingAngleEasesBetweenTheEnds)
{
    const float a = Pendulum::kAmplitude;
    // One way takes 6.25 seconds, and the angle is a - 2 * a * s(u), with u = t / 6.25 and s(u) =
    // 3u² - 2u³. At t = 1.5625 u is 0.25, so s is 0.1875 - 0.03125 = 0.15625. The last case stops
    // just short of the full 12.5-second cycle.
    struct Case { float t; float angle; };
    const Case cases[] = {
        { 0.0f, a }, { 3.125f, 0.0f }, { 6.25f, -a }, { 9.375f, 0.0f }, { 12.4999f, a },
        // s(0.5 * 0.5) = 0.15625.
        { 1.5625f, a - 2.0f * a * 0.15625f },
    };
    for(const Case& c : cases)
    {
        EXPECT_NEAR(Pendulum::GetPendulumAngle(c.t), c.angle, 1e-4f) << c.t;
    }
}

TEST(PendulumFormulaTest, EndsOfTheSwing)
{
    const float a = Pendulum::kAmplitude;
    EXPECT_EQ(Pendulum::GetPendulumEnd(a), 1);
    // The end counts as reached within about 8 degrees: 7.9 short of it is still end 1, 8.1 short
    // is neither end. End 2 is the negative side.
    EXPECT_EQ(Pendulum::GetPendulumEnd(a - 7.9f * kDegrees), 1);
    EXPECT_EQ(Pendulum::GetPendulumEnd(a - 8.1f * kDegrees), 0);
    EXPECT_EQ(Pendulum::GetPendulumEnd(-a), 2);
    EXPECT_EQ(Pendulum::GetPendulumEnd(0.0f), 0);
}

TEST(PendulumFormulaTest, PlatformsAtTheEntrywayAndTheSlots)
{
    // Each platform covers 15 degrees, and at rotation 0 platform 22 spans 330 to 345. Turned by
    // 20 degrees it spans 350 to 365, which takes in the entryway at 360, hence entry 22. The left
    // slot is 6 platforms further and the right slot 18, modulo 24: 22 gives 4 and 16. 380 degrees
    // must wrap to the same answer as 20.
    struct Case { float degrees; int entry; int left; int right; };
    const Case cases[] = {
        { 0.0f, 23, 5, 17 },
        { 20.0f, 22, 4, 16 },
        { 100.0f, 17, 23, 11 },
        { 359.0f, 0, 6, 18 },
        { 380.0f, 22, 4, 16 },
    };
    for(const Case& c : cases)
    {
        const float r = c.degrees * kDegrees;
        EXPECT_EQ(Pendulum::GetIndexOfPlatformAtEntryway(r), c.entry) << c.degrees;
        EXPECT_EQ(Pendulum::GetIndexOfPlatformAtLeftPendulumSlot(r), c.left) << c.degrees;
        EXPECT_EQ(Pendulum::GetIndexOfPlatformAtRightPendulumSlot(r), c.right) << c.degrees;
    }
    // The pendulum can be grabbed from one or two platforms before the slot, not from the slot
    // itself, where it kills. The distance wraps around the ring: 23 is two before 1.
    EXPECT_TRUE(Pendulum::CanGrabFrom(4, 5));
    EXPECT_TRUE(Pendulum::CanGrabFrom(3, 5));
    EXPECT_FALSE(Pendulum::CanGrabFrom(2, 5));
    EXPECT_FALSE(Pendulum::CanGrabFrom(5, 5));
    EXPECT_TRUE(Pendulum::CanGrabFrom(23, 1));
    EXPECT_TRUE(Pendulum::CanGrabFrom(22, 0));
}

class PendulumPuzzleTest : public PuzzleTest
{
protected:
    // A save of the pendulum's own fields.
    std::string WriteSave(float timer, float rotation, int32_t platform, int32_t state)
    {
        const std::string path = (mDir.Path() / "pendulum.sav").string();
        PersistState save(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        save.Xfer("mPendulumCycleTimer", timer);
        save.Xfer("mPlatformRotation", rotation);
        save.Xfer("mRowiePlatformIndex", platform);
        save.Xfer("mRowieState", state);
        return path;
    }
    static void LoadInto(Pendulum* pendulum, const std::string& path)
    {
        PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        pendulum->OnPersist(load);
    }
};

TEST_F(PendulumPuzzleTest, InitHangsThePendulumAtItsLeftEnd)
{
    StdoutCapture quiet;
    Scene* scene = LoadLocation("TE3", PendulumObjects());
    ASSERT_NE(scene, nullptr);
    Pendulum* pendulum = FindActor<Pendulum>();
    ASSERT_NE(pendulum, nullptr);
    EXPECT_EQ(pendulum->GetName(), "Pendulum Puzzle");
    EXPECT_EQ(pendulum->GetRowieState(), 0);
    // With the cycle timer at 0 the angle is +A, so the pendulum must already hang at its end
    // before any update.
    const Vector3 p = scene->GetSceneObjectByModelName("te3_pendulum_center_code")->GetTransform()->GetLocalPosition();
    // Pivot 2000 above the origin, swung to +A about +Z.
    EXPECT_NEAR(p.x, 2000.0f * std::sin(Pendulum::kAmplitude), 1e-2f);
    EXPECT_NEAR(p.y, 2000.0f - 2000.0f * std::cos(Pendulum::kAmplitude), 1e-2f);
    // The ring has radius 800, and platform 0 is centred half of its 15 degrees past the +Z axis.
    EXPECT_NEAR(pendulum->GetPlatformPosition(0).z, 800.0f * std::cos(7.5f * kDegrees), 1e-2f);
}

TEST_F(PendulumPuzzleTest, StandingOnTheSlotWhenThePendulumArrivesKills)
{
    StdoutCapture quiet;
    Pendulum* pendulum = LoadPuzzle<Pendulum>("TE3", PendulumObjects());
    ASSERT_NE(pendulum, nullptr);

    // One before the left slot survives the arrival.
    pendulum->SetRowieOnPlatform(4);
    pendulum->UpdatePendulum(0.0f);
    EXPECT_EQ(pendulum->GetRowieState(), 2);

    pendulum->SetRowieOnPlatform(5);
    pendulum->UpdatePendulum(0.0f);
    // Dead on the platform (no death animation: it ends at once), waiting for the reset.
    EXPECT_EQ(pendulum->GetRowieState(), 7);
}

TEST_F(PendulumPuzzleTest, ASaveInTheMiddleLoadsIntoTheSameState)
{
    StdoutCapture quiet;
    Scene* scene = LoadLocation("TE3", PendulumObjects());
    ASSERT_NE(scene, nullptr);
    Pendulum* pendulum = FindActor<Pendulum>();
    ASSERT_NE(pendulum, nullptr);
    pendulum->SetCycleTimer(3.0f);
    pendulum->UpdatePlatforms(2.5f);
    pendulum->SetRowieOnPlatform(10);
    const std::string path = Save(scene);

    gSceneManager.Shutdown();
    scene = LoadLocation("TE3", PendulumObjects());
    ASSERT_NE(scene, nullptr);
    Pendulum* loaded = FindActor<Pendulum>();
    ASSERT_NE(loaded, nullptr);
    Load(scene, path);
    EXPECT_FLOAT_EQ(loaded->GetCycleTimer(), 3.0f);
    EXPECT_FLOAT_EQ(loaded->GetPlatformRotation(), 2.5f * Pendulum::kRingSpeed);
    EXPECT_EQ(loaded->GetRowiePlatformIndex(), 10);
    EXPECT_EQ(loaded->GetRowieState(), 2);
    // The model must be placed from the loaded timer during Load itself, since no update runs
    // between Load and this check.
    const Vector3 p = scene->GetSceneObjectByModelName("te3_pendulum_center_code")->GetTransform()->GetLocalPosition();
    EXPECT_NEAR(p.x, 2000.0f * std::sin(Pendulum::GetPendulumAngle(3.0f)), 1e-2f);
}

TEST_F(PendulumPuzzleTest, ASaveDuringASideJumpLoadsStandingOnThePlatform)
{
    StdoutCapture quiet;
    // State 1 is a sideways jump, whose animation can't be picked up again from a save. Loading it
    // as standing keeps Rowie from being stuck in mid-air.
    const std::string path = WriteSave(1.0f, 0.5f, 7, 1);
    Scene* scene = LoadLocation("TE3", PendulumObjects());
    ASSERT_NE(scene, nullptr);
    Pendulum* pendulum = FindActor<Pendulum>();
    ASSERT_NE(pendulum, nullptr);
    LoadInto(pendulum, path);
    EXPECT_EQ(pendulum->GetRowieState(), 2);
    EXPECT_EQ(pendulum->GetRowiePlatformIndex(), 7);
}

TEST_F(PendulumPuzzleTest, ValuesOutOfRangeInASaveAreNotTaken)
{
    StdoutCapture quiet;
    // The timer is longer than a cycle, the platform is beyond 23 and the state is unknown. These
    // three keep their starting values, while the valid rotation of 0.5 is still taken.
    const std::string path = WriteSave(99.0f, 0.5f, 240, 42);
    Scene* scene = LoadLocation("TE3", PendulumObjects());
    ASSERT_NE(scene, nullptr);
    Pendulum* pendulum = FindActor<Pendulum>();
    ASSERT_NE(pendulum, nullptr);
    LoadInto(pendulum, path);
    EXPECT_EQ(pendulum->GetRowieState(), 0);
    EXPECT_EQ(pendulum->GetRowiePlatformIndex(), -1);
    EXPECT_FLOAT_EQ(pendulum->GetCycleTimer(), 0.0f);
    EXPECT_FLOAT_EQ(pendulum->GetPlatformRotation(), 0.5f);
}

TEST(PendulumFormulaTest, JumpingOffLandsOnTheAltarOnlyNearTheBottom)
{
    // The limit is about 3 degrees either side of the bottom: 2.9 lands, 3.1 doesn't.
    EXPECT_TRUE(Pendulum::LandsOnAltar(0.0f));
    EXPECT_TRUE(Pendulum::LandsOnAltar(-2.9f * kDegrees));
    EXPECT_FALSE(Pendulum::LandsOnAltar(3.1f * kDegrees));
    EXPECT_FALSE(Pendulum::LandsOnAltar(-10.0f * kDegrees));
}

TEST_F(PendulumPuzzleTest, JumpsGrabAndTheAltarSolve)
{
    StdoutCapture quiet;
    Pendulum* pendulum = LoadPuzzle<Pendulum>("TE3", PendulumObjects());
    ASSERT_NE(pendulum, nullptr);

    // Without animations every step ends at once.
    pendulum->OnForwardJumpStarted();
    EXPECT_EQ(pendulum->GetRowieState(), 2);
    EXPECT_EQ(pendulum->GetRowiePlatformIndex(), 23);
    // A step that has ended must let go of the action manager, or the player could do nothing
    // more.
    EXPECT_FALSE(gActionManager.IsActionPlaying());
    pendulum->OnLeftJumpStarted(0);
    EXPECT_EQ(pendulum->GetRowiePlatformIndex(), 0);
    pendulum->OnRightJumpStarted(23);
    EXPECT_EQ(pendulum->GetRowiePlatformIndex(), 23);
    EXPECT_EQ(pendulum->GetRowieState(), 2);

    pendulum->OnGrabPendulum();
    EXPECT_EQ(pendulum->GetRowieState(), 3);
    EXPECT_FALSE(gActionManager.IsActionPlaying());

    // At the bottom of the swing the jump off lands on the altar.
    pendulum->SetCycleTimer(Pendulum::kPeriod * 0.25f);
    pendulum->JumpOffPendulum();
    EXPECT_EQ(pendulum->GetRowieState(), 4);
    EXPECT_TRUE(gGameProgress.GetFlag("Te3RowieAtAltar"));
}

TEST_F(PendulumPuzzleTest, JumpingOffAtTheWrongMomentFallsAndResets)
{
    StdoutCapture quiet;
    Pendulum* pendulum = LoadPuzzle<Pendulum>("TE3", PendulumObjects());
    ASSERT_NE(pendulum, nullptr);
    pendulum->OnForwardJumpStarted();
    pendulum->OnGrabPendulum();
    // At 2 seconds u is 0.32 and s about 0.24, which leaves the pendulum at roughly half its
    // amplitude, too far from the bottom for the altar.
    pendulum->SetCycleTimer(2.0f);
    pendulum->JumpOffPendulum();
    EXPECT_EQ(pendulum->GetRowieState(), 6);
    EXPECT_TRUE(gActionManager.IsActionPlaying());
    // The action stays in progress during the fall, which blocks other input until the delayed
    // reset. The reset must clear both the state and the platform, and must not set the altar
    // flag.
    Timers::Update(2.1f);
    EXPECT_EQ(pendulum->GetRowieState(), 0);
    EXPECT_EQ(pendulum->GetRowiePlatformIndex(), -1);
    EXPECT_FALSE(gActionManager.IsActionPlaying());
    EXPECT_FALSE(gGameProgress.GetFlag("Te3RowieAtAltar"));
}

TEST_F(PendulumPuzzleTest, TheSweptPlatformKillsAndThePuzzleResets)
{
    StdoutCapture quiet;
    Pendulum* pendulum = LoadPuzzle<Pendulum>("TE3", PendulumObjects());
    ASSERT_NE(pendulum, nullptr);
    pendulum->SetRowieOnPlatform(5);
    pendulum->UpdatePendulum(0.0f);
    EXPECT_EQ(pendulum->GetRowieState(), 7);
    // Dying holds off every other interaction until the puzzle is back at the lookout.
    EXPECT_TRUE(gActionManager.IsActionPlaying());
    // One second is too early for the reset; the total of 2.1 seconds is past it.
    Timers::Update(1.0f);
    EXPECT_EQ(pendulum->GetRowieState(), 7);
    Timers::Update(1.1f);
    EXPECT_EQ(pendulum->GetRowieState(), 0);
    EXPECT_EQ(pendulum->GetRowiePlatformIndex(), -1);
    ASSERT_NE(gActionManager.GetLastAction(), nullptr);
    // The reset goes through the location's own Die$ script, so the action manager must have been
    // free to play it by then.
    EXPECT_EQ(gActionManager.GetLastAction()->scriptText, "wait CallSheep(\"TE3\", \"Die$\")");
    EXPECT_FALSE(gActionManager.IsActionPlaying());
}

TEST_F(PendulumPuzzleTest, RidingForcesCinematicsUntilTheAltar)
{
    StdoutCapture quiet;
    Pendulum* pendulum = LoadPuzzle<Pendulum>("TE3", PendulumObjects());
    ASSERT_NE(pendulum, nullptr);
    GameCamera* camera = gSceneManager.GetScene()->GetCamera();
    ASSERT_NE(camera, nullptr);
    pendulum->OnForwardJumpStarted();
    pendulum->OnGrabPendulum();
    // The grab takes camera control away from the player, and the landing on the altar has to give
    // it back, or the forced mode would outlast the ride.
    EXPECT_TRUE(camera->IsForcedCinematicMode());
    pendulum->SetCycleTimer(Pendulum::kPeriod * 0.25f);
    pendulum->JumpOffPendulum();
    EXPECT_FALSE(camera->IsForcedCinematicMode());
}
