/*
 * Creates the game's screens, overlays and pop-ups on first use and forwards calls to them. Each
 * is held by a raw pointer that Create fills; destructors such as PauseScreen's report back
 * through NotifyActorDestruct, which clears the pointer so that the next request builds a new
 * screen. HideAllScreens clears the way for loading a game: it first closes the screens it reaches
 * by member, then unwinds the remaining layers from the top down towards the scene's layer.
 */
#include "RQ3UI.h"

#include <SDL.h>

#include "ActionManager.h"
#include "BinocsOverlay.h"
#include "CaptionsOverlay.h"
#include "ConfirmPopup.h"
#include "Corvel.h"
#include "DeathScreen.h"
#include "DrivingScreen.h"
#include "FingerprintScreen.h"
#include "FinishedScreen.h"
#include "GPSOverlay.h"
#include "HelpScreen.h"
#include "InputManager.h"
#include "InventoryManager.h"
#include "Layer.h"
#include "LayerManager.h"
#include "PauseScreen.h"
#include "ProgressBar.h"
#include "QuitPopup.h"
#include "SaveLoadScreen.h"
#include "SceneTransitioner.h"
#include "StringUtil.h"
#include "TimeblockScreen.h"
#include "TitleScreen.h"
#include "VideoPlayer.h"

RQ3UI gRQ3UI;

namespace
{
    // Only ShowFinishedScreen uses it: the story is over once it shows.
    FinishedScreen* mFinishedScreen = nullptr;

    // The owner of each screen layer, as HideAllScreens closes it. A layer missing here
    // (the movie's, the progress bar's) stops the unwinding.
    struct LayerOwner
    {
        const char* layerName;
        // A plain function pointer, so the lambdas below capture nothing and get the UI as an
        // argument.
        void (*hide)(RQ3UI& ui);
    };
    // Names are matched without regard to case. Saving and loading have a layer name each but
    // share one screen, hence the two entries with the same action. A new screen that pushes its
    // own layer needs an entry here for HideAllScreens to get past it.
    const LayerOwner kLayerOwners[] = {
        { "DeathLayer", [](RQ3UI& ui) { if(ui.GetDeathScreen()) { ui.GetDeathScreen()->Hide(); } } },
        { "PauseLayer", [](RQ3UI& ui) { if(ui.GetPauseScreen()) { ui.GetPauseScreen()->Hide(); } } },
        { "ConfirmQuitLayer", [](RQ3UI& ui) { if(ui.GetQuitPopup()) { ui.GetQuitPopup()->Hide(); } } },
        { "ModalMessageLayer", [](RQ3UI& ui) { if(ui.GetConfirmPopup()) { ui.GetConfirmPopup()->Hide(); } } },
        { "InventoryLayer", [](RQ3UI&) { gInventoryManager.HideInventory(); } },
        { "CloseUpLayer", [](RQ3UI&) { gInventoryManager.InventoryUninspect(); } },
        { "HelpLayer", [](RQ3UI& ui) { if(ui.GetHelpScreen()) { ui.GetHelpScreen()->Hide(); } } },
        { "SaveLayer", [](RQ3UI& ui) { if(ui.GetSaveLoadScreen()) { ui.GetSaveLoadScreen()->Hide(); } } },
        { "LoadLayer", [](RQ3UI& ui) { if(ui.GetSaveLoadScreen()) { ui.GetSaveLoadScreen()->Hide(); } } },
        { "FingerprintLayer", [](RQ3UI& ui) { if(ui.GetFingerprintScreen()) { ui.GetFingerprintScreen()->Hide(); } } },
    };
}

RQ3UI::RQ3UI() = default;
RQ3UI::~RQ3UI() = default;

// Takes the pointer by reference, so the new screen is stored in the caller's member and later
// calls return that same one. Turning off destroy-on-load is what lets the stored pointer stay
// good across scene changes.
template<typename T>
T* RQ3UI::Create(T*& member)
{
    if(member == nullptr)
    {
        member = new T();
        member->SetIsDestroyOnLoad(false);
    }
    return member;
}

// ---- Title screen ----

void RQ3UI::ShowTitleScreen()
{
    Create(mTitleScreen)->Show();
}

