#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>

#include "CorvelButton.h"
#include "CorvelMenuBar.h"
#include "CorvelPopup.h"
#include "CorvelSearchTestSupport.h"
#include "PersistState.h"
#include "UIButton.h"
#include "UITextInput.h"

namespace
{
    class CorvelSearchScreenTest : public CorvelSearchTest
    {
    protected:
        void SetUp() override
        {
            CorvelSearchTest::SetUp();
            WriteAsset("CVLSEARCH.TXT", "[Vampire.html]\ntext=vampire,nosferatu\n[Seal.html]\ntext=seal\n"
                                        "[Soul.html]\ntext=soul\n[Lost.html]\ntext=lost\n");
            for(const char* page : { "Vampire.html", "Seal.html", "Soul.html" })
            {
                WriteAsset(page, std::string("<HTML>") + page + "</HTML>");
            }
            for(int i = 1; i <= 11; ++i)
            {
                WriteAsset("P" + std::to_string(i) + ".html", "<HTML>page " + std::to_string(i) + "</HTML>");
            }
            WriteAsset("Titled.html", "<HTML><HEAD><TITLE>The Seahorse Inn</TITLE></HEAD><P><FONT SIZE=2><B>Heading</B></FONT>"
                                      "<P>Body</HTML>");
            WriteAsset("Heading.html", "<HTML><P><HR><FONT SIZE=2><B>Halvern Light</B></FONT><P>Body</HTML>");
            WriteAsset("Bare.html", "<HTML><P><HR></HTML>");
            BuildScreen();
        }

        void TearDown() override
        {
            while(mPushedLayers > 0)
            {
                gLayerManager.PopLayer(&mSceneLayer);
                --mPushedLayers;
            }
            CorvelSearchTest::TearDown();
        }

        void Type(const std::string& text)
        {
            mSearch.GetTextInput()->GetTextInput()->SetText(text);
            mSearch.GetTextInput()->SetText(text);
        }

        void Search(const std::string& text)
        {
            Type(text);
            StdoutCapture quiet;
            mSearch.OnSearchButtonPressed();
        }

        void Visit(const std::string& page)
        {
            StdoutCapture quiet;
            mSearch.ShowWebPage(page);
            mSearch.AddToHistory(page);
            mSearch.RefreshHistoryMenu();
        }

        std::vector<std::string> HistoryMenu()
        {
            std::vector<std::string> labels;
            for(CorvelButton* choice : mSearch.GetMenuBar().GetDropdowns()[0].choices)
            {
                labels.push_back(choice->GetLabel()->GetText());
            }
            return labels;
        }

        bool CanGoBack() const { return mSearch.GetBackButton()->mButton->CanInteract(); }
        bool CanGoForward() const { return mSearch.GetForwardButton()->mButton->CanInteract(); }

        void PushSceneLayer()
        {
            gLayerManager.PushLayer(&mSceneLayer);
            ++mPushedLayers;
        }

        Layer mSceneLayer { "SceneLayer" };
        int mPushedLayers = 0;
    };
}

TEST_F(CorvelSearchScreenTest, InitBuildsTheHiddenScreen)
{
    EXPECT_EQ(mSearch.GetRoot()->GetName(), "Search");
    EXPECT_EQ(mSearch.GetRoot()->GetState(), Actor::State::Disabled);
    EXPECT_FALSE(mSearch.GetTextInput()->IsFocused());
    EXPECT_EQ(mSearch.GetWebPageWindow()->GetState(), Actor::State::Disabled);
    EXPECT_EQ(mSearch.GetWebPageWindow()->GetName(), "WebPageBackground");
    EXPECT_TRUE(mSearch.GetWebPageCanvas()->IsMasked());
    EXPECT_EQ(mSearch.GetWebPageCanvas()->GetDrawOrder(), 1);
    EXPECT_FALSE(CanGoBack());
    EXPECT_FALSE(CanGoForward());
    EXPECT_EQ(mSearch.GetMenuBar().GetDropdowns().size(), 1u);
    EXPECT_EQ(mSearch.GetSearchTerms().size(), 5u);
    EXPECT_EQ(mSearch.GetHistoryIndex(), -1);
    ASSERT_NE(mSearch.GetPopup(), nullptr);
    // The field holds at most 35 characters.
    mSearch.GetTextInput()->GetTextInput()->SetText("");
    mSearch.GetTextInput()->GetTextInput()->Insert(std::string(40, 'a'));
    EXPECT_EQ(mSearch.GetTextInput()->GetTextInput()->GetText().size(), 35u);
}

