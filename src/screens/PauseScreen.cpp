/*
 * Builds the pause picture hidden and ties its visibility to one layer on the layer stack. Show
 * pushes the layer and activates the actor, Hide undoes both, and OnUpdate calls Hide on P once a
 * short delay has run out.
 */
#include "PauseScreen.h"

#include <SDL.h>

#include "InputManager.h"
#include "LayerManager.h"
#include "RQ3UI.h"
#include "ScreenAssets.h"
#include "UIImage.h"
#include "UIUtil.h"

PauseScreen::PauseScreen() : Actor("PauseScreen", TransformType::RectTransform), mLayer("PauseLayer")
{
    mLayer.OverrideAudioState(true);
    UI::AddCanvas(this, 39, Color32(0, 0, 0, 128));
    UIImage* paused = UI::CreateWidgetActor<UIImage>("Paused", this);
    ScreenAssets::SetPicture(paused, "PAUSED.BMP");
    SetActive(false);
}

PauseScreen::~PauseScreen()
{
    gRQ3UI.NotifyActorDestruct(this);
}

void PauseScreen::Show()
{
    // Shown again while up: the layer stays pushed once, so one hide takes it away.
    if(!gLayerManager.IsLayerInStack(&mLayer))
    {
        gLayerManager.PushLayer(&mLayer);
    }
    SetActive(true);
    mKeyDelay = 0.1f;
}

void PauseScreen::Hide()
{
    gLayerManager.PopLayer(&mLayer);
    SetActive(false);
}

void PauseScreen::OnUpdate(float deltaTime)
{
    if(mKeyDelay > 0.0f)
    {
        mKeyDelay -= deltaTime;
        // In 16 ms frames the 0.1 s holds for six updates; the seventh takes it below zero and
        // reads P in that same frame.
        if(mKeyDelay > 0.0f)
        {
            return;
        }
    }
    if(gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_P))
    {
        Hide();
    }
}
