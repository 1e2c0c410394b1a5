#include <gtest/gtest.h>

#include <SDL.h>

#include "ActionManager.h"
#include "Kelvane.h"
#include "LayerManager.h"
#include "PauseScreen.h"
#include "QuitPopup.h"
#include "RQ3UI.h"
#include "ScreenTestSupport.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UIUtil.h"

namespace
{
class PauseQuitTest : public ScreenTest
{
protected:
    void WriteQuitArt()
    {
        WriteTexture("QUITGAME.BMP", 500, 200, Color32(40, 40, 90));
        for(const char* name : { "QG_YES_U.BMP", "QG_YES_H.BMP", "QG_YES_D.BMP", "QG_NO_U.BMP", "QG_NO_H.BMP", "QG_NO_D.BMP" })
        {
            WriteTexture(name, 60, 30, Color32(200, 200, 200));
        }
    }
};
}

// The P that opened the screen does not close it, nor one 0.05 s later; a P after a tenth
// of a second does.
TEST_F(PauseQuitTest, PauseClosesOnAPressAfterItsKeyDelay)
{
    Hold(SDL_SCANCODE_P);
    Frame();
    gRQ3UI.ShowPauseScreen();
    PauseScreen* pause = gRQ3UI.GetPauseScreen();
    EXPECT_TRUE(pause->IsActive());
    EXPECT_TRUE(gLayerManager.IsTopLayer("PauseLayer"));
    const Layer& layer = pause->GetLayer();
    EXPECT_TRUE(layer.PausesSFX() && layer.PausesVO() && layer.PausesAmbientAndMusic()) << "every sound pauses";

    // Released, then pressed again 0.05 s after opening: within the delay.
    Release(SDL_SCANCODE_P);
    Frame(0.0f);
    Hold(SDL_SCANCODE_P);
    Frame(0.05f);
    EXPECT_TRUE(pause->IsActive());

    Release(SDL_SCANCODE_P);
    Frame(0.03f);
    EXPECT_TRUE(pause->IsActive());
    Hold(SDL_SCANCODE_P);
    Frame(0.05f);
    EXPECT_FALSE(pause->IsActive());
    EXPECT_FALSE(gLayerManager.IsLayerInStack("PauseLayer"));
}

TEST_F(PauseQuitTest, QuitPopupLayout)
{
    WriteQuitArt();
    gRQ3UI.ShowQuitPopup();
    QuitPopup* popup = gRQ3UI.GetQuitPopup();
    Frame(0.0f);
    // The picture centred, the buttons from its bottom-left corner.
    const Rect yes = popup->GetYesButton()->GetRectTransform()->GetWorldRect(false);
    const Rect no = popup->GetNoButton()->GetRectTransform()->GetWorldRect(false);
    EXPECT_FLOAT_EQ(yes.x, 70.0f + 261.0f);
    EXPECT_FLOAT_EQ(yes.y, 140.0f + 59.0f);
    EXPECT_FLOAT_EQ(no.x, 70.0f + 418.0f);
    EXPECT_FLOAT_EQ(no.width, 60.0f);
    EXPECT_EQ(popup->GetComponent<UICanvas>()->GetDrawOrder(), 40);
    popup->Hide();
}

// Return presses yes a quarter second later: the engine's loop ends after that frame.
TEST_F(PauseQuitTest, ReturnQuitsTheGame)
{
    WriteQuitArt();
    gRQ3UI.ShowQuitPopup();
    int pressedAt = 0;
    const int frames = RunEngine(200, [&](int frame) {
        if(frame == 2)
        {
            Hold(SDL_SCANCODE_RETURN);
            pressedAt = frame;
        }
        else if(frame == 3)
        {
            Release(SDL_SCANCODE_RETURN);
        }
    });
    EXPECT_LT(frames, 200) << "never quit";
    // At 60 frames a second, the quarter second is some 15 frames.
    EXPECT_GT(frames - pressedAt, 5);
    EXPECT_FALSE(mEngine.IsRunning());
    // The pop-up stays up meanwhile.
    EXPECT_TRUE(gRQ3UI.GetQuitPopup()->IsActive());
    gRQ3UI.GetQuitPopup()->Hide();
}