TEST_F(CorvelSearchScreenTest, SearchingShowsThePageOrSaysNotFound)
{
    mSearch.Show();
    EXPECT_TRUE(mSearch.GetTextInput()->IsFocused());
    Search("NOSFERATU");
    EXPECT_EQ(mSearch.GetCurrentPage(), "Vampire.html");
    EXPECT_EQ(mSearch.GetHistory(), std::vector<std::string>{ "Vampire.html" });
    // The menu names a page by its title (here its only text), not by its file.
    EXPECT_EQ(HistoryMenu(), std::vector<std::string>{ "1. Vampire.html" });
    EXPECT_TRUE(gGameProgress.GetFlag("Vampire"));
    ASSERT_EQ(PageLabels().size(), 1u);
    EXPECT_EQ(PageLabels()[0]->GetText(), "Vampire.html");
    // One page: still no way back or forward.
    EXPECT_FALSE(CanGoBack());
    EXPECT_FALSE(CanGoForward());

    // A leading space is part of the term.
    Search(" seal");
    EXPECT_EQ(mSearch.GetCurrentPage(), "Vampire.html");
    EXPECT_TRUE(mSearch.GetPopup()->IsActive());
    EXPECT_FALSE(mSearch.GetTextInput()->IsFocused());
    EXPECT_EQ(mSearch.GetHistory().size(), 1u);
    mSearch.GetPopup()->GetOKButton()->mPressCallback();
    EXPECT_TRUE(mSearch.GetTextInput()->IsFocused());

    // A term whose page does not exist still shows an empty page and enters the history.
    Search("lost");
    EXPECT_EQ(mSearch.GetCurrentPage(), "Lost.html");
    EXPECT_TRUE(PageLabels().empty());
    EXPECT_EQ(mSearch.GetHistory().size(), 2u);

    // Reset empties the field and the page, not the history.
    mSearch.OnResetButtonPressed();
    EXPECT_EQ(mSearch.GetTextInput()->GetText(), "");
    EXPECT_TRUE(mSearch.GetWebPageWidgets().empty());
    EXPECT_EQ(mSearch.GetHistory().size(), 2u);
}

TEST_F(CorvelSearchScreenTest, TheHistoryKeepsTheLastTenNewestFirstInTheMenu)
{
    for(int i = 1; i <= 11; ++i)
    {
        Visit("P" + std::to_string(i) + ".html");
    }
    ASSERT_EQ(mSearch.GetHistory().size(), 10u);
    EXPECT_EQ(mSearch.GetHistory().front(), "P2.html");
    EXPECT_EQ(mSearch.GetHistoryIndex(), 9);
    const std::vector<std::string> menu = HistoryMenu();
    ASSERT_EQ(menu.size(), 10u);
    EXPECT_EQ(menu.front(), "10. page 11");
    EXPECT_EQ(menu.back(), "1. page 2");
    EXPECT_TRUE(CanGoBack());
    EXPECT_FALSE(CanGoForward());

    // The same page twice is two entries.
    Visit("P11.html");
    EXPECT_EQ(mSearch.GetHistory().back(), "P11.html");
    EXPECT_EQ(mSearch.GetHistory()[8], "P11.html");
}

