#include <gtest/gtest.h>

#include "LayerManager.h"
#include "ProgressBar.h"
#include "RQ3UI.h"
#include "ScreenAssets.h"
#include "ScreenTestSupport.h"
#include "TestSupport.h"
#include "Texture.h"
#include "UICanvas.h"
#include "UIImage.h"

namespace
{
class ProgressBarTest : public ScreenTest
{
protected:
    void WriteArt()
    {
        WriteTexture("PROGRESS_GENERIC.BMP", 640, 480, Color32(10, 10, 10));
        WriteTexture("PROGRESS_SAVE_SCREEN.BMP", 600, 400, Color32(20, 20, 20));
        WriteTexture("PROGRESS_LOAD_SCREEN.BMP", 500, 300, Color32(30, 30, 30));
        WriteTexture("PROGRESS_SLIDER.BMP", 513, 450, Color32(200, 0, 0));
    }
};
}

TEST_F(ProgressBarTest, TheFakeFillGrowsWithTimeAndHidesWhenFull)
{
    WriteArt();
    ProgressBar* bar = gRQ3UI.ShowSaveProgressBar();
    EXPECT_TRUE(bar->IsActive());
    EXPECT_TRUE(gLayerManager.IsTopLayer("ProgressBar"));
    bar->ShowFakeProgress(0.25f);
    const float expected[] = { 205.2f, 410.4f, 615.6f };
    for(float width : expected)
    {
        Frame(0.1f);
        EXPECT_NEAR(bar->GetBarWidth(), width, 0.01f);
    }
    EXPECT_FALSE(bar->IsActive());
    EXPECT_FALSE(gLayerManager.IsLayerInStack("ProgressBar"));
    // Nothing more once it is hidden.
    Frame(0.1f);
    EXPECT_NEAR(bar->GetBarWidth(), 615.6f, 0.01f);
}

// Two saves in one sitting: the second fill starts empty, fills over its own time from
// then, and hides the screen again.
TEST_F(ProgressBarTest, ASecondFillStartsEmptyFillsAndHides)
{
    WriteArt();
    ProgressBar* bar = gRQ3UI.ShowSaveProgressBar();
    bar->ShowFakeProgress(0.25f);
    for(int i = 0; i < 3; ++i)
    {
        Frame(0.1f);
    }
    ASSERT_FALSE(bar->IsActive());

    // A few frames pass between the saves.
    Frame(0.1f);
    Frame(0.1f);
    ASSERT_EQ(gRQ3UI.ShowSaveProgressBar(), bar);
    bar->ShowFakeProgress(0.5f);
    EXPECT_TRUE(bar->IsActive());
    EXPECT_TRUE(gLayerManager.IsTopLayer("ProgressBar"));
    EXPECT_FLOAT_EQ(bar->GetBarWidth(), 0.0f) << "the second fill starts from empty";
    const float expected[] = { 102.6f, 205.2f, 307.8f, 410.4f };
    for(float width : expected)
    {
        Frame(0.1f);
        EXPECT_NEAR(bar->GetBarWidth(), width, 0.01f);
        EXPECT_TRUE(bar->IsActive());
    }
    Frame(0.1f);
    EXPECT_FALSE(bar->IsActive());
    EXPECT_FALSE(gLayerManager.IsLayerInStack("ProgressBar"));
    // Nothing under it is held back any more.
    Pointer(5, 5);
    Frame();
    UIWidget* over = UICanvas::GetMouseOverWidget();
    EXPECT_TRUE(over == nullptr || over->GetOwner() != bar);
}

TEST_F(ProgressBarTest, WithoutAFakeFillItStaysUntilHidden)
{
    WriteArt();
    ProgressBar* bar = gRQ3UI.ShowGenericProgressBar();
    bar->ShowFakeProgress(0.0f);
    gRQ3UI.SetProgressBarProgress(0.5f);
    for(int i = 0; i < 10; ++i)
    {
        Frame(0.1f);
    }
    EXPECT_TRUE(bar->IsActive());
    EXPECT_FLOAT_EQ(bar->GetBarWidth(), 256.5f);
    gRQ3UI.SetProgressBarProgress(1.5f);
    EXPECT_FLOAT_EQ(bar->GetBarWidth(), 769.5f) << "not clamped";
    gRQ3UI.HideProgressBar();
    EXPECT_FALSE(bar->IsActive());
    // A second hide, its layer gone: only inactive.
    gRQ3UI.HideProgressBar();
    EXPECT_EQ(gLayerManager.GetLayers().size(), 1u);
}

