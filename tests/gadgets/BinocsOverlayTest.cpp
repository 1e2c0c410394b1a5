/*
 * Drives the binoculars overlay through the real asset, scene, action and script managers, on data
 * written to a temporary folder. WriteData comes first, since the overlay and the scene need its
 * pictures, table and scripts; then Make builds the overlay and EnterScene supplies the camera it
 * moves. Look raises the overlay in a given direction and runs one update, which picks the target.
 * Held arrow buttons are imitated through the static UIButton::sDownButton, and scripts report
 * that they ran by setting game variables.
 */
#include <cmath>
#include <string>

#include "BarnWriter.h"
#include "BinocsOverlay.h"
#include "Camera.h"
#include "GadgetTestSupport.h"
#include "GameCamera.h"
#include "Kelvane.h"
#include "RQ3UI.h"
#include "Scene.h"
#include "RectTransform.h"
#include "SceneTestAccess.h"
#include "SheepManager.h"
#include "Timeblock.h"
#include "UIButton.h"
#include "UIImage.h"

namespace
{
    // Radians per degree. The data table and the test cases are in degrees, the camera and the
    // overlay in radians.
    constexpr float kDegrees = 0.017453292f;

    class BinocsOverlayTest : public GadgetTest
    {
    protected:
        // The held button is static, so one left set would go on panning in the next test. Putting
        // the binoculars down can leave an animation action playing, which is skipped before the
        // base class tears down; the limit of ten keeps an action that can't be skipped from
        // hanging the run.
        void TearDown() override
        {
            UIButton::sDownButton = nullptr;
            {
                StdoutCapture quiet;
                for(int i = 0; i < 10 && gActionManager.IsActionPlaying(); ++i)
                {
                    gActionManager.RequestSkip();
                    gActionManager.PerformPendingActionSkip();
                }
            }
            GadgetTest::TearDown();
        }

        // Day 1, 10 AM at CD1: the rock (PL3) and the manor (LHM) and the chateau's sign (CSD).
        void WriteData(const std::string& sheep = "")
        {
            BinocsWriter writer;
            // A use case is found by location and time block joined together, here CD1 and 110A.
            // Each row gives the place, its floor model, the camera's position and angle in
            // degrees, and the scripts for entering and leaving.
            writer.UseCase("CD1110A", "CD1PUTDOWN",
                           { { "PL3", "PL3FLOOR", Vector3(100, 200, 300), Vector2(45, 10), "PL3ENTER", "PL3EXIT" },
                             { "LHM", "", Vector3(1, 2, 3), Vector2(115, 12), "", "LHMEXIT$" },
                             { "CSD", "", Vector3(4, 5, 6), Vector2(110, 5), "", "" } });
            // The quote and bracket in this name would end the string and the call if it were
            // pasted into a StartAnimation script. The section also keeps MA3 out of CD1110A, so
            // looking towards MA3 at 110A finds nothing.
            writer.UseCase("CD1202A", "BAD\")ANIM", { { "MA3", "", Vector3(), Vector2(180, 4), "", "" } });
            mFolder.Write("Assets/BINOCS.TXT", writer.Text());
            Picture("BINOCMASK.BMP", 640, 480, 0, 0, 0);
            Picture("BINOCBTNAREA.BMP", 90, 90);
            Picture("BINOCBTNEXITU.BMP", 60, 30);
            BarnWriter barn;
            // An empty argument selects scripts that do nothing but set one variable each, which
            // shows which of them ran. The zoom's own function is named after the location, "all",
            // the place and "ent$".
            barn.Add("BINOCS.SHP", sheep.empty() ? std::string("code { CD1allPL3ent$() { SetGameVariableInt(\"ZoomedIn\", 1); } "
                                                               "PL3ENTER$() { SetGameVariableInt(\"Entered\", 1); } "
                                                               "PL3EXIT$() { SetGameVariableInt(\"Exited\", 1); } }\n")
                                                 : sheep);
            mFolder.WriteBarn("Data/BINOCS.BRN", barn);
            InitAssets();
            gAssetManager.LoadBarn("BINOCS.BRN", 1);
            // Together with the location CD1 this selects the section CD1110A; a test that wants
            // another section changes the time block before showing the overlay.
            gGameProgress.SetTimeblock(Timeblock("110A"));
        }