TEST_F(CorvelSearchScreenTest, BackForwardAndTheMenuWalkTheHistory)
{
    Visit("Vampire.html");
    Visit("Seal.html");
    Visit("Soul.html");
    StdoutCapture quiet;
    mSearch.OnBackButtonPressed();
    EXPECT_EQ(mSearch.GetCurrentPage(), "Seal.html");
    EXPECT_EQ(mSearch.GetHistoryIndex(), 1);
    EXPECT_TRUE(CanGoForward());
    EXPECT_TRUE(CanGoBack());
    mSearch.OnBackButtonPressed();
    EXPECT_EQ(mSearch.GetCurrentPage(), "Vampire.html");
    EXPECT_FALSE(CanGoBack());
    mSearch.OnForwardButtonPressed();
    EXPECT_EQ(mSearch.GetCurrentPage(), "Seal.html");

    // Choosing from the menu shows the page only.
    mSearch.GetMenuBar().GetDropdowns()[0].choices[0]->mPressCallback();
    EXPECT_EQ(mSearch.GetCurrentPage(), "Soul.html");
    EXPECT_EQ(mSearch.GetHistoryIndex(), 1);
    EXPECT_EQ(mSearch.GetHistory().size(), 3u);
    mSearch.OnBackButtonPressed();
    EXPECT_EQ(mSearch.GetCurrentPage(), "Vampire.html");
    mSearch.OnForwardButtonPressed();
    quiet.Stop();

    // A new search after going back drops the pages ahead.
    Search("nosferatu");
    EXPECT_EQ(mSearch.GetHistory(), (std::vector<std::string>{ "Vampire.html", "Seal.html", "Vampire.html" }));
    EXPECT_EQ(mSearch.GetHistoryIndex(), 2);
    EXPECT_FALSE(CanGoForward());
}

TEST_F(CorvelSearchScreenTest, ReturnSearchesOnlyWhileTheFieldHasTheFocus)
{
    mSearch.Show();
    PushSceneLayer();
    Type("seal");
    mSearch.GetTextInput()->Unfocus();
    auto pressReturn = [this]()
    {
        gFakeInput.nextKeys[SDL_SCANCODE_RETURN] = 1;
        gInputManager.Update();
        StdoutCapture quiet;
        mSearch.OnUpdate(0.016f);
        gFakeInput.nextKeys[SDL_SCANCODE_RETURN] = 0;
        gInputManager.Update();
        mSearch.OnUpdate(0.016f);
    };
    pressReturn();
    EXPECT_EQ(mSearch.GetCurrentPage(), "");
    // The update gave the field the focus back (nothing else takes text).
    EXPECT_TRUE(mSearch.GetTextInput()->IsFocused());
    pressReturn();
    EXPECT_EQ(mSearch.GetCurrentPage(), "Seal.html");

    // A screen over the computer takes the focus away.
    Layer over("InventoryLayer");
    gLayerManager.PushLayer(&over);
    mSearch.OnUpdate(0.016f);
    EXPECT_FALSE(mSearch.GetTextInput()->IsFocused());
    gLayerManager.PopLayer(&over);

    // Hidden, the screen does nothing.
    mSearch.Hide();
    EXPECT_FALSE(mSearch.GetTextInput()->IsFocused());
    mSearch.OnUpdate(0.016f);
    EXPECT_FALSE(mSearch.GetTextInput()->IsFocused());
}

TEST_F(CorvelSearchScreenTest, TheHoveredLinkNamesItsPage)
{
    mSearch.Show();
    WriteAsset("Links.html", "<HTML><A HREF=Seal.html>the seal</A></HTML>");
    StdoutCapture quiet;
    mSearch.ShowWebPage("Links.html");
    quiet.Stop();
    for(int i = 0; i < 3; ++i)
    {
        mDesk->Update(0.0f);
    }
    UILabel* link = PageLabels().at(0);
    const Rect rect = link->GetRectTransform()->GetWorldRect(false);
    Mouse(static_cast<int>(rect.x + 2), static_cast<int>(rect.y + rect.height / 2));
    mSearch.OnUpdate(0.016f);
    EXPECT_EQ(mSearch.GetHoveredLinkLabel()->GetText(), "Seal.html");
    Mouse(1, 1);
    mSearch.OnUpdate(0.016f);
    EXPECT_EQ(mSearch.GetHoveredLinkLabel()->GetText(), "");
}

