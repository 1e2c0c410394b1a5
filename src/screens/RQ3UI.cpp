#include "RQ3UI.h"

#include <SDL.h>

#include "CaptionsOverlay.h"
#include "ActionManager.h"
#include "Corvel.h"
#include "LayerManager.h"
#include "HelpScreen.h"
#include "InventoryManager.h"
#include "InputManager.h"
#include "Kelvane.h"
#include "ProgressBar.h"
#include "SaveLoadScreen.h"
#include "VideoPlayer.h"

RQ3UI gRQ3UI;

RQ3UI::RQ3UI() = default;
RQ3UI::~RQ3UI() = default;

bool RQ3UI::IsAnyKeyPressedOutsideTextInputAndConsole()
{
    return gInputManager.GetTextInput() == nullptr && gInputManager.IsAnyKeyLeadingEdge() &&
           !gInputManager.IsKeyPressed(SDL_SCANCODE_GRAVE);
}

bool RQ3UI::CanExitScreen(const Layer& layer)
{
    return gLayerManager.IsTopLayer(&layer) && !gActionManager.IsActionPlaying() && !gActionManager.IsSkippingCurrentAction();
}

void RQ3UI::ShowTitleScreen()
{
    // TODO: the title screen, whose play button starts a new game; until it exists the
    // new game starts at once.
    if(Kelvane::sInstance != nullptr)
    {
        Kelvane::sInstance->StartGame();
    }
}

void RQ3UI::ShowTimeblockScreen(const Timeblock&, float, bool, const std::function<void()>& done)
{
    if(done)
    {
        done();
    }
}

void RQ3UI::ShowQuitPopup()
{
    mScreenRequests.push_back("QuitPopup");
}

void RQ3UI::HideAllScreens()
{
}

void RQ3UI::ShowSaveScreen()
{
    if(mSaveLoadScreen == nullptr)
    {
        mSaveLoadScreen = new SaveLoadScreen();
        mSaveLoadScreen->SetIsDestroyOnLoad(false);
    }
    mSaveLoadScreen->ShowSave();
}

void RQ3UI::ShowLoadScreen()
{
    if(mSaveLoadScreen == nullptr)
    {
        mSaveLoadScreen = new SaveLoadScreen();
        mSaveLoadScreen->SetIsDestroyOnLoad(false);
    }
    mSaveLoadScreen->ShowLoad();
}

void RQ3UI::ShowHelpScreen()
{
    if(mHelpScreen == nullptr)
    {
        mHelpScreen = new HelpScreen();
        mHelpScreen->SetIsDestroyOnLoad(false);
    }
    mHelpScreen->Show();
}

bool RQ3UI::IsOnExitableScreen() const
{
    return gInventoryManager.IsInventoryInspectShowing();
}

void RQ3UI::ExitCurrentScreen()
{
    if(gInventoryManager.IsInventoryInspectShowing())
    {
        gInventoryManager.InventoryUninspect();
    }
}

void RQ3UI::ShowConfirmPopup(const std::string& message, const std::function<void(bool)>& callback)
{
    mScreenRequests.push_back("ConfirmPopup " + message);
    mConfirmCallback = callback;
}

ProgressBar* RQ3UI::ShowSaveProgressBar()
{
    if(mProgressBar == nullptr)
    {
        mProgressBar = std::make_unique<ProgressBar>();
    }
    mProgressBar->Show(ProgressBar::Type::Save);
    return mProgressBar.get();
}

ProgressBar* RQ3UI::ShowLoadProgressBar()
{
    if(mProgressBar == nullptr)
    {
        mProgressBar = std::make_unique<ProgressBar>();
    }
    mProgressBar->Show(ProgressBar::Type::Load);
    return mProgressBar.get();
}

VideoPlayer* RQ3UI::GetVideoPlayer()
{
    if(mVideoPlayer == nullptr)
    {
        mVideoPlayer = new VideoPlayer();
        // Kept across scene loads.
        mVideoPlayer->SetIsDestroyOnLoad(false);
    }
    return mVideoPlayer;
}

void RQ3UI::NotifyActorDestruct(const Actor* actor)
{
    if(actor != nullptr && actor == mVideoPlayer)
    {
        mVideoPlayer = nullptr;
    }
    if(actor != nullptr && actor == mCorvel)
    {
        mCorvel = nullptr;
    }
    if(actor != nullptr && actor == mCaptionsOverlay)
    {
        mCaptionsOverlay = nullptr;
    }
    if(actor != nullptr && actor == mSaveLoadScreen)
    {
        mSaveLoadScreen = nullptr;
    }
    if(actor != nullptr && actor == mHelpScreen)
    {
        mHelpScreen = nullptr;
    }
}

Corvel* RQ3UI::GetCorvel()
{
    if(mCorvel == nullptr)
    {
        mCorvel = new Corvel();
        mCorvel->SetActive(false);
        mCorvel->SetIsDestroyOnLoad(false);
    }
    return mCorvel;
}

void RQ3UI::AddCaption(const std::string& caption, const std::string& speaker)
{
    mCaptions.push_back({ caption, speaker, -1.0f });
    if(mCaptionsOverlay == nullptr)
    {
        mCaptionsOverlay = new CaptionsOverlay();
        mCaptionsOverlay->SetIsDestroyOnLoad(false);
    }
    mCaptionsOverlay->AddCaption(caption, speaker);
}

void RQ3UI::HideAllCaptions()
{
    mCaptions.clear();
    if(mCaptionsOverlay != nullptr)
    {
        mCaptionsOverlay->HideAll();
    }
}

void RQ3UI::FinishCaption(float seconds)
{
    if(!mCaptions.empty() && mCaptions.front().finishSeconds >= 0.0f)
    {
        mCaptions.erase(mCaptions.begin());
    }
    if(!mCaptions.empty())
    {
        mCaptions.front().finishSeconds = seconds > 0.0f ? seconds : 0.0f;
    }
    if(mCaptionsOverlay != nullptr)
    {
        mCaptionsOverlay->AdvanceCaption(seconds);
    }
}

void RQ3UI::ShowDrivingScreen(int followCode)
{
    // Follow codes 1, 2, 4, 5 and 6 name the five follow sequences; 3 names none.
    int followMode = 0;
    switch(followCode)
    {
    case 1: followMode = 1; break;
    case 2: followMode = 2; break;
    case 4: followMode = 3; break;
    case 5: followMode = 4; break;
    case 6: followMode = 5; break;
    default: break;
    }
    mScreenRequests.push_back("DrivingScreen " + std::to_string(followMode));
}

void RQ3UI::ShowBinocsOverlay()
{
    mScreenRequests.push_back("BinocsOverlay");
}

void RQ3UI::ShowFingerprintInterface(const std::string& noun)
{
    mScreenRequests.push_back("FingerprintInterface " + noun);
}

void RQ3UI::ShowCorvel()
{
    GetCorvel();
    mScreenRequests.push_back("Corvel");
}

void RQ3UI::ShowDeathScreen()
{
    mScreenRequests.push_back("DeathScreen");
}

void RQ3UI::ShowFinishedScreen()
{
    mScreenRequests.push_back("FinishedScreen");
}
