#include <gtest/gtest.h>

#include <SDL.h>

#include "Config.h"
#include "DeathScreen.h"
#include "LayerManager.h"
#include "QuitPopup.h"
#include "RQ3UI.h"
#include "SaveLoadScreen.h"
#include "SaveManager.h"
#include "ScreenTestSupport.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"

namespace
{
class DeathFinishTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        mSavedOriginal = gSaveManager.GetPrefs()->GetBool("UI", "Use Original UI Scaling Logic", true);
    }

    void TearDown() override
    {
        gSaveManager.GetPrefs()->Set("UI", "Use Original UI Scaling Logic", mSavedOriginal);
        ScreenTest::TearDown();
    }

    void WriteArt()
    {
        WriteTexture("DEATHSCREEN.BMP", 640, 480, Color32(60, 0, 0));
        WriteTexture("FINISHED.BMP", 320, 200, Color32(0, 60, 0));
        for(const char* prefix : { "DS_RTRY", "DS_REST", "DS_QUIT" })
        {
            for(const char* look : { "_N.BMP", "_H.BMP", "_D.BMP", "_X.BMP" })
            {
                WriteTexture(std::string(prefix) + look, 60, 20, Color32(200, 200, 200));
            }
        }
    }

    bool mSavedOriginal = true;
};
}

// Restore in the middle, retry and quit either side, from the picture's bottom centre,
// spaced and raised with the fitted picture's size.
TEST_F(DeathFinishTest, DeathLayoutAtEachWindowSize)
{
    WriteArt();
    struct Case
    {
        uint32_t width, height;
        bool autoScale;
        float pictureWidth, x, y;
    };
    const Case cases[] = {
        { 640, 480, false, 640.0f, 98.0f, 24.0f },
        { 1280, 960, false, 1280.0f, 180.0f, 68.016f },
        // Exactly at the minimum height: still fitted (the title screen would not be).
        { 1706, 1280, false, 1706.0f, 180.0f, 97.314f },
        { 1920, 1440, true, 640.0f, 98.0f, 24.0f },
    };
    gRQ3UI.ShowDeathScreen();
    DeathScreen* death = gRQ3UI.GetDeathScreen();
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        SetResolution(c.width, c.height);
        Frame();
        EXPECT_EQ(death->GetCanvas()->GetAutoScale(), c.autoScale);
        EXPECT_NEAR(death->GetBackground()->GetRectTransform()->GetSizeDelta().x, c.pictureWidth, 1.0f);
        const Vector2 retry = death->GetRetryButton()->GetRectTransform()->GetAnchoredPosition();
        const Vector2 restore = death->GetRestoreButton()->GetRectTransform()->GetAnchoredPosition();
        const Vector2 quit = death->GetQuitButton()->GetRectTransform()->GetAnchoredPosition();
        EXPECT_NEAR(retry.x, -c.x, 1e-3);
        EXPECT_NEAR(restore.x, 0.0f, 1e-3);
        EXPECT_NEAR(quit.x, c.x, 1e-3);
        EXPECT_NEAR(restore.y, c.y, 0.05);
        EXPECT_NEAR(quit.y, c.y, 0.05);
    }
    gSaveManager.GetPrefs()->Set("UI", "Use Original UI Scaling Logic", false);
    SetResolution(1280, 960);
    Frame();
    EXPECT_TRUE(death->GetCanvas()->GetAutoScale());
    EXPECT_FLOAT_EQ(death->GetBackground()->GetRectTransform()->GetSizeDelta().x, 640.0f);
    EXPECT_FLOAT_EQ(death->GetQuitButton()->GetRectTransform()->GetAnchoredPosition().x, 98.0f);

    // On screen at the reference size: 24 up from the picture's bottom, centred on it.
    gSaveManager.GetPrefs()->Set("UI", "Use Original UI Scaling Logic", true);
    SetResolution(640, 480);
    Frame();
    const Rect restore = death->GetRestoreButton()->GetRectTransform()->GetWorldRect(false);
    EXPECT_FLOAT_EQ(restore.x, 320.0f - 30.0f);
    EXPECT_FLOAT_EQ(restore.y, 24.0f);
    death->Hide();
}