TEST_F(CorvelSearchScreenTest, SavesKeepTheHistoryAndTheFieldAndLoadsRebuildThePage)
{
    Visit("Vampire.html");
    Visit("Seal.html");
    Visit("Soul.html");
    StdoutCapture quiet;
    mSearch.OnBackButtonPressed();
    quiet.Stop();
    Type("half typed");
    const std::filesystem::path path = mFolder.Dir().Path() / "search.sav";
    {
        PersistState ps(path.string().c_str(), PersistFormat::Binary, PersistMode::Save);
        mSearch.OnPersist(ps);
    }
    // The layout: a 64-bit count, the pages as strings, the index, the field's text.
    std::string expected;
    auto put = [&expected](uint64_t value, int bytes) { for(int i = 0; i < bytes; ++i) { expected += static_cast<char>(value >> (8 * i)); } };
    put(3, 8);
    for(const char* page : { "Vampire.html", "Seal.html", "Soul.html" })
    {
        put(std::strlen(page), 4);
        expected += page;
    }
    put(1, 4);
    put(10, 4);
    expected += "half typed";
    EXPECT_EQ(ReadFileBytes(path), expected);

    CorvelSearch loaded;
    loaded.Init(mDesk);
    {
        PersistState ps(path.string().c_str(), PersistFormat::Binary, PersistMode::Load);
        loaded.OnPersist(ps);
        ASSERT_TRUE(ps.GetBinaryReader()->OK());
    }
    EXPECT_EQ(loaded.GetHistory(), mSearch.GetHistory());
    EXPECT_EQ(loaded.GetHistoryIndex(), 1);
    EXPECT_EQ(loaded.GetTextInput()->GetText(), "half typed");
    EXPECT_TRUE(loaded.GetForwardButton()->mButton->CanInteract());
    // Opening the screen shows the page the history points at.
    EXPECT_EQ(loaded.GetCurrentPage(), "");
    StdoutCapture quietShow;
    loaded.Show();
    quietShow.Stop();
    EXPECT_EQ(loaded.GetCurrentPage(), "Seal.html");
    EXPECT_EQ(loaded.GetMenuBar().GetDropdowns()[0].choices.size(), 3u);
}

TEST_F(CorvelSearchScreenTest, DamagedSavesLeaveTheHistoryAndKeepTheIndexInside)
{
    Visit("Vampire.html");
    auto load = [this](const std::string& bytes)
    {
        const std::filesystem::path path = mFolder.Dir().Write("bad.sav", bytes.data(), bytes.size());
        PersistState ps(path.string().c_str(), PersistFormat::Binary, PersistMode::Load);
        StdoutCapture quiet;
        mSearch.OnPersist(ps);
        return ps.GetBinaryReader()->OK();
    };
    auto u64 = [](uint64_t value) { std::string s; for(int i = 0; i < 8; ++i) { s += static_cast<char>(value >> (8 * i)); } return s; };
    auto u32 = [](uint32_t value) { std::string s; for(int i = 0; i < 4; ++i) { s += static_cast<char>(value >> (8 * i)); } return s; };

    // A count far past the data fails the load before anything is allocated or changed.
    EXPECT_FALSE(load(u64(UINT64_MAX) + u32(3) + "abc"));
    EXPECT_FALSE(load(u64(1u << 30) + u32(3) + "abc" + u32(0) + u32(0)));
    EXPECT_EQ(mSearch.GetHistory(), std::vector<std::string>{ "Vampire.html" });
    EXPECT_EQ(mSearch.GetHistoryIndex(), 0);

    // An index outside the history is brought inside it, so Back and Forward stay inside.
    ASSERT_TRUE(load(u64(2) + u32(1) + "a" + u32(1) + "b" + u32(50) + u32(0)));
    EXPECT_EQ(mSearch.GetHistoryIndex(), 1);
    EXPECT_TRUE(mSearch.GetBackButton()->mButton->CanInteract());
    EXPECT_FALSE(mSearch.GetForwardButton()->mButton->CanInteract());
    ASSERT_TRUE(load(u64(0) + u32(7) + u32(0)));
    EXPECT_EQ(mSearch.GetHistoryIndex(), -1);
    EXPECT_TRUE(mSearch.GetHistory().empty());
}

