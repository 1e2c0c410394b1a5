#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "ActionManager.h"
#include "Actor.h"
#include "Corvel.h"
#include "Layer.h"
#include "PauseScreen.h"
#include "ProgressBar.h"
#include "QuitPopup.h"
#include "RQ3UI.h"
#include "SceneManager.h"
#include "SceneTransitioner.h"
#include "ScreenTestSupport.h"
#include "TextInput.h"
#include "VideoPlayer.h"

namespace
{
bool IsLiveActor(const Actor* actor)
{
    const std::vector<Actor*> actors = gSceneManager.GetActors();
    return std::find(actors.begin(), actors.end(), actor) != actors.end();
}

std::vector<std::string> LayerNames()
{
    std::vector<std::string> names;
    for(const Layer* layer : gLayerManager.GetLayers())
    {
        names.push_back(layer->GetName());
    }
    return names;
}

class RQ3UITest : public ScreenTest
{
};
}

// The video player is the scene manager's actor: once it is deleted (at shutdown, or by
// whoever deletes actors), the next use makes a new, live one instead of the old pointer.
TEST_F(RQ3UITest, VideoPlayerIsForgottenWhenItsActorIsDeleted)
{
    VideoPlayer* player = gRQ3UI.GetVideoPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(gRQ3UI.GetVideoPlayer(), player);
    EXPECT_TRUE(IsLiveActor(player));

    gSceneManager.Shutdown();
    VideoPlayer* afterShutdown = gRQ3UI.GetVideoPlayer();
    ASSERT_NE(afterShutdown, nullptr);
    EXPECT_TRUE(IsLiveActor(afterShutdown));

    delete afterShutdown;
    VideoPlayer* afterDelete = gRQ3UI.GetVideoPlayer();
    ASSERT_NE(afterDelete, nullptr);
    EXPECT_TRUE(IsLiveActor(afterDelete));

    // Another actor going away leaves the player alone.
    Actor* other = new Actor("Other");
    gRQ3UI.NotifyActorDestruct(other);
    delete other;
    EXPECT_EQ(gRQ3UI.GetVideoPlayer(), afterDelete);
}

// Each screen is made once, kept across scene loads, and shown again on the next call.
TEST_F(RQ3UITest, ShowingTwiceMakesOneScreenKeptAcrossSceneLoads)
{
    gRQ3UI.ShowPauseScreen();
    PauseScreen* pause = gRQ3UI.GetPauseScreen();
    ASSERT_NE(pause, nullptr);
    pause->Hide();
    gRQ3UI.ShowPauseScreen();
    EXPECT_EQ(gRQ3UI.GetPauseScreen(), pause);
    EXPECT_FALSE(pause->IsDestroyOnLoad());
    pause->Hide();

    ProgressBar* bar = gRQ3UI.ShowSaveProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(gRQ3UI.ShowLoadProgressBar(), bar);
    EXPECT_EQ(gRQ3UI.ShowGenericProgressBar(), bar);
    EXPECT_FALSE(bar->IsDestroyOnLoad());
    // Shown three times, pushed once: one hide clears it.
    gRQ3UI.HideProgressBar();
    EXPECT_FALSE(gLayerManager.IsLayerInStack("ProgressBar"));

    gRQ3UI.ShowSceneTransitioner();
    SceneTransitioner* fade = gRQ3UI.GetSceneTransitioner();
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(gRQ3UI.IsSceneTransitionerShowing());
    gRQ3UI.HideSceneTransitioner();
    EXPECT_FALSE(gRQ3UI.IsSceneTransitionerShowing());
    gRQ3UI.ShowSceneTransitioner();
    EXPECT_EQ(gRQ3UI.GetSceneTransitioner(), fade);
    EXPECT_FALSE(fade->IsDestroyOnLoad());

    Corvel* corvel = gRQ3UI.GetCorvel();
    ASSERT_NE(corvel, nullptr);
    EXPECT_FALSE(corvel->IsActive());
    EXPECT_EQ(gRQ3UI.GetCorvel(), corvel);

    // Deleted with every actor: forgotten, so the next use builds anew.
    gSceneManager.Shutdown();
    EXPECT_EQ(gRQ3UI.GetPauseScreen(), nullptr);
    EXPECT_EQ(gRQ3UI.GetProgressBar(), nullptr);
    EXPECT_EQ(gRQ3UI.GetSceneTransitioner(), nullptr);
    EXPECT_FALSE(gRQ3UI.IsSceneTransitionerShowing());
}

// Operations on screens never made do nothing, make nothing and answer false.
TEST_F(RQ3UITest, OperationsOnScreensNotMadeDoNothing)
{
    gRQ3UI.HideTitleScreen();
    gRQ3UI.SetProgressBarProgress(0.5f);
    gRQ3UI.HideProgressBar();
    gRQ3UI.HideSceneTransitioner();
    gRQ3UI.HideGPSOverlay();
    gRQ3UI.FinishCaption(1.0f);
    EXPECT_FALSE(gRQ3UI.IsSceneTransitionerShowing());
    EXPECT_FALSE(gRQ3UI.FollowingOnDrivingScreen());
    EXPECT_FALSE(gRQ3UI.IsOnDrivingScreen());
    EXPECT_FALSE(gRQ3UI.IsOnExitableScreen());
    gRQ3UI.ExitCurrentScreen();
    EXPECT_TRUE(gSceneManager.GetActors().empty());
    EXPECT_EQ(gLayerManager.GetLayers().size(), 1u);
}