// Escape presses no: the pop-up closes, the game goes on, and the pop-up gives back only
// its own permission to take the pointer during actions.
TEST_F(PauseQuitTest, EscapeClosesThePopupAndGivesBackItsPermission)
{
    WriteQuitArt();
    int optionBar = 0;
    mEngine.SetUIInputDuringActions(&optionBar, true);
    gRQ3UI.ShowQuitPopup();
    QuitPopup* popup = gRQ3UI.GetQuitPopup();
    EXPECT_TRUE(mEngine.GetUIInputDuringActions());
    Hold(SDL_SCANCODE_ESCAPE);
    Frame(0.05f);
    Release(SDL_SCANCODE_ESCAPE);
    for(int i = 0; i < 4; ++i)
    {
        Frame(0.05f);
    }
    EXPECT_TRUE(popup->IsActive()) << "before the quarter second";
    Frame(0.1f);
    EXPECT_FALSE(popup->IsActive());
    EXPECT_FALSE(gLayerManager.IsLayerInStack("ConfirmQuitLayer"));
    EXPECT_TRUE(mEngine.GetUIInputDuringActions()) << "the other holder keeps its permission";
    mEngine.SetUIInputDuringActions(&optionBar, false);
    EXPECT_FALSE(mEngine.GetUIInputDuringActions());

    // Hidden by the facade (before a load): no answer, the permission given back all the same.
    gRQ3UI.ShowQuitPopup();
    EXPECT_TRUE(mEngine.GetUIInputDuringActions());
    popup->Hide();
    EXPECT_FALSE(mEngine.GetUIInputDuringActions());
    EXPECT_TRUE(mEngine.IsRunning() == false);
}

// While an action plays, the pop-up's buttons take clicks; once it is gone, clicks on the
// UI are ignored again until the action ends.
TEST_F(PauseQuitTest, ItsButtonsWorkWhileAnActionPlays)
{
    WriteQuitArt();
    WriteTexture("PLAIN.BMP", 40, 40, Color32::White);
    gActionManager.StartManualAction();
    gRQ3UI.ShowQuitPopup();
    QuitPopup* popup = gRQ3UI.GetQuitPopup();
    auto engineFrame = [&] {
        mEngine.ProcessInput();
        gSceneManager.Update(0.05f);
    };
    engineFrame();
    const Vector2 no = CentreOf(popup->GetNoButton());
    Pointer(static_cast<int>(no.x), static_cast<int>(no.y));
    engineFrame();
    Pointer(static_cast<int>(no.x), static_cast<int>(no.y), SDL_BUTTON_LMASK);
    engineFrame();
    Pointer(static_cast<int>(no.x), static_cast<int>(no.y));
    engineFrame();
    EXPECT_FALSE(popup->IsActive());

    // A button of the game's UI under the pointer: ignored while the action plays.
    Actor* holder = new Actor("Holder", TransformType::RectTransform);
    UI::AddCanvas(holder, 0, Color32::Clear);
    UIButton* button = UI::CreateWidgetActor<UIButton>("Button", holder);
    int presses = 0;
    button->SetPressCallback([&presses](UIButton*) { ++presses; });
    Pointer(320, 240);
    engineFrame();
    Pointer(320, 240, SDL_BUTTON_LMASK);
    engineFrame();
    Pointer(320, 240);
    engineFrame();
    EXPECT_EQ(presses, 0);
    gActionManager.FinishManualAction();
    Pointer(320, 240, SDL_BUTTON_LMASK);
    engineFrame();
    Pointer(320, 240);
    engineFrame();
    EXPECT_EQ(presses, 1);
}