void RQ3UI::HideTitleScreen()
{
    // Tests the pointer instead of calling Create, which would build a screen just to hide it.
    if(mTitleScreen != nullptr)
    {
        mTitleScreen->Hide();
    }
}

// ---- Time-block card ----

void RQ3UI::ShowTimeblockScreen(const Timeblock& timeblock, float timer, bool skipAnimation, const std::function<void()>& callback)
{
    Create(mTimeblockScreen)->Show(timeblock, timer, skipAnimation, callback);
}

// ---- Death and finish screens ----

void RQ3UI::ShowDeathScreen()
{
    Create(mDeathScreen)->Show();
}

void RQ3UI::ShowFinishedScreen()
{
    Create(mFinishedScreen)->Show();
}

// ---- Save and load screen ----

void RQ3UI::ShowSaveScreen()
{
    Create(mSaveLoadScreen)->ShowSave();
}

void RQ3UI::ShowLoadScreen()
{
    Create(mSaveLoadScreen)->ShowLoad();
}

// ---- Progress bar ----

ProgressBar* RQ3UI::ShowGenericProgressBar()
{
    // One bar serves all three kinds, and Show swaps its picture. Show also cancels a running
    // timed fill, so a caller that wants one must start it on the returned bar afterwards.
    Create(mProgressBar)->Show(ProgressBar::Type::Generic);
    return mProgressBar;
}

ProgressBar* RQ3UI::ShowSaveProgressBar()
{
    Create(mProgressBar)->Show(ProgressBar::Type::Save);
    return mProgressBar;
}

ProgressBar* RQ3UI::ShowLoadProgressBar()
{
    Create(mProgressBar)->Show(ProgressBar::Type::Load);
    return mProgressBar;
}

void RQ3UI::SetProgressBarProgress(float progress)
{
    if(mProgressBar != nullptr)
    {
        // The fraction is not clamped: 0.5 makes the bar 256.5 units wide, and 1.5 would make it
        // wider than its window.
        mProgressBar->SetProgress(progress);
    }
}

void RQ3UI::HideProgressBar()
{
    if(mProgressBar != nullptr)
    {
        mProgressBar->Hide();
    }
}

// ---- Pause screen ----

void RQ3UI::ShowPauseScreen()
{
    Create(mPauseScreen)->Show();
}

// ---- Help screen ----

void RQ3UI::ShowHelpScreen()
{
    Create(mHelpScreen)->Show();
}

// ---- Quit pop-up ----

void RQ3UI::ShowQuitPopup()
{
    Create(mQuitPopup)->Show();
}

// ---- Yes/no message box ----

void RQ3UI::ShowConfirmPopup(const std::string& message, const std::function<void(bool)>& callback)
{
    Create(mConfirmPopup)->Show(message, callback);
}

// ---- Scene-transition fade ----

void RQ3UI::ShowSceneTransitioner()
{
    Create(mSceneTransitioner)->Show();
}

void RQ3UI::HideSceneTransitioner()
{
    if(mSceneTransitioner != nullptr)
    {
        mSceneTransitioner->Hide();
    }
}

bool RQ3UI::IsSceneTransitionerShowing() const
{
    return mSceneTransitioner != nullptr && mSceneTransitioner->IsActive();
}

// ---- Captions overlay ----

void RQ3UI::AddCaption(const std::string& caption, const std::string& speaker)
{
    Create(mCaptionsOverlay)->AddCaption(caption, speaker);
}

void RQ3UI::HideAllCaptions()
{
    if(mCaptionsOverlay != nullptr)
    {
        mCaptionsOverlay->HideAll();
    }
}

void RQ3UI::FinishCaption(float seconds)
{
    if(mCaptionsOverlay != nullptr)
    {
        mCaptionsOverlay->AdvanceCaption(seconds);
    }
}

// ---- Travel map ----

int RQ3UI::FollowModeFromCode(int followCode)
{
    // Follow codes 1, 2, 4, 5 and 6 name the five follow sequences; 3 names none.
    switch(followCode)
    {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    // With 3 left out, the codes above it move down by one: 4 gives 3, 5 gives 4 and 6 gives 5.
    // Code 3 and unknown codes give 0.
    case 5: return 4;
    case 6: return 5;
    default: return 0;
    }
}