// The death screen stops every sound; restore opens the load screen and quit the quit
// pop-up above it, and the facade's unwinding before a load closes them all.
TEST_F(DeathFinishTest, DeathButtonsOpenTheirScreensAbove)
{
    WriteArt();
    Layer scene("SceneLayer");
    gLayerManager.PushLayer(&scene);
    gRQ3UI.ShowDeathScreen();
    DeathScreen* death = gRQ3UI.GetDeathScreen();
    EXPECT_TRUE(gLayerManager.IsTopLayer("DeathLayer"));
    const Layer& layer = death->GetLayer();
    EXPECT_TRUE(layer.PausesSFX() && layer.PausesVO() && layer.PausesAmbientAndMusic());
    Frame();

    ClickOn(death->GetRestoreButton());
    ASSERT_NE(gRQ3UI.GetSaveLoadScreen(), nullptr);
    EXPECT_TRUE(gLayerManager.IsTopLayer("LoadLayer"));
    EXPECT_FALSE(gRQ3UI.GetSaveLoadScreen()->IsSaveMode());
    // The load screen covers the death screen until the player leaves it.
    gRQ3UI.GetSaveLoadScreen()->OnExitButtonPressed();
    EXPECT_TRUE(gLayerManager.IsTopLayer("DeathLayer"));
    ClickOn(death->GetQuitButton());
    ASSERT_NE(gRQ3UI.GetQuitPopup(), nullptr);
    EXPECT_TRUE(gRQ3UI.GetQuitPopup()->IsActive());
    EXPECT_TRUE(gLayerManager.IsTopLayer("ConfirmQuitLayer"));
    EXPECT_TRUE(death->IsActive());

    gRQ3UI.HideAllScreens();
    EXPECT_TRUE(gLayerManager.IsTopLayer("SceneLayer"));
    EXPECT_FALSE(death->IsActive());
    EXPECT_FALSE(gRQ3UI.GetQuitPopup()->IsActive());
    gLayerManager.PopLayer(&scene);
}

// The finish screen quits at the first press after all input was let go: a key still held
// from before does nothing, and a click quits on the press.
TEST_F(DeathFinishTest, FinishQuitsOnTheFirstFreshPress)
{
    WriteArt();
    int frames = RunEngine(300, [](int frame) {
        if(frame == 1)
        {
            Hold(SDL_SCANCODE_SPACE);
            gRQ3UI.ShowFinishedScreen();
        }
        // Another key goes down while space is still held: not yet.
        if(frame == 5) { Hold(SDL_SCANCODE_A); }
        if(frame == 8) { ReleaseAll(); }
        if(frame == 12) { gFakeInput.buttons = SDL_BUTTON_LMASK; }
    });
    // The button went down in frame 13 and the loop ended with it.
    EXPECT_EQ(frames, 13);
    ReleaseAll();
}

TEST_F(DeathFinishTest, FinishPictureFitsTheWindow)
{
    WriteArt();
    SetResolution(1280, 720);
    gRQ3UI.ShowFinishedScreen();
    // The one screen the facade keeps for itself: found through the canvases.
    UIImage* image = nullptr;
    for(UICanvas* canvas : UICanvas::GetCanvases())
    {
        if(canvas->GetDrawOrder() == 20)
        {
            for(UIWidget* widget : canvas->GetWidgets())
            {
                if(widget->GetOwner()->GetName() == "Image")
                {
                    image = static_cast<UIImage*>(widget);
                }
            }
            EXPECT_FALSE(canvas->GetAutoScale());
        }
    }
    ASSERT_NE(image, nullptr);
    EXPECT_FLOAT_EQ(image->GetRectTransform()->GetSizeDelta().x, 1152.0f);
    EXPECT_FLOAT_EQ(image->GetRectTransform()->GetSizeDelta().y, 720.0f);
}
