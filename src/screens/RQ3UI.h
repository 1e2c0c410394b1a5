#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Timeblock.h"

class Actor;
class CaptionsOverlay;
class Layer;
class HelpScreen;
class SaveLoadScreen;
class Corvel;
class ProgressBar;
class VideoPlayer;

// Creates, shows and hides every game screen.
// TODO: the title, time-block, quit, pause, save/load, help, death and finish screens,
// captions, status line, inventory and option bar.
class RQ3UI
{
public:
    RQ3UI();
    ~RQ3UI();

    // TODO: create the title screen on first use and show it; for now a new game starts.
    void ShowTitleScreen();
    // TODO: show the time-block card with its image sequence for the given seconds; until
    // the card exists, done runs at once.
    void ShowTimeblockScreen(const Timeblock& timeblock, float timer, bool continueSequence, const std::function<void()>& done);
    // TODO: the quit confirmation pop-up, whose yes button quits the engine; until it
    // exists, the request is recorded as "QuitPopup".
    void ShowQuitPopup();
    // TODO: hide every game screen down to the scene layer.
    void HideAllScreens();

    // The save and load screen, created on first use and kept across scene loads.
    void ShowSaveScreen();
    void ShowLoadScreen();
    SaveLoadScreen* GetSaveLoadScreen() const { return mSaveLoadScreen; }
    // The help screen, created on first use and kept across scene loads.
    void ShowHelpScreen();
    HelpScreen* GetHelpScreen() const { return mHelpScreen; }
    // The screens the option bar's exit button may leave: the inventory close-up.
    // TODO: also the fingerprint kit and the travel map once they exist.
    bool IsOnExitableScreen() const;
    void ExitCurrentScreen();
    // TODO: the title screen; until it exists there is nothing to hide.
    void HideTitleScreen() { }
    // TODO: the yes/no message box on its modal layer; until it exists the question is
    // recorded as "ConfirmPopup <message>" and its callback kept for whoever answers.
    void ShowConfirmPopup(const std::string& message, const std::function<void(bool)>& callback);
    const std::function<void(bool)>& GetConfirmPopupCallback() const { return mConfirmCallback; }

    // A caption on the captions overlay; finishSeconds is negative until it is scheduled.
    struct Caption
    {
        std::string caption;
        std::string speaker;
        float finishSeconds = -1.0f;
    };

    // Adds a caption for the speaker to the captions overlay, created on first use. The
    // captions asked for are also kept here, shown or not (the overlay drops them while
    // the player has captions off), for scripts' and tests' inspection.
    void AddCaption(const std::string& caption, const std::string& speaker);
    // Schedules the oldest caption to go after that many seconds; a caption already
    // scheduled goes first.
    void FinishCaption(float seconds);
    const std::vector<Caption>& GetCaptions() const { return mCaptions; }
    // Hides every caption shown or queued.
    void HideAllCaptions();
    // Null until the first caption.
    CaptionsOverlay* GetCaptionsOverlay() const { return mCaptionsOverlay; }

    // No text input is active, some key went down this frame and the console key is not held.
    static bool IsAnyKeyPressedOutsideTextInputAndConsole();
    // Escape may leave a screen only while its layer is on top and no action plays or is skipped.
    static bool CanExitScreen(const Layer& layer);

    // After the scene manager has deleted every actor: the screens that are actors are
    // made anew on their next use.
    void ForgetActors() { mVideoPlayer = nullptr; }

    // TODO: the full-window dark scene-transition screen, created on first use.
    void ShowSceneTransitioner() { mSceneTransitionerShowing = true; }
    void HideSceneTransitioner() { mSceneTransitionerShowing = false; }
    bool IsSceneTransitionerShowing() const { return mSceneTransitionerShowing; }

    // TODO: create the GPS overlay on first use and show it, powering on; until the overlay
    // exists only the request is kept.
    void ShowGPSOverlay() { mGPSOverlayShowing = true; }
    // TODO: power the GPS overlay off and hide it when it exists.
    void HideGPSOverlay() { mGPSOverlayShowing = false; }
    bool IsGPSOverlayShowing() const { return mGPSOverlayShowing; }

    // TODO: the travel map: whether it is shown and whether it runs a follow sequence;
    // there is no travel map yet.
    bool IsOnDrivingScreen() const { return false; }
    bool FollowingOnDrivingScreen() const { return false; }
    // TODO: flash the location's map button; until the map exists, the codes asked for.
    void FlashDrivingScreenLocation(const std::string& location) { mFlashedLocations.push_back(location); }
    std::vector<std::string>& GetFlashedLocations() { return mFlashedLocations; }

    ProgressBar* ShowSaveProgressBar();
    ProgressBar* ShowLoadProgressBar();

    // Created on first use and kept across scene loads.
    VideoPlayer* GetVideoPlayer();
    // The video player when one exists; never creates it.
    VideoPlayer* GetExistingVideoPlayer() const { return mVideoPlayer; }
    // A screen actor going away (the scene manager deletes actors at shutdown): forgotten,
    // so that the next use makes a new one.
    void NotifyActorDestruct(const Actor* actor);
    // The in-game computer: created inactive on first use and kept across scene loads.
    Corvel* GetCorvel();

    // The special screens that scripts open, each created on first use and kept across
    // scene loads.
    // TODO: the travel map (follow code 1, 2, 4, 5, 6 gives follow mode 1 to 5, any other
    // code no follow sequence), binoculars overlay, fingerprint screen for the noun's
    // fingerprint object, in-game computer, death and finish screens; until they exist, each
    // request is recorded ("DrivingScreen 3", "FingerprintInterface NOUN", "Corvel", ...).
    void ShowDrivingScreen(int followCode);
    void ShowBinocsOverlay();
    void ShowFingerprintInterface(const std::string& noun);
    void ShowCorvel();
    void ShowDeathScreen();
    void ShowFinishedScreen();
    std::vector<std::string>& GetScreenRequests() { return mScreenRequests; }

private:
    std::unique_ptr<ProgressBar> mProgressBar;
    // An actor: the scene manager owns and deletes it, and its destructor tells us.
    // TODO: the full facade keeps every screen actor this way.
    VideoPlayer* mVideoPlayer = nullptr;
    Corvel* mCorvel = nullptr;
    CaptionsOverlay* mCaptionsOverlay = nullptr;
    SaveLoadScreen* mSaveLoadScreen = nullptr;
    HelpScreen* mHelpScreen = nullptr;
    std::function<void(bool)> mConfirmCallback;
    // TODO: the captions overlay; for now the captions, oldest first.
    std::vector<Caption> mCaptions;
    bool mSceneTransitionerShowing = false;
    bool mGPSOverlayShowing = false;
    std::vector<std::string> mFlashedLocations;
    // TODO: the special screens themselves; for now the requests, oldest first.
    std::vector<std::string> mScreenRequests;
};

extern RQ3UI gRQ3UI;
