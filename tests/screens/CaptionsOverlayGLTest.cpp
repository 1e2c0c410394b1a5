#include <gtest/gtest.h>

#include "CaptionsOverlay.h"
#include "SaveManager.h"
#include "UIUtil.h"
#include "ScreenGLTestSupport.h"

namespace
{
    class CaptionsOverlayGLTest : public ScreenWindowTest
    {
    protected:
        void TearDown() override
        {
            gSaveManager.GetPrefs()->Set("Engine", "Captions", false);
            CaptionsOverlay::ResetCaptionsEnabledCache();
            ScreenWindowTest::TearDown();
        }
    };
}

// Two captions as black bars along the bottom, white glyphs centred in them, the game
// above them.
TEST_F(CaptionsOverlayGLTest, CaptionsDrawAsBlackBarsWithTheirText)
{
    ScreenFiles::WriteMonoFont(mFolder, "F_PLAIN", ScreenFiles::Printable(), 6, 10);
    mFolder.Write("Assets/FONTCOLOR.TXT", "[FONTCOLORS]\nNOTLISTED = PLAIN\n");
    ASSERT_TRUE(Start());
    CaptionsOverlay::SetCaptionsEnabled(true);
    // A blue game behind the overlay.
    const Color32 blue(0, 0, 200);
    UI::CreateCanvas("Game", static_cast<Actor*>(nullptr), 0, blue);
    CaptionsOverlay* overlay = new CaptionsOverlay();
    overlay->AddCaption("AAAA", "NOTLISTED");
    overlay->AddCaption("BB", "NOTLISTED");

    std::unique_ptr<Texture> frame = DrawFrame();
    ASSERT_NE(frame, nullptr);
    Keep(*frame, "captions");
    // The older caption (4 glyphs of 6, centred: x 308 to 332) in the upper bar, y 10 to 20;
    // the newer one (x 314 to 326) in the lower bar, y 0 to 10.
    EXPECT_TRUE(Near(At(*frame, 310, 15), Color32::White)) << At(*frame, 310, 15);
    EXPECT_TRUE(Near(At(*frame, 316, 5), Color32::White)) << At(*frame, 316, 5);
    // Bar beside the text.
    EXPECT_TRUE(Near(At(*frame, 100, 5), Color32::Black)) << At(*frame, 100, 5);
    EXPECT_TRUE(Near(At(*frame, 310, 5), Color32::Black)) << At(*frame, 310, 5);
    EXPECT_TRUE(Near(At(*frame, 630, 15), Color32::Black)) << At(*frame, 630, 15);
    EXPECT_TRUE(Near(At(*frame, 320, 25), blue)) << At(*frame, 320, 25);

    // Finished captions leave the window's bottom as the rest of the frame.
    overlay->HideAll();
    frame = DrawFrame();
    EXPECT_TRUE(Near(At(*frame, 310, 15), blue)) << At(*frame, 310, 15);
    EXPECT_TRUE(Near(At(*frame, 100, 5), blue)) << At(*frame, 100, 5);
}