// The History menu gives each page its title: the TITLE element, else the page's heading
// (its first text), else, for a page with no text at all, its file name.
TEST_F(CorvelSearchScreenTest, TheHistoryMenuNamesPagesByTheirTitles)
{
    for(const char* page : { "Titled.html", "Heading.html", "Bare.html" })
    {
        Visit(page);
    }
    EXPECT_EQ(HistoryMenu(), (std::vector<std::string>{ "3. bare.html", "2. Halvern Light", "1. The Seahorse Inn" }));
    // The title shows nowhere on the page itself.
    mSearch.ShowWebPage("Titled.html");
    for(UILabel* label : PageLabels())
    {
        EXPECT_NE(label->GetText(), "The Seahorse Inn");
    }

    // A history that comes with a loaded game names pages not shown since.
    CorvelSearch other;
    EXPECT_EQ(other.GetPageTitle("Heading.html"), "Halvern Light");
    EXPECT_EQ(other.GetPageTitle("Missing.html"), "missing.html");
}

TEST_F(CorvelSearchScreenTest, WhileTheNotFoundBoxIsUpTheKeysAreTheBoxs)
{
    mSearch.Show();
    PushSceneLayer();
    CorvelPopup* box = mSearch.GetPopup();
    // One frame: keys as the window system gives them, typed text to whatever takes text
    // (as the game's event loop hands it), then the screen and the box update.
    auto frame = [&](bool returnDown, const std::string& typed = "", bool boxFirst = false)
    {
        gFakeInput.nextKeys[SDL_SCANCODE_RETURN] = returnDown ? 1 : 0;
        gInputManager.Update();
        if(!typed.empty() && gInputManager.GetTextInput() != nullptr)
        {
            gInputManager.GetTextInput()->Insert(typed);
        }
        StdoutCapture quiet;
        if(boxFirst)
        {
            box->Update(0.016f);
        }
        mSearch.OnUpdate(0.016f);
        if(!boxFirst)
        {
            box->Update(0.016f);
        }
    };
    Type("CAFE 20");
    frame(true);
    frame(false);
    ASSERT_TRUE(box->IsActive());

    // Typing goes nowhere while the box is up; the field keeps its text.
    for(int i = 0; i < 3; ++i)
    {
        frame(false, "LIGHTHOUSE");
    }
    EXPECT_EQ(mSearch.GetTextInput()->GetTextInput()->GetText(), "CAFE 20");
    EXPECT_FALSE(mSearch.GetTextInput()->IsFocused());
    EXPECT_TRUE(box->IsActive());

    // Return closes it and gives the field back, without searching again.
    frame(true);
    EXPECT_FALSE(box->IsActive());
    frame(false);
    EXPECT_TRUE(mSearch.GetTextInput()->IsFocused());
    EXPECT_EQ(mSearch.GetCurrentPage(), "");
    frame(false, "X");
    EXPECT_EQ(mSearch.GetTextInput()->GetTextInput()->GetText(), "CAFE 20X");

    // Nor when the box updates before the screen does.
    Type("nowhere");
    frame(true);
    frame(false);
    ASSERT_TRUE(box->IsActive());
    frame(true, "", true);
    frame(false, "", true);
    EXPECT_FALSE(box->IsActive());
}
