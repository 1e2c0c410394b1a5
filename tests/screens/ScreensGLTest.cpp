/*
 * Draws each screen, box and overlay once through the real renderer and checks single pixels of
 * the frame read back. A test writes one-colour pictures into the game folder, calls Start, shows
 * a screen through gRQ3UI, takes a Shot and compares samples with Near. The files must be written
 * before Start, because Start initialises the assets from that folder. Positions are counted from
 * the window's top-left corner, so a layout distance given from the bottom appears as 480 minus
 * that distance. Actors that a test leaves behind are cleared in TearDown.
 */
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Color32.h"
#include "ConfirmPopup.h"
#include "DeathScreen.h"
#include "FakeInputPlatform.h"
#include "ImageWriters.h"
#include "InputManager.h"
#include "LayerManager.h"
#include "PauseScreen.h"
#include "ProgressBar.h"
#include "QuitPopup.h"
#include "RQ3UI.h"
#include "RendererWindowTest.h"
#include "SceneTransitioner.h"
#include "Texture.h"
#include "TimeblockScreen.h"
#include "TitleScreen.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UIUtil.h"

// Each screen drawn by the engine's renderer on a real 640 x 480 window under Xvfb, its
// pictures made by the test in plain colours, and the frame read back.
namespace
{
    // Each two of these differ by more than Near's default tolerance in at least one channel, so a
    // sample can match only one of them. kGold and kOrange look alike but are 50 apart in green.
    const Color32 kSky(30, 60, 160);
    const Color32 kGold(220, 170, 40);
    const Color32 kOrange(230, 120, 30);
    const Color32 kTitleText(250, 250, 250);
    const Color32 kPanel(70, 70, 110);
    const Color32 kGreen(40, 170, 60);
    const Color32 kRed(190, 40, 40);
    // Half of 200 is 100, the value the tests expect wherever an overlay dims the scene. It is
    // also far enough from 255 that the undimmed scene does not count as white in the last test.
    const Color32 kScene(200, 200, 200);

    // Compares channel by channel, and all three must be within the tolerance. Callers pass 6 for
    // dimmed colours, where blending adds rounding: 255 at half is 127.5, which no 8-bit channel
    // can hold.
    bool Near(const Color32& a, const Color32& b, int tolerance = 4)
    {
        return std::abs(a.GetR() - b.GetR()) <= tolerance && std::abs(a.GetG() - b.GetG()) <= tolerance &&
               std::abs(a.GetB() - b.GetB()) <= tolerance;
    }

    class ScreensGLTest : public RendererWindowTest
    {
    protected:
        // The display check comes first, so a machine without X skips the test before the base
        // class sets anything up.
        void SetUp() override
        {
            if(std::getenv("DISPLAY") == nullptr)
            {
                GTEST_SKIP() << "needs an X display (run under xvfb-run)";
            }
            RendererWindowTest::SetUp();
            // The sample positions hold only for a 640 x 480 window, so the size goes into the
            // prefs before Start runs the renderer.
            gSaveManager.GetPrefs()->Set("Engine", "Screen Width", 640);
            gSaveManager.GetPrefs()->Set("Engine", "Screen Height", 480);
            StartFakeInput(gInputManager);
        }

        void TearDown() override
        {
            // googletest calls TearDown even after SetUp has skipped. The same condition must be
            // tested here, or the base class would tear down what it never set up.
            if(std::getenv("DISPLAY") == nullptr)
            {
                return;
            }
            // The actors go first, then gRQ3UI drops its pointers to them, and the renderer's
            // fixture is taken down last.
            gSceneManager.Shutdown();
            gRQ3UI.ForgetActors();
            RendererWindowTest::TearDown();
        }

        void WriteTexture(const std::string& name, uint32_t width, uint32_t height, const Color32& color)
        {
            BmpImage image;
            image.width = width;
            image.height = height;
            for(uint32_t i = 0; i < width * height; ++i)
            {
                // A 24-bit BMP stores blue, green, red, so the channels are pushed in that order.
                // Red first would swap kRed's 190 and 40 and fail the colour checks.
                image.pixels.insert(image.pixels.end(), { uint8_t(color.GetB()), uint8_t(color.GetG()), uint8_t(color.GetR()) });
            }
            const std::vector<uint8_t> bytes = WriteBmp(image);
            mFolder.Write("Assets/" + name, std::string(bytes.begin(), bytes.end()));
        }