        BinocsOverlay* Make()
        {
            StdoutCapture quiet;
            BinocsOverlay* overlay = new BinocsOverlay();
            // The scene is loaded after the overlay is made, so an overlay that went with a scene
            // load would be gone before the test used it.
            overlay->SetIsDestroyOnLoad(false);
            return overlay;
        }

        GameCamera* EnterScene(const std::string& location)
        {
            gLocationManager.SetLocation(location);
            Scene* scene = SceneTestAccess::LoadScene(location);
            // A fatal assertion can't be used in a function that returns a value, so a failed load
            // is reported here and passed on as null; callers stop on it with ASSERT_NE.
            EXPECT_NE(scene, nullptr);
            return scene != nullptr ? scene->GetCamera() : nullptr;
        }

        // Looks in a direction (degrees) and lets the view find its target.
        static void Look(BinocsOverlay* overlay, GameCamera* camera, float yaw, float pitch)
        {
            // Put down first: putting them down turns the camera back as it was.
            overlay->Hide();
            // The angle is set before Show because the overlay takes its starting view from the
            // camera, keeping the pitch within its bounds.
            camera->SetAngle(yaw * kDegrees, pitch * kDegrees);
            StdoutCapture quiet;
            overlay->Show();
            // A frame of zero seconds finds the target and sets the buttons without panning the
            // view.
            gSceneManager.Update(0.0f);
        }

        static std::string LastScript()
        {
            // The action may still be playing or may already have ended, so the current one is
            // tried first and then the last; with neither, the text is empty.
            const Action* action = gActionManager.GetCurrentAction() != nullptr ? gActionManager.GetCurrentAction() : gActionManager.GetLastAction();
            return action != nullptr ? action->scriptText : std::string();
        }
    };
}

TEST_F(BinocsOverlayTest, PlacesAreReadPerLocationAndTimeBlock)
{
    const std::string text = BinocsWriter()
                                 .UseCase("CD1110A", "PUTDOWN", { { "PL3", "FL", Vector3(1, 2, 3), Vector2(90, 45), "GO", "BACK" },
                                                                  { "LHMX", "", Vector3(), Vector2(), "IN$", "" } })
                                 .Line("[MA3202A]")
                                 .Line("LOC=CD1,, MA3")
                                 .Line("LOC=CD1,")
                                 .Line("ANIM=MA3PUT")
                                 // Too short to name a place: skipped, but counted.
                                 .Line("[MA3]")
                                 .Line("FLOOR=NOPE")
                                 .Line("[UNRELATED]")
                                 .Line("FLOOR=X")
                                 .Text();
    BinocsOverlay::CaseInsensitiveMap<BinocsOverlay::UseCase> useCases;
    BinocsOverlay::ParseUseCases(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()), useCases);
    // The lower-case key shows that lookups ignore case. The count is asserted before the []
    // below, because [] would quietly create a missing entry.
    ASSERT_EQ(useCases.count("cd1110a"), 1u);
    const BinocsOverlay::UseCase& cd1 = useCases["CD1110A"];
    EXPECT_EQ(cd1.animation, "PUTDOWN");
    ASSERT_EQ(cd1.zoomLocations.size(), 2u);
    const BinocsOverlay::ZoomLocation& pl3 = cd1.zoomLocations.at("pl3");
    EXPECT_EQ(pl3.sceneAsset, "PL3");
    EXPECT_EQ(pl3.floorModel, "FL");
    EXPECT_EQ(pl3.cameraPosition, Vector3(1, 2, 3));
    // The angle's x is yaw and y is pitch, turned from degrees to radians while parsing: 90
    // becomes about 1.5708.
    EXPECT_NEAR(pl3.cameraAngle.x, 90 * kDegrees, 1e-6f);
    EXPECT_NEAR(pl3.cameraAngle.y, 45 * kDegrees, 1e-6f);
    // A script name gets a closing "$" if it has none. "IN$" below is left as it is, and an empty
    // name stays empty, so "no script" doesn't turn into a function called "$".
    EXPECT_EQ(pl3.enterSheep, "GO$");
    EXPECT_EQ(pl3.exitSheep, "BACK$");
    // The key is the place's first three characters; the scene asset its whole name.
    const BinocsOverlay::ZoomLocation& lhm = cd1.zoomLocations.at("LHM");
    EXPECT_EQ(lhm.sceneAsset, "LHMX");
    EXPECT_EQ(lhm.enterSheep, "IN$");
    EXPECT_EQ(lhm.exitSheep, "");

    const BinocsOverlay::UseCase& ma3 = useCases["MA3202A"];
    EXPECT_EQ(ma3.animation, "MA3PUT");
    // None of the hand-written lines gives MA3202A a place, neither the LOC lines with empty parts
    // nor the section that is too short.
    EXPECT_TRUE(ma3.zoomLocations.empty());
    // Read as a use case of its own, not taken for a place belonging to MA3202A.
    EXPECT_EQ(useCases.count("UNRELATED"), 1u);
}

