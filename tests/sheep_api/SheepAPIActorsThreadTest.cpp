/*
 * Runs small scripts against a loaded scene and checks what they do to characters and props. One
 * fixture adds a character and a door to a scene of the base class; the other writes a whole
 * location to disk and loads it afresh for each run. In both, a helper turns statements into a
 * script, runs it and returns the printed text, after which the test looks at the log, the
 * finished count and the scene objects. State left by one case would spoil the next, so the scene
 * is rebuilt between cases, which also replaces the object pointers held by the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ActionManager.h"
#include "Animation.h"
#include "AnimationWriter.h"
#include "AssetManager.h"
#include "BarnWriter.h"
#include "FaceController.h"
#include "GameProgress.h"
#include "ImageWriters.h"
#include "Material.h"
#include "MeshRenderer.h"
#include "RQActor.h"
#include "RQProp.h"
#include "Renderer.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneTestAccess.h"
#include "SceneWriters.h"
#include "SheepAPITestSupport.h"
#include "ThreadUtil.h"
#include "Walker.h"
#include "WalkerBoundary.h"
#include "ZelPlayer.h"

// Scripts driving the faces and fidgets of a scene's characters.
namespace
{
    class SheepAPIActorsThreadTest : public SheepAPISceneTest
    {
    protected:
        // Also called by the tests themselves between cases, after TearDown.
        void SetUp() override
        {
            SheepAPISceneTest::SetUp();
            BarnWriter barn;
            barn.Add("IDLE.ZEL", "WAIT 100\n");
            barn.Add("TALK.ZEL", "WAIT 100\n");
            // The barn has to be on disk before the asset manager can load it. Scripts then name
            // its files without extension and in any case, such as "Idle" for IDLE.ZEL.
            game.WriteBarn("Data/FIDGETS.BRN", barn);
            ASSERT_TRUE(gAssetManager.LoadBarn("FIDGETS.BRN", 1));
            // The noun and the model name differ on purpose of the lookups: face and fidget calls
            // find him as "Gabe", shadow calls as "GAB".
            mGabe = AddCharacter("Gabe", "GAB");
            mDoor = AddObject("DOOR01");
        }

        // Runs the statements, then records "on".
        std::string RunStatements(const std::string& statements)
        {
            // The extra statement shows whether the script went on after the ones under test, even
            // when one of them failed.
            return SheepAPISceneTest::RunStatements(statements + " ApiTestRecordString(\"on\");", "ACTORS");
        }

        RQActor* mGabe = nullptr;
        RQObject* mDoor = nullptr;
    };

    // The fixture location, with a walk mask of two regions (1 west of x = 0, 2 east of it),
    // a position "east" in region 2 and a prop "BULB" (noun "lightbulb") with a fidget.
    class SheepAPILocationActorsThreadTest : public SheepAPITest
    {
    protected:
        // Only the files are written here; SetUpAssets then does the base set-up, which
        // RunInLocation repeats without writing the files again.
        void SetUp() override
        {
            const std::string assets = game.Path("Assets");
            FixtureLocation::Write(assets);
            std::vector<uint8_t> mask(16 * 16);
            // The column alone decides the region: columns 0 to 7 get 1 and columns 8 to 15 get 2.
            // Pixel 23 is column 7 and so region 1, pixel 24 is column 8 and so region 2.
            for(size_t i = 0; i < mask.size(); ++i) { mask[i] = (i % 16) < 8 ? 1 : 2; }
            const std::vector<uint8_t> maskBytes = WriteIndexedBmp(16, 16, mask);
            game.Dir().Write("Assets/FIXWALK.BMP", maskBytes.data(), maskBytes.size());
            SifWriter specific;
            specific.Section("ROOM_CAMERAS").Line("top, pos={0, 300, 0}, angle={0, 90}, default");
            // The x of 100 puts the position east of x = 0, hence in region 2. Walking there from
            // region 1 is what clears that region.
            specific.Section("POSITIONS").Line("east, pos={100, 0, -100}, heading=180");
            specific.Section("MODELS").Line("model=BULB, noun=lightbulb, type=zelprop, zel=FLICKER");
            game.Write("Assets/FIX110A.SIF", specific.Build());
            // Needs the LAMP.MOD that the fixture location wrote above. copy_file throws if the
            // target already exists, so this function cannot run twice on the same folder.
            std::filesystem::copy_file(game.Path("Assets/LAMP.MOD"), game.Path("Assets/BULB.MOD"));
            game.Write("Assets/FLICKER.ZEL", "WAIT 100\n");
            // One animation of three frames is stored under four names; the tests tell the copies
            // apart by name only.
            AnimationWriter animation;
            animation.frameCount = 3;
            BarnWriter barn;
            for(const char* name : { "WALKSTART", "WALKLOOP", "TURNLEFT", "TURNRIGHT" })
            {
                barn.Add(std::string(name) + ".ANM", animation.Write());
            }
            game.WriteBarn("Data/WALKS.BRN", barn);
            // Beside the asset folders, where no script name may reach.
            game.Write("OUTSIDE.ANM", animation.Write());
            SetUpAssets();
            ThreadUtil::Init();
        }

        // The part of the set-up that can be repeated within a test. A failed ASSERT here leaves
        // only this function, and the caller carries on.
        void SetUpAssets()
        {
            SheepAPITest::SetUp();
            ASSERT_TRUE(gAssetManager.LoadBarn("WALKS.BRN", 1));
        }

        // The scene goes before the scene's assets that it still uses.
        void TearDown() override
        {
            {
                // Keeps what the shutdown prints out of the test output; the braces end the
                // capture before the remaining steps.
                StdoutCapture quiet;
                gSceneManager.Shutdown();
            }
            // The animator, action sets and renderer are global and outlive the scene, so they let
            // go of its objects before the base class clears up.
            Scene::ForgetGlobalAnimator();
            gActionManager.ClearActionSets();
            gRenderer.SetBSP(nullptr);
            gRenderer.SetSkybox(nullptr);
            SheepAPITest::TearDown();
        }

        // Writes the statements as Main$ of "ACTORS" and runs them in a fresh load of the
        // location (writing a script unloads the scene's assets, so it comes first); "on"
        // is recorded after them.
        std::string RunInLocation(const std::string& statements)
        {
            // On the first run of a test no scene has been loaded yet, so TearDown has to work
            // without one. Later runs use it to drop the scene of the run before.
            TearDown();
            SetUpAssets();
            // The log and the finished count are reset so that each run is judged on its own, even
            // within one test.
            gApiTestLog.clear();
            finished = 0;
            WriteScript("ACTORS", "code { Main$() { " + statements + " ApiTestRecordString(\"on\"); } }\n");
            {
                StdoutCapture quiet;
                mScene = FixtureLocation::Load(FixtureLocation::kLocation, false);
            }
            EXPECT_NE(mScene, nullptr);
            // The text matches none of the expected outputs, so the caller's comparison fails too,
            // and nothing here is read through a null scene.
            if(mScene == nullptr) { return "no scene"; }
            // Fetched again after each load, since the objects of the previous scene are gone.
            mGabriel = mScene->GetActorByNoun("gabriel");
            mBulb = mScene->GetPropByNoun("lightbulb");
            EXPECT_NE(mGabriel, nullptr);
            EXPECT_NE(mBulb, nullptr);
            return Run("ACTORS");
        }

        // Looks up the character's current world position in the walk mask, giving 1 in the west
        // and 2 in the east.
        int RegionOfGabriel() const
        {
            return mGabriel->mWalker->GetWalkerBoundary()->GetRegionIndex(mGabriel->GetTransform()->GetWorldPosition());
        }

        // What the virtual machine adds after a failed call.
        const std::string failed = "An error occurred while executing ACTORS:Main$\n";
        Scene* mScene = nullptr;
        RQActor* mGabriel = nullptr;
        RQProp* mBulb = nullptr;
    };
}

TEST_F(SheepAPIActorsThreadTest, FaceAndFidgetCallsReachTheNamedCharacter)
{
    // In activeFidget, -1 is what the character reads as long as no start has taken effect;
    // StartListenFidget leaves it so when only the idle file was set. After a start and a stop it
    // reads RQActor::None instead. The two flags say whether an idle and a talk file are set,
    // which a stop does not change.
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
        // A fidget set by one case would still be on the character in the next, so the scene is
        // rebuilt. The last SetUp leaves a fixture for the TearDown that gtest runs itself.
        TearDown();
        SetUp();
    }
}

TEST_F(SheepAPIActorsThreadTest, MissingCharactersAndFidgetsAreReported)
{
    // An unknown character prints two lines: the complaint itself and the one added for the failed
    // call. The missing fidget file in the last case prints only its own message, so that call
    // does not count as failed.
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
        // A failed call does not end the script: the statement after it still runs.
        EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
        EXPECT_EQ(finished, 1);
        // Neither the call for a stranger nor the missing file may leave an idle fidget on Gabe.
        EXPECT_EQ(mGabe->GetZelForFidget(RQActor::Idle), nullptr);
        TearDown();
        SetUp();
    }
}

// Shadows are found by model name and belong to characters only.
TEST_F(SheepAPIActorsThreadTest, ShadowsOfCharactersFollowTheirModelNames)
{
    // The shadow flag is Gabe's after the script. It is on to begin with, so the failing calls on
    // the door and on an unknown name must leave it true.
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

// Walking out of a region: the wait ends once the character has left it, at once when it
// stands elsewhere.
TEST_F(SheepAPILocationActorsThreadTest, ClearRegionWalksTheCharacterOut)
{
    for(const char* function : { "ClearRegion", "ActionWaitClearRegion" })
    {
        SCOPED_TRACE(function);
        // The character starts in region 1, so the call has to make him walk. "East" finds the
        // position written as "east".
        EXPECT_EQ(RunInLocation(std::string("wait ") + function + "(\"Gabriel\", 1, 0.5, \"East\");"), "");
        ASSERT_NE(mGabriel, nullptr);
        // Run has returned while the script still waits, so nothing is finished or recorded yet.
        EXPECT_EQ(finished, 0);
        EXPECT_TRUE(gApiTestLog.empty());
        EXPECT_TRUE(mGabriel->mWalker->IsWalking());
        // The coordinates are those of the position in the location's file.
        EXPECT_EQ(mGabriel->mWalker->GetWalkDestination(), Vector3(100.0f, 0.0f, -100.0f));
        EXPECT_EQ(RegionOfGabriel(), 1);
        // The walk ends at the position; the next frame sees the character out of the region.
        mGabriel->mWalker->SkipToEnd(true);
        // At most 30 frames of 0.1 seconds, that is 3 seconds of game time. The bound keeps a wait
        // that never ends from hanging the test; the check below then fails instead.
        for(int i = 0; i < 30 && finished == 0; ++i) { gSceneManager.Update(0.1f); }
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
        EXPECT_EQ(RegionOfGabriel(), 2);
    }

    // Not in the region: no walk, no wait.
    EXPECT_EQ(RunInLocation("wait ClearRegion(\"gabriel\", 2, 0.0, \"east\");"), "");
    // He stands in region 1 while the call names region 2, so the script runs through within Run.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(mGabriel->mWalker->IsWalking());
    EXPECT_EQ(RegionOfGabriel(), 1);

    EXPECT_EQ(RunInLocation("wait ClearRegion(\"Nobody\", 1, 0.0, \"east\");"),
              "Error: Who the hell is 'Nobody'?\n" + failed);
    // A failed call holds no wait, so the script still finishes at once.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(RunInLocation("wait ActionWaitClearRegion(\"gabriel\", 1, 0.0, \"Nowhere\");"),
              "Error: 'Nowhere' is not a valid position. Call DumpPositions() to see valid positions.\n" + failed);
    EXPECT_EQ(finished, 1);
    // The unknown position is reported without sending him anywhere.
    EXPECT_FALSE(mGabriel->mWalker->IsWalking());
}

// The four walk animations change together, or not at all.
TEST_F(SheepAPILocationActorsThreadTest, WalkAnimationsChangeTogether)
{
    // The names are listed as start, loop, left turn and right turn. Most cases first set all four
    // and then make a second call with start and loop swapped or one name wrong. With "Nope" as
    // the left turn, WALKSTART must still come first; WALKLOOP there would mean that half the
    // change went through. An empty turn name clears that turn, but an empty loop name makes the
    // call fail.
    struct Case { const char* statements; std::string printed; std::vector<std::string> anims; };
    const std::vector<Case> cases = {
        { "SetWalkAnim(\"Gabriel\", \"WalkStart\", \"WalkLoop\", \"TurnLeft\", \"TurnRight\");", "",
          { "WALKSTART", "WALKLOOP", "TURNLEFT", "TURNRIGHT" } },
        { "SetWalkAnim(\"Gabriel\", \"WalkStart\", \"WalkLoop\", \"TurnLeft\", \"TurnRight\"); "
          "SetWalkAnim(\"Gabriel\", \"WalkLoop\", \"WalkStart\", \"\", \"\");",
          "", { "WALKLOOP", "WALKSTART", "", "" } },
        { "SetWalkAnim(\"Gabriel\", \"WalkStart\", \"WalkLoop\", \"TurnLeft\", \"TurnRight\"); "
          "SetWalkAnim(\"Gabriel\", \"WalkLoop\", \"WalkStart\", \"Nope\", \"\");",
          failed, { "WALKSTART", "WALKLOOP", "TURNLEFT", "TURNRIGHT" } },
        { "SetWalkAnim(\"Gabriel\", \"WalkStart\", \"WalkLoop\", \"TurnLeft\", \"TurnRight\"); "
          "SetWalkAnim(\"Gabriel\", \"WalkLoop\", \"WalkStart\", \"\", \"Nope\");",
          failed, { "WALKSTART", "WALKLOOP", "TURNLEFT", "TURNRIGHT" } },
        { "SetWalkAnim(\"Gabriel\", \"WalkStart\", \"WalkLoop\", \"TurnLeft\", \"TurnRight\"); "
          "SetWalkAnim(\"Gabriel\", \"Nope\", \"WalkStart\", \"\", \"\");",
          failed, { "WALKSTART", "WALKLOOP", "TURNLEFT", "TURNRIGHT" } },
        { "SetWalkAnim(\"Gabriel\", \"WalkStart\", \"WalkLoop\", \"TurnLeft\", \"TurnRight\"); "
          "SetWalkAnim(\"Gabriel\", \"WalkStart\", \"\", \"\", \"\");",
          failed, { "WALKSTART", "WALKLOOP", "TURNLEFT", "TURNRIGHT" } },
        // Names stay inside the asset folders.
        { "SetWalkAnim(\"Gabriel\", \"WalkStart\", \"WalkLoop\", \"TurnLeft\", \"TurnRight\"); "
          "SetWalkAnim(\"Gabriel\", \"../OUTSIDE\", \"WalkLoop\", \"\", \"\");",
          failed, { "WALKSTART", "WALKLOOP", "TURNLEFT", "TURNRIGHT" } },
    };
    // An animation that is not set becomes an empty string, to match the empty names in the table.
    auto name = [](Animation* animation) { return animation != nullptr ? animation->GetNameNoExtension() : std::string(); };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        // No TearDown and SetUp are needed in this loop, because the helper loads the location
        // anew each time.
        EXPECT_EQ(RunInLocation(c.statements), c.printed);
        EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
        ASSERT_NE(mGabriel, nullptr);
        const Walker* walker = mGabriel->mWalker;
        EXPECT_EQ((std::vector<std::string>{ name(walker->GetWalkStartAnim()), name(walker->GetWalkLoopAnim()),
                                             name(walker->GetWalkStartTurnLeftAnim()),
                                             name(walker->GetWalkStartTurnRightAnim()) }),
                  c.anims);
    }
    EXPECT_EQ(RunInLocation("SetWalkAnim(\"Nobody\", \"WalkStart\", \"WalkLoop\", \"\", \"\");"),
              "Error: Who the hell is 'Nobody'?\n" + failed);
}

// Fixed lighting colours the model's materials; a name that matches nothing is no error.
TEST_F(SheepAPILocationActorsThreadTest, ModelLightingIsClampedAndSilent)
{
    // Colour parts are clamped to 0 to 255: 300 becomes 255, -5 becomes 0 and 128 stays, which
    // gives the ambient colour checked below. The second call matches no model and must print
    // nothing.
    EXPECT_EQ(RunInLocation("SetModelLighting(\"lamp\", 0.5, 300, -5, 128); SetModelLighting(\"Nothing\", 0.0, 1, 2, 3);"),
              "");
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
    RQProp* lamp = mScene->GetPropByModelName("LAMP");
    ASSERT_NE(lamp, nullptr);
    // With no materials the loop below would pass without checking anything.
    ASSERT_FALSE(lamp->GetMeshRenderer()->GetMaterials().empty());
    for(Material& material : lamp->GetMeshRenderer()->GetMaterials())
    {
        ASSERT_NE(material.GetColor("uAmbientColor"), nullptr);
        EXPECT_EQ(*material.GetColor("uAmbientColor"), Color32(255, 0, 128, 255));
        ASSERT_NE(material.GetColor("uLightColor"), nullptr);
        // The call also sets the light colour, to black.
        EXPECT_EQ(*material.GetColor("uLightColor"), Color32::Black);
    }
    // The bulb was left alone.
    for(Material& material : mBulb->GetMeshRenderer()->GetMaterials())
    {
        // The bulb may have no ambient colour at all, or any other than the one given to the lamp.
        const Color32* ambient = material.GetColor("uAmbientColor");
        EXPECT_TRUE(ambient == nullptr || *ambient != Color32(255, 0, 128, 255));
    }
}

// Props are found by model name, then by noun; their fidget stops and starts again.
TEST_F(SheepAPILocationActorsThreadTest, PropFidgetsStopAndStart)
{
    // Here playing means that the bulb's player currently holds the bulb's own fidget. In the last
    // case the stop works but "gabriel" names a character and not a prop, so the start fails and
    // the bulb stays still.
    struct Case { const char* statements; std::string printed; bool playing; };
    const std::vector<Case> cases = {
        // The scene starts it.
        { "", "", true },
        { "wait StopPropFidget(\"bulb\");", "", false },
        { "wait StopPropFidget(\"LightBulb\");", "", false },
        { "wait StopPropFidget(\"BULB\"); StartPropFidget(\"lightbulb\");", "", true },
        { "wait StopPropFidget(\"lightbulb\"); StartPropFidget(\"Bulb\");", "", true },
        { "wait StopPropFidget(\"Nothing\");", failed, true },
        { "wait StopPropFidget(\"bulb\"); StartPropFidget(\"gabriel\");", failed, false },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        EXPECT_EQ(RunInLocation(c.statements), c.printed);
        EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
        EXPECT_EQ(finished, 1);
        ASSERT_NE(mBulb, nullptr);
        // Stopping leaves the fidget assigned to the prop, ready for the next start. The check
        // also matters for the comparison below, where two null pointers would be equal and pass
        // for playing.
        ASSERT_NE(mBulb->GetFidget(), nullptr);
        EXPECT_EQ(mBulb->GetZelPlayer()->GetZel() == mBulb->GetFidget(), c.playing);
    }
}