        // Writes the four looks of one button. Only the resting look gets the given colour and the
        // others are grey, so finding the colour on screen also proves that the button is neither
        // hovered, pressed nor disabled.
        void WriteButton(const std::string& prefix, const char* up, uint32_t width, uint32_t height, const Color32& color)
        {
            for(const char* look : { up, "_H.BMP", "_D.BMP", "_X.BMP" })
            {
                // This compares pointers, not text. It works because the list's first element is
                // the very pointer passed in as up.
                WriteTexture(prefix + look, width, height, look == up ? color : Color32(90, 90, 90));
            }
        }

        bool Start()
        {
            mFolder.InitAssets();
            return StartRenderer();
        }

        // A frame after the screens' updates, read back (top row first, as on screen).
        std::unique_ptr<Texture> Shot()
        {
            // A step of zero seconds lets the screens update without time passing, so a timed
            // screen is still at its start when it is drawn.
            gInputManager.Update();
            gSceneManager.Update(0.0f);
            return DrawFrame();
        }

        // The colour at (x, y) counted from the window's top-left corner.
        static Color32 At(const Texture& shot, int x, int y)
        {
            return shot.GetPixelColor(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        }

        // A plain canvas filling the window, standing in for the scene (or another screen).
        static void Backdrop(int drawOrder, const Color32& color)
        {
            // The actor is not kept by the caller; the scene manager's Shutdown in TearDown
            // disposes of it.
            Actor* actor = new Actor("Backdrop" + std::to_string(drawOrder), TransformType::RectTransform);
            UI::AddCanvas(actor, drawOrder, color);
        }
    };
}

TEST_F(ScreensGLTest, TitleScreen)
{
    WriteTexture("TITLE.BMP", 640, 480, kSky);
    WriteButton("TITLE_QUIT", "_U.BMP", 72, 28, kGold);
    WriteButton("TITLE_RESTORE", "_U.BMP", 72, 28, kGold);
    WriteButton("TITLE_PLAY", "_U.BMP", 72, 28, kGold);
    WriteButton("TITLE_INTRO", "_U.BMP", 72, 28, kGold);
    ASSERT_TRUE(Start());
    gRQ3UI.ShowTitleScreen();
    std::unique_ptr<Texture> shot = Shot();
    ASSERT_EQ(shot->GetWidth(), 640u);
    EXPECT_TRUE(Near(At(*shot, 320, 100), kSky));
    // The row along the bottom: quit's right edge 33 in, its bottom 27 up; 18 between.
    const int top = 480 - 27 - 28;
    for(int button = 0; button < 4; ++button)
    {
        // Buttons are 72 wide with 18 between, so each right edge lies 90 left of the last: 607,
        // 517, 427, 337. Subtracting 36 gives a button's centre, and adding 9 gives the middle of
        // the gap, or for quit a point in the margin.
        const int right = 640 - 33 - button * 90;
        EXPECT_TRUE(Near(At(*shot, right - 36, top + 14), kGold)) << "button " << button;
        EXPECT_TRUE(Near(At(*shot, right + 9, top + 14), kSky)) << "gap right of button " << button;
    }
    // Quit covers x 535 to 606, so 534 is the first column outside it. The next check looks two
    // rows above its top edge at 425.
    EXPECT_TRUE(Near(At(*shot, 640 - 33 - 72 - 1, top + 14), kSky)) << "quit is 72 wide";
    EXPECT_TRUE(Near(At(*shot, 640 - 33 - 36, top - 2), kSky)) << "quit is 28 high";
}

TEST_F(ScreensGLTest, TimeblockCard)
{
    WriteTexture("TBT212P.BMP", 640, 480, kOrange);
    WriteTexture("D212P_0.BMP", 200, 24, kTitleText);
    // The title is reached through a sequence file, which names its picture without the extension.
    mFolder.Write("Assets/D212P.SEQ", "Sprite List = D212P_0\n");
    WriteButton("TB_CONT", "_U.BMP", 72, 28, kGreen);
    WriteButton("TB_SAVE", "_U.BMP", 72, 28, kRed);
    ASSERT_TRUE(Start());
    gRQ3UI.ShowTimeblockScreen(Timeblock(2, 12), 0.0f, false, nullptr);
    std::unique_ptr<Texture> shot = Shot();
    EXPECT_TRUE(Near(At(*shot, 320, 100), kOrange));
    // The title 14 in and 64 up, the buttons 90 and 180 in and 16 up.
    EXPECT_TRUE(Near(At(*shot, 14 + 100, 480 - 64 - 12), kTitleText));
    // Two pixels left of the title's edge at 14, so a title placed too far left is caught.
    EXPECT_TRUE(Near(At(*shot, 12, 480 - 64 - 12), kOrange));
    EXPECT_TRUE(Near(At(*shot, 90 + 36, 480 - 16 - 14), kGreen));
    EXPECT_TRUE(Near(At(*shot, 180 + 36, 480 - 16 - 14), kRed));

    // On a timer the buttons are gone.
    gRQ3UI.GetTimeblockScreen()->Hide();
    // The card is hidden and shown again with a five-second timer. Shot advances no time, so the
    // card is still up, and its background shows where the continue button was.
    gRQ3UI.ShowTimeblockScreen(Timeblock(2, 12), 5.0f, true, nullptr);
    shot = Shot();
    EXPECT_TRUE(Near(At(*shot, 90 + 36, 480 - 16 - 14), kOrange));
    gRQ3UI.GetTimeblockScreen()->Hide();
}

// The bar shows through its 513 x 50 window as far as the progress goes, clipped there.
TEST_F(ScreensGLTest, ProgressBar)
{
    WriteTexture("PROGRESS_SAVE_SCREEN.BMP", 640, 480, Color32(40, 40, 40));
    WriteTexture("PROGRESS_SLIDER.BMP", 513, 50, kRed);
    ASSERT_TRUE(Start());
    ProgressBar* bar = gRQ3UI.ShowSaveProgressBar();
    bar->SetProgress(0.5f);
    std::unique_ptr<Texture> shot = Shot();
    // The window starts 40 in and 52 up; this is its middle row, 403. Half of 513 is 256.5, so the
    // sample at 250 is inside the bar and the one at 262 is past its end.
    const int row = 480 - 52 - 25;
    EXPECT_TRUE(Near(At(*shot, 40 + 10, row), kRed));
    EXPECT_TRUE(Near(At(*shot, 40 + 250, row), kRed));
    EXPECT_TRUE(Near(At(*shot, 40 + 262, row), Color32(40, 40, 40))) << "past half the window";
    // The window reaches 25 rows above its middle, so 30 up is just outside it.
    EXPECT_TRUE(Near(At(*shot, 40 + 10, row - 30), Color32(40, 40, 40))) << "above the window";
    bar->Hide();
}

// The fade dims the scene and the option bar (below 12) but not the captions (above).
TEST_F(ScreensGLTest, SceneTransitionFade)
{
    ASSERT_TRUE(Start());
    Backdrop(0, kScene);
    Actor* bar = new Actor("OptionBarStandIn", TransformType::RectTransform);
    // A clear canvas, so that only the small image on it shows and the scene stays visible around
    // it. Order 11 puts it just under the fade.
    UI::AddCanvas(bar, 11, Color32::Clear);
    UIImage* barImage = UI::CreateWidgetActor<UIImage>("Bar", bar);
    barImage->SetColor(Color32::White);
    barImage->GetRectTransform()->SetAnchoredPosition(-100.0f, 0.0f);
    Actor* captions = new Actor("CaptionsStandIn", TransformType::RectTransform);
    UI::AddCanvas(captions, 16, Color32::Clear);
    UIImage* captionImage = UI::CreateWidgetActor<UIImage>("Caption", captions);
    captionImage->SetColor(Color32::White);
    captionImage->GetRectTransform()->SetAnchoredPosition(100.0f, 0.0f);

    gRQ3UI.ShowSceneTransitioner();
    std::unique_ptr<Texture> shot = Shot();
    EXPECT_TRUE(Near(At(*shot, 20, 20), Color32(100, 100, 100), 6)) << "the scene at half";
    EXPECT_TRUE(Near(At(*shot, 220, 240), Color32(127, 127, 127), 6)) << "the option bar at half";
    EXPECT_TRUE(Near(At(*shot, 420, 240), Color32::White)) << "captions undimmed";
    // Hiding must bring the scene back at full brightness, not leave it dimmed.
    gRQ3UI.HideSceneTransitioner();
    shot = Shot();
    EXPECT_TRUE(Near(At(*shot, 20, 20), kScene));
}

TEST_F(ScreensGLTest, PauseScreen)
{
    WriteTexture("PAUSED.BMP", 160, 60, kGold);
    ASSERT_TRUE(Start());
    Backdrop(0, kScene);
    gRQ3UI.ShowPauseScreen();
    std::unique_ptr<Texture> shot = Shot();
    EXPECT_TRUE(Near(At(*shot, 320, 240), kGold));
    // The picture is 160 wide and centred, so it ends at x 400, and this sample is five pixels
    // beyond.
    EXPECT_TRUE(Near(At(*shot, 320 + 85, 240), Color32(100, 100, 100), 6)) << "the rest dimmed";
    gRQ3UI.GetPauseScreen()->Hide();
}

TEST_F(ScreensGLTest, QuitPopup)
{
    WriteTexture("QUITGAME.BMP", 540, 180, kPanel);
    WriteButton("QG_YES", "_U.BMP", 64, 32, kGreen);
    WriteButton("QG_NO", "_U.BMP", 64, 32, kRed);
    ASSERT_TRUE(Start());
    Backdrop(0, kScene);
    gRQ3UI.ShowQuitPopup();
    std::unique_ptr<Texture> shot = Shot();
    // The 540 x 180 panel is centred: its left edge is at 50, its top at 150 and its bottom at
    // 330. The yes button, 261 in and 59 up, therefore has its centre at (343, 255).
    const int bottom = 480 - 150;
    EXPECT_TRUE(Near(At(*shot, 100, 200), kPanel));
    EXPECT_TRUE(Near(At(*shot, 50 + 261 + 32, bottom - 59 - 16), kGreen));
    EXPECT_TRUE(Near(At(*shot, 50 + 418 + 32, bottom - 59 - 16), kRed));
    EXPECT_TRUE(Near(At(*shot, 20, 20), Color32(100, 100, 100), 6));
    gRQ3UI.GetQuitPopup()->Hide();
}

TEST_F(ScreensGLTest, ConfirmPopup)
{
    WriteTexture("YES_U.BMP", 50, 20, kGreen);
    WriteTexture("NO_U.BMP", 50, 20, kRed);
    mFolder.Write("Assets/MSGBOX.TXT", "yesSpriteUp = YES_U\nnoSpriteUp = NO_U\nbackgroundColor = {70, 70, 110}\n"
                                       "minSize = {200, 60}\ntextOffset = {10, 12}\n");
    ASSERT_TRUE(Start());
    Backdrop(0, kScene);
    gRQ3UI.ShowConfirmPopup("", nullptr);
    std::unique_ptr<Texture> shot = Shot();
    // No font: a box 24 + 50 high, centred.
    const int top = 240 - 37;
    // The box spans x 220 to 420 and y 203 to 277. This point, (400, 213), is inside it but clear
    // of both buttons, whose centres are at (288, 252) and (354, 252).
    EXPECT_TRUE(Near(At(*shot, 320 + 80, top + 10), kPanel));
    EXPECT_TRUE(Near(At(*shot, 220 + 43 + 25, top + 74 - 15 - 10), kGreen));
    EXPECT_TRUE(Near(At(*shot, 220 + 109 + 25, top + 74 - 15 - 10), kRed));
    EXPECT_TRUE(Near(At(*shot, 20, 20), Color32(100, 100, 100), 6));
    gRQ3UI.GetConfirmPopup()->Hide();
}

TEST_F(ScreensGLTest, DeathScreen)
{
    WriteTexture("DEATHSCREEN.BMP", 640, 480, Color32(60, 0, 0));
    WriteButton("DS_RTRY", "_N.BMP", 60, 20, kGreen);
    WriteButton("DS_REST", "_N.BMP", 60, 20, kGold);
    WriteButton("DS_QUIT", "_N.BMP", 60, 20, kRed);
    ASSERT_TRUE(Start());
    gRQ3UI.ShowDeathScreen();
    std::unique_ptr<Texture> shot = Shot();
    // The bottoms are 24 up and the buttons 20 high, so this is their middle row. Their centres
    // are 98 apart, with the middle one at the window's centre.
    const int row = 480 - 24 - 10;
    EXPECT_TRUE(Near(At(*shot, 320, 100), Color32(60, 0, 0)));
    EXPECT_TRUE(Near(At(*shot, 320 - 98, row), kGreen));
    EXPECT_TRUE(Near(At(*shot, 320, row), kGold));
    EXPECT_TRUE(Near(At(*shot, 320 + 98, row), kRed));
    gRQ3UI.GetDeathScreen()->Hide();
}

// The finish picture fitted to the window over black.
TEST_F(ScreensGLTest, FinishedScreen)
{
    WriteTexture("FINISHED.BMP", 320, 160, kOrange);
    ASSERT_TRUE(Start());
    gRQ3UI.ShowFinishedScreen();
    std::unique_ptr<Texture> shot = Shot();
    // 640 x 320, centred: black bands of 80 above and below.
    EXPECT_TRUE(Near(At(*shot, 5, 240), kOrange));
    // The picture grows by the smaller of 640/320 = 2 and 480/160 = 3, so it keeps its shape and
    // covers y 80 to 400. Samples at 85 and 75 lie on either side of its top edge.
    EXPECT_TRUE(Near(At(*shot, 320, 85), kOrange));
    EXPECT_TRUE(Near(At(*shot, 320, 75), Color32::Black));
    EXPECT_TRUE(Near(At(*shot, 320, 405), Color32::Black));
}

// A screen whose button or frame pictures are missing draws nothing in their place: no
// white rectangle stands for a missing picture.
TEST_F(ScreensGLTest, MissingPicturesDrawNothingWhite)
{
    // The box's table names pictures that are not there.
    mFolder.Write("Assets/MSGBOX.TXT", "yesSpriteUp = NOPE_YES\nnoSpriteUp = NOPE_NO\nulCornerSprite = NOPE_UL\n"
                                       "urCornerSprite = NOPE_UR\nllCornerSprite = NOPE_LL\nlrCornerSprite = NOPE_LR\n"
                                       "vertSprite = NOPE_V\nhorizSprite = NOPE_H\nbackgroundColor = {70, 70, 110}\n"
                                       "minSize = {200, 60}\ntextOffset = {10, 12}\n");
    WriteTexture("DEATHSCREEN.BMP", 640, 480, Color32(60, 0, 0));
    ASSERT_TRUE(Start());
    struct Case
    {
        const char* screen;
        // Plain function pointers suffice, since the lambdas capture nothing and reach the screens
        // through the global gRQ3UI.
        void (*show)();
        void (*hide)();
    };
    const Case cases[] = {
        { "message box", [] { gRQ3UI.ShowConfirmPopup("", nullptr); }, [] { gRQ3UI.GetConfirmPopup()->Hide(); } },
        { "death screen", [] { gRQ3UI.ShowDeathScreen(); }, [] { gRQ3UI.GetDeathScreen()->Hide(); } },
        { "quit pop-up", [] { gRQ3UI.ShowQuitPopup(); }, [] { gRQ3UI.GetQuitPopup()->Hide(); } },
    };
    Backdrop(0, kScene);
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.screen);
        c.show();
        std::unique_ptr<Texture> shot = Shot();
        int white = 0;
        for(int y = 0; y < 480; ++y)
        {
            for(int x = 0; x < 640; ++x)
            {
                // A pixel counts as white when all its channels are 225 or more, so slightly
                // dimmed white is caught too. Counting first gives one failure per screen instead
                // of one per pixel.
                white += Near(At(*shot, x, y), Color32::White, 30) ? 1 : 0;
            }
        }
        EXPECT_EQ(white, 0);
        // Each screen is hidden before the next is shown, so a failure belongs to the screen named
        // in the trace.
        c.hide();
    }
    // The box itself still shows, in its own colour.
    gRQ3UI.ShowConfirmPopup("", nullptr);
    std::unique_ptr<Texture> shot = Shot();
    // Without this check, a box that drew nothing at all would also pass the count of zero.
    EXPECT_TRUE(Near(At(*shot, 320, 240), kPanel));
    gRQ3UI.GetConfirmPopup()->Hide();
}
