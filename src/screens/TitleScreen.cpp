/*
 * Builds the title menu and keeps it laid out for the window. The constructor makes the picture
 * and the four buttons with their callbacks; Show and Hide switch the actor together with its
 * music. OnUpdate turns shortcut keys into presses of the same buttons, so keys and clicks share
 * one path, and then places the row again.
 */
#include "TitleScreen.h"


#include <SDL.h>

#include "AssetManager.h"
#include "AudioManager.h"
#include "InputManager.h"
#include "Kelvane.h"
#include "RQ3UI.h"
#include "RectTransform.h"
#include "ScreenAssets.h"
#include "ScreenLayout.h"
#include "SoundtrackPlayer.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UIUtil.h"
#include "VideoPlayer.h"

namespace
{
    // The button hangs under the parent's actor, anchored at its bottom right, which is why
    // RefreshUIScaling works with negative x values.
    UIButton* CreateButton(Component* parent, const std::string& name)
    {
        UIButton* button = UI::CreateWidgetActor<UIButton>(name, parent->GetOwner());
        ScreenAssets::SetButtonTextures(button, ScreenAssets::LoadTexture(name + "_U.BMP"), ScreenAssets::LoadTexture(name + "_D.BMP"),
                                        ScreenAssets::LoadTexture(name + "_H.BMP"), ScreenAssets::LoadTexture(name + "_X.BMP"));
        button->GetRectTransform()->SetAnchor(AnchorPreset::BottomRight, true);
        return button;
    }

    void PlayClick()
    {
        gAudioManager.PlaySFX(ScreenAssets::LoadAudio("CVLBUTN-1.WAV"), nullptr);
    }
}

TitleScreen::TitleScreen() : Actor("TitleScreen", TransformType::RectTransform)
{
    mCanvas = UI::AddCanvas(this, 0, Color32::Black);

    mBackground = UI::CreateWidgetActor<UIImage>("Background", this);
    ScreenAssets::SetPicture(mBackground, "TITLE.BMP");

    mQuitButton = CreateButton(mBackground, "TITLE_QUIT");
    mQuitButton->SetTooltipText("titlequit");
    mQuitButton->SetPressCallback([](UIButton*) {
        if(Kelvane::sInstance != nullptr)
        {
            Kelvane::sInstance->Quit();
        }
    });

    mRestoreButton = CreateButton(mBackground, "TITLE_RESTORE");
    mRestoreButton->SetTooltipText("titlerestore");
    mRestoreButton->SetPressCallback([](UIButton*) {
        gRQ3UI.ShowLoadScreen();
        PlayClick();
    });

    mPlayButton = CreateButton(mBackground, "TITLE_PLAY");
    mPlayButton->SetTooltipText("titleplay");
    mPlayButton->SetPressCallback([this](UIButton*) {
        // Comes before StartGame, so the title music has been told to stop by the time the game
        // starts.
        Hide();
        if(Kelvane::sInstance != nullptr)
        {
            Kelvane::sInstance->StartGame();
        }
        PlayClick();
    });

    mIntroButton = CreateButton(mBackground, "TITLE_INTRO");
    mIntroButton->SetTooltipText("titleintro");
    mIntroButton->SetPressCallback([](UIButton*) { gRQ3UI.GetVideoPlayer()->Play("intro.bik", true, true, nullptr); });

    // The demo has no saves to restore and no intro movie.
    if(Kelvane::sInstance != nullptr && Kelvane::sInstance->IsDemoMode())
    {
        // The buttons are still placed in the row, so the layout is the same in the demo.
        mRestoreButton->SetCanInteract(false);
        mIntroButton->SetCanInteract(false);
    }

    RefreshUIScaling();
}

TitleScreen::~TitleScreen()
{
    gRQ3UI.NotifyActorDestruct(this);
}

void TitleScreen::Show()
{
    SetActive(true);
    SoundtrackPlayer* player = GetComponent<SoundtrackPlayer>();
    // The player is added on the first Show and found again on later ones, so the actor keeps one
    // and Hide can stop what it plays.
    if(player == nullptr)
    {
        player = AddComponent<SoundtrackPlayer>();
    }
    player->Play(gAssetManager.LoadSoundtrack("TITLETHEME.STK", AssetScope::Global), false);
}

void TitleScreen::Hide()
{
    if(!IsActive())
    {
        return;
    }
    SetActive(false);
    if(SoundtrackPlayer* player = GetComponent<SoundtrackPlayer>())
    {
        player->StopAll(false);
    }
}

void TitleScreen::OnUpdate(float)
{
    struct Shortcut { SDL_Scancode key; UIButton* button; };
    const Shortcut shortcuts[] = {
        { SDL_SCANCODE_I, mIntroButton }, { SDL_SCANCODE_P, mPlayButton },
        { SDL_SCANCODE_R, mRestoreButton }, { SDL_SCANCODE_Q, mQuitButton },
    };
    for(const Shortcut& shortcut : shortcuts)
    {
        if(gInputManager.IsKeyLeadingEdge(shortcut.key))
        {
            shortcut.button->AnimatePress(0.25f);
            // One key per update, in the order I, P, R, Q: with P and Q pressed together, Play
            // wins.
            break;
        }
    }
    // Repeated in each update, so a changed window size or scaling preference takes effect without
    // a separate call.
    RefreshUIScaling();
}

void TitleScreen::RefreshUIScaling()
{
    const Vector2 size = ScreenLayout::FitPicture(mCanvas, mBackground, false);
    const float y = ScreenLayout::ButtonRowY(size.y, 27.0f);
    const float spacing = ScreenLayout::ButtonSpacing(size.x);

    // At 480 high the row starts at x -33 and y 27; at 960 high x is -33 - 480 * 0.16 = -109.8 and
    // y is 480 * 0.0917 + 27 = 71.016.
    float x = -33.0f - (size.y - 480.0f) * 0.16f;
    UIButton* const row[] = { mQuitButton, mRestoreButton, mPlayButton, mIntroButton };
    for(UIButton* button : row)
    {
        button->GetRectTransform()->SetAnchoredPosition(x, y);
        // Goes left by this button's width and the gap: a quit button 100 wide at -33 with spacing
        // 18 puts restore at -151.
        x -= spacing + button->GetRectTransform()->GetRect().width;
    }
}
