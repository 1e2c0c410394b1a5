#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CaptionsOverlay.h"
#include "Config.h"
#include "Corvel.h"
#include "Font.h"
#include "RQ3UI.h"
#include "RectTransform.h"
#include "SaveManager.h"
#include "SceneTestAccess.h"
#include "GameScreenTestSupport.h"
#include "TestSupport.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UIUtil.h"

namespace
{
    // The overlay over a game folder with three caption fonts: "F_PLAIN" (10 high) for
    // unlisted speakers, "F_ROWAN" (12 high) and "F_NADIA" (14 high), 6 wide each.
    class CaptionsOverlayTest : public GameScreenTest
    {
    protected:
        void SetUp() override
        {
            GameScreenTest::SetUp();
            ScreenFiles::WriteMonoFont(mGame, "F_PLAIN", ScreenFiles::Printable(), 6, 10);
            ScreenFiles::WriteMonoFont(mGame, "F_ROWAN", ScreenFiles::Printable(), 6, 12);
            ScreenFiles::WriteMonoFont(mGame, "F_NADIA", ScreenFiles::Printable(), 6, 14);
            mGame.Write("Assets/FONTCOLOR.TXT",
                        "[OTHER]\nROWAN = WRONG\n[FONTCOLORS]\nNOTLISTED = PLAIN\nRowan = ROWAN, NADIA = ROWAN\nNadia = NADIA\n");
            InitAssets();
            CaptionsOverlay::SetCaptionsEnabled(true);
            SceneTestAccess::SetEgoName("NADIA");
        }

        void TearDown() override
        {
            SceneTestAccess::SetEgoName("");
            gSaveManager.GetPrefs()->Set("Engine", "Captions", false);
            CaptionsOverlay::ResetCaptionsEnabledCache();
            GameScreenTest::TearDown();
        }

        static float Y(const CaptionsOverlay::Caption& caption)
        {
            return static_cast<RectTransform*>(caption.actor->GetTransform())->GetAnchoredPosition().y;
        }
        static float Height(const CaptionsOverlay::Caption& caption)
        {
            return static_cast<RectTransform*>(caption.actor->GetTransform())->GetSizeDelta().y;
        }
        static std::vector<std::string> Texts(const CaptionsOverlay& overlay)
        {
            std::vector<std::string> texts;
            for(const CaptionsOverlay::Caption& caption : overlay.GetCaptions())
            {
                texts.push_back(caption.label->GetText());
            }
            return texts;
        }
    };
}

TEST_F(CaptionsOverlayTest, CaptionsStackNewestAtTheBottomAndGoOldestFirst)
{
    CaptionsOverlay* overlay = new CaptionsOverlay();
    overlay->AddCaption("one", "NOTLISTED");
    overlay->AddCaption("two", "ROWAN");
    overlay->AddCaption("three", "VOICEOVER");
    ASSERT_EQ(overlay->GetCaptions().size(), 3u);
    const std::vector<CaptionsOverlay::Caption>& shown = overlay->GetCaptions();
    // Newest on the bottom edge, each older one right above the next newer one.
    EXPECT_EQ(Y(shown[2]), 0.0f);
    EXPECT_EQ(Y(shown[1]), 10.0f);
    EXPECT_EQ(Y(shown[0]), 22.0f);
    EXPECT_EQ(Height(shown[1]), 12.0f);
    // Bars span the bottom edge of the window.
    const Rect bar = static_cast<RectTransform*>(shown[2].actor->GetTransform())->GetWorldRect(false);
    EXPECT_EQ(bar.x, 0.0f);
    EXPECT_EQ(bar.y, 0.0f);
    EXPECT_EQ(bar.width, 640.0f);

    overlay->AdvanceCaption(0.0f);
    EXPECT_EQ(Texts(*overlay), (std::vector<std::string>{ "two", "three" }));
    EXPECT_EQ(Y(overlay->GetCaptions()[0]), 10.0f);
    EXPECT_EQ(overlay->GetPoolSize(), 1u);

    // Hidden bars go to the pool and come back from it for the next caption.
    const Actor* newest = overlay->GetCaptions()[1].actor;
    overlay->HideAll();
    EXPECT_TRUE(overlay->GetCaptions().empty());
    EXPECT_EQ(overlay->GetPoolSize(), 3u);
    EXPECT_FALSE(newest->IsActive());
    overlay->AddCaption("again", "ROWAN");
    EXPECT_EQ(overlay->GetPoolSize(), 2u);
    EXPECT_TRUE(overlay->GetCaptions()[0].actor->IsActive());
}

