/*
 * Runs short Sheep snippets against a loaded scene holding one actor and one door, then compares
 * the printed text, the recorded values and the door's own active flag. The fixture puts both
 * objects in the scene before a test runs a snippet, and each snippet runs as a script called
 * SCENE, which is why that name appears in the expected errors. The last test removes the scene
 * first to show the same calls staying silent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RQActor.h"
#include "RQObject.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneTestAccess.h"
#include "SheepAPITestSupport.h"
#include "ThreadUtil.h"

// Scripts asking about and changing the objects of a scene loaded as the game loads it.
namespace
{
    class SheepAPISceneThreadTest : public SheepAPISceneTest
    {
    protected:
        void SetUp() override
        {
            SheepAPISceneTest::SetUp();
            mGabe = AddCharacter("Gabe", "GAB");
            mDoor = AddObject("DOOR01");
        }

        // Hides the base version so that the script name is fixed; the expected "SCENE:Main$" text
        // depends on it.
        std::string RunStatements(const std::string& statements)
        {
            return SheepAPISceneTest::RunStatements(statements, "SCENE");
        }

        RQActor* mGabe = nullptr;
        RQObject* mDoor = nullptr;
    };
}

TEST_F(SheepAPISceneThreadTest, ObjectQueriesAndVisibility)
{
    const std::string who = "Error: Who the hell is 'Nobody'?\n";
    struct Case { const char* statements; std::string printed; std::vector<std::string> log; bool doorActive; };
    // A name is matched whatever its case. An unknown actor prints the error and yields 0, while
    // an unknown model yields 0 silently. A failed call still lets the script finish.
    const std::vector<Case> cases = {
        { "ApiTestRecordInt(DoesActorExist(\"gabe\"));", "", { "int:1" }, true },
        { "ApiTestRecordInt(DoesActorExist(\"Nobody\"));", who, { "int:0" }, true },
        { "ApiTestRecordInt(DoesModelExist(\"door01\")); ApiTestRecordInt(DoesModelExist(\"Window\"));", "",
          { "int:1", "int:0" }, true },
        { "ApiTestRecordInt(IsModelVisible(\"DOOR01\")); HideModel(\"Door01\"); ApiTestRecordInt(IsModelVisible(\"DOOR01\"));",
          "", { "int:1", "int:0" }, false },
        { "HideModel(\"DOOR01\"); ShowModel(\"door01\"); ApiTestRecordInt(IsModelVisible(\"DOOR01\"));", "",
          { "int:1" }, true },
        { "UploadSceneLightmaps(\"Any\"); ApiTestRecordInt(IsModelVisible(\"DOOR01\"));", "", { "int:1" }, true },
        { "HideModel(\"Window\"); ShowModel(\"Window\"); ApiTestRecordInt(IsModelVisible(\"Window\"));", "",
          { "int:0" }, true },
        { "DumpActorPosition(\"Nobody\");", who + "An error occurred while executing SCENE:Main$\n", {}, true },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        EXPECT_EQ(RunStatements(c.statements), c.printed);
        EXPECT_EQ(gApiTestLog, c.log);
        EXPECT_EQ(mDoor->IsActive(), c.doorActive);
        EXPECT_EQ(finished, 1);
        // Rebuilds the scene so that a door hidden by one case is active again for the next; the
        // final SetUp leaves a live fixture for the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(SheepAPISceneThreadTest, DumpActorPositionWritesTheDumpStream)
{
    const std::string printed = RunStatements("DumpActorPosition(\"GABE\");");
    // Finding the text at position 0 makes this a prefix check. The dump shows the identifier GAB,
    // not the name GABE that the script passed.
    EXPECT_EQ(printed.rfind("actor 'GAB' h=", 0), 0u) << printed;
    EXPECT_NE(printed.find("pos="), std::string::npos) << printed;
}

// Without a scene the questions answer 0 and nothing else happens.
TEST_F(SheepAPISceneThreadTest, WithoutASceneNothingIsFound)
{
    ShutDownScene();
    EXPECT_EQ(RunStatements("ApiTestRecordInt(DoesActorExist(\"Gabe\")); ApiTestRecordInt(DoesModelExist(\"DOOR01\")); "
                            "ShowModel(\"DOOR01\"); ApiTestRecordInt(IsModelVisible(\"DOOR01\")); DumpActorPosition(\"Gabe\");"),
              "");
    // Only three of the five calls record a value, hence three zeros.
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:0", "int:0", "int:0" }));
}
