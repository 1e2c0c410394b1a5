/*
 * Builds a yes/no box over a dimmed canvas and starts it hidden. Show pushes its layer, activates
 * it and asks the game instance to accept UI input during actions; Hide takes all three back. The
 * yes button quits through the game instance, the no button hides the box, and Return and Escape
 * are routed through the same two buttons.
 */
#include "QuitPopup.h"

#include <SDL.h>

#include "AudioManager.h"
#include "InputManager.h"
#include "Kelvane.h"
#include "LayerManager.h"
#include "RQ3UI.h"
#include "RectTransform.h"
#include "ScreenAssets.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIUtil.h"

namespace
{
    // Anchors a button at x, y from the parent's bottom-left corner. The prefix names its three
    // pictures: "QG_YES" loads QG_YES_U.BMP, QG_YES_D.BMP and QG_YES_H.BMP.
    UIButton* CreateButton(Actor* parent, const char* name, const char* texturePrefix, float x, float y)
    {
        UIButton* button = UI::CreateWidgetActor<UIButton>(name, parent);
        const std::string prefix(texturePrefix);
        ScreenAssets::SetButtonTextures(button, ScreenAssets::LoadTexture(prefix + "_U.BMP"), ScreenAssets::LoadTexture(prefix + "_D.BMP"),
                                        ScreenAssets::LoadTexture(prefix + "_H.BMP"), nullptr);
        RectTransform* rect = button->GetRectTransform();
        rect->SetAnchor(AnchorPreset::BottomLeft, true);
        rect->SetAnchoredPosition(x, y);
        return button;
    }
}

QuitPopup::QuitPopup() : Actor("QuitPopup", TransformType::RectTransform), mLayer("ConfirmQuitLayer")
{
    mLayer.OverrideAudioState(true);
    UI::AddCanvas(this, 40, Color32(0, 0, 0, 128));

    UIImage* background = UI::CreateWidgetActor<UIImage>("Background", this);
    ScreenAssets::SetPicture(background, "QUITGAME.BMP");

    mYesButton = CreateButton(background->GetOwner(), "YesButton", "QG_YES", 261.0f, 59.0f);
    mYesButton->SetPressCallback([](UIButton*) {
        if(Kelvane::sInstance != nullptr)
        {
            Kelvane::sInstance->Quit();
        }
    });

    mNoButton = CreateButton(background->GetOwner(), "NoButton", "QG_NO", 418.0f, 59.0f);
    mNoButton->SetPressCallback([this](UIButton*) {
        // Hide comes first, so the layer that overrides the audio state is popped before the click
        // starts.
        Hide();
        gAudioManager.PlaySFX(ScreenAssets::LoadAudio("CVLBUTN-1.WAV"), nullptr);
    });

    SetActive(false);
}

QuitPopup::~QuitPopup()
{
    // Gone while showing (at shutdown): its permission goes with it.
    if(Kelvane::sInstance != nullptr)
    {
        Kelvane::sInstance->SetUIInputDuringActions(this, false);
    }
    gRQ3UI.NotifyActorDestruct(this);
}

void QuitPopup::Show()
{
    // Shown again while up: the layer stays pushed once, so one hide takes it away.
    if(!gLayerManager.IsLayerInStack(&mLayer))
    {
        gLayerManager.PushLayer(&mLayer);
    }
    SetActive(true);
    if(Kelvane::sInstance != nullptr)
    {
        // Hide and the destructor withdraw this with the same pointer; a new way of closing the
        // box must do so too.
        Kelvane::sInstance->SetUIInputDuringActions(this, true);
    }
}

void QuitPopup::Hide()
{
    gLayerManager.PopLayer(&mLayer);
    SetActive(false);
    if(Kelvane::sInstance != nullptr)
    {
        Kelvane::sInstance->SetUIInputDuringActions(this, false);
    }
}

void QuitPopup::OnUpdate(float)
{
    // Return is tested first, so it wins when both keys go down in one frame.
    if(gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_RETURN))
    {
        mYesButton->AnimatePress(0.25f);
    }
    else if(gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_ESCAPE))
    {
        mNoButton->AnimatePress(0.25f);
    }
}