TEST_F(CaptionsOverlayTest, DelayedFinishesAreTimedByTheFrameClock)
{
    CaptionsOverlay* overlay = new CaptionsOverlay();
    for(const char* text : { "a", "b", "c" })
    {
        overlay->AddCaption(text, "ROWAN");
    }
    overlay->AdvanceCaption(2.0f);
    Frame(0.5f);
    Frame(0.5f);
    EXPECT_EQ(overlay->GetCaptions().size(), 3u);
    // One second later a second request finishes the pending one at once and waits 2 s itself.
    overlay->AdvanceCaption(2.0f);
    EXPECT_EQ(Texts(*overlay), (std::vector<std::string>{ "b", "c" }));
    EXPECT_EQ(overlay->GetRemoveTimer(), 2.0f);
    for(int i = 0; i < 3; ++i)
    {
        Frame(0.5f);
    }
    EXPECT_EQ(overlay->GetCaptions().size(), 2u);
    Frame(0.5f);
    EXPECT_EQ(Texts(*overlay), std::vector<std::string>{ "c" });
    EXPECT_LE(overlay->GetRemoveTimer(), 0.0f);

    // Finishing with nothing shown leaves no timer.
    overlay->HideAll();
    overlay->AdvanceCaption(3.0f);
    EXPECT_EQ(overlay->GetRemoveTimer(), 0.0f);
    // A pending removal goes with HideAll.
    overlay->AddCaption("d", "ROWAN");
    overlay->AdvanceCaption(1.0f);
    overlay->HideAll();
    EXPECT_EQ(overlay->GetRemoveTimer(), 0.0f);
}

TEST_F(CaptionsOverlayTest, FontsBySpeakerAndBarHeightsByLines)
{
    CaptionsOverlay* overlay = new CaptionsOverlay();
    struct Case { const char* speaker; const char* font; };
    // Only the section "FONTCOLORS" counts; a later key replaces an earlier one.
    const Case cases[] = {
        { "rowan", "F_ROWAN" }, { "NADIA", "F_NADIA" }, { "NOTLISTED", "F_PLAIN" }, { "VOICEOVER", "F_PLAIN" },
        { "", "F_PLAIN" }, { "Unknown", "F_NADIA" },
    };
    for(const Case& c : cases)
    {
        Font* font = overlay->GetFontForSpeaker(c.speaker);
        ASSERT_NE(font, nullptr) << c.speaker;
        EXPECT_EQ(font->GetName(), std::string(c.font) + ".FON") << c.speaker;
    }

    // 640 units hold 106 glyphs of 6: a text of 150 characters wraps onto two lines.
    std::string words;
    while(words.size() < 150)
    {
        words += "word ";
    }
    overlay->AddCaption(words, "ROWAN");
    EXPECT_EQ(overlay->GetCaptions()[0].label->GetLineCount(), 2);
    EXPECT_EQ(Height(overlay->GetCaptions()[0]), 24.0f);
}

TEST_F(CaptionsOverlayTest, RunsOfSpacesAreShortened)
{
    const std::pair<std::string, std::string> cases[] = {
        { "a   b", "a b" }, { "a  b", "a b" }, { "a     b", "a  b" }, { "a    b", "a b" },
        { "a b", "a b" }, { "", "" }, { "      ", " " },
    };
    for(const auto& [in, out] : cases)
    {
        EXPECT_EQ(CaptionsOverlay::CleanCaptionText(in), out) << "'" << in << "'";
    }
}

TEST_F(CaptionsOverlayTest, ThePreferenceIsReadOnceAndOffDropsCaptions)
{
    CaptionsOverlay* overlay = new CaptionsOverlay();
    Config* prefs = gSaveManager.GetPrefs();
    CaptionsOverlay::ResetCaptionsEnabledCache();
    prefs->Set("Engine", "Captions", false);
    EXPECT_FALSE(CaptionsOverlay::CaptionsEnabled());
    // Changing the file's value during the run changes nothing.
    prefs->Set("Engine", "Captions", true);
    EXPECT_FALSE(CaptionsOverlay::CaptionsEnabled());
    overlay->AddCaption("dropped", "ROWAN");
    EXPECT_TRUE(overlay->GetCaptions().empty());

    CaptionsOverlay::SetCaptionsEnabled(true);
    EXPECT_EQ(prefs->GetString("Engine", "Captions", ""), "true");
    overlay->AddCaption("kept", "ROWAN");
    overlay->AddCaption("kept too", "ROWAN");
    // Switched off, shown captions stay; finish requests are ignored, the timer still runs.
    overlay->AdvanceCaption(1.0f);
    CaptionsOverlay::SetCaptionsEnabled(false);
    EXPECT_EQ(prefs->GetString("Engine", "Captions", ""), "false");
    overlay->AdvanceCaption(0.0f);
    EXPECT_EQ(overlay->GetCaptions().size(), 2u);
    Frame(1.0f);
    EXPECT_EQ(Texts(*overlay), std::vector<std::string>{ "kept too" });
}

