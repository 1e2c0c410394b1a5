#include <gtest/gtest.h>

#include <SDL.h>

#include "AssetManager.h"
#include "DrivingScreen.h"
#include "LayerManager.h"
#include "LocationManager.h"
#include "RQ3UI.h"
#include "SaveLoadScreen.h"
#include "ScreenTestSupport.h"
#include "Sequence.h"
#include "Texture.h"
#include "TimeblockScreen.h"
#include "UIButton.h"
#include "UIImage.h"

namespace
{
class TimeblockScreenTest : public ScreenTest
{
protected:
    // The card of day 2 at noon: its picture, a title of `frames` frames, and the buttons.
    void WriteArt(int frames)
    {
        WriteTexture("TBT212P.BMP", 640, 480, Color32(90, 20, 20));
        std::string sequence;
        for(int i = 0; i < frames; ++i)
        {
            const std::string name = "D212P_" + std::to_string(i);
            WriteTexture(name + ".BMP", 100 + i, 20, Color32(250, 250, 250));
            sequence += "Sprite List = " + name + "\n";
        }
        mFolder.Write("Assets/D212P.SEQ", sequence);
        for(const char* name : { "TB_CONT", "TB_SAVE" })
        {
            for(const char* look : { "_U.BMP", "_D.BMP", "_H.BMP", "_X.BMP" })
            {
                WriteTexture(std::string(name) + look, 70, 24, Color32(220, 220, 220));
            }
        }
    }

    TimeblockScreen* Show(float timer, bool skipAnimation)
    {
        gRQ3UI.ShowTimeblockScreen(Timeblock(2, 12), timer, skipAnimation, [this] { ++mCalls; });
        return gRQ3UI.GetTimeblockScreen();
    }

    int mCalls = 0;
};
}

TEST_F(TimeblockScreenTest, LayoutOfTheCard)
{
    WriteArt(3);
    TimeblockScreen* card = Show(0.0f, false);
    Frame(0.0f);
    const Rect picture = card->GetBackground()->GetRectTransform()->GetWorldRect(false);
    EXPECT_FLOAT_EQ(picture.width, 640.0f);
    const Rect text = card->GetTextImage()->GetRectTransform()->GetWorldRect(false);
    EXPECT_FLOAT_EQ(text.x, 14.0f);
    EXPECT_FLOAT_EQ(text.y, 64.0f);
    EXPECT_FLOAT_EQ(text.width, 100.0f) << "the first frame, at its own size";
    const Rect cont = card->GetContinueButton()->GetRectTransform()->GetWorldRect(false);
    const Rect save = card->GetSaveButton()->GetRectTransform()->GetWorldRect(false);
    EXPECT_FLOAT_EQ(cont.x, 90.0f);
    EXPECT_FLOAT_EQ(cont.y, 16.0f);
    EXPECT_FLOAT_EQ(save.x, 180.0f);
    EXPECT_FLOAT_EQ(save.y, 16.0f);
    card->Hide();
}

TEST_F(TimeblockScreenTest, TitlePlacesFromTheTable)
{
    struct Case { Timeblock timeblock; Vector2 position; };
    const Case cases[] = {
        { Timeblock(1, 10), Vector2(14, 64) }, { Timeblock(1, 14), Vector2(8, 63) }, { Timeblock(2, 10), Vector2(14, 65) },
        { Timeblock(3, 12), Vector2(13, 64) }, { Timeblock(3, 21), Vector2(14, 64) },
        // Not in the table.
        { Timeblock(1, 8), Vector2(0, 0) },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(TimeblockScreen::GetTextPosition(c.timeblock), c.position) << c.timeblock.ToString();
    }
    gRQ3UI.ShowTimeblockScreen(Timeblock(1, 8), 0.0f, true, nullptr);
    EXPECT_EQ(gRQ3UI.GetTimeblockScreen()->GetTextImage()->GetRectTransform()->GetAnchoredPosition(), Vector2(0, 0));
    // No sequence for that block: the title is off.
    EXPECT_FALSE(gRQ3UI.GetTimeblockScreen()->GetTextImage()->IsEnabled());
    gRQ3UI.GetTimeblockScreen()->Hide();
}

// On a timer: no buttons, no keys; after five seconds on top it closes and calls back once.
TEST_F(TimeblockScreenTest, ATimerClosesTheCardByItself)
{
    WriteArt(3);
    TimeblockScreen* card = Show(5.0f, false);
    EXPECT_TRUE(gLayerManager.IsTopLayer("TimeblockLayer"));
    EXPECT_FALSE(card->GetContinueButton()->IsEnabled());
    EXPECT_FALSE(card->GetSaveButton()->IsEnabled());
    Tap(SDL_SCANCODE_C, 0.0f);
    Tap(SDL_SCANCODE_ESCAPE, 0.0f);
    Frame(0.25f);
    EXPECT_TRUE(card->IsActive());

    // Another screen above it holds the clock.
    Layer above("SaveLayer");
    gLayerManager.PushLayer(&above);
    for(int i = 0; i < 100; ++i)
    {
        Frame(0.1f);
    }
    EXPECT_TRUE(card->IsActive());
    gLayerManager.PopLayer(&above);

    for(int i = 0; i < 18; ++i)
    {
        Frame(0.25f);
    }
    EXPECT_TRUE(card->IsActive());
    EXPECT_EQ(mCalls, 0);
    Frame(0.25f);
    EXPECT_FALSE(card->IsActive());
    EXPECT_FALSE(gLayerManager.IsLayerInStack("TimeblockLayer"));
    EXPECT_EQ(mCalls, 1);
    Frame(0.1f);
    EXPECT_EQ(mCalls, 1);
}

