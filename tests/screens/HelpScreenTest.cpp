/*
 * Exercises the help screen from its text file to the widgets a player sees. The fixture writes
 * fonts, pictures and a HELPSCREEN.TXT into a temporary game folder, then builds a screen whose
 * constructor turns the file into pages. Tests read those pages directly, or show the screen and
 * walk through it with its buttons, checking which pooled labels and images are enabled. The last
 * test goes through gRQ3UI instead, which makes and keeps a screen of its own.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HelpScreen.h"
#include "LayerManager.h"
#include "RQ3UI.h"
#include "GameScreenTestSupport.h"
#include "Texture.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINineSlice.h"

namespace
{
    // The first page's list splits at its commas into six pieces, one of them blank, which leaves
    // five sections. Both has a key and a text, and Picture has a text and a sprite, so the tests
    // can tell which one a section shows. Nothing is listed but has no section of its own.
    const char* kHelpFile =
        "; the controls\n"
        "Alpha = 0.5\n"
        "BackColor = 10/20/30\n"
        "TitleFont = F_TITLE\n"
        "KeyFont = F_KEY\n"
        "UseFont = F_USE\n"
        "TLCornerSprite = CORNER\n"
        "NumPages = 3\n"
        "PrevBtnUp = PREV\n"
        "NextBtnUp = NEXT\n"
        "ExitBtnUp = EXIT\n"
        "Size1 = {300, 200}\n"
        "Title1 = Moving\n"
        "NextBtnPos1 = {250, 170}\n"
        "PrevBtnPos1 = {10, 170}\n"
        "ExitBtnPos1 = {130, 180}\n"
        "PageSections1 = Forward, , Back ,Both,Picture, Nothing\n"
        "Size2 = {400, 250}\n"
        "Title2 = Saving\n"
        "PageSections2 = Save\n"
        "Title3 = Last\n"
        "Title7 = Beyond the pages\n"
        "TitleX = Not a page\n"
        "[Forward]\nPos = {20, 40}\nWidth = 80\nKeyCode = ActionForwardCamera\n"
        "[Back]\nPos = {20, 60}\nWidth = 80\nKeyCode = GameBack\n"
        "[Both]\nPos = {120, 40}\nWidth = 150\nKeyCode = Help\nUseText = Shows this help\n"
        "[Picture]\nPos = {120, 80}\nUseText = Text wins\nSprite = PIC\n"
        "[Save]\nPos = {30, 50}\nWidth = 200\nUseText = Saves the game\n";

    class HelpScreenTest : public GameScreenTest
    {
    protected:
        // The three fonts differ in glyph height (12, 10 and 9), so a label's height tells which
        // font it was given.
        void SetUp() override
        {
            GameScreenTest::SetUp();
            ScreenFiles::WriteMonoFont(mGame, "F_TITLE", ScreenFiles::Printable(), 8, 12);
            ScreenFiles::WriteMonoFont(mGame, "F_KEY", ScreenFiles::Printable(), 6, 10);
            ScreenFiles::WriteMonoFont(mGame, "F_USE", ScreenFiles::Printable(), 6, 9);
            for(const char* name : { "CORNER.BMP", "PREV.BMP", "NEXT.BMP", "EXIT.BMP" })
            {
                ScreenFiles::WriteImage(mGame, name, 16, 16);
            }
            ScreenFiles::WriteImage(mGame, "PIC.BMP", 40, 30);
        }

        // Writes the file before the screen is made, because the constructor reads it. Tests don't
        // delete the returned screen: it is an actor, and the scene manager's Shutdown in TearDown
        // removes it.
        HelpScreen* Build(const std::string& file)
        {
            mGame.Write("Assets/HELPSCREEN.TXT", file);
            InitAssets();
            return new HelpScreen();
        }

        // The pools keep widgets that an earlier page used and the current one doesn't, so
        // counting a pool's entries would not tell what is shown. This keeps only the enabled
        // ones, in pool order.
        template<typename T>
        static std::vector<T*> Enabled(const std::vector<T*>& pool)
        {
            std::vector<T*> enabled;
            for(T* widget : pool)
            {
                if(widget->IsEnabled())
                {
                    enabled.push_back(widget);
                }
            }
            return enabled;
        }
    };
}

TEST_F(HelpScreenTest, TheFileGivesThePagesAndTheBox)
{
    HelpScreen* screen = Build(kHelpFile);
    // Building the screen fills its pages but does not open it; that takes Show().
    EXPECT_FALSE(screen->IsActive());
    // Keys of pages the file did not declare, and keys naming no page, are ignored.
    ASSERT_EQ(screen->GetPages().size(), 3u);
    const HelpScreen::Page& first = screen->GetPages()[0];
    EXPECT_EQ(first.size, Vector2(300.0f, 200.0f));
    EXPECT_EQ(first.title, "Moving");
    // The file measures y downwards and anchored positions grow upwards, so y changes sign: {250,
    // 170} becomes (250, -170).
    EXPECT_EQ(first.nextButtonPos, Vector2(250.0f, -170.0f));
    EXPECT_EQ(first.prevButtonPos, Vector2(10.0f, -170.0f));
    EXPECT_EQ(first.exitButtonPos, Vector2(130.0f, -180.0f));
    // Empty pieces dropped, spaces trimmed; a name without a section is kept empty.
    EXPECT_EQ(first.sections.size(), 5u);
    // Section names are looked up without regard to case: "back" finds the section listed as
    // "Back".
    ASSERT_EQ(first.sections.count("back"), 1u);
    EXPECT_EQ(first.sections.at("Back").pos, Vector2(20.0f, -60.0f));
    EXPECT_EQ(first.sections.at("Back").width, 80.0f);
    EXPECT_EQ(first.sections.at("Back").keyCode, "GameBack");
    EXPECT_TRUE(first.sections.at("Nothing").keyCode.empty());
    EXPECT_EQ(screen->GetPages()[2].title, "Last");

    // "Alpha" 0.5 gives 127; "BackColor" the rest of the box's centre.
    const Color32* centre = screen->GetBox()->GetCenter()->GetMaterial().GetColor("uColor");
    ASSERT_NE(centre, nullptr);
    // 0.5 * 255 is 127.5, and the fraction is dropped rather than rounded up to 128.
    EXPECT_EQ(*centre, Color32(10, 20, 30, 127));
}

TEST_F(HelpScreenTest, PagesShowTheirSectionsAndButtons)
{
    HelpScreen* screen = Build(kHelpFile);
    screen->Show();
    EXPECT_TRUE(screen->IsActive());
    EXPECT_TRUE(gLayerManager.IsTopLayer("HelpLayer"));
    EXPECT_EQ(screen->GetCurrentPage(), 0);
    EXPECT_FALSE(screen->GetPrevButton()->IsEnabled());
    EXPECT_TRUE(screen->GetNextButton()->IsEnabled());
    EXPECT_EQ(screen->GetBox()->GetRectTransform()->GetSizeDelta(), Vector2(300.0f, 200.0f));
    EXPECT_EQ(screen->GetTitleLabel()->GetText(), "Moving");
    EXPECT_EQ(screen->GetExitButton()->GetRectTransform()->GetAnchoredPosition(), Vector2(130.0f, -180.0f));

    // Key names for the two key sections and the one with a key and a text; the text for
    // the one with a text and a picture.
    std::vector<std::string> keys;
    // A key takes precedence over a text, so Both appears here as F1 and adds no use label.
    // Nothing has neither and adds no label at all.
    for(UILabel* label : Enabled(screen->GetKeyLabels()))
    {
        keys.push_back(label->GetText());
        // 10 is the glyph height of F_KEY.
        EXPECT_EQ(label->GetRectTransform()->GetSizeDelta().y, 10.0f);
    }
    // Sorted so that the test does not depend on the order in which the sections are laid out.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{ "Escape", "F1", "Up" }));
    std::vector<UILabel*> uses = Enabled(screen->GetUseLabels());
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0]->GetText(), "Text wins");
    EXPECT_EQ(uses[0]->GetRectTransform()->GetAnchoredPosition(), Vector2(120.0f, -80.0f));
    // Picture's sprite stays unused because its text came first.
    EXPECT_TRUE(Enabled(screen->GetSpriteImages()).empty());

    // The next page reuses the pools and disables what it does not need.
    screen->GetNextButton()->Press();
    EXPECT_EQ(screen->GetCurrentPage(), 1);
    EXPECT_TRUE(Enabled(screen->GetKeyLabels()).empty());
    ASSERT_EQ(Enabled(screen->GetUseLabels()).size(), 1u);
    EXPECT_EQ(Enabled(screen->GetUseLabels())[0]->GetText(), "Saves the game");
    // Still one label in the pool: the second page took over the one that showed "Text wins"
    // instead of adding another.
    EXPECT_EQ(screen->GetUseLabels().size(), 1u);
    screen->NextPage();
    EXPECT_EQ(screen->GetCurrentPage(), 2);
    EXPECT_FALSE(screen->GetNextButton()->IsEnabled());
    EXPECT_TRUE(screen->GetPrevButton()->IsEnabled());
    // Already on the last page, index 2 of 3, so this call must change nothing.
    screen->NextPage();
    EXPECT_EQ(screen->GetCurrentPage(), 2);

    // Exit closes; showing again starts at the first page.
    screen->GetExitButton()->Press();
    EXPECT_FALSE(screen->IsActive());
    EXPECT_FALSE(gLayerManager.IsLayerInStack("HelpLayer"));
    // The screen was closed on page index 2, so this shows that Show() resets the page instead of
    // resuming there.
    screen->Show();
    EXPECT_EQ(screen->GetCurrentPage(), 0);
    screen->Hide();
}

TEST_F(HelpScreenTest, APictureSectionShowsItsPictureAtItsSize)
{
    HelpScreen* screen = Build("NumPages = 1\nSize1 = {200, 100}\nPageSections1 = Pic\n[Pic]\nPos = {5, 6}\nSprite = PIC\n");
    screen->Show();
    // With one page neither Previous nor Next is usable.
    EXPECT_FALSE(screen->GetPrevButton()->IsEnabled());
    EXPECT_FALSE(screen->GetNextButton()->IsEnabled());
    std::vector<UIImage*> images = Enabled(screen->GetSpriteImages());
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->GetTexture()->GetWidth(), 40u);
    // The section names no size, so the 40 x 30 comes from the picture itself.
    EXPECT_EQ(images[0]->GetRectTransform()->GetSizeDelta(), Vector2(40.0f, 30.0f));
    EXPECT_EQ(images[0]->GetRectTransform()->GetAnchoredPosition(), Vector2(5.0f, -6.0f));
    screen->Hide();
}

// Page counts are bounded by what keys can name, and a file without pages shows an empty box.
TEST_F(HelpScreenTest, PageCountsAreBoundedAndAnEmptyBookShowsNothing)
{
    // Two billion is cut to 9 pages, and the later, smaller NumPages neither shrinks the list nor
    // loses the ninth title.
    HelpScreen* huge = Build("NumPages = 2000000000\nTitle9 = Ninth\nNumPages = 5\n");
    ASSERT_EQ(huge->GetPages().size(), 9u);
    EXPECT_EQ(huge->GetPages()[8].title, "Ninth");

    // A negative count gives no pages, and a title does not create one by itself.
    HelpScreen* none = Build("Title1 = No pages declared\nNumPages = -4\n");
    EXPECT_TRUE(none->GetPages().empty());
    none->Show();
    EXPECT_TRUE(none->IsActive());
    // With no pages there is nothing to step to; both calls must leave the index at 0 and not
    // reach into the empty list.
    none->NextPage();
    none->PreviousPage();
    EXPECT_EQ(none->GetCurrentPage(), 0);
    none->Hide();

    // A missing file builds the screen all the same.
    mGame.Dir().Write("Assets/HELPSCREEN.TXT", "");
    HelpScreen* empty = new HelpScreen();
    EXPECT_TRUE(empty->GetPages().empty());
}

TEST_F(HelpScreenTest, KeyNamesFollowTheEndOfTheActionId)
{
    // Only the end of the id counts, in either case: "GAMEHELP" ends in "help" and gives F1, while
    // "HelpMe" merely starts with it and gives nothing. A trailing digit is part of the ending, so
    // "Pause2" has its own key, and "Inventory2", which has none, does not fall back to
    // "inventory". Unknown ids give an empty string.
    const std::pair<const char*, const char*> cases[] = {
        { "Help", "F1" }, { "GAMEHELP", "F1" }, { "ShowHelp2", "H" }, { "inventory", "I" }, { "Pause", "P" },
        { "Pause2", "Pause" }, { "QuickSave", "F5" }, { "QuickLoad", "F6" }, { "AnythingBack", "Escape" },
        { "ForwardCamera", "Up" }, { "ForwardCamera2", "W" }, { "BackwardCamera", "Down" }, { "BackwardCamera2", "S" },
        { "LeftCamera", "Left" }, { "LeftCamera2", "A" }, { "RightCamera", "Right" }, { "RightCamera2", "D" },
        { "LevelCamera", "Space" }, { "PitchCameraMod", "Shift" }, { "LevelCameraMod", "Control" },
        { "FastCameraMod", "Alt" }, { "Help3", "" }, { "Inventory2", "" }, { "HelpMe", "" }, { "", "" },
    };
    for(const auto& [id, key] : cases)
    {
        // The id is printed on failure, since all the cases share this one line.
        EXPECT_EQ(HelpScreen::ActionIdToKey(id), key) << id;
    }
}

// The facade makes one help screen and shows it; the option bar's help button goes there.
TEST_F(HelpScreenTest, TheFacadeShowsOneHelpScreen)
{
    // Build() is not used here, as it would make a second screen beside the facade's own.
    mGame.Write("Assets/HELPSCREEN.TXT", kHelpFile);
    InitAssets();
    gRQ3UI.ShowHelpScreen();
    HelpScreen* screen = gRQ3UI.GetHelpScreen();
    ASSERT_NE(screen, nullptr);
    // The facade keeps its pointer across scene changes, so the screen must not be deleted by a
    // scene load.
    EXPECT_FALSE(screen->IsDestroyOnLoad());
    EXPECT_TRUE(gLayerManager.IsTopLayer("HelpLayer"));
    screen->Hide();
    // Hiding only deactivates the screen; showing it again must reuse the same object.
    gRQ3UI.ShowHelpScreen();
    EXPECT_EQ(gRQ3UI.GetHelpScreen(), screen);
    screen->Hide();
    // Shutdown deletes the screen along with the other actors, and the facade must then report
    // null rather than a dangling pointer.
    gSceneManager.Shutdown();
    EXPECT_EQ(gRQ3UI.GetHelpScreen(), nullptr);
}