TEST_F(BinocsOverlayTest, RaisingAndPuttingDownTheBinoculars)
{
    WriteData();
    BinocsOverlay* overlay = Make();
    GameCamera* camera = EnterScene("CD1");
    ASSERT_NE(camera, nullptr);
    // A height that 10000 above it no float holds exactly.
    const Vector3 room(10.3f, 60.7f, 20.1f);
    // Near 10060.7 neighbouring floats are about 0.001 apart, so adding 10000 and taking it away
    // again gives about 60.7002. The comparison after putting down therefore needs the saved
    // position, not a subtraction.
    camera->GetTransform()->SetPosition(room);
    camera->SetAngle(0.3f, 0.05f);
    {
        StdoutCapture quiet;
        overlay->Show();
    }
    EXPECT_TRUE(overlay->IsActive());
    EXPECT_TRUE(gLayerManager.IsTopLayer("BinocsLayer"));
    // The camera is lifted 10000 units out of the room; the tolerance covers the rounding at that
    // height.
    EXPECT_NEAR(camera->GetTransform()->GetLocalPosition().y, 10060.7f, 0.01f);
    EXPECT_FALSE(camera->IsSceneActive());
    ASSERT_NE(overlay->GetCurrentUseCase(), nullptr);
    EXPECT_EQ(overlay->GetCurrentUseCase()->animation, "CD1PUTDOWN");

    // Panned a little before they are put down.
    UIButton::sDownButton = overlay->GetRightButton();
    // At one radian a second this turns the view from 0.3 to about 0.42, so that putting the angle
    // back has something to undo.
    gSceneManager.Update(0.12f);
    UIButton::sDownButton = overlay->GetDownButton();
    gSceneManager.Update(0.05f);
    UIButton::sDownButton = nullptr;
    EXPECT_GT(camera->GetAngle().x, 0.35f);

    overlay->GetExitButton()->Press();
    EXPECT_FALSE(overlay->IsActive());
    EXPECT_FALSE(gLayerManager.IsLayerInStack("BinocsLayer"));
    // The room's camera exactly as it was: where it stood, turned as it was.
    EXPECT_EQ(camera->GetTransform()->GetLocalPosition(), room);
    EXPECT_EQ(camera->GetAngle(), Vector2(0.3f, 0.05f));
    EXPECT_TRUE(camera->IsSceneActive());
    // Putting down starts an action whose script waits for the animation named by the use case.
    EXPECT_EQ(LastScript(), "wait StartAnimation(\"CD1PUTDOWN\")");
}

TEST_F(BinocsOverlayTest, AnUnknownPlaceOrTimeBlockClosesAtOnce)
{
    WriteData();
    BinocsOverlay* overlay = Make();
    // The table has no section for R25 at 110A, so Show reports an error, closes again and leaves
    // the camera with the scene.
    GameCamera* camera = EnterScene("R25");
    ASSERT_NE(camera, nullptr);
    StdoutCapture capture;
    overlay->Show();
    const std::string output = capture.Stop();
    EXPECT_NE(output.find("ERROR: Using binocs from an invalid location or timeblock"), std::string::npos);
    EXPECT_FALSE(overlay->IsActive());
    EXPECT_FALSE(gLayerManager.IsLayerInStack("BinocsLayer"));
    EXPECT_TRUE(camera->IsSceneActive());
}

