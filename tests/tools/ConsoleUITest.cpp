/*
 * Drives the console window with simulated keys and checks the panel, its text widget and its
 * input field. The text and the history live in gConsole, which the fixture resets around each
 * test, while the window holds the view: how many lines it shows, how far it is scrolled and what
 * the field contains. Tests of the scroll and history keys open the panel first, because a closed
 * panel ignores them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Console.h"
#include "ConsoleUI.h"
#include "RectTransform.h"
#include "TextInput.h"
#include "ToolsTestSupport.h"
#include "UIImage.h"
#include "UITextBuffer.h"
#include "UITextInput.h"

namespace
{
class ConsoleUITest : public ToolsTest
{
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        gConsole.Reset();
        mUI = new ConsoleUI(false);
    }

    void TearDown() override
    {
        gConsole.Reset();
        ToolsTest::TearDown();
    }

    void Open()
    {
        Tap(SDL_SCANCODE_GRAVE);
        ASSERT_TRUE(mUI->IsShown());
    }

    bool BackgroundActive() const { return mUI->GetBackgroundTransform()->GetOwner()->IsActive(); }
    std::string InputText() const { return mUI->GetInput()->GetTextInput()->GetText(); }

    // The scrollback lines the text widget lays out, oldest first.
    std::vector<std::string> ShownLines() const
    {
        const UITextBuffer* buffer = mUI->GetScrollback();
        const int count = static_cast<int>(gConsole.GetScrollbackLineCount());
        const int lines = buffer->GetMaxLineCount();
        if(count == 0 || lines <= 0)
        {
            return {};
        }
        // The line offset counts back from the newest line, and both ends of the range are
        // inclusive. With 14 lines, 9 of them visible and offset 0, last is 13 and first is 13 - 9
        // + 1 = 5. The clamps to 0 cover a scrollback shorter than the window.
        const int last = std::max(0, count - 1 - buffer->GetLineOffset());
        const int first = std::max(0, last - lines + 1);
        return gConsole.GetScrollbackLines(static_cast<size_t>(first), static_cast<size_t>(last));
    }

    ConsoleUI* mUI = nullptr;
};
}

TEST_F(ConsoleUITest, BackquoteShowsTobinWhileHeldAndTogglesThePanelOnRelease)
{
    ASSERT_NE(mUI->GetTobin(), nullptr);
    EXPECT_FALSE(mUI->IsShown());
    EXPECT_FALSE(BackgroundActive());

    // Press and release are kept apart with a frame between them, as Tobin is enabled while the
    // key is down and a full tap would hide that state.
    Hold(SDL_SCANCODE_GRAVE);
    Frame();
    EXPECT_TRUE(mUI->GetTobin()->IsEnabled());
    EXPECT_FALSE(mUI->IsShown()) << "opens only on release";

    Release(SDL_SCANCODE_GRAVE);
    Frame();
    EXPECT_FALSE(mUI->GetTobin()->IsEnabled());
    EXPECT_TRUE(mUI->IsShown());
    EXPECT_TRUE(BackgroundActive());
    EXPECT_TRUE(mUI->GetInput()->IsFocused());

    Tap(SDL_SCANCODE_GRAVE);
    EXPECT_FALSE(mUI->IsShown());
    EXPECT_FALSE(BackgroundActive());
    EXPECT_FALSE(mUI->GetInput()->IsFocused());

    // Keys while closed do nothing to the console.
    gConsole.ExecuteCommand("a");
    TapWith(SDL_SCANCODE_LALT, SDL_SCANCODE_HOME);
    Tap(SDL_SCANCODE_UP);
    // The line count is still the one the window starts with, and the field stays empty though the
    // history now has an entry to recall.
    EXPECT_EQ(mUI->GetLinesShown(), 10u);
    EXPECT_EQ(InputText(), "");
}

TEST_F(ConsoleUITest, LineCountAndScrollKeysMoveTheView)
{
    for(int i = 0; i < 14; ++i)
    {
        gConsole.AddToScrollback("line " + std::to_string(i));
    }
    Open();
    // At the newest line: nine lines and the rule above the input.
    EXPECT_TRUE(mUI->GetRule()->IsActive());
    std::vector<std::string> shown = ShownLines();
    ASSERT_EQ(shown.size(), 9u);
    EXPECT_EQ(shown.front(), "line 5");
    EXPECT_EQ(shown.back(), "line 13");
    // 9 lines of 10 with gaps, the margin, the input and the rule's line.
    EXPECT_FLOAT_EQ(mUI->GetBackgroundTransform()->GetSizeDelta().y, (10.0f + 8 * 11.0f) + 10.0f + 20.0f + 11.0f);

    TapWith(SDL_SCANCODE_LCTRL, SDL_SCANCODE_UP);
    EXPECT_FALSE(mUI->GetRule()->IsActive());
    shown = ShownLines();
    ASSERT_EQ(shown.size(), 10u);
    EXPECT_EQ(shown.back(), "line 13") << "offset 1 ends at the newest line too";

    TapWith(SDL_SCANCODE_LCTRL, SDL_SCANCODE_UP);
    EXPECT_EQ(ShownLines().back(), "line 12");
    EXPECT_EQ(mUI->GetScrollOffset(), 2u);

    // Home goes to the oldest lines, never beyond N + 1 - L.
    TapWith(SDL_SCANCODE_LCTRL, SDL_SCANCODE_HOME);
    EXPECT_EQ(mUI->GetScrollOffset(), 5u);
    EXPECT_EQ(ShownLines().front(), "line 0");
    TapWith(SDL_SCANCODE_LCTRL, SDL_SCANCODE_END);
    EXPECT_EQ(mUI->GetScrollOffset(), 0u);

    // Alt+Home: no text and no rule; Alt+End fills the window.
    TapWith(SDL_SCANCODE_LALT, SDL_SCANCODE_HOME);
    EXPECT_EQ(mUI->GetLinesShown(), 0u);
    EXPECT_FALSE(mUI->GetRule()->IsActive());
    EXPECT_TRUE(ShownLines().empty());
    TapWith(SDL_SCANCODE_LALT, SDL_SCANCODE_END);
    EXPECT_EQ(mUI->GetLinesShown(), 40u) << "(480 - 10 - (25 - 5)) / 11";
    TapWith(SDL_SCANCODE_LALT, SDL_SCANCODE_DOWN);
    EXPECT_EQ(mUI->GetLinesShown(), 40u) << "no more than fit";
    TapWith(SDL_SCANCODE_LALT, SDL_SCANCODE_PAGEUP);
    EXPECT_EQ(mUI->GetLinesShown(), 30u);
    TapWith(SDL_SCANCODE_LALT, SDL_SCANCODE_UP);
    EXPECT_EQ(mUI->GetLinesShown(), 29u);
}

TEST_F(ConsoleUITest, EnterRunsTheLineAndArrowsWalkTheHistory)
{
    Open();
    // Enter on an empty field adds the rule of hyphens.
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(gConsole.GetScrollback().back(), std::string(40, '-'));

    for(const char* command : { "first", "second", "third" })
    {
        mUI->GetInput()->GetTextInput()->SetText(command);
        Tap(SDL_SCANCODE_RETURN);
        EXPECT_EQ(InputText(), "") << command;
    }
    ASSERT_EQ(gConsole.GetHistoryCount(), 3u);

    std::vector<std::string> seen;
    // One press more than there are entries, to show that Up stops at the oldest. Down likewise
    // stops at the newest and doesn't go back to an empty field.
    for(int i = 0; i < 4; ++i)
    {
        Tap(SDL_SCANCODE_UP);
        seen.push_back(InputText());
    }
    for(int i = 0; i < 3; ++i)
    {
        Tap(SDL_SCANCODE_DOWN);
        seen.push_back(InputText());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{ "third", "second", "first", "first", "second", "third", "third" }));
}

TEST_F(ConsoleUITest, InertWindowBuildsOnlyItsBackgroundAndIgnoresKeys)
{
    ConsoleUI* inert = new ConsoleUI(true);
    EXPECT_EQ(inert->GetScrollback(), nullptr);
    EXPECT_EQ(inert->GetTobin(), nullptr);
    // Both windows get the same key. The fixture's window opening shows that the key did arrive,
    // so the inert one stays closed because it ignores it.
    Tap(SDL_SCANCODE_GRAVE);
    EXPECT_FALSE(inert->IsShown());
    EXPECT_TRUE(mUI->IsShown());
}
