/*
 * Runs scripts that set, cut, glide and inspect with the game camera, and compares the camera's
 * state with what the scripts print and record. The first fixture covers lens values and the
 * cinematics switches on a loaded scene. The second uses a location with named cameras and models,
 * and parks the camera at a spot that matches none of them, so that a move can be told from no
 * move. Glides and inspections need frames to finish, so those tests step the scene until the
 * waiting script is done. The cinematics switch belongs to the GameCamera class and not to one
 * camera, so both fixtures turn it back on in TearDown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Camera.h"
#include "GameCamera.h"
#include "MeshRenderer.h"
#include "PersistState.h"
#include "RQObject.h"
#include "SheepAPIFixtureScene.h"
#include "Transform.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneTestAccess.h"
#include "SheepAPITestSupport.h"
#include "ThreadUtil.h"

// Scripts setting the game camera of a scene loaded as the game loads it.
namespace
{
    class SheepAPICameraThreadTest : public SheepAPISceneTest
    {
    protected:
        void SetUp() override
        {
            SheepAPISceneTest::SetUp();
            ASSERT_NE(mScene->GetCamera(), nullptr);
            // The scene hands out a GameCamera, which carries the position and the cinematic
            // modes. The field of view and the clip planes are on the Camera inside it.
            mCamera = mScene->GetCamera()->GetCamera();
            ASSERT_NE(mCamera, nullptr);
        }

        void TearDown() override
        {
            // The switch is static and outlives the scene, so a script that disables cinematics
            // would otherwise affect later tests.
            GameCamera::SetCinematicsEnabled(true);
            SheepAPISceneTest::TearDown();
        }

        Camera* mCamera = nullptr;
    };
}

TEST_F(SheepAPICameraThreadTest, FieldOfViewAndClipPlanes)
{
    const std::string clamping = "Warning: camera FOV must be between 1 and 180. Clamping to fit...\n";
    struct Case { const char* statements; std::string printed; float fovDegrees; float nearClip; float farClip; };
    // 8 and 24000 are the clip planes of the freshly loaded scene, expected wherever a case leaves
    // them alone. The field of view is clamped, so 0.5 becomes 1 and 250 becomes 180, while 1 and
    // 180 themselves pass without a warning. The clip planes are not clamped: -5 and 3 are kept as
    // given.
    const std::vector<Case> cases = {
        { "SetCameraFOV(45.0);", "", 45.0f, 8.0f, 24000.0f },
        { "SetCameraFOV(0.5);", clamping, 1.0f, 8.0f, 24000.0f },
        { "SetCameraFOV(250.0);", clamping, 180.0f, 8.0f, 24000.0f },
        { "SetCameraFOV(1.0); SetCameraFOV(180.0);", "", 180.0f, 8.0f, 24000.0f },
        { "SetCameraClipFront(-5.0); SetCameraClipBack(3.0);", "", 60.0f, -5.0f, 3.0f },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        // Gives every case the same starting angle. The last case never sets one and so expects
        // 60.
        mCamera->SetCameraFovDegrees(60.0f);
        EXPECT_EQ(RunStatements(std::string(c.statements) +
                                " ApiTestRecordFloat(GetCameraFOV()); ApiTestRecordFloat(GetCameraClipFront());"
                                " ApiTestRecordFloat(GetCameraClipBack());"),
                  c.printed);
        // The factor is 180 divided by pi. An angle of 45 degrees is held as about 0.7854 radians,
        // and the product is 45 again.
        EXPECT_NEAR(mCamera->GetCameraFovRadians() * 57.295776f, c.fovDegrees, 0.001f);
        EXPECT_EQ(mCamera->GetNearClipPlaneDistance(), c.nearClip);
        EXPECT_EQ(mCamera->GetFarClipPlaneDistance(), c.farClip);
        // Fatal, because the lines below index the three entries.
        ASSERT_EQ(gApiTestLog.size(), 3u);
        // Skips the six characters of "float:", so "float:45.000000" is read as 45.
        EXPECT_NEAR(std::stof(gApiTestLog[0].substr(6)), c.fovDegrees, 0.001f);
        EXPECT_EQ(std::stof(gApiTestLog[1].substr(6)), c.nearClip);
        EXPECT_EQ(std::stof(gApiTestLog[2].substr(6)), c.farClip);
        // Loading the scene again restores the clip planes for the next case. SetUp also fetches
        // mCamera anew, since the old pointer belongs to the scene just torn down, and it leaves a
        // live fixture for the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(SheepAPICameraThreadTest, CinematicsAndForcedCuts)
{
    struct Case { const char* statements; bool cinematics; bool forced; };
    // The two settings are independent: forcing cuts leaves the cinematics switch on, and
    // disabling cinematics does not force cuts. A count of 0 ends forced mode just as
    // ClearForcedCameraCuts does.
    const std::vector<Case> cases = {
        { "DisableCinematics();", false, false },
        { "DisableCinematics(); EnableCinematics();", true, false },
        { "SetForcedCameraCuts(2);", true, true },
        { "SetForcedCameraCuts(2); ClearForcedCameraCuts();", true, false },
        { "SetForcedCameraCuts(1); SetForcedCameraCuts(0);", true, false },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        EXPECT_EQ(RunStatements(c.statements), "");
        EXPECT_EQ(GameCamera::AreCinematicsEnabled(), c.cinematics);
        EXPECT_EQ(mScene->GetCamera()->IsForcedCinematicMode(), c.forced);
        // Starts each case with cinematics on and a newly loaded camera, so no mode carries over.
        TearDown();
        SetUp();
    }
}

// Without a scene the getters read 0 and the FOV request still warns when out of range.
TEST_F(SheepAPICameraThreadTest, WithoutASceneTheCameraReadsZero)
{
    ShutDownScene();
    EXPECT_EQ(RunStatements("SetCameraFOV(500.0); SetCameraClipFront(2.0); SetForcedCameraCuts(1);"
                            " ApiTestRecordFloat(GetCameraFOV()); ApiTestRecordFloat(GetCameraClipFront());"
                            " ApiTestRecordFloat(GetCameraClipBack());"),
              "Warning: camera FOV must be between 1 and 180. Clamping to fit...\n");
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "float:0.000000", "float:0.000000", "float:0.000000" }));
}

// Scripts moving the game camera among the named cameras and bounds of the fixture location.
namespace
{
    const std::string kNoCamera = "Error: 'nowhere' is not a valid room camera.\n";
    // The fixture's room cameras.
    const Vector3 kMain(0.0f, 50.0f, -200.0f);
    const Vector3 kSide(100.0f, 50.0f, 0.0f);
    // Differs from both room cameras on every axis, so a camera still standing here has clearly
    // not been cut or moved.
    const Vector3 kElsewhere(7.0f, 60.0f, 7.0f);

    class SheepAPICameraFixtureThreadTest : public SheepAPIFixtureSceneTest
    {
    protected:
        void SetUp() override
        {
            SheepAPIFixtureSceneTest::SetUp();
            mGameCamera = mScene->GetCamera();
            ASSERT_NE(mGameCamera, nullptr);
            // Comes last because Put works through mGameCamera.
            Put(kElsewhere);
        }

        void TearDown() override
        {
            GameCamera::SetCinematicsEnabled(true);
            SheepAPIFixtureSceneTest::TearDown();
        }

        void Put(const Vector3& position)
        {
            // Position and angle are both reset, so a view left by an earlier cut does not carry
            // over.
            mGameCamera->GetTransform()->SetPosition(position);
            mGameCamera->SetAngle(0.0f, 0.0f);
        }

        Vector3 Position() const { return mGameCamera->GetTransform()->GetWorldPosition(); }

        // What a save of the camera records as its bounds switch ("true" or "false").
        std::string SavedBoundsEnabled() const
        {
            const std::string file = game.Path("camera.txt");
            {
                // The inner scope destroys the PersistState before the file is opened for reading,
                // so that the save is complete by then.
                PersistState state(file.c_str(), PersistFormat::Text, PersistMode::Save);
                mGameCamera->OnPersist(state);
            }
            std::ifstream in(file);
            std::stringstream text;
            text << in.rdbuf();
            std::smatch match;
            const std::string saved = text.str();
            // Takes the word after the equals sign, so "mBoundsEnabled = true" gives "true". If
            // the entry is missing the result is "?", which matches neither expected value and
            // makes the check fail.
            return std::regex_search(saved, match, std::regex("mBoundsEnabled\\s*=\\s*(\\w+)")) ? match[1].str() : "?";
        }

        GameCamera* mGameCamera = nullptr;
    };

    // The tolerance applies to each axis by itself and not to the distance between the points.
    void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 0.01f)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }
}

TEST_F(SheepAPICameraFixtureThreadTest, CutsHappenWhileCinematicsAreOnOrCutsAreForced)
{
    struct Case { bool cinematics; const char* statements; std::string printed; Vector3 at; };
    // Camera names are matched without regard to case, as "SIDE" and "side" both reach the same
    // camera. ForceCutToCameraAngle ignores the cinematics switch, so it still reports an unknown
    // camera when cinematics are off.
    const std::vector<Case> cases = {
        { true, "CutToCameraAngle(\"SIDE\");", "", kSide },
        { true, "CutToCameraAngle(\"nowhere\");", kNoCamera, kElsewhere },
        { true, "ForceCutToCameraAngle(\"main\");", "", kMain },
        // With cinematics off a cut does nothing, not even for a camera the scene lacks.
        { false, "CutToCameraAngle(\"side\");", "", kElsewhere },
        { false, "CutToCameraAngle(\"nowhere\");", "", kElsewhere },
        { false, "SetForcedCameraCuts(2); CutToCameraAngle(\"side\");", "", kSide },
        { false, "SetForcedCameraCuts(2); ClearForcedCameraCuts(); CutToCameraAngle(\"side\");", "", kElsewhere },
        { false, "ForceCutToCameraAngle(\"side\");", "", kSide },
        { false, "ForceCutToCameraAngle(\"nowhere\");", kNoCamera, kElsewhere },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        // All cases share one scene, so the switch, the forced mode and the position are set again
        // each time. Otherwise the forced mode left by one case would let the next one cut.
        GameCamera::SetCinematicsEnabled(c.cinematics);
        mGameCamera->SetForcedCinematicMode(false);
        Put(kElsewhere);
        EXPECT_EQ(RunStatements(c.statements), c.printed);
        ExpectNear(Position(), c.at);
    }
    // The side camera looks along yaw 90 degrees.
    GameCamera::SetCinematicsEnabled(true);
    EXPECT_EQ(RunStatements("CutToCameraAngle(\"side\");"), "");
    // The x component of the angle is the yaw in radians, here about 1.5708.
    EXPECT_NEAR(mGameCamera->GetAngle().x, 90.0f * 3.14159265f / 180.0f, 1e-4f);

    // A cut takes the camera's field of view too: "main" has 50 degrees.
    ASSERT_NE(mGameCamera->GetCamera(), nullptr);
    // Starting from 70 makes sure that the 50 degrees found afterwards came from the cut.
    mGameCamera->GetCamera()->SetCameraFovDegrees(70.0f);
    EXPECT_EQ(RunStatements("CutToCameraAngle(\"main\");"), "");
    EXPECT_NEAR(mGameCamera->GetCamera()->GetCameraFovRadians(), 50.0f * 3.14159265f / 180.0f, 1e-4f);
}

TEST_F(SheepAPICameraFixtureThreadTest, AWaitedGlideEndsWhenTheCameraArrives)
{
    EXPECT_EQ(RunStatements("wait GlideToCameraAngle(\"Side\"); ApiTestRecordInt(1);"), "");
    // Run has returned with the script still held by its wait, and only the frames below can
    // release it.
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(mGameCamera->IsGliding());
    EXPECT_TRUE(FramesUntil([this] { return finished != 0; }, Frame));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(mGameCamera->IsGliding());
    // The wider tolerance allows the glide to end close to the target and not exactly on it.
    ExpectNear(Position(), kSide, 0.5f);
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:1" }));

    // Unknown camera: the error, and the script goes straight on.
    Put(kElsewhere);
    EXPECT_EQ(RunStatements("wait GlideToCameraAngle(\"nowhere\"); ApiTestRecordInt(2);"), kNoCamera);
    // The counter still holds the first script, so 2 means that this one finished without a single
    // frame.
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(mGameCamera->IsGliding());
    ExpectNear(Position(), kElsewhere);
}

TEST_F(SheepAPICameraFixtureThreadTest, BoundsModelsAreBlockedAndUnblockedOneEntryAtATime)
{
    RQObject* lamp = mScene->GetSceneObjectByModelName("LAMP");
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(lamp->GetMeshRenderer(), nullptr);
    Model* lampModel = lamp->GetMeshRenderer()->GetModel();
    ASSERT_NE(lampModel, nullptr);
    // Counts entries and not just presence, because the list may hold the same model several
    // times.
    auto lampEntries = [this, lampModel] {
        return std::count(mGameCamera->GetBounds().begin(), mGameCamera->GetBounds().end(), lampModel);
    };
    // The scene's own bounds model is the lamp.
    const long initial = lampEntries();
    const size_t initialSize = mGameCamera->GetBounds().size();

    struct Case { const char* statements; long lampEntries; };
    // The cases build on each other without a reset. With one lamp entry at the start the counts
    // run 2, 3, 2, 2, 0, 0. The last case unblocks a model that is no longer listed, which changes
    // nothing.
    const std::vector<Case> cases = {
        { "CameraBoundaryBlockModel(\"lamp\");", initial + 1 },
        { "CameraBoundaryBlockModel(\"LAMP\");", initial + 2 },
        { "CameraBoundaryUnblockModel(\"Lamp\");", initial + 1 },
        // No object, or an object without a mesh: silently nothing.
        { "CameraBoundaryBlockModel(\"nothing\"); CameraBoundaryBlockModel(\"table\");"
          " CameraBoundaryUnblockModel(\"nothing\"); CameraBoundaryUnblockModel(\"table\");", initial + 1 },
        { "CameraBoundaryUnblockModel(\"lamp\"); CameraBoundaryUnblockModel(\"lamp\");", initial - 1 },
        { "CameraBoundaryUnblockModel(\"lamp\");", 0 },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        EXPECT_EQ(RunStatements(c.statements), "");
        // The limit at 0 is for a scene that starts with no lamp entry, where initial - 1 would be
        // -1.
        EXPECT_EQ(lampEntries(), std::max(c.lampEntries, 0L));
    }
    // Only lamp entries may have gone, so the rest of the list must still have its original
    // length.
    EXPECT_EQ(mGameCamera->GetBounds().size(), initialSize - static_cast<size_t>(initial));

    // The switch leaves the list as it is.
    EXPECT_EQ(SavedBoundsEnabled(), "true");
    // The lamp has no entries left at this point, so this block brings the count to exactly 1, and
    // it has to stay there while the switch goes off and on.
    EXPECT_EQ(RunStatements("CameraBoundaryBlockModel(\"lamp\"); DisableCameraBoundaries();"), "");
    EXPECT_EQ(SavedBoundsEnabled(), "false");
    EXPECT_EQ(lampEntries(), 1);
    EXPECT_EQ(RunStatements("EnableCameraBoundaries();"), "");
    EXPECT_EQ(SavedBoundsEnabled(), "true");
    EXPECT_EQ(lampEntries(), 1);
}

TEST_F(SheepAPICameraFixtureThreadTest, SetCameraAngleTypeOnlyPrintsItsArguments)
{
    const std::string printed = RunStatements("SetCameraAngleType(\"A\", \"B\");");
    EXPECT_EQ(printed, "SetCameraAngleType(A, B)\n");
    ExpectNear(Position(), kElsewhere);
}

// Without a scene the functions that need one leave everything alone; a waited glide ends
// at once.
TEST_F(SheepAPICameraFixtureThreadTest, WithoutASceneNothingMovesAndWaitsEndAtOnce)
{
    // From here on the test looks only at what the script printed and recorded, and not at
    // mGameCamera, which came from the scene.
    ShutDownScene();
    EXPECT_EQ(RunStatements("wait GlideToCameraAngle(\"side\"); CutToCameraAngle(\"side\"); ForceCutToCameraAngle(\"side\");"
                            " CameraBoundaryBlockModel(\"lamp\"); CameraBoundaryUnblockModel(\"lamp\");"
                            " EnableCameraBoundaries(); DisableCameraBoundaries(); ClearForcedCameraCuts();"
                            " SetCameraAngleType(\"C\", \"D\"); wait DefaultInspect(\"table\"); wait InspectObject();"
                            " wait Uninspect(); wait InspectModelUsingAngle(\"table\", \"side\"); ApiTestRecordInt(3);"),
              "SetCameraAngleType(C, D)\n");
    // No frames are stepped, so reaching 1 shows that none of the waits in the script held it.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:3" }));
}

TEST_F(SheepAPICameraFixtureThreadTest, AWaitedInspectionGlidesToItsViewAndBack)
{
    // Nothing inspected: the wait ends at once and nothing moves.
    EXPECT_EQ(RunStatements("wait Uninspect(); wait InspectObject(); wait DefaultInspect(\"nothing\");"
                            " wait InspectModelUsingAngle(\"nothing\", \"nowhere\"); ApiTestRecordInt(0);"),
              "");
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(mGameCamera->IsGliding());
    ExpectNear(Position(), kElsewhere);

    struct Case { const char* statements; std::string noun; Vector3 view; };
    const std::vector<Case> cases = {
        // The scene data's inspect camera of the noun.
        { "wait DefaultInspect(\"table\");", "table", Vector3(40.0f, 60.0f, 40.0f) },
        // Declared not waitable, yet waited for.
        { "wait InspectModelUsingAngle(\"table\", \"SIDE\");", "table", kSide },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        finished = 0;
        gApiTestLog.clear();
        // Sets the place the inspection starts from, which is also where Uninspect has to bring
        // the camera back to.
        Put(kElsewhere);
        EXPECT_EQ(RunStatements(std::string(c.statements) + " ApiTestRecordInt(1);"), "");
        EXPECT_EQ(finished, 0);
        // The noun is set as soon as the inspection begins, while the camera is still on its way.
        EXPECT_EQ(mGameCamera->GetInspectNoun(), c.noun);
        EXPECT_TRUE(FramesUntil([this] { return finished != 0; }, Frame));
        ExpectNear(Position(), c.view, 0.5f);
        EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:1" }));

        // Back where the inspection began.
        finished = 0;
        EXPECT_EQ(RunStatements("wait Uninspect(); ApiTestRecordInt(2);"), "");
        EXPECT_EQ(finished, 0);
        EXPECT_TRUE(FramesUntil([this] { return finished != 0; }, Frame));
        ExpectNear(Position(), kElsewhere, 0.5f);
        // Ending the inspection also clears the noun, so the next case starts with nothing
        // inspected.
        EXPECT_TRUE(mGameCamera->GetInspectNoun().empty());
    }

    // A camera the scene lacks: a view worked out from the object itself.
    finished = 0;
    Put(kElsewhere);
    // Unlike a cut or a glide, an inspection with an unknown camera prints no error, since it can
    // fall back on the object.
    EXPECT_EQ(RunStatements("wait InspectModelUsingAngle(\"lamp\", \"nowhere\");"), "");
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(mGameCamera->GetInspectNoun(), "lamp");
    EXPECT_TRUE(FramesUntil([this] { return finished != 0; }, Frame));
    // The computed view has no fixed expected position here, so the test only asks that the camera
    // moved more than one unit.
    EXPECT_GT((Position() - kElsewhere).GetLength(), 1.0f);
}