// A put-down animation named in the data is only played when it is a plain name.
TEST_F(BinocsOverlayTest, AnAnimationNameIsNeverPastedIntoScript)
{
    WriteData();
    BinocsOverlay* overlay = Make();
    ASSERT_NE(EnterScene("CD1"), nullptr);
    // Changed after the scene is loaded but before Show, which looks up the use case and so finds
    // CD1202A with its odd animation name.
    gGameProgress.SetTimeblock(Timeblock("202A"));
    {
        StdoutCapture quiet;
        overlay->Show();
    }
    ASSERT_NE(overlay->GetCurrentUseCase(), nullptr);
    StdoutCapture capture;
    overlay->Hide();
    // Hiding still works; only the animation is dropped, with a message and without starting an
    // action.
    EXPECT_NE(capture.Stop().find("not a plain name"), std::string::npos);
    EXPECT_FALSE(gActionManager.IsActionPlaying());
    EXPECT_EQ(LastScript().find("ANIM"), std::string::npos);
}

// Which place the view points at, by yaw and pitch in degrees.
TEST_F(BinocsOverlayTest, TheTargetIsThePlaceInView)
{
    WriteData();
    BinocsOverlay* overlay = Make();
    GameCamera* camera = EnterScene("CD1");
    ASSERT_NE(camera, nullptr);
    struct Case
    {
        float yaw;
        float pitch;
        const char* target;
    };
    // The rows close in on PL3's window: the lower yaw edge lies between 72.9 and 73.01 degrees
    // and the upper pitch edge between 4.99 and 5.1. -285 and 435 are both 75 after a full turn is
    // added or taken away.
    const Case cases[] = {
        { 75, 3, "PL3" }, { 73.01f, 0.01f, "PL3" }, { 79.99f, 4.99f, "PL3" }, { 72.9f, 3, "" }, { 75, 5.1f, "" },
        // Yaw counts round the circle.
        { -285, 3, "PL3" }, { 435, 3, "PL3" },
        // The chateau and the manor share pitch 11: the later place in the table wins.
        { 110, 11, "CSD" }, { 110, 12, "LHM" }, { 110, 5, "CSD" },
        // The map of the use case lacks MA3.
        { 180, 4, "" },
        { 100, 3, "" },
    };
    for(const Case& c : cases)
    {
        Look(overlay, camera, c.yaw, c.pitch);
        EXPECT_EQ(overlay->GetZoomTarget(), c.target) << c.yaw << ", " << c.pitch;
        // The zoom button can be pressed exactly when there is a target.
        EXPECT_EQ(overlay->GetZoomInButton()->CanInteract(), c.target[0] != '\0') << c.yaw << ", " << c.pitch;
    }

    // Pitch stops at its bounds; a location outside the angle table never offers a zoom.
    Look(overlay, camera, 75, 40);
    // 40 degrees is about 0.698 radians and is cut to the upper bound, about 13.7 degrees.
    // Positive pitch looks down, so the view reaches further down than up, where it stops at about
    // 9.3 degrees.
    EXPECT_NEAR(overlay->GetUnzoomedAngle().y, 0.239742f, 1e-6f);
    Look(overlay, camera, 75, -40);
    EXPECT_NEAR(overlay->GetUnzoomedAngle().y, -0.16259f, 1e-6f);
    // NaN compares false with both bounds, so a simple pair of comparisons would let it through;
    // here the pitch ends on the lower bound.
    Look(overlay, camera, std::nanf(""), NAN);
    EXPECT_NEAR(overlay->GetUnzoomedAngle().y, -0.16259f, 1e-6f);
}

