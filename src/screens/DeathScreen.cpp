/*
 * Shows the picture, musical tag and three choices that follow a death. The constructor builds it
 * all once and leaves it switched off. Show pushes the layer, lays the screen out and starts the
 * music, and OnUpdate repeats the layout so that it follows a resized window. Retry hides the
 * screen and then runs the location's script, while Restore and Quit open another screen over it
 * without hiding it themselves.
 */
#include "DeathScreen.h"


#include "ActionManager.h"
#include "AudioManager.h"
#include "LayerManager.h"
#include "LocationManager.h"
#include "PlayAudioParams.h"
#include "RQ3UI.h"
#include "RectTransform.h"
#include "ScreenAssets.h"
#include "ScreenLayout.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UIUtil.h"

namespace
{
    UIButton* CreateButton(Actor* parent, const std::string& name, const std::string& prefix, float x)
    {
        UIButton* button = UI::CreateWidgetActor<UIButton>(name, parent);
        // A prefix of DS_QUIT loads DS_QUIT_N.BMP, then the same name with _D, _H and _X. The
        // first three are the up, down and hover looks.
        ScreenAssets::SetButtonTextures(button, ScreenAssets::LoadTexture(prefix + "_N.BMP"), ScreenAssets::LoadTexture(prefix + "_D.BMP"),
                                        ScreenAssets::LoadTexture(prefix + "_H.BMP"), ScreenAssets::LoadTexture(prefix + "_X.BMP"));
        button->GetRectTransform()->SetAnchor(AnchorPreset::Bottom, true);
        button->GetRectTransform()->SetAnchoredPosition(x, 24.0f);
        return button;
    }
}

DeathScreen::DeathScreen() : Actor("Death Screen", TransformType::RectTransform), mLayer("DeathLayer")
{
    mLayer.OverrideAudioState(true);
    mCanvas = UI::AddCanvas(this, 20, Color32::Black);

    mBackground = UI::CreateWidgetActor<UIImage>("Background", this);
    ScreenAssets::SetPicture(mBackground, "DEATHSCREEN.BMP");

    // The buttons are children of the picture, so their places count from its bottom middle and
    // move with it. The x values are starting places that RefreshUIScaling replaces.
    mRetryButton = CreateButton(mBackground->GetOwner(), "RetryButton", "DS_RTRY", -98.0f);
    mRetryButton->SetPressCallback([this](UIButton*) { OnRetryButtonPressed(); });
    mRestoreButton = CreateButton(mBackground->GetOwner(), "RestoreButton", "DS_REST", 0.0f);
    mRestoreButton->SetPressCallback([](UIButton*) { gRQ3UI.ShowLoadScreen(); });
    mQuitButton = CreateButton(mBackground->GetOwner(), "QuitButton", "DS_QUIT", 98.0f);
    mQuitButton->SetPressCallback([](UIButton*) { gRQ3UI.ShowQuitPopup(); });

    SetActive(false);
}

DeathScreen::~DeathScreen()
{
    gRQ3UI.NotifyActorDestruct(this);
}

void DeathScreen::Show()
{
    // Shown again while up: the layer stays pushed once, so one hide takes it away.
    if(!gLayerManager.IsLayerInStack(&mLayer))
    {
        gLayerManager.PushLayer(&mLayer);
    }
    SetActive(true);
    // Laid out at once, as the window may have changed size while the screen was hidden.
    RefreshUIScaling();

    // Started after the layer is pushed, since the layer pauses what was playing before it.
    PlayAudioParams params;
    params.audio = ScreenAssets::LoadAudio("TEMPLEDEATHTAG.WAV", true);
    params.audioType = AudioType::Music;
    gAudioManager.Play(params);
}

void DeathScreen::Hide()
{
    gLayerManager.PopLayer(&mLayer);
    SetActive(false);
}

void DeathScreen::OnRetryButtonPressed()
{
    // Hidden first, so the script runs with this layer already popped.
    Hide();
    // The location's own script knows how to set the scene up after a death. Its function is
    // called directly: the location code is never pasted into script text.
    gActionManager.ExecuteSheepAction(gLocationManager.GetLocation(), "PostDeath$", nullptr);
}

void DeathScreen::OnUpdate(float)
{
    RefreshUIScaling();
}

void DeathScreen::RefreshUIScaling()
{
    // Unlike the title screen, a window exactly at the minimum height fits the picture.
    const Vector2 size = ScreenLayout::FitPicture(mCanvas, mBackground, true);
    // Spacing and row height depend on the fitted picture, so the fit comes first. A spacing of 18
    // puts the outer buttons at -98 and 98, the constructor's starting places.
    const float spacing = ScreenLayout::ButtonSpacing(size.x);
    const float y = ScreenLayout::ButtonRowY(size.y, 24.0f);
    mRestoreButton->GetRectTransform()->SetAnchoredPosition(0.0f, y);
    mRetryButton->GetRectTransform()->SetAnchoredPosition(-80.0f - spacing, y);
    mQuitButton->GetRectTransform()->SetAnchoredPosition(80.0f + spacing, y);
}
