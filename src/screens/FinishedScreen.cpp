/*
 * Shows the closing picture and ends the program at a fresh key or mouse press. Show sizes the
 * picture and sets mWaitForRelease; OnUpdate then waits until nothing is held before it listens
 * for a press.
 */
#include "FinishedScreen.h"

#include <SDL.h>

#include "Config.h"
#include "InputManager.h"
#include "Kelvane.h"
#include "Preferences.h"
#include "RQ3UI.h"
#include "SaveManager.h"
#include "ScreenAssets.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UIUtil.h"
#include "Window.h"

FinishedScreen::FinishedScreen() : Actor(TransformType::RectTransform)
{
    mCanvas = UI::AddCanvas(this, 20, Color32::Black);
    mImage = UI::CreateWidgetActor<UIImage>("Image", this);
    ScreenAssets::SetPicture(mImage, "FINISHED.BMP");
}

FinishedScreen::~FinishedScreen()
{
    gRQ3UI.NotifyActorDestruct(this);
}

void FinishedScreen::Show()
{
    SetActive(true);
    // Set at each showing, so a key still held from the scene before cannot end the program at
    // once.
    mWaitForRelease = true;
    RefreshUIScaling();
}

void FinishedScreen::RefreshUIScaling()
{
    const Config* prefs = gSaveManager.GetPrefs();
    // Missing preferences count as the original scaling.
    if(prefs == nullptr || prefs->Get(Preferences::kOriginalUIScaling))
    {
        const Window::Resolution& resolution = Window::GetResolution();
        // The picture is fitted in window pixels here, so the canvas must not scale it a second
        // time.
        mCanvas->SetAutoScale(false);
        mImage->ResizeToFitPreserveAspect(Vector2(static_cast<float>(resolution.width), static_cast<float>(resolution.height)));
    }
    else
    {
        mCanvas->SetAutoScale(true);
        mImage->ResizeToTexture();
    }
}

void FinishedScreen::OnUpdate(float)
{
    if(mWaitForRelease)
    {
        if(gInputManager.IsAnyKeyPressed() || gInputManager.IsAnyMouseButtonPressed())
        {
            return;
        }
        // The frame that finds everything released goes straight on to listen for presses.
        mWaitForRelease = false;
    }
    const bool mousePress = gInputManager.IsMouseButtonLeadingEdge(SDL_BUTTON_LMASK) ||
                            gInputManager.IsMouseButtonLeadingEdge(SDL_BUTTON_MMASK) ||
                            gInputManager.IsMouseButtonLeadingEdge(SDL_BUTTON_RMASK);
    // With no program instance a press is ignored.
    if((gInputManager.IsAnyKeyLeadingEdge() || mousePress) && Kelvane::sInstance != nullptr)
    {
        Kelvane::sInstance->Quit();
    }
}
