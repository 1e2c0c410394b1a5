#include <gtest/gtest.h>

#include "ActionManager.h"
#include "GameScreenTestSupport.h"
#include "StatusOverlay.h"
#include "UILabel.h"

namespace
{
    class StatusOverlayHoverTest : public GameScreenTest
    {
    protected:
        void SetUp() override
        {
            GameScreenTest::SetUp();
            ScreenFiles::WriteMonoFont(mGame, "F_STATUS_FADE", ScreenFiles::Printable(), 6, 10);
            InitAssets();
        }

        static int Alpha(const StatusOverlay& overlay) { return overlay.GetLabel()->GetColor().GetA(); }
    };
}

// Resting the mouse on the line keeps it at full strength; leaving it starts the time anew.
TEST_F(StatusOverlayHoverTest, TheMouseOnTheLineKeepsItShown)
{
    StatusOverlay* overlay = new StatusOverlay();
    MoveMouse(20, 470);
    for(int i = 0; i < 10; ++i)
    {
        Frame(1.0f);
    }
    EXPECT_EQ(Alpha(*overlay), 255);
    // The last frame on the line leaves 3 s less that frame's time.
    Frame(0.05f);
    MoveMouse(20, 200);
    Frame(1.9f);
    EXPECT_EQ(Alpha(*overlay), 255);
    Frame(0.55f);
    EXPECT_EQ(Alpha(*overlay), 127);
    Frame(0.5f);
    EXPECT_EQ(Alpha(*overlay), 0);
    // Faded out it still takes its place: the mouse brings it back.
    MoveMouse(300, 465);
    Frame(0.1f);
    EXPECT_EQ(Alpha(*overlay), 255);
}

// While an action is being skipped the line holds its state.
TEST_F(StatusOverlayHoverTest, ASkipHoldsTheLine)
{
    StatusOverlay* overlay = new StatusOverlay();
    MoveMouse(20, 200);
    Frame(2.5f);
    EXPECT_EQ(Alpha(*overlay), 127);
    gActionManager.RequestSkip();
    Frame(1.0f);
    Frame(1.0f);
    EXPECT_EQ(Alpha(*overlay), 127);
    EXPECT_FLOAT_EQ(overlay->GetTimeLeft(), 0.5f);
    gActionManager.PerformPendingActionSkip();
    EXPECT_FALSE(gActionManager.IsSkippingCurrentAction());
    Frame(1.0f);
    EXPECT_EQ(Alpha(*overlay), 0);
}