// The end of the fill takes its layer out from under a layer pushed above it.
TEST_F(ProgressBarTest, TheFillEndsUnderAnotherLayer)
{
    WriteArt();
    ProgressBar* bar = gRQ3UI.ShowLoadProgressBar();
    bar->ShowFakeProgress(0.25f);
    Layer above("Above");
    gLayerManager.PushLayer(&above);
    for(int i = 0; i < 3; ++i)
    {
        Frame(0.1f);
    }
    EXPECT_FALSE(bar->IsActive());
    EXPECT_FALSE(gLayerManager.IsLayerInStack("ProgressBar"));
    EXPECT_TRUE(gLayerManager.IsTopLayer(&above));
    gLayerManager.PopLayer(&above);
}

TEST_F(ProgressBarTest, EachTypeShowsItsPictureAndTheBarSitsInItsWindow)
{
    WriteArt();
    struct Case { ProgressBar::Type type; float width; float height; };
    const Case cases[] = {
        { ProgressBar::Type::Save, 600, 400 }, { ProgressBar::Type::Load, 500, 300 }, { ProgressBar::Type::Generic, 640, 480 },
    };
    for(const Case& c : cases)
    {
        ProgressBar* bar = gRQ3UI.ShowLoadProgressBar();
        bar->Hide();
        bar->Show(c.type);
        ASSERT_NE(bar->GetBackground()->GetTexture(), nullptr);
        EXPECT_EQ(bar->GetBackground()->GetTexture()->GetWidth(), c.width);
        Frame(0.0f);
        // Centred picture; the bar's window 40 right and 52 up from its bottom-left corner.
        const Rect picture = bar->GetBackground()->GetRectTransform()->GetWorldRect(false);
        EXPECT_FLOAT_EQ(picture.width, c.width);
        EXPECT_FLOAT_EQ(picture.x, (640.0f - c.width) / 2.0f);
        const Rect window = bar->GetBarCanvas()->GetRectTransform()->GetWorldRect(false);
        EXPECT_FLOAT_EQ(window.x, picture.x + 40.0f);
        EXPECT_FLOAT_EQ(window.y, picture.y + 52.0f);
        EXPECT_FLOAT_EQ(window.height, 50.0f);
        EXPECT_TRUE(bar->GetBarCanvas()->IsMasked());
        // Some 50-high band of the 450-high slider shows through the window.
        const float offset = bar->GetBarImage()->GetRectTransform()->GetAnchoredPosition().y;
        EXPECT_LE(offset, 0.0f);
        EXPECT_GE(offset, -400.0f);
        bar->Hide();
    }
}

// The progress screen takes every click: nothing under it can be used while it shows.
TEST_F(ProgressBarTest, ItTakesEveryClick)
{
    WriteArt();
    ProgressBar* bar = gRQ3UI.ShowSaveProgressBar();
    Pointer(5, 5);
    Frame();
    UIWidget* over = UICanvas::GetMouseOverWidget();
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->GetOwner(), bar);
    bar->Hide();
}

// Without its art the screen still works; each missing picture is named once.
TEST_F(ProgressBarTest, MissingArtIsNamedOnceAndTheBarStillWorks)
{
    StdoutCapture capture;
    ProgressBar* bar = gRQ3UI.ShowSaveProgressBar();
    bar->Hide();
    bar->Show(ProgressBar::Type::Save);
    const std::string text = capture.Stop();
    EXPECT_NE(text.find("PROGRESS_SLIDER.BMP"), std::string::npos) << text;
    EXPECT_EQ(text.find("PROGRESS_SAVE_SCREEN.BMP"), text.rfind("PROGRESS_SAVE_SCREEN.BMP")) << text;
    EXPECT_TRUE(ScreenAssets::WasReportedMissing("progress_slider.bmp"));
    EXPECT_FLOAT_EQ(bar->GetBarImage()->GetRectTransform()->GetAnchoredPosition().y, 0.0f);
    bar->ShowFakeProgress(0.1f);
    Frame(0.2f);
    EXPECT_FALSE(bar->IsActive());
}
