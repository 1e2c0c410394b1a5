/*
 * Tests five laser heads on a ring in location CS2, each turning through five headings held in a
 * table. A turn function changes the head's index and its Cs2Head variable and calls back at once,
 * while the visible turn follows over later scene updates. The tests cover placement, the ends of
 * the table, a missing head, saving in mid-turn and other locations.
 */
#include "PuzzleTestSupport.h"

#include <cmath>

#include "Heading.h"
#include "LaserHead.h"

namespace
{
// Leaving out the third head keeps its laser, so the gap lies in the middle of the numbering and
// later heads must keep their own numbers.
std::vector<std::string> HeadObjects(bool withThirdHead = true)
{
    std::vector<std::string> names;
    for(int i = 1; i <= 5; ++i)
    {
        if(i != 3 || withThirdHead)
        {
            names.push_back("cs2head0" + std::to_string(i));
        }
        names.push_back("cs2laser_0" + std::to_string(i));
    }
    return names;
}

class LaserHeadPuzzleTest : public PuzzleTest
{
protected:
    // Runs a scene function and tells whether it called back before returning.
    static bool Run(const std::string& name)
    {
        bool called = false;
        SceneFunctions::Execute(name, [&called]() { called = true; });
        return called;
    }
    static LaserHead* Head(Scene* scene, int n)
    {
        // Object names count from 1, while the head index and the angle table count from 0, so
        // head n uses table row n - 1.
        RQObject* object = scene->GetSceneObjectByModelName("cs2head0" + std::to_string(n));
        return object != nullptr ? object->GetComponent<LaserHead>() : nullptr;
    }
};
}

TEST(LaserHeadFormulaTest, HeadAnglesAndTypeRecord)
{
    EXPECT_FLOAT_EQ(LaserHead::GetHeadAngle(0, 0), 160.57f);
    EXPECT_FLOAT_EQ(LaserHead::GetHeadAngle(2, 2), -0.7f);
    EXPECT_FLOAT_EQ(LaserHead::GetHeadAngle(4, 4), -162.23f);
    // An index outside the table on either side, head 5 or turn -1, yields 0 and does not read
    // past the array.
    EXPECT_FLOAT_EQ(LaserHead::GetHeadAngle(5, 0), 0.0f);
    EXPECT_FLOAT_EQ(LaserHead::GetHeadAngle(0, -1), 0.0f);
    EXPECT_STREQ(LaserHead::sTypeInfo.GetName(), "LaserHead");
    EXPECT_EQ(LaserHead::sTypeInfo.GetTypeId(), 11u);
}

TEST_F(LaserHeadPuzzleTest, InitPlacesEveryHeadOnTheRingAtItsMiddleHeading)
{
    StdoutCapture quiet;
    Scene* scene = LoadLocation("CS2", HeadObjects());
    ASSERT_NE(scene, nullptr);
    for(int n = 1; n <= 5; ++n)
    {
        LaserHead* head = Head(scene, n);
        ASSERT_NE(head, nullptr) << n;
        EXPECT_EQ(head->GetHeadIndex(), n - 1);
        EXPECT_EQ(gGameProgress.GetGameVariable("Cs2Head" + std::to_string(n)), 2);
        // The head stands 129.5 from the ring's centre, against its own heading, so it faces the
        // centre. Head 3 at -0.7 degrees has a sine of about -0.0122, which puts x near 4.02 +
        // 1.58 = 5.60 and z near -110.6.
        const float h = Heading::FromDegrees(LaserHead::GetHeadAngle(n - 1, 2)).ToRadians();
        const Vector3 p = head->GetOwner()->GetTransform()->GetLocalPosition();
        EXPECT_NEAR(p.x, 4.02f - 129.5f * std::sin(h), 1e-2f);
        EXPECT_NEAR(p.y, 52.0f, 1e-4f);
        EXPECT_NEAR(p.z, 18.9f - 129.5f * std::cos(h), 1e-2f);
        EXPECT_TRUE(head->IsLaserEnabled());
    }
}

