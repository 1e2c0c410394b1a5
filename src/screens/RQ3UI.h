#pragma once
#include <functional>
#include <string>

#include "Timeblock.h"

class Actor;
class BinocsOverlay;
class CaptionsOverlay;
class ConfirmPopup;
class Corvel;
class DeathScreen;
class DrivingScreen;
class FingerprintScreen;
class GPSOverlay;
class HelpScreen;
class Layer;
class PauseScreen;
class PersistState;
class ProgressBar;
class QuitPopup;
class SaveLoadScreen;
class SceneTransitioner;
class TimeblockScreen;
class TitleScreen;
class VideoPlayer;

// The one door through which the game's screens are created, shown, hidden and queried.
// Each screen is an actor made on first use, kept across scene loads (destroy-on-load
// off) and deleted only with every other actor by the scene manager; its destructor tells
// the facade through NotifyActorDestruct, so a later use makes a new one.
class RQ3UI
{
public:
    RQ3UI();
    ~RQ3UI();

    // Title screen.
    void ShowTitleScreen();
    void HideTitleScreen();
    TitleScreen* GetTitleScreen() const { return mTitleScreen; }

    // Time-block card: with a timer above 0 it closes by itself and shows no buttons;
    // callback runs after it closes.
    void ShowTimeblockScreen(const Timeblock& timeblock, float timer, bool skipAnimation, const std::function<void()>& callback);
    TimeblockScreen* GetTimeblockScreen() const { return mTimeblockScreen; }

    // Death and finish screens.
    void ShowDeathScreen();
    void ShowFinishedScreen();
    DeathScreen* GetDeathScreen() const { return mDeathScreen; }

    // The one save and load screen, in save or in load mode.
    void ShowSaveScreen();
    void ShowLoadScreen();
    SaveLoadScreen* GetSaveLoadScreen() const { return mSaveLoadScreen; }

    // Progress bar: each returns the bar so that the caller can start its timed fill.
    ProgressBar* ShowGenericProgressBar();
    ProgressBar* ShowSaveProgressBar();
    ProgressBar* ShowLoadProgressBar();
    void SetProgressBarProgress(float progress);
    void HideProgressBar();
    ProgressBar* GetProgressBar() const { return mProgressBar; }

    // Pause screen, help screen, quit pop-up and the yes/no box.
    void ShowPauseScreen();
    PauseScreen* GetPauseScreen() const { return mPauseScreen; }
    void ShowHelpScreen();
    HelpScreen* GetHelpScreen() const { return mHelpScreen; }
    void ShowQuitPopup();
    QuitPopup* GetQuitPopup() const { return mQuitPopup; }
    // The answer goes to callback once: true for yes, false for no.
    void ShowConfirmPopup(const std::string& message, const std::function<void(bool)>& callback);
    ConfirmPopup* GetConfirmPopup() const { return mConfirmPopup; }

    // Scene-transition fade.
    void ShowSceneTransitioner();
    void HideSceneTransitioner();
    bool IsSceneTransitionerShowing() const;
    SceneTransitioner* GetSceneTransitioner() const { return mSceneTransitioner; }

    // Adds a caption for the speaker to the captions overlay, created on first use.
    void AddCaption(const std::string& caption, const std::string& speaker);
    // Has the overlay take the oldest caption away after that many seconds.
    void FinishCaption(float seconds);
    // Hides every caption shown or queued.
    void HideAllCaptions();
    // Null until the first caption.
    CaptionsOverlay* GetCaptionsOverlay() const { return mCaptionsOverlay; }

    // Travel map: follow code 1, 2, 4, 5, 6 gives follow mode 1 to 5, any other code no
    // follow sequence.
    void ShowDrivingScreen(int followCode);
    // Follow code from a script to the map's follow mode.
    static int FollowModeFromCode(int followCode);
    // The map is shown; it runs a follow sequence.
    bool IsOnDrivingScreen() const;
    bool FollowingOnDrivingScreen() const;
    // Flashes the location's map button when the map exists.
    void FlashDrivingScreenLocation(const std::string& location);
    // Created hidden on first use.
    DrivingScreen* GetDrivingScreen();
    // Null until first used.
    DrivingScreen* GetExistingDrivingScreen() const { return mDrivingScreen; }

