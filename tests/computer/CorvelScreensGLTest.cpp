#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Corvel.h"
#include "CorvelDeskTestSupport.h"
#include "CorvelUtil.h"
#include "LocationManager.h"
#include "RendererWindowTest.h"
#include "SaveManager.h"
#include "Scene.h"
#include "SceneTestAccess.h"
#include "Texture.h"
#include "UIButton.h"

namespace
{
    // The computer drawn by the engine's renderer in a 640 x 480 window, its art from the
    // desk fixture. Pixels are read from the top-left corner, as a screenshot shows them.
    class CorvelScreensGLTest : public RendererWindowTest
    {
    protected:
        void SetUp() override
        {
            RendererWindowTest::SetUp();
            WriteCorvelAssets(mFolder);
            WriteCorvelDeskAssets(mFolder);
            mFolder.InitAssets();
            CorvelUtil::ForgetSharedAssets();
            gSaveManager.GetPrefs()->Set("Engine", "Screen Width", 640);
            gSaveManager.GetPrefs()->Set("Engine", "Screen Height", 480);
            ASSERT_TRUE(StartRenderer());
            ASSERT_EQ(Window::GetResolution().width, 640u);
            ASSERT_EQ(Window::GetResolution().height, 480u);
        }

        void TearDown() override
        {
            SceneTestAccess::SetEgoName("");
            gSceneManager.Shutdown();
            CorvelUtil::ForgetSharedAssets();
            RendererWindowTest::TearDown();
        }

        static Color32 At(const Texture& frame, int x, int y)
        {
            return frame.GetPixelColor(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        }

        // Kept for a person to look at when KELVANE_SCREENSHOT_DIR names a folder.
        static void Keep(const Texture& frame, const std::string& name)
        {
            if(const char* folder = std::getenv("KELVANE_SCREENSHOT_DIR"))
            {
                frame.WriteToFile(std::string(folder) + "/" + name + ".png");
            }
        }

        struct Probe
        {
            const char* what;
            int x;
            int y;
            Color32 color;
        };

        static void Check(const Texture& frame, const std::vector<Probe>& probes)
        {
            for(const Probe& probe : probes)
            {
                const Color32 color = At(frame, probe.x, probe.y);
                EXPECT_TRUE(std::abs(color.GetR() - probe.color.GetR()) <= 3 && std::abs(color.GetG() - probe.color.GetG()) <= 3 &&
                            std::abs(color.GetB() - probe.color.GetB()) <= 3)
                    << probe.what << " at " << probe.x << "," << probe.y << " is " << color;
            }
        }
    };
}

TEST_F(CorvelScreensGLTest, TheDeskShowsItsButtonsExitAndMailNotice)
{
    Corvel* corvel = new Corvel();
    corvel->Show();
    // One frame's update: in a window 480 high the lower-left overlay is off.
    gSceneManager.Update(0.01f);
    std::unique_ptr<Texture> frame = DrawFrame();
    ASSERT_NE(frame, nullptr);
    Keep(*frame, "corvel_desk");
    using namespace CorvelDeskArt;
    const Color32 white(255, 255, 255);
    const Color32 green(0, 255, 0);
    Check(*frame, {
        { "the desk", 320, 240, kDeskColor },
        { "the desk's lower-left corner", 3, 476, kDeskColor },
        // Main buttons from (5, 24), 70 x 20, every 79 px.
        { "SEARCH", 40, 34, kButtonUp },
        { "SEARCH's left edge", 6, 25, kButtonUp },
        { "left of SEARCH", 3, 34, kDeskColor },
        { "between SEARCH and EMAIL", 80, 34, kDeskColor },
        { "SUSPT", 593, 34, kButtonUp },
        { "below the buttons", 40, 46, kDeskColor },
        // The exit button, 80 x 18, 10 px in from the bottom-right corner: a gray frame on
        // black, its label ("Exit", four 9 px glyphs) centred.
        { "the exit button's frame", 551, 461, kCorvelGray },
        { "the exit button's black", 556, 455, Color32(0, 0, 0) },
        { "the exit label", 580, 460, white },
        { "right of the exit button", 635, 460, kDeskColor },
        // "New Mail" in the 5 px green font at the top-right, right-aligned 4 px in.
        { "the mail notice", 630, 7, green },
        { "left of the notice", 580, 7, kDeskColor },
    });
}

TEST_F(CorvelScreensGLTest, AnEmailShowsItsHeaderAndBody)
{
    Corvel* corvel = new Corvel();
    corvel->Show();
    SceneTestAccess::SetEgoName("Gabriel");
    corvel->GetMainButton("EMAIL")->Press();
    corvel->GetEmail().ViewEmail("Email1", 0);
    gSceneManager.Update(0.01f);
    std::unique_ptr<Texture> frame = DrawFrame();
    ASSERT_NE(frame, nullptr);
    Keep(*frame, "corvel_email");
    using namespace CorvelDeskArt;
    const Color32 white(255, 255, 255);
    const Color32 black(0, 0, 0);
    // The reader, 531 x 358, centred: from x 55 and y 61.
    Check(*frame, {
        { "the mail screen's background", 20, 300, kMailBackground },
        { "the reader's frame", 55, 300, kCorvelGray },
        { "the reader's black", 60, 300, black },
        // "From:" at (10, 11) in the reader.
        { "the From caption", 67, 78, white },
        // "Hal" in the From box at (90, 9), 4 px in.
        { "the sender", 152, 80, white },
        { "the From box's frame", 145, 79, kCorvelGray },
        { "after the sender", 200, 80, black },
        // The logo at the top-right.
        { "the logo", 558, 84, kLogo },
        // The body from y 162: "First line" from x 64, then "Second line" one glyph row lower.
        { "the body's first line", 67, 176, white },
        { "the body's second line", 67, 190, white },
        { "right of the first line", 200, 176, black },
        // The footer's Exit button, 50 x 13 at (469, 8) from the bottom-left.
        { "the footer's Exit frame", 525, 405, kCorvelGray },
        // Outside the reader: the lower-left overlay is off in a window 480 high.
        { "the lower-left corner", 3, 476, kMailBackground },
    });
}
