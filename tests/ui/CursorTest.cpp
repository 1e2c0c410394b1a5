/*
 * Drives cursor loading, animation and selection end to end: each test writes a bitmap and its
 * settings text into a temporary game folder, loads the pair through the asset manager, then
 * compares the cursor's values with numbers worked out by hand. What is really on screen is read
 * back from SDL by matching its current cursor against the loaded frames. The manager tests build
 * on the same fixture and add a full set of standard cursors, then make requests and run an update
 * to see which one wins. Files and preferences have to be in place before a load, since the frames
 * are made during it at the scale of the moment. Preferences and the window size are shared
 * between tests, so changed preferences are put back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <SDL.h>

#include "Config.h"
#include "Cursor.h"
#include "CursorManager.h"
#include "SaveManager.h"
#include "Texture.h"
#include "UITestSupport.h"

namespace
{
    // Owns the game folder for one test and keeps the SDL video driver up across tests. A derived
    // fixture has to check for a skip after calling this SetUp.
    class CursorTest : public UITest
    {
    protected:
        void SetUp() override
        {
            UITest::SetUp();
            // Colour cursors need a real video driver (X under Xvfb), held for the rest of
            // the run once started; taken again should anything in the process have brought
            // video down since, so that the cursors are made on a running driver.
            static bool videoHeld = false;
            if(!videoHeld || SDL_WasInit(SDL_INIT_VIDEO) == 0)
            {
                // A failed start leaves the flag false, so the next test tries again instead of
                // assuming a driver.
                videoHeld = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            }
            if(!videoHeld)
            {
                // The skip returns from this function at once, leaving mGame null. TearDown still
                // runs afterwards and has to cope with that.
                GTEST_SKIP() << "no video driver for colour cursors: " << SDL_GetError();
            }
            mGame = std::make_unique<TestGameFolder>();
            mGame->InitAssets();
        }

        void TearDown() override
        {
            if(gSaveManager.GetPrefs() != nullptr)
            {
                // FramesFollowTheWindowHeight turns this switch off; setting it back here covers
                // an early exit from that test through a failed ASSERT as well.
                gSaveManager.GetPrefs()->Set("UI", "Scale UIs at High Resolutions", true);
            }
            mGame.reset();
            UITest::TearDown();
        }

        // "Assets/<name>.BMP" with frameCount frames of frameWidth x height, and its ".CUR" text.
        void WriteCursor(const std::string& name, int frameCount, int frameWidth, int height, const std::string& text,
                         bool withAlpha = true)
        {
            // The image is a strip of frames side by side: 4 frames of 16 pixels give a bitmap 64
            // wide, 2 give 32. Tests rely on that total width when the text asks for a different
            // number of frames than was drawn.
            const std::vector<uint8_t> bmp = WriteBmp(MakeCursorBitmap(frameCount, frameWidth, height,
                { Color32::Red, Color32::Green, Color32::Blue, Color32::Magenta }, withAlpha));
            mGame->Dir().Write("Assets/" + name + ".BMP", bmp.data(), bmp.size());
            mGame->Write("Assets/" + name + ".CUR", text);
        }

        // The cursor belongs to the asset manager's cache under the Global scope, so callers never
        // delete it. It stays valid until that scope is unloaded or the manager shuts down.
        Cursor* Load(const std::string& name)
        {
            return gAssetManager.LoadCursor(name, AssetScope::Global);
        }

        // Finds the frame SDL is showing by comparing handles, not pictures, so a handle left over
        // from before the frames were remade does not match.
        static size_t ShownFrame(const Cursor* cursor)
        {
            const std::vector<SDL_Cursor*>& frames = cursor->GetCursorFrames();
            for(size_t i = 0; i < frames.size(); ++i)
            {
                if(frames[i] == SDL_GetCursor())
                {
                    return i;
                }
            }
            // 99 stands for "none of this cursor's frames". It is above every frame count used
            // here, so both the equality checks and the "less than 4" check fail on it.
            return 99;
        }

        std::unique_ptr<TestGameFolder> mGame;
    };
}

TEST_F(CursorTest, FramesAndCentreHotspot)
{
    WriteCursor("C_FOUR", 4, 16, 16, "hotspot = center\r\nframe count = 4\r\nframe rate = 10\r\n");
    Cursor* cursor = Load("C_FOUR");
    ASSERT_NE(cursor, nullptr);
    ASSERT_NE(cursor->GetTexture(), nullptr);
    EXPECT_EQ(cursor->GetTexture()->GetWidth(), 64u);
    EXPECT_EQ(cursor->GetFrameCount(), 4);
    // The centre is that of one frame, not of the whole strip: 16 / 2 = 8 on both axes, where the
    // 64-pixel image would have given 32 across.
    EXPECT_EQ(cursor->GetHotspot(), Vector2(8.0f, 8.0f));
    EXPECT_FLOAT_EQ(cursor->GetFramesPerSecond(), 10.0f);
    EXPECT_FLOAT_EQ(cursor->GetScale(), 1.0f);
    ASSERT_EQ(cursor->GetCursorFrames().size(), 4u);
    for(SDL_Cursor* frame : cursor->GetCursorFrames())
    {
        EXPECT_NE(frame, nullptr);
    }
    EXPECT_EQ(cursor->GetScaledHotspot(), Vector2(8.0f, 8.0f));
}

TEST_F(CursorTest, KeysInAnyCase)
{
    struct Case { std::string text; Vector2 hotspot; int frames; float rate; };
    // All cases use the same 32x16 image. A frame count of 0 or -2 becomes 1, and that single
    // frame then spans the whole image, which is why CENTER gives (16, 8) in the second case.
    // Unknown keys are passed over silently, a comma separates keys as well as a line break does,
    // and empty text gives hot spot (0, 0), one frame and rate 0.
    const Case cases[] = {
        { "HOTSPOT = {3, 5}\r\nFrame Count = 2\r\n", Vector2(3, 5), 2, 0.0f },
        { "hotspot = CENTER\r\nframe count = 0\r\nbogus = 1\r\n", Vector2(16, 8), 1, 0.0f },
        { "frame count = -2, frame rate = 12\r\n", Vector2(0, 0), 1, 12.0f },
        { "", Vector2(0, 0), 1, 0.0f },
    };
    int i = 0;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A name for each case, so that a cursor already in the cache from an earlier case cannot
        // be returned for it.
        const std::string name = "C_KEYS" + std::to_string(i++);
        WriteCursor(name, 2, 16, 16, c.text);
        StdoutCapture capture;
        Cursor* cursor = Load(name);
        const std::string output = capture.Stop();
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(output, "");
        EXPECT_EQ(cursor->GetHotspot(), c.hotspot);
        EXPECT_EQ(cursor->GetFrameCount(), c.frames);
        EXPECT_FLOAT_EQ(cursor->GetFramesPerSecond(), c.rate);
        EXPECT_EQ(cursor->GetCursorFrames().size(), static_cast<size_t>(c.frames));
    }
}

TEST_F(CursorTest, MissingTextureIsReported)
{
    // Settings without a bitmap: the load still returns a cursor object, just one with no frames,
    // so callers cannot take a non-null result as proof of a picture.
    mGame->Write("Assets/C_NONE.CUR", "frame count = 2\r\n");
    StdoutCapture capture;
    Cursor* cursor = Load("C_NONE");
    const std::string output = capture.Stop();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(output, "Create cursor C_NONE.CUR failed: couldn't load texture.\n");
    EXPECT_TRUE(cursor->GetCursorFrames().empty());
    // Without frames, showing and animating it touch nothing.
    cursor->Activate(true);
    cursor->Update(1.0f);
    EXPECT_TRUE(cursor->GetCursorFrames().empty());
}

TEST_F(CursorTest, HotspotsOutsideTheFrameAreBroughtOntoIt)
{
    struct Case { std::string hotspot; Vector2 expected; };
    // Each axis is limited by itself to 0..15, the pixels of a 16x16 frame: {40, 2} becomes (15,
    // 2) and keeps its good y. Values such as 1e30 do not fit an int, so the limit has to be
    // applied before any conversion to whole pixels.
    const Case cases[] = {
        { "{40, 2}", Vector2(15, 2) },
        { "{1e30, 1}", Vector2(15, 1) },
        { "{-5, -1e30}", Vector2(0, 0) },
        { "{3, 90}", Vector2(3, 15) },
        { "{1e30, 1e30}", Vector2(15, 15) },
    };
    int n = 0;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.hotspot);
        const std::string name = "C_HOT" + std::to_string(n++);
        WriteCursor(name, 2, 16, 16, "hotspot = " + c.hotspot + "\r\nframe count = 2\r\n");
        StdoutCapture capture;
        Cursor* cursor = Load(name);
        const std::string output = capture.Stop();
        ASSERT_NE(cursor, nullptr);
        EXPECT_NE(output.find("Cursor " + name + ".CUR: hot spot ("), std::string::npos) << output;
        EXPECT_NE(output.find("is outside its 16x16 frame"), std::string::npos) << output;
        EXPECT_EQ(cursor->GetHotspot(), c.expected);
        EXPECT_EQ(cursor->GetScaledHotspot(), c.expected);
        ASSERT_EQ(cursor->GetCursorFrames().size(), 2u);
        EXPECT_NE(cursor->GetCursorFrames()[0], nullptr);
        EXPECT_NE(cursor->GetCursorFrames()[1], nullptr);
    }

    // A hot spot on the frame's last pixel is kept without a word.
    WriteCursor("C_EDGE", 2, 16, 16, "hotspot = {15, 15}\r\nframe count = 2\r\n");
    StdoutCapture capture;
    Cursor* edge = Load("C_EDGE");
    EXPECT_EQ(capture.Stop().find("hot spot"), std::string::npos);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->GetHotspot(), Vector2(15, 15));
}

TEST_F(CursorTest, FrameCountsBeyondTheImageAreBoundedByItsWidth)
{
    // Two 16-pixel frames: the 32-pixel image holds at most 32 one-pixel frames.
    for(const std::string count : { "2147483647", "99999999999", "33" })
    {
        SCOPED_TRACE(count);
        const std::string name = "C_MANY" + count;
        WriteCursor(name, 2, 16, 16, "frame count = " + count + "\r\nframe rate = 10\r\n");
        StdoutCapture capture;
        Cursor* cursor = Load(name);
        const std::string output = capture.Stop();
        ASSERT_NE(cursor, nullptr);
        EXPECT_NE(output.find("is more than its image holds; using 32."), std::string::npos) << output;
        EXPECT_EQ(cursor->GetFrameCount(), 32);
        // The first line break has to be the last character of the output, which holds for exactly
        // one line.
        EXPECT_EQ(cursor->GetCursorFrames().size(), 32u);
        // One line in all: no message per frame.
        EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
        // Nothing is asserted here: stepping through the 32 one-pixel frames simply has to
        // complete.
        cursor->Activate(true);
        cursor->Update(1.0f);
    }
}

TEST_F(CursorTest, ScalingBiasOutOfRangeIsRefused)
{
    // At this height the scale without a bias is 3, and the bias is added to it.
    SetResolution(1920, 1440);
    Config* prefs = gSaveManager.GetPrefs();
    prefs->Set("UI", "Scale UIs Minimum Resolution Height", 0);
    struct Case { std::string bias; float scale; bool refused; };
    // Accepted biases are added and the sum is then held to 1..16: 3 + 10 = 13, 3 + 16 = 19 gives
    // 16, 3 - 16 = -13 gives 1. A refused bias counts as 0 instead of being cut to the nearest
    // limit, so those cases stay at 3.
    const Case cases[] = {
        { "2000", 3.0f, true },
        { "1e30", 3.0f, true },
        { "1e300", 3.0f, true },
        { "-1e300", 3.0f, true },
        { "nan", 3.0f, true },
        { "10", 13.0f, false },
        { "16", 16.0f, false },
        { "-16", 1.0f, false },
    };
    int n = 0;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.bias);
        // Set as text, so that values like "nan" and "1e300" reach the reading of the preference
        // unchanged. It has to come before the load, which works out the scale.
        prefs->Set("UI", "UI Scaling Bias", c.bias);
        const std::string name = "C_BIAS" + std::to_string(n++);
        WriteCursor(name, 1, 16, 16, "hotspot = {2, 3}\r\n");
        StdoutCapture capture;
        Cursor* cursor = Load(name);
        const std::string output = capture.Stop();
        ASSERT_NE(cursor, nullptr);
        EXPECT_FLOAT_EQ(cursor->GetScale(), c.scale);
        EXPECT_EQ(cursor->GetScaledHotspot(), Vector2(2.0f * c.scale, 3.0f * c.scale));
        ASSERT_EQ(cursor->GetCursorFrames().size(), 1u);
        EXPECT_NE(cursor->GetCursorFrames()[0], nullptr);
        // Out of range, or not read as a number at all: either way said, and 0 used.
        EXPECT_EQ(output.find(c.bias) != std::string::npos && output.find("using 0.") != std::string::npos, c.refused)
            << output;
        EXPECT_FALSE(cursor->RecreateCursorFramesIfNeeded());
    }
    // TearDown does not restore these two keys, so the test does it itself; a leftover bias would
    // shift the scale in later tests.
    prefs->Set("UI", "UI Scaling Bias", 0.0f);
    prefs->Set("UI", "Scale UIs Minimum Resolution Height", 1280);
}

TEST_F(CursorTest, LargeImagesAreNotScaledBeyondTheLimit)
{
    SetResolution(1920, 1440);
    // 3000 pixels wide at scale 3 would be 9000: the frames are made at scale 1 instead.
    WriteCursor("C_WIDE", 1, 3000, 4, "");
    StdoutCapture capture;
    Cursor* cursor = Load("C_WIDE");
    const std::string output = capture.Stop();
    ASSERT_NE(cursor, nullptr);
    EXPECT_NE(output.find("Cursor C_WIDE.CUR: scale 3 would make it too large; using 1."), std::string::npos) << output;
    // The cursor reports the scale the window asks for, not the 1 its frames were made at.
    EXPECT_FLOAT_EQ(cursor->GetScale(), 3.0f);
    ASSERT_EQ(cursor->GetCursorFrames().size(), 1u);
    EXPECT_NE(cursor->GetCursorFrames()[0], nullptr);
    // Settled: asked again at the same scale, nothing is remade.
    EXPECT_FALSE(cursor->RecreateCursorFramesIfNeeded());
}

TEST_F(CursorTest, FramesFollowTheWindowHeight)
{
    SetResolution(1920, 1440);
    // Cursors scale even when screens are not scaled.
    gSaveManager.GetPrefs()->Set("UI", "Scale UIs at High Resolutions", false);
    WriteCursor("C_SCALED", 4, 16, 16, "hotspot = {5, 7}\r\nframe count = 4\r\n", false);
    Cursor* cursor = Load("C_SCALED");
    ASSERT_NE(cursor, nullptr);
    EXPECT_FLOAT_EQ(cursor->GetScale(), 3.0f);
    // The hot spot grows with the picture: 5 x 3 = 15 and 7 x 3 = 21.
    EXPECT_EQ(cursor->GetScaledHotspot(), Vector2(15.0f, 21.0f));
    ASSERT_EQ(cursor->GetCursorFrames().size(), 4u);
    EXPECT_NE(cursor->GetCursorFrames()[3], nullptr);
    EXPECT_FALSE(cursor->RecreateCursorFramesIfNeeded());

    // Shown still, so the update below has no animation to do and any change comes from the new
    // window size.
    cursor->Activate(false);
    EXPECT_EQ(ShownFrame(cursor), 0u);
    // The window shrinks: the next update remakes the frames and shows the current one again.
    SetResolution(640, 480);
    cursor->Update(0.1f);
    EXPECT_FLOAT_EQ(cursor->GetScale(), 1.0f);
    EXPECT_EQ(cursor->GetScaledHotspot(), Vector2(5.0f, 7.0f));
    // Remaking replaces the SDL handles. Were the old one still set, no frame would match and this
    // would give 99.
    EXPECT_EQ(ShownFrame(cursor), 0u);
}

TEST_F(CursorTest, Animation)
{
    WriteCursor("C_ANIM", 4, 16, 16, "frame count = 4\r\nframe rate = 10\r\n");
    Cursor* cursor = Load("C_ANIM");
    ASSERT_NE(cursor, nullptr);
    cursor->Activate(true);
    EXPECT_EQ(ShownFrame(cursor), 0u);

    // t = 3.5, then 7.0 - 4 = 3.0, then 6.5 - 4 = 2.5.
    const float times[] = { 3.5f, 3.0f, 2.5f };
    const size_t frames[] = { 3, 3, 2 };
    for(int i = 0; i < 3; ++i)
    {
        cursor->Update(0.35f);
        EXPECT_NEAR(cursor->GetFrameTime(), times[i], 1e-5f);
        EXPECT_EQ(ShownFrame(cursor), frames[i]);
    }

    // Activating again without animation rewinds to frame 0, and later updates leave the frame
    // time there.
    cursor->Activate(false);
    EXPECT_EQ(ShownFrame(cursor), 0u);
    cursor->Update(0.35f);
    EXPECT_FLOAT_EQ(cursor->GetFrameTime(), 0.0f);
    EXPECT_FALSE(cursor->IsAnimating());
}

TEST_F(CursorTest, OddFrameRatesStayInsideTheFrames)
{
    WriteCursor("C_NEG", 4, 16, 16, "frame count = 4\r\nframe rate = -10\r\n");
    Cursor* cursor = Load("C_NEG");
    ASSERT_NE(cursor, nullptr);
    cursor->Activate(true);
    // Time runs backwards and wraps from the other end: 0.15 x -10 = -1.5, plus 4 is 2.5, so frame
    // 2 is shown.
    cursor->Update(0.15f);
    EXPECT_NEAR(cursor->GetFrameTime(), 2.5f, 1e-5f);
    EXPECT_EQ(ShownFrame(cursor), 2u);

    WriteCursor("C_FAST", 4, 16, 16, "frame count = 4\r\nframe rate = 2000000000\r\n");
    Cursor* fast = Load("C_FAST");
    ASSERT_NE(fast, nullptr);
    fast->Activate(true);
    // At this rate 1e30 seconds overflows a float to infinity, and the last two steps are not
    // finite to begin with. The exact frame is left open; only the range 0 to below 4 is required.
    // One cursor takes all the steps in turn, so a NaN kept from one would also spoil the next.
    const float steps[] = { 1e30f, 3600.0f, std::nanf(""), INFINITY };
    for(float step : steps)
    {
        fast->Update(step);
        EXPECT_GE(fast->GetFrameTime(), 0.0f);
        EXPECT_LT(fast->GetFrameTime(), 4.0f);
        EXPECT_LT(ShownFrame(fast), 4u);
    }
}

namespace
{
    // Adds the four standard cursors and one custom cursor, all with two frames at 4 frames per
    // second, so that a 0.1 s update advances the frame time by 0.4.
    class CursorManagerTest : public CursorTest
    {
    protected:
        void SetUp() override
        {
            CursorTest::SetUp();
            // The skip in the base SetUp ended that function but not this one. Going on would use
            // the null mGame in WriteCursor.
            if(IsSkipped())
            {
                return;
            }
            for(const char* name : { "C_POINT", "C_ZOOM", "C_ZOOM_2", "C_WAIT" })
            {
                WriteCursor(name, 2, 16, 16, "frame count = 2\r\nframe rate = 4\r\n");
            }
            WriteCursor("C_CUSTOM", 2, 16, 16, "frame count = 2\r\nframe rate = 4\r\n");
            // Init loads the standard cursors by name, so their files have to be written first.
            gCursorManager.Init();
            ASSERT_NE(gCursorManager.GetDefaultCursor(), nullptr);
            ASSERT_NE(gCursorManager.GetWaitCursor(), nullptr);
            mCustom = Load("C_CUSTOM");
            // An update with no request pending leaves no cursor active, the state that
            // InitLoadsTheFourCursors checks.
            gCursorManager.Update(0.0f);
        }

        void TearDown() override
        {
            // Runs first because the checks below look at what the manager holds once the cursors
            // are gone.
            CursorTest::TearDown();
            // The asset manager's shutdown deleted every cursor; none is held any more.
            EXPECT_EQ(gCursorManager.GetActiveCursor(), nullptr);
            EXPECT_EQ(gCursorManager.GetDefaultCursor(), nullptr);
        }

        // Owned by the asset manager's cache, as Load returns it.
        Cursor* mCustom = nullptr;
    };
}

TEST_F(CursorManagerTest, InitLoadsTheFourCursors)
{
    EXPECT_EQ(gCursorManager.GetDefaultCursor()->GetName(), "C_POINT.CUR");
    EXPECT_EQ(gCursorManager.GetHighlightCursor()->GetName(), "C_ZOOM.CUR");
    EXPECT_EQ(gCursorManager.GetHighlightAltCursor()->GetName(), "C_ZOOM_2.CUR");
    EXPECT_EQ(gCursorManager.GetWaitCursor()->GetName(), "C_WAIT.CUR");
    EXPECT_EQ(gCursorManager.GetActiveCursor(), nullptr);
}

TEST_F(CursorManagerTest, PriorityRule)
{
    Cursor* point = gCursorManager.GetDefaultCursor();
    Cursor* wait = gCursorManager.GetWaitCursor();
    struct Request { Cursor* cursor; int priority; };
    struct Case { std::vector<Request> requests; bool waitCall; Cursor* shown; };
    // A request replaces the pending one when its priority is equal or higher, so 5 then 0 keeps
    // the first while 0 then 0 takes the second. The cases share one manager, and each relies on
    // the update before it having cleared the requests.
    const Case cases[] = {
        // Equal priorities: the later request wins.
        { { { point, 0 }, { mCustom, 0 } }, false, mCustom },
        { { { mCustom, 5 }, { point, 0 } }, false, mCustom },
        // The wait cursor (priority 100) loses to 200 and beats 100.
        { { { point, 200 } }, true, point },
        { { { mCustom, 100 } }, true, wait },
        { { { mCustom, 99 } }, true, wait },
    };
    int i = 0;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(i++);
        for(const Request& r : c.requests)
        {
            gCursorManager.SetDesiredCursor(r.cursor, r.priority, true);
        }
        if(c.waitCall)
        {
            // Comes after the other requests on purpose: at an equal priority of 100 the order
            // decides.
            gCursorManager.UseWaitCursor();
        }
        gCursorManager.Update(0.0f);
        EXPECT_EQ(gCursorManager.GetActiveCursor(), c.shown);
        EXPECT_EQ(gCursorManager.GetDesiredCursor(), nullptr);
        // -1 lies below every priority used here, so the next frame's first request is accepted
        // even at 0.
        EXPECT_EQ(gCursorManager.GetDesiredCursorPriority(), -1);
    }
    // Holds because the last case in the table ended on the wait cursor.
    EXPECT_TRUE(gCursorManager.IsWaitCursorActive());
    // A frame without requests keeps the cursor.
    gCursorManager.Update(0.0f);
    EXPECT_EQ(gCursorManager.GetActiveCursor(), wait);
}

TEST_F(CursorManagerTest, SameCursorEveryFrameKeepsAnimating)
{
    for(int frame = 0; frame < 3; ++frame)
    {
        // The same request every frame must not restart the cursor, or its frame time would never
        // get past 0.4.
        gCursorManager.UseCustomCursor(mCustom, 0);
        gCursorManager.Update(0.1f);
    }
    // Activated once, then animated: 3 x 0.1 s at 4 frames per second.
    EXPECT_NEAR(mCustom->GetFrameTime(), 1.2f, 1e-5f);
    EXPECT_EQ(ShownFrame(mCustom), 1u);

    // Requested still, then animated again: each change re-activates it from frame 0.
    gCursorManager.SetDesiredCursor(mCustom, 0, false);
    gCursorManager.Update(0.1f);
    EXPECT_FLOAT_EQ(mCustom->GetFrameTime(), 0.0f);
    EXPECT_FALSE(mCustom->IsAnimating());
    gCursorManager.UseCustomCursor(mCustom, 0);
    gCursorManager.Update(0.1f);
    EXPECT_NEAR(mCustom->GetFrameTime(), 0.4f, 1e-5f);
    EXPECT_TRUE(mCustom->IsAnimating());
}

TEST_F(CursorManagerTest, LoadAndWaitCursors)
{
    // The load and wait requests use one cursor object: the first animates it, the second shows it
    // still and rewinds it to frame 0.
    gCursorManager.UseLoadCursor();
    gCursorManager.Update(0.1f);
    EXPECT_TRUE(gCursorManager.IsWaitCursorActive());
    EXPECT_TRUE(gCursorManager.GetWaitCursor()->IsAnimating());
    gCursorManager.UseWaitCursor();
    gCursorManager.Update(0.1f);
    EXPECT_FALSE(gCursorManager.GetWaitCursor()->IsAnimating());
    EXPECT_FLOAT_EQ(gCursorManager.GetWaitCursor()->GetFrameTime(), 0.0f);
    // Priority 0 is enough to replace the wait cursor, since its request of 100 was used up by the
    // previous update.
    gCursorManager.UseDefaultCursor(0);
    gCursorManager.Update(0.1f);
    EXPECT_FALSE(gCursorManager.IsWaitCursorActive());
    EXPECT_EQ(ShownFrame(gCursorManager.GetDefaultCursor()), 0u);
}

TEST_F(CursorManagerTest, HighlightCursorsTakeTurns)
{
    Cursor* zoom = gCursorManager.GetHighlightCursor();
    Cursor* zoom2 = gCursorManager.GetHighlightAltCursor();
    Cursor* expected[] = { zoom, zoom2, zoom, zoom2 };
    for(Cursor* cursor : expected)
    {
        gCursorManager.UseHighlightCursor(0);
        gCursorManager.Update(0.0f);
        EXPECT_EQ(gCursorManager.GetActiveCursor(), cursor);
    }
    // The red highlight is always the highlight cursor itself.
    gCursorManager.UseRedHighlightCursor(0);
    gCursorManager.Update(0.0f);
    EXPECT_EQ(gCursorManager.GetActiveCursor(), zoom);
    // Asked a second time because the first proves little: after zoom2 it was zoom's turn anyway.
    // A cursor that alternated would show zoom2 now.
    gCursorManager.UseRedHighlightCursor(0);
    gCursorManager.Update(0.0f);
    EXPECT_EQ(gCursorManager.GetActiveCursor(), zoom);
}

TEST_F(CursorManagerTest, DeletedCursorIsForgotten)
{
    gCursorManager.UseCustomCursor(mCustom, 0);
    gCursorManager.Update(0.0f);
    ASSERT_EQ(gCursorManager.GetActiveCursor(), mCustom);
    // Requested again without an update, so the cursor is both active and pending when it is
    // deleted, and both pointers have to be cleared.
    gCursorManager.UseCustomCursor(mCustom, 0);
    // Deletes the cursors of this scope; mCustom dangles from here on and must not be used again.
    gAssetManager.mCursorCache.Unload(AssetScope::Global);
    EXPECT_EQ(gCursorManager.GetActiveCursor(), nullptr);
    EXPECT_EQ(gCursorManager.GetDesiredCursor(), nullptr);
    // With both pointers cleared, this frame has to run without reaching the deleted cursor.
    gCursorManager.Update(0.1f);
}

TEST_F(CursorManagerTest, MissingCursorRequestDoesNotBlockLaterFrames)
{
    // A null cursor at a high priority: the update has to drop the priority along with it, or the
    // request at 0 in the next frame would lose to 100.
    gCursorManager.SetDesiredCursor(nullptr, 100, true);
    gCursorManager.Update(0.0f);
    gCursorManager.UseDefaultCursor(0);
    gCursorManager.Update(0.0f);
    EXPECT_EQ(gCursorManager.GetActiveCursor(), gCursorManager.GetDefaultCursor());
}

// A standard cursor the data lacks is named once, and the others still load.
TEST_F(CursorTest, InitNamesEachMissingCursorOnce)
{
    // Uses the plain CursorTest fixture, because the manager fixture would already have written
    // all four files.
    WriteCursor("C_POINT", 1, 16, 16, "hotspot = {1, 1}\r\n");
    WriteCursor("C_ZOOM", 1, 16, 16, "hotspot = center\r\n");
    StdoutCapture capture;
    gCursorManager.Init();
    const std::string text = capture.Stop();
    EXPECT_NE(gCursorManager.GetDefaultCursor(), nullptr);
    EXPECT_NE(gCursorManager.GetHighlightCursor(), nullptr);
    EXPECT_EQ(gCursorManager.GetHighlightAltCursor(), nullptr);
    EXPECT_EQ(gCursorManager.GetWaitCursor(), nullptr);
    for(const char* missing : { "C_ZOOM_2.CUR", "C_WAIT.CUR" })
    {
        EXPECT_NE(text.find(std::string("Couldn't load cursor ") + missing), std::string::npos) << missing << " in: " << text;
        // The first and last occurrence being the same means the name appears once; the check
        // above has ruled out that it is absent.
        EXPECT_EQ(text.find(missing), text.rfind(missing)) << missing << " named more than once in: " << text;
    }
    // The names include the extension, so "cursor C_ZOOM.CUR" does not match the message about
    // C_ZOOM_2.CUR.
    for(const char* present : { "cursor C_POINT.CUR", "cursor C_ZOOM.CUR" })
    {
        EXPECT_EQ(text.find(present), std::string::npos) << present << " in: " << text;
    }
}