TEST_F(RQ3UITest, FollowCodesMapToFollowModes)
{
    const std::vector<std::pair<int, int>> cases = { { 1, 1 }, { 2, 2 }, { 4, 3 }, { 5, 4 }, { 6, 5 },
                                                      { 0, 0 }, { 3, 0 }, { 7, 0 }, { -1, 0 } };
    for(const auto& [code, mode] : cases)
    {
        EXPECT_EQ(RQ3UI::FollowModeFromCode(code), mode) << code;
    }
}

// Before a load the stack unwinds to the scene layer, each screen closed by its own hide.
TEST_F(RQ3UITest, HideAllScreensUnwindsToTheSceneLayer)
{
    Layer scene("SceneLayer");
    gLayerManager.PushLayer(&scene);
    gRQ3UI.ShowPauseScreen();
    gRQ3UI.ShowQuitPopup();
    gRQ3UI.GetCorvel()->SetActive(true);
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{ "GlobalLayer", "SceneLayer", "PauseLayer", "ConfirmQuitLayer" }));

    gRQ3UI.HideAllScreens();
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{ "GlobalLayer", "SceneLayer" }));
    EXPECT_FALSE(gRQ3UI.GetPauseScreen()->IsActive());
    EXPECT_FALSE(gRQ3UI.GetQuitPopup()->IsActive());
    // Switched off without its exit flow.
    EXPECT_FALSE(gRQ3UI.GetCorvel()->IsActive());
    // Nothing else was opened.
    EXPECT_EQ(gRQ3UI.GetExistingDrivingScreen(), nullptr);
    gLayerManager.PopLayer(&scene);
}

// A layer the facade does not know (a movie's) stops the unwinding where it is; so does a
// known name whose screen does not take it away, instead of looping for ever.
TEST_F(RQ3UITest, HideAllScreensStopsAtALayerItCannotClose)
{
    Layer scene("SceneLayer");
    Layer movie("MovieLayer");
    gLayerManager.PushLayer(&scene);
    gRQ3UI.ShowPauseScreen();
    gLayerManager.PushLayer(&movie);
    gRQ3UI.HideAllScreens();
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{ "GlobalLayer", "SceneLayer", "PauseLayer", "MovieLayer" }));
    gLayerManager.PopLayer(&movie);
    gRQ3UI.GetPauseScreen()->Hide();

    Layer stray("ModalMessageLayer");
    gLayerManager.PushLayer(&stray);
    gRQ3UI.HideAllScreens();
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{ "GlobalLayer", "SceneLayer", "ModalMessageLayer" }));
    gLayerManager.PopLayer(&stray);
    gLayerManager.PopLayer(&scene);

    // Without a scene layer (the title screen's time) only the full-window screens go.
    gRQ3UI.ShowPauseScreen();
    gRQ3UI.HideAllScreens();
    EXPECT_TRUE(gLayerManager.IsTopLayer("PauseLayer"));
    gRQ3UI.GetPauseScreen()->Hide();
}

TEST_F(RQ3UITest, EscapeLeavesOnlyTheTopScreenWhileNoActionPlays)
{
    Layer lower("InventoryLayer");
    Layer upper("CloseUpLayer");
    gLayerManager.PushLayer(&lower);
    gLayerManager.PushLayer(&upper);
    EXPECT_FALSE(RQ3UI::CanExitScreen(lower));
    EXPECT_TRUE(RQ3UI::CanExitScreen(upper));
    gActionManager.StartManualAction();
    EXPECT_FALSE(RQ3UI::CanExitScreen(upper));
    gActionManager.FinishManualAction();
    EXPECT_TRUE(RQ3UI::CanExitScreen(upper));
    gActionManager.RequestSkip();
    EXPECT_FALSE(RQ3UI::CanExitScreen(upper));
    gActionManager.ResetPlayState();
    EXPECT_TRUE(RQ3UI::CanExitScreen(upper));
    gLayerManager.PopLayer(&upper);
    gLayerManager.PopLayer(&lower);
}

TEST_F(RQ3UITest, AKeyCountsOutsideTextInputAndWithoutTheConsoleKey)
{
    Hold(SDL_SCANCODE_A);
    Frame();
    EXPECT_TRUE(RQ3UI::IsAnyKeyPressedOutsideTextInputAndConsole());
    Frame();
    EXPECT_FALSE(RQ3UI::IsAnyKeyPressedOutsideTextInputAndConsole()) << "held, not pressed";
    ReleaseAll();
    Frame();

    Hold(SDL_SCANCODE_GRAVE);
    Frame();
    Hold(SDL_SCANCODE_A);
    Frame();
    EXPECT_FALSE(RQ3UI::IsAnyKeyPressedOutsideTextInputAndConsole()) << "with the console key held";
    ReleaseAll();
    Frame();

    TextInput field;
    gInputManager.StartTextInput(&field);
    Hold(SDL_SCANCODE_A);
    Frame();
    EXPECT_FALSE(RQ3UI::IsAnyKeyPressedOutsideTextInputAndConsole()) << "while a text field has the keyboard";
    gInputManager.StopTextInput();
}