TEST_F(LaserHeadPuzzleTest, TurnsStepWithinTheTableAndCallBack)
{
    StdoutCapture quiet;
    Scene* scene = LoadLocation("CS2", HeadObjects());
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(Run("TurnL3"));
    EXPECT_EQ(gGameProgress.GetGameVariable("Cs2Head3"), 3);
    // The timer starts below zero: the head waits 0.8 seconds before it moves, though the index
    // has already changed.
    EXPECT_FLOAT_EQ(Head(scene, 3)->GetTurnTimer(), -0.8f);
    EXPECT_TRUE(Run("turnl3"));
    EXPECT_EQ(gGameProgress.GetGameVariable("Cs2Head3"), 4);
    // Past the end: calls back, nothing changes.
    EXPECT_TRUE(Run("turnl3"));
    EXPECT_EQ(gGameProgress.GetGameVariable("Cs2Head3"), 4);

    // Right turns count down from the middle index 2: 1, then 0, and the third one has nowhere to
    // go but still calls back.
    EXPECT_TRUE(Run("turnr1"));
    EXPECT_TRUE(Run("turnr1"));
    EXPECT_TRUE(Run("turnr1"));
    EXPECT_EQ(gGameProgress.GetGameVariable("Cs2Head1"), 0);

    // The head stays still while the timer is negative, then reaches its heading.
    LaserHead* head = Head(scene, 3);
    const float before = head->GetOwner()->GetTransform()->GetLocalRotation().Rotate(Vector3::UnitZ).x;
    // Half a second brings the timer from -0.8 to -0.3, still negative. The four seconds in the
    // loop are then enough for the whole turn.
    gSceneManager.Update(0.5f);
    EXPECT_NEAR(head->GetOwner()->GetTransform()->GetLocalRotation().Rotate(Vector3::UnitZ).x, before, 1e-5f);
    for(int i = 0; i < 40; ++i)
    {
        gSceneManager.Update(0.1f);
    }
    const float target = Heading::FromDegrees(LaserHead::GetHeadAngle(2, 4)).ToRadians();
    EXPECT_NEAR(static_cast<RQObject*>(head->GetOwner())->GetHeading().ToRadians(), target, 1e-3f);

    RQObject* beam = scene->GetSceneObjectByModelName("cs2laser_03");
    EXPECT_TRUE(Run("ToggleLasers"));
    EXPECT_FALSE(beam->IsActive());
    EXPECT_TRUE(Run("ToggleLasers"));
    EXPECT_TRUE(beam->IsActive());
}

TEST_F(LaserHeadPuzzleTest, AMissingHeadCallsBackAtOnceAndIsSkippedWhenSaving)
{
    StdoutCapture quiet;
    Scene* scene = LoadLocation("CS2", HeadObjects(false));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(Head(scene, 3), nullptr);
    EXPECT_TRUE(Run("TurnL3"));
    // A head that exists sets its variable to 2 at Init, so 0 means nothing wrote it.
    EXPECT_EQ(gGameProgress.GetGameVariable("Cs2Head3"), 0);
    Run("TurnL1");
    const std::string path = Save(scene);
    Load(scene, path);
    EXPECT_EQ(Head(scene, 1)->GetTurnIndex(), 3);
}

TEST_F(LaserHeadPuzzleTest, ASaveDuringATurnLoadsIntoTheSameState)
{
    StdoutCapture quiet;
    Scene* scene = LoadLocation("CS2", HeadObjects());
    ASSERT_NE(scene, nullptr);
    Run("TurnL2");
    // One second takes the timer from -0.8 to 0.2, so the save catches the head while it is
    // moving, not waiting.
    gSceneManager.Update(1.0f);
    const std::string path = Save(scene);

    gSceneManager.Shutdown();
    scene = LoadLocation("CS2", HeadObjects());
    ASSERT_NE(scene, nullptr);
    // Init has put the variable back to the middle index; Load must restore it along with the
    // head, or scripts would see 2 while the head is at 3.
    EXPECT_EQ(gGameProgress.GetGameVariable("Cs2Head2"), 2);
    Load(scene, path);
    EXPECT_EQ(Head(scene, 2)->GetTurnIndex(), 3);
    EXPECT_NEAR(Head(scene, 2)->GetTurnTimer(), 0.2f, 1e-5f);
    EXPECT_EQ(gGameProgress.GetGameVariable("Cs2Head2"), 3);
    EXPECT_EQ(Head(scene, 4)->GetTurnIndex(), 2);
}

TEST_F(LaserHeadPuzzleTest, InOtherLocationsTurnsCallBackAtOnce)
{
    StdoutCapture quiet;
    // The same objects are present as in CS2, so the location alone decides that no head is
    // turned.
    ASSERT_NE(LoadLocation("CS1", HeadObjects()), nullptr);
    EXPECT_TRUE(Run("TurnL3"));
    EXPECT_EQ(gGameProgress.GetGameVariable("Cs2Head3"), 0);
}