TEST_F(CaptionsOverlayTest, ACaptionWithoutAFontIsNotShown)
{
    mGame.Write("Assets/FONTCOLOR.TXT", "[FONTCOLORS]\nROWAN = MISSING\n");
    // The text is read when the overlay is built.
    CaptionsOverlay* overlay = new CaptionsOverlay();
    overlay->AddCaption("nothing to draw with", "ROWAN");
    overlay->AddCaption("nor here", "OTHER");
    EXPECT_TRUE(overlay->GetCaptions().empty());
    EXPECT_EQ(overlay->GetPoolSize(), 0u);
}

// The facade makes the overlay on the first caption and keeps it across scene loads.
TEST_F(CaptionsOverlayTest, TheFacadeForwardsToOneOverlay)
{
    gRQ3UI.FinishCaption(1.0f);
    gRQ3UI.HideAllCaptions();
    EXPECT_EQ(gRQ3UI.GetCaptionsOverlay(), nullptr);
    gRQ3UI.AddCaption("Hello", "ROWAN");
    CaptionsOverlay* overlay = gRQ3UI.GetCaptionsOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->IsDestroyOnLoad());
    gRQ3UI.AddCaption("There", "ROWAN");
    EXPECT_EQ(gRQ3UI.GetCaptionsOverlay(), overlay);
    gRQ3UI.FinishCaption(0.0f);
    EXPECT_EQ(Texts(*overlay), std::vector<std::string>{ "There" });
    gRQ3UI.HideAllCaptions();
    EXPECT_TRUE(overlay->GetCaptions().empty());
    // The scene manager deleting every actor leaves the facade without a dangling overlay.
    gSceneManager.Shutdown();
    EXPECT_EQ(gRQ3UI.GetCaptionsOverlay(), nullptr);
}

// While the computer is up the captions stand above its bottom row of buttons, which the
// player must still see and click; a button higher up or a click catcher as wide as the
// window does not raise them. When the computer closes they go back to the bottom edge.
TEST_F(CaptionsOverlayTest, WhileTheComputerIsUpCaptionsStandAboveItsBottomButtons)
{
    Corvel* computer = nullptr;
    {
        StdoutCapture quiet;
        computer = gRQ3UI.GetCorvel();
    }
    ASSERT_NE(computer, nullptr);
    ASSERT_EQ(gRQ3UI.GetExistingCorvel(), computer);
    // The window-wide row of buttons at the bottom, one 6 higher than the others, a button
    // halfway up and a catcher as wide as the window.
    auto button = [computer](const char* name, float x, float y, float width, float height) {
        UIButton* made = UI::CreateWidgetActor<UIButton>(name, computer);
        RectTransform* rect = made->GetRectTransform();
        rect->SetAnchor(AnchorPreset::BottomLeft, true);
        rect->SetAnchoredPosition(x, y);
        rect->SetSizeDelta(width, height);
        made->SetUpTexture(nullptr, Color32::White);
        return made;
    };
    const std::vector<UIButton*> row = { button("DESK", 10, 4, 80, 20), button("OFF", 100, 4, 80, 26), button("EXIT", 550, 4, 80, 20) };
    button("MIDDLE", 300, 200, 80, 20);
    button("CATCHER", 0, 0, 640, 480);
    computer->SetActive(true);

    CaptionsOverlay* overlay = new CaptionsOverlay();
    overlay->AddCaption("one", "ROWAN");
    overlay->AddCaption("two", "NADIA");
    Frame();
    ASSERT_EQ(overlay->GetCaptions().size(), 2u);
    EXPECT_EQ(overlay->GetFloor(), 30.0f);
    for(const CaptionsOverlay::Caption& caption : overlay->GetCaptions())
    {
        const Rect bar = static_cast<RectTransform*>(caption.actor->GetTransform())->GetWorldRect(false);
        for(UIButton* below : row)
        {
            const Rect r = below->GetRectTransform()->GetWorldRect(false);
            EXPECT_GE(bar.y, r.y + r.height) << caption.label->GetText() << " covers " << below->GetOwner()->GetName();
        }
    }
    EXPECT_EQ(Y(overlay->GetCaptions()[1]), 30.0f);
    EXPECT_EQ(Y(overlay->GetCaptions()[0]), 44.0f);

    // The computer closes under the captions: they go back down.
    computer->SetActive(false);
    Frame();
    EXPECT_EQ(overlay->GetFloor(), 0.0f);
    EXPECT_EQ(Y(overlay->GetCaptions()[1]), 0.0f);
    EXPECT_EQ(Y(overlay->GetCaptions()[0]), 14.0f);

    // Open again, with the row gone (another of its screens): nothing to stand above.
    for(UIButton* below : row)
    {
        below->GetOwner()->SetActive(false);
    }
    computer->SetActive(true);
    Frame();
    EXPECT_EQ(overlay->GetFloor(), 0.0f);
    computer->SetActive(false);
}