TEST_F(BinocsOverlayTest, TheArrowsPanOneRadianASecond)
{
    WriteData();
    BinocsOverlay* overlay = Make();
    GameCamera* camera = EnterScene("CD1");
    ASSERT_NE(camera, nullptr);
    Look(overlay, camera, 0, 0);
    UIButton::sDownButton = overlay->GetRightButton();
    gSceneManager.Update(0.5f);
    EXPECT_NEAR(camera->GetAngle().x, 0.5f, 1e-5f);
    UIButton::sDownButton = overlay->GetDownButton();
    gSceneManager.Update(0.1f);
    EXPECT_NEAR(camera->GetAngle().y, 0.1f, 1e-5f);
    UIButton::sDownButton = overlay->GetUpButton();
    gSceneManager.Update(0.3f);
    // 0.1 - 0.3 would be -0.2, so the upward pan stops at the bound.
    EXPECT_NEAR(camera->GetAngle().y, -0.16259f, 1e-5f);
    UIButton::sDownButton = overlay->GetLeftButton();
    gSceneManager.Update(2.0f);
    // 0.5 - 2.0: yaw has no bounds while unzoomed and isn't wrapped into one turn.
    EXPECT_NEAR(camera->GetAngle().x, -1.5f, 1e-5f);
}

// Zooming shows the place's scene from its camera with a narrow view and runs its scripts;
// panning stays near the place; zooming out puts everything back.
TEST_F(BinocsOverlayTest, ZoomingInAndOut)
{
    WriteData();
    BinocsOverlay* overlay = Make();
    GameCamera* camera = EnterScene("CD1");
    ASSERT_NE(camera, nullptr);
    Look(overlay, camera, 76, 2);
    // Zooming out has to return to this raised position and not to the room, because the
    // binoculars are still up.
    const Vector3 raised = camera->GetTransform()->GetLocalPosition();
    const float fov = camera->GetCamera()->GetCameraFovRadians();
    {
        StdoutCapture capture;
        overlay->OnZoomInButtonPressed();
        EXPECT_NE(capture.Stop().find("Zoom to PL3"), std::string::npos);
    }
    EXPECT_TRUE(overlay->IsZoomedIn());
    EXPECT_EQ(gSceneManager.GetScene()->GetOverrideSceneName(), "PL3");
    // Position and angle come from PL3's row in the table, not from the direction the player was
    // looking in.
    EXPECT_EQ(camera->GetTransform()->GetLocalPosition(), Vector3(100, 200, 300));
    EXPECT_NEAR(camera->GetAngle().x, 45 * kDegrees, 1e-5f);
    EXPECT_NEAR(camera->GetCamera()->GetCameraFovRadians(), 30 * kDegrees, 1e-4f);
    // The zoom's function, then the place's.
    EXPECT_EQ(gGameProgress.GetGameVariable("ZoomedIn"), 1);
    EXPECT_EQ(gGameProgress.GetGameVariable("Entered"), 1);

    // The buttons change in the overlay's update and not in the press itself, so a frame of zero
    // seconds comes before they are checked.
    gSceneManager.Update(0.0f);
    EXPECT_FALSE(overlay->GetZoomInButton()->IsEnabled());
    EXPECT_TRUE(overlay->GetZoomOutButton()->IsEnabled());
    EXPECT_FALSE(overlay->GetExitButton()->CanInteract());
    UIButton::sDownButton = overlay->GetRightButton();
    gSceneManager.Update(3.0f);
    UIButton::sDownButton = overlay->GetDownButton();
    gSceneManager.Update(3.0f);
    // Three seconds would turn the view by 3 radians, but zoomed in it stops 0.5 to the side of
    // and 0.2 below the place's own angle. The pitch here, about 0.375, is above the unzoomed
    // limit of 0.239742, so that limit doesn't apply while zoomed.
    EXPECT_NEAR(camera->GetAngle().x, 45 * kDegrees + 0.5f, 1e-5f);
    EXPECT_NEAR(camera->GetAngle().y, 10 * kDegrees + 0.2f, 1e-5f);
    UIButton::sDownButton = nullptr;

    overlay->GetZoomOutButton()->Press();
    EXPECT_FALSE(overlay->IsZoomedIn());
    EXPECT_EQ(gSceneManager.GetScene()->GetOverrideSceneName(), "");
    EXPECT_EQ(camera->GetTransform()->GetLocalPosition(), raised);
    // Back to the direction from before the zoom; the panning done while zoomed is forgotten.
    EXPECT_NEAR(camera->GetAngle().x, 76 * kDegrees, 1e-5f);
    EXPECT_NEAR(camera->GetCamera()->GetCameraFovRadians(), fov, 1e-4f);
    EXPECT_EQ(gGameProgress.GetGameVariable("Exited"), 1);
    gSceneManager.Update(0.0f);
    EXPECT_TRUE(overlay->GetExitButton()->CanInteract());

    // A target the use case lacks: nothing changes.
    StdoutCapture capture;
    Look(overlay, camera, 100, 3);
    // Called directly, because the button itself can't be pressed without a target; the handler
    // has to refuse by itself.
    overlay->OnZoomInButtonPressed();
    EXPECT_NE(capture.Stop().find("ERROR: no info on how to zoom to"), std::string::npos);
    EXPECT_FALSE(overlay->IsZoomedIn());
}