void RQ3UI::ShowDrivingScreen(int followCode)
{
    const int followMode = FollowModeFromCode(followCode);
    // The number is cast unchecked, so FollowModeFromCode's results must stay in step with the
    // values of DrivingScreen::FollowMode.
    GetDrivingScreen()->Show(static_cast<DrivingScreen::FollowMode>(followMode));
}

DrivingScreen* RQ3UI::GetDrivingScreen()
{
    // Builds the screen when there is none, so the result is not null. The queries below read the
    // member directly and so build nothing.
    return Create(mDrivingScreen);
}

bool RQ3UI::IsOnDrivingScreen() const
{
    return mDrivingScreen != nullptr && mDrivingScreen->IsActive();
}

bool RQ3UI::FollowingOnDrivingScreen() const
{
    // Looks at the follow mode alone, not at whether the screen is active.
    return mDrivingScreen != nullptr && mDrivingScreen->GetFollowMode() != DrivingScreen::None;
}

void RQ3UI::FlashDrivingScreenLocation(const std::string& location)
{
    if(mDrivingScreen != nullptr)
    {
        mDrivingScreen->FlashLocation(location);
    }
}

// ---- In-game computer ----

Corvel* RQ3UI::GetCorvel()
{
    if(mCorvel == nullptr)
    {
        // Switched off only when just made; a later call returns the computer as it is and does
        // not close one in use.
        Create(mCorvel)->SetActive(false);
    }
    return mCorvel;
}

void RQ3UI::ShowCorvel()
{
    GetCorvel()->Show();
}

// ---- Gadgets ----

void RQ3UI::ShowFingerprintInterface(const std::string& noun)
{
    Create(mFingerprintScreen)->Show(noun);
}

void RQ3UI::ShowBinocsOverlay()
{
    Create(mBinocsOverlay)->Show();
}

void RQ3UI::ShowGPSOverlay()
{
    Create(mGPSOverlay)->Show();
}

void RQ3UI::HideGPSOverlay()
{
    if(mGPSOverlay != nullptr)
    {
        mGPSOverlay->Hide();
    }
}

bool RQ3UI::IsGPSOverlayShowing() const
{
    // Goes by the overlay's static flag, not by whether its actor is active. HideAllScreens
    // switches the actor off without clearing the flag itself, so the two can differ.
    return mGPSOverlay != nullptr && GPSOverlay::sShowing;
}

void RQ3UI::PersistSceneGadgets(PersistState& ps)
{
    // These are static calls, so the gadgets' state is persisted even when none of their screens
    // has been created.
    GPSOverlay::OnPersist(ps);
    DrivingScreen::OnPersistWithScene(ps);
    FingerprintScreen::OnPersistWithScene(ps);
}

// ---- Movie player ----

VideoPlayer* RQ3UI::GetVideoPlayer()
{
    return Create(mVideoPlayer);
}

// ---- Queries and exits ----

bool RQ3UI::IsAnyKeyPressedOutsideTextInputAndConsole()
{
    // A key going down counts only while no text input is active, and holding the grave key masks
    // other keys as well.
    return gInputManager.GetTextInput() == nullptr && gInputManager.IsAnyKeyLeadingEdge() &&
           !gInputManager.IsKeyPressed(SDL_SCANCODE_GRAVE);
}

bool RQ3UI::CanExitScreen(const Layer& layer)
{
    // The layer must be on top, so a screen covered by another cannot be left first, and an action
    // being played or skipped blocks the exit.
    return gLayerManager.IsTopLayer(&layer) && !gActionManager.IsActionPlaying() && !gActionManager.IsSkippingCurrentAction();
}

bool RQ3UI::IsOnExitableScreen() const
{
    // Keep these three cases in step with ExitCurrentScreen, which closes the screen that this
    // reports.
    return gInventoryManager.IsInventoryInspectShowing() || (mFingerprintScreen != nullptr && mFingerprintScreen->IsActive()) ||
           IsOnDrivingScreen();
}