    // In-game computer: created inactive on first use.
    Corvel* GetCorvel();
    // Null until first used.
    Corvel* GetExistingCorvel() const { return mCorvel; }
    // Opens the computer (Corvel::Show).
    void ShowCorvel();

    // Gadgets.
    void ShowFingerprintInterface(const std::string& noun);
    FingerprintScreen* GetFingerprintScreen() const { return mFingerprintScreen; }
    void ShowBinocsOverlay();
    BinocsOverlay* GetBinocsOverlay() const { return mBinocsOverlay; }
    // Created on first use and shown, powering on.
    void ShowGPSOverlay();
    // Powers the overlay off when it exists.
    void HideGPSOverlay();
    // Shown and not powered off since.
    bool IsGPSOverlayShowing() const;
    GPSOverlay* GetGPSOverlay() const { return mGPSOverlay; }
    // The gadgets' part of the scene's save data: the GPS overlay, the travel map and the
    // fingerprint kit, in that order.
    void PersistSceneGadgets(PersistState& ps);

    // Movie player: created inactive on first use.
    VideoPlayer* GetVideoPlayer();
    // The video player when one exists; never creates it.
    VideoPlayer* GetExistingVideoPlayer() const { return mVideoPlayer; }

    // No text input is active, some key went down this frame and the console key is not held.
    static bool IsAnyKeyPressedOutsideTextInputAndConsole();
    // Escape may leave the screen of this layer: it is on top and no action plays or skips.
    static bool CanExitScreen(const Layer& layer);
    // The close-up shows, or the fingerprint kit or travel map is active.
    bool IsOnExitableScreen() const;
    // Leaves the first exitable screen: the close-up, the fingerprint kit, the travel map.
    void ExitCurrentScreen();

    // Before a load: hides the title, card and full-window gadgets, then unwinds the layer
    // stack down to the scene layer by the names of the screens' layers. It stops at a layer
    // it does not know, when the scene layer is on top or absent, and when a hide leaves the
    // top layer in place.
    void HideAllScreens();

    // A screen actor going away (the scene manager deletes actors at shutdown): forgotten,
    // so that the next use makes a new one.
    void NotifyActorDestruct(const Actor* actor);
    // After the scene manager has deleted every actor: every screen is made anew on its
    // next use.
    void ForgetActors();

private:
    // Makes the screen on first use: constructed, stored, kept across scene loads, and only
    // then used, so that a screen calling back into the facade finds itself.
    template<typename T>
    T* Create(T*& member);

    TitleScreen* mTitleScreen = nullptr;
    TimeblockScreen* mTimeblockScreen = nullptr;
    DeathScreen* mDeathScreen = nullptr;
    SaveLoadScreen* mSaveLoadScreen = nullptr;
    ProgressBar* mProgressBar = nullptr;
    PauseScreen* mPauseScreen = nullptr;
    HelpScreen* mHelpScreen = nullptr;
    QuitPopup* mQuitPopup = nullptr;
    ConfirmPopup* mConfirmPopup = nullptr;
    SceneTransitioner* mSceneTransitioner = nullptr;
    CaptionsOverlay* mCaptionsOverlay = nullptr;
    DrivingScreen* mDrivingScreen = nullptr;
    Corvel* mCorvel = nullptr;
    FingerprintScreen* mFingerprintScreen = nullptr;
    BinocsOverlay* mBinocsOverlay = nullptr;
    GPSOverlay* mGPSOverlay = nullptr;
    VideoPlayer* mVideoPlayer = nullptr;
};

extern RQ3UI gRQ3UI;