// A zoom pressed while the last zoom's script runs first lets the world run that script to
// its end in 10-second steps, but never for ever.
TEST_F(BinocsOverlayTest, TheWaitForTheLastZoomsScriptIsBounded)
{
    // PL3's script waits 25 seconds and then counts up Done, LHM's waits far longer than the
    // bounded wait will allow.
    WriteData("code { CD1allPL3ent$() { wait SetTimerSeconds(25.0); SetGameVariableInt(\"Done\", GetGameVariableInt(\"Done\") + 1); } "
              "CD1allLHMent$() { wait SetTimerSeconds(100000.0); } }\n");
    Kelvane engine;
    BinocsOverlay* overlay = Make();
    GameCamera* camera = EnterScene("CD1");
    ASSERT_NE(camera, nullptr);
    Look(overlay, camera, 76, 2);
    {
        StdoutCapture quiet;
        overlay->OnZoomInButtonPressed();
        // No time passes between zooming in and out, so the script is still in its timer and Done
        // is still 0.
        overlay->OnZoomOutButtonPressed();
    }
    EXPECT_EQ(gGameProgress.GetGameVariable("Done"), 0);
    // Kept because the next zoom starts a new thread and the overlay then gives that one's id.
    const uint64_t first = overlay->GetSheepThreadId();
    EXPECT_TRUE(gSheepManager.vm.IsThreadRunning(first));
    {
        StdoutCapture quiet;
        overlay->OnZoomInButtonPressed();
        overlay->OnZoomOutButtonPressed();
    }
    // The first ran to its end before the second started.
    EXPECT_EQ(gGameProgress.GetGameVariable("Done"), 1);
    EXPECT_FALSE(gSheepManager.vm.IsThreadRunning(first));

    Look(overlay, camera, 115, 12);
    {
        StdoutCapture quiet;
        overlay->OnZoomInButtonPressed();
        overlay->OnZoomOutButtonPressed();
    }
    const uint64_t endless = overlay->GetSheepThreadId();
    ASSERT_TRUE(gSheepManager.vm.IsThreadRunning(endless));
    StdoutCapture capture;
    // 100000 seconds would take 10000 steps. The wait gives up with a message and the zoom goes
    // ahead while the old script still runs.
    overlay->OnZoomInButtonPressed();
    const std::string output = capture.Stop();
    EXPECT_NE(output.find("still running"), std::string::npos);
    EXPECT_NE(output.find("Zoom to LHM"), std::string::npos);
    EXPECT_TRUE(overlay->IsZoomedIn());
    overlay->Hide();
}