void RQ3UI::ExitCurrentScreen()
{
    // Closes one screen per call. When several are up, the inventory close-up goes first, then the
    // fingerprint screen, then the map.
    if(gInventoryManager.IsInventoryInspectShowing())
    {
        gInventoryManager.InventoryUninspect();
    }
    else if(mFingerprintScreen != nullptr && mFingerprintScreen->IsActive())
    {
        mFingerprintScreen->Hide();
    }
    else if(IsOnDrivingScreen())
    {
        mDrivingScreen->Cancel();
    }
}

void RQ3UI::HideAllScreens()
{
    HideTitleScreen();
    if(mTimeblockScreen != nullptr)
    {
        mTimeblockScreen->Hide();
    }
    // The computer is only switched off: its exit flow would change location and run a
    // script into the game being loaded.
    if(mCorvel != nullptr)
    {
        mCorvel->SetActive(false);
    }
    if(mDrivingScreen != nullptr)
    {
        mDrivingScreen->Hide();
    }
    // Put down without their animation, which would play into the game being loaded.
    if(mBinocsOverlay != nullptr)
    {
        mBinocsOverlay->HideWithoutPutDown();
    }
    // Its saved showing flag stays until the load sets it.
    if(mGPSOverlay != nullptr)
    {
        mGPSOverlay->SetActive(false);
    }

    // With the scene, inventory and close-up layers stacked in that order, the first pass closes
    // the close-up, the second the inventory, and the loop ends with the scene on top. With no
    // scene layer in the stack nothing is unwound.
    while(gLayerManager.IsLayerInStack("SceneLayer") && !gLayerManager.IsTopLayer("SceneLayer"))
    {
        Layer* top = gLayerManager.GetTopLayer();
        const LayerOwner* owner = nullptr;
        for(const LayerOwner& candidate : kLayerOwners)
        {
            if(StringUtil::EqualsIgnoreCase(top->GetName(), candidate.layerName))
            {
                owner = &candidate;
                break;
            }
        }
        // Returning here leaves the unknown layer and everything beneath it in place.
        if(owner == nullptr)
        {
            return;
        }
        owner->hide(*this);
        // A screen that did not take its layer away would hold the loop for ever.
        if(gLayerManager.GetTopLayer() == top)
        {
            return;
        }
    }
}

// ---- Lifetime ----

void RQ3UI::NotifyActorDestruct(const Actor* actor)
{
    if(actor == nullptr)
    {
        return;
    }
    // Compares addresses only and does not touch the actor, which is already being destroyed when
    // its destructor calls this. The generic lambda accepts every screen's pointer type.
    auto forget = [actor](auto*& member) {
        if(static_cast<const Actor*>(member) == actor)
        {
            member = nullptr;
        }
    };
    // A new screen member must be added here and in ForgetActors; otherwise Create would go on
    // handing out a pointer to a destroyed actor.
    forget(mTitleScreen);
    forget(mTimeblockScreen);
    forget(mDeathScreen);
    forget(mProgressBar);
    forget(mConfirmPopup);
    forget(mFinishedScreen);
    forget(mPauseScreen);
    forget(mQuitPopup);
    forget(mSceneTransitioner);
    forget(mCorvel);
    forget(mVideoPlayer);
    forget(mSaveLoadScreen);
    forget(mHelpScreen);
    forget(mCaptionsOverlay);
    forget(mDrivingScreen);
    forget(mFingerprintScreen);
    forget(mBinocsOverlay);
    forget(mGPSOverlay);
}

// Drops the pointers without hiding or deleting anything, so the actors' lifetime must be handled
// elsewhere. The next request for a screen builds a new one.
void RQ3UI::ForgetActors()
{
    mTitleScreen = nullptr;
    mTimeblockScreen = nullptr;
    mDeathScreen = nullptr;
    mSaveLoadScreen = nullptr;
    mProgressBar = nullptr;
    mPauseScreen = nullptr;
    mHelpScreen = nullptr;
    mQuitPopup = nullptr;
    mConfirmPopup = nullptr;
    mSceneTransitioner = nullptr;
    mCaptionsOverlay = nullptr;
    mDrivingScreen = nullptr;
    mCorvel = nullptr;
    mFingerprintScreen = nullptr;
    mBinocsOverlay = nullptr;
    mGPSOverlay = nullptr;
    mVideoPlayer = nullptr;
    mFinishedScreen = nullptr;
}
