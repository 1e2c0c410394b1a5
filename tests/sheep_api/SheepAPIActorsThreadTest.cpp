#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetManager.h"
#include "BarnWriter.h"
#include "FaceController.h"
#include "RQActor.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneTestAccess.h"
#include "SheepAPITestSupport.h"
#include "ThreadUtil.h"

// Scripts driving the faces and fidgets of a scene's characters.
namespace
{
    class SheepAPIActorsThreadTest : public SheepAPISceneTest
    {
    protected:
        void SetUp() override
        {
            SheepAPISceneTest::SetUp();
            BarnWriter barn;
            barn.Add("IDLE.ZEL", "WAIT 100\n");
            barn.Add("TALK.ZEL", "WAIT 100\n");
            game.WriteBarn("Data/FIDGETS.BRN", barn);
            ASSERT_TRUE(gAssetManager.LoadBarn("FIDGETS.BRN", 1));
            mGabe = AddCharacter("Gabe", "GAB");
            mDoor = AddObject("DOOR01");
        }

        // Runs the statements, then records "on".
        std::string RunStatements(const std::string& statements)
        {
            return SheepAPISceneTest::RunStatements(statements + " ApiTestRecordString(\"on\");", "ACTORS");
        }

        RQActor* mGabe = nullptr;
        RQObject* mDoor = nullptr;
    };
}

TEST_F(SheepAPIActorsThreadTest, FaceAndFidgetCallsReachTheNamedCharacter)
{
    struct Case { const char* statements; int activeFidget; bool idleZel; bool talkZel; };
    const std::vector<Case> cases = {
        // A character without a face configuration takes face requests without complaint.
        { "SetMood(\"gabe\", \"Angry\"); ClearMood(\"GABE\"); Blink(\"Gabe\"); BlinkX(\"Gabe\", \"NoSuchBlink\"); "
          "EyeJitter(\"Gabe\"); DisableEyeJitter(\"Gabe\"); EnableEyeJitter(\"Gabe\"); Expression(\"Gabe\", \"Smile\");",
          -1, false, false },
        { "SetIdleZEL(\"Gabe\", \"Idle\"); SetTalkZEL(\"Gabe\", \"Talk\");", -1, true, true },
        { "SetIdleZEL(\"Gabe\", \"Idle\"); StartIdleFidget(\"Gabe\");", RQActor::Idle, true, false },
        { "SetTalkZEL(\"Gabe\", \"Talk\"); StartTalkFidget(\"Gabe\");", RQActor::Talk, false, true },
        { "SetIdleZEL(\"Gabe\", \"Idle\"); StartListenFidget(\"Gabe\");", -1, true, false },
        { "SetIdleZEL(\"Gabe\", \"Idle\"); StartIdleFidget(\"Gabe\"); wait StopFidget(\"Gabe\");", RQActor::None,
          true, false },
        { "SetIdleZEL(\"Gabe\", \"Idle\"); SetIdleZEL(\"Gabe\", \"\");", -1, false, false },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        EXPECT_EQ(RunStatements(c.statements), "");
        EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(mGabe->mActiveFidget, c.activeFidget);
        EXPECT_EQ(mGabe->GetZelForFidget(RQActor::Idle) != nullptr, c.idleZel);
        EXPECT_EQ(mGabe->GetZelForFidget(RQActor::Talk) != nullptr, c.talkZel);
        TearDown();
        SetUp();
    }
}

TEST_F(SheepAPIActorsThreadTest, MissingCharactersAndFidgetsAreReported)
{
    const std::string who = "Error: Who the hell is 'Nobody'?\nAn error occurred while executing ACTORS:Main$\n";
    struct Case { const char* statements; std::string printed; };
    const std::vector<Case> cases = {
        { "SetMood(\"Nobody\", \"Angry\");", who },
        { "Blink(\"Nobody\");", who },
        { "Expression(\"Nobody\", \"Smile\");", who },
        { "StartIdleFidget(\"Nobody\");", who },
        { "wait StopFidget(\"Nobody\");", who },
        { "SetIdleZEL(\"Nobody\", \"Idle\");", who },
        { "SetIdleZEL(\"Gabe\", \"Missing\");", "Attempted to load an invalid fidget file: Missing\n" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        EXPECT_EQ(RunStatements(c.statements), c.printed);
        EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(mGabe->GetZelForFidget(RQActor::Idle), nullptr);
        TearDown();
        SetUp();
    }
}

// Shadows are found by model name and belong to characters only.
TEST_F(SheepAPIActorsThreadTest, ShadowsOfCharactersFollowTheirModelNames)
{
    struct Case { const char* statements; std::string printed; bool shadow; };
    const std::string failed = "An error occurred while executing ACTORS:Main$\n";
    const std::vector<Case> cases = {
        { "DisableModelShadow(\"gab\");", "", false },
        { "DisableModelShadow(\"GAB\"); EnableModelShadow(\"Gab\");", "", true },
        { "DisableModelShadow(\"DOOR01\");", failed, true },
        { "DisableModelShadow(\"Nothing\");", failed, true },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        EXPECT_EQ(RunStatements(c.statements), c.printed);
        EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
        EXPECT_EQ(mGabe->mShadowEnabled, c.shadow);
        TearDown();
        SetUp();
    }
}