// Put down while zoomed, the view closes and the camera comes back down; the zoom itself
// stays until the scene goes. Before a load every screen is hidden: then no put-down
// animation starts in the game being left.
TEST_F(BinocsOverlayTest, HidingWhileZoomedPutsTheCameraBack)
{
    WriteData();
    BinocsOverlay* overlay = Make();
    GameCamera* camera = EnterScene("CD1");
    ASSERT_NE(camera, nullptr);
    const Vector3 room = camera->GetTransform()->GetLocalPosition();
    Look(overlay, camera, 76, 2);
    {
        StdoutCapture quiet;
        overlay->OnZoomInButtonPressed();
    }
    overlay->Hide();
    EXPECT_FALSE(overlay->IsActive());
    EXPECT_FALSE(gLayerManager.IsLayerInStack("BinocsLayer"));
    // Not the zoomed view's place lowered under the floor: the room's view.
    EXPECT_EQ(camera->GetTransform()->GetLocalPosition(), room);
    // The angle the camera had when the binoculars were raised, not PL3's 45 and 10 degrees.
    EXPECT_EQ(camera->GetAngle(), Vector2(76 * kDegrees, 2 * kDegrees));
    EXPECT_TRUE(camera->IsSceneActive());
    EXPECT_EQ(gSceneManager.GetScene()->GetOverrideSceneName(), "PL3");
    EXPECT_EQ(LastScript(), "wait StartAnimation(\"CD1PUTDOWN\")");
    {
        StdoutCapture quiet;
        // Ends the put-down animation, so that the last check of this test can only see an action
        // started by HideAllScreens.
        for(int i = 0; i < 10 && gActionManager.IsActionPlaying(); ++i)
        {
            gActionManager.RequestSkip();
            gActionManager.PerformPendingActionSkip();
        }
    }

    // Raised through the facade and hidden with every screen, as a load does.
    gRQ3UI.ShowBinocsOverlay();
    // The facade holds an overlay of its own, separate from the one made above.
    BinocsOverlay* facadeOverlay = gRQ3UI.GetBinocsOverlay();
    ASSERT_NE(facadeOverlay, nullptr);
    EXPECT_TRUE(gLayerManager.IsTopLayer("BinocsLayer"));
    const Vector3 raised = camera->GetTransform()->GetLocalPosition();
    // The id is compared after hiding; if it is unchanged, no action was started in between, not
    // even one that has already ended.
    const int actions = gActionManager.GetActionId();
    gRQ3UI.HideAllScreens();
    EXPECT_FALSE(facadeOverlay->IsActive());
    EXPECT_FALSE(gLayerManager.IsLayerInStack("BinocsLayer"));
    EXPECT_EQ(camera->GetTransform()->GetLocalPosition(), raised - Vector3(0, 10000, 0));
    EXPECT_EQ(gActionManager.GetActionId(), actions);
    EXPECT_FALSE(gActionManager.IsActionPlaying());
}

TEST_F(BinocsOverlayTest, TheMaskFitsTheWindowAndTheButtonsFollowIt)
{
    WriteData();
    BinocsOverlay* overlay = Make();
    struct Case
    {
        Window::Resolution resolution;
        Vector2 mask;
    };
    // The mask keeps its 640 by 480 shape and fills the height: at 720 high it is 720 * 640 / 480
    // = 960 wide.
    const Case cases[] = { { { 640, 480 }, Vector2(640, 480) }, { { 1280, 720 }, Vector2(960, 720) } };
    for(const Case& c : cases)
    {
        Window::currentResolution = c.resolution;
        overlay->RefreshUIScaling();
        EXPECT_EQ(overlay->GetMaskImage()->GetRectTransform()->GetSizeDelta(), c.mask);
        const float w = c.mask.x;
        const float h = c.mask.y;
        // The borders checked here sit half the mask's size from the centre, so they have to move
        // whenever the mask is resized.
        EXPECT_EQ(overlay->GetBorder(0)->GetRectTransform()->GetAnchoredPosition(), Vector2(0, h / 2));
        EXPECT_EQ(overlay->GetBorder(3)->GetRectTransform()->GetAnchoredPosition(), Vector2(w / 2, 0));
        // The gap beside the mask grows with its width: 30 at 640, and 320 * 0.15 + 30 = 78 at
        // 960. The cap of 100 would take a mask about 1107 wide, so neither row reaches it.
        const float xo = (w - 640) * 0.15f + 30;
        const float inset = xo >= 100 ? 100 : std::round(xo);
        const float y = (h - 480) * 0.18f + 63 + overlay->GetExitButton()->GetRectTransform()->GetSizeDelta().y - h;
        // Works out to 320 + 45 + 30 = 395 for the small window and 480 + 45 + 78 = 603 for the
        // large one.
        EXPECT_FLOAT_EQ(overlay->GetZoomInButton()->GetRectTransform()->GetAnchoredPosition().x, w / 2 + 45 + inset);
        EXPECT_FLOAT_EQ(overlay->GetZoomInButton()->GetRectTransform()->GetAnchoredPosition().y, y);
    }
}