// With buttons, a key still held from before is not taken until all input has been up.
TEST_F(TimeblockScreenTest, ContinueWaitsForAllInputToBeReleased)
{
    WriteArt(3);
    Hold(SDL_SCANCODE_X);
    Frame();
    TimeblockScreen* card = Show(0.0f, false);
    EXPECT_TRUE(card->GetContinueButton()->IsEnabled());
    Hold(SDL_SCANCODE_C);
    Frame();
    Release(SDL_SCANCODE_C);
    Frame(0.3f);
    EXPECT_TRUE(card->IsActive()) << "C went down while X was held";
    ReleaseAll();
    Frame();
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(card->IsActive()) << "the quarter second";
    EXPECT_EQ(mCalls, 0);
    Frame(0.3f);
    EXPECT_FALSE(card->IsActive());
    EXPECT_EQ(mCalls, 1);

    // A click on Continue answers too; S opens the save screen above the card.
    card = Show(0.0f, true);
    Frame();
    Tap(SDL_SCANCODE_S);
    Frame(0.3f);
    ASSERT_NE(gRQ3UI.GetSaveLoadScreen(), nullptr);
    EXPECT_TRUE(gLayerManager.IsTopLayer("SaveLayer"));
    EXPECT_TRUE(gRQ3UI.GetSaveLoadScreen()->IsSaveMode());
    gRQ3UI.GetSaveLoadScreen()->Hide();
    ClickOn(card->GetContinueButton());
    EXPECT_FALSE(card->IsActive());
    EXPECT_EQ(mCalls, 2);
}

// Shown a second time while a key or a mouse button is still held: neither C nor Escape
// acts until every key and button has been up for a frame.
TEST_F(TimeblockScreenTest, ShownAgainItWaitsForEveryHeldInputToBeReleased)
{
    WriteArt(3);
    struct Case
    {
        const char* held;
        void (*hold)();
    };
    const Case cases[] = {
        { "a key", [] { Hold(SDL_SCANCODE_X); } },
        { "a modifier key", [] { Hold(SDL_SCANCODE_LSHIFT); } },
        { "the left button", [] { gFakeInput.buttons = SDL_BUTTON_LMASK; } },
        { "the right button", [] { gFakeInput.buttons = SDL_BUTTON_RMASK; } },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.held);
        // The first showing, closed by C.
        TimeblockScreen* card = Show(0.0f, true);
        Frame();
        Tap(SDL_SCANCODE_C);
        Frame(0.3f);
        ASSERT_FALSE(card->IsActive());
        const int calls = mCalls;

        c.hold();
        Frame();
        card = Show(0.0f, true);
        for(SDL_Scancode key : { SDL_SCANCODE_C, SDL_SCANCODE_ESCAPE })
        {
            // Up and down again while the other input stays held.
            Release(key);
            Frame();
            Hold(key);
            Frame();
            Release(key);
            Frame(0.3f);
            c.hold();
            Frame(0.3f);
            EXPECT_TRUE(card->IsActive()) << SDL_GetScancodeName(key) << " acted while input was held";
        }
        EXPECT_EQ(mCalls, calls);

        // Everything up for a frame: the next C continues.
        ReleaseAll();
        Frame();
        Tap(SDL_SCANCODE_C);
        Frame(0.3f);
        EXPECT_FALSE(card->IsActive());
        EXPECT_EQ(mCalls, calls + 1);
    }
}

TEST_F(TimeblockScreenTest, TheTitleAnimatesToItsLastFrameAndStays)
{
    WriteArt(20);
    TimeblockScreen* card = Show(0.0f, false);
    ASSERT_NE(card->GetSequence(), nullptr);
    card->GetSequence()->mFramesPerSecond = 10;
    EXPECT_EQ(card->GetShownFrame(), 0);
    for(int i = 0; i < 18; ++i)
    {
        Frame(0.1f);
    }
    EXPECT_EQ(card->GetShownFrame(), 18);
    Frame(0.1f);
    EXPECT_EQ(card->GetShownFrame(), 19);
    EXPECT_FLOAT_EQ(card->GetTextImage()->GetRectTransform()->GetSizeDelta().x, 119.0f);
    Frame(1.0f);
    EXPECT_EQ(card->GetShownFrame(), 19);
    card->Hide();

    // Skipping the animation: the last frame from the start.
    card = Show(0.0f, true);
    EXPECT_EQ(card->GetShownFrame(), 19);
    EXPECT_EQ(card->GetTextImage()->GetTexture(), card->GetSequence()->mFrames.back());
    card->Hide();
}

// On the travel-map location the map opens as the card goes.
TEST_F(TimeblockScreenTest, ClosingOnTheMapOpensTheTravelMap)
{
    WriteArt(1);
    gLocationManager.SetLocation("map");
    TimeblockScreen* card = Show(0.0f, false);
    card->Hide();
    EXPECT_EQ(mCalls, 0) << "hiding does not call back";
    // The map asked for its location; an empty request drops that change and calls its
    // callback at once, which shows the map as entering it would.
    DrivingScreen* map = gRQ3UI.GetExistingDrivingScreen();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->IsActive());
    {
        StdoutCapture quiet;
        gLocationManager.ChangeLocation("", nullptr);
    }
    EXPECT_TRUE(map->IsActive());
    EXPECT_EQ(map->GetFollowMode(), DrivingScreen::None);
    map->Hide();
}
