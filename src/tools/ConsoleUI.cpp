/*
 * Builds the drop-down console panel once, then turns key presses into changes of its visibility,
 * height, scroll position and input text. OnUpdate reads the keys and changes mShown, mLinesShown,
 * mScrollOffset or mHistoryIndex; Refresh lays the panel out from the first three, so a change to
 * one of them shows only after Refresh has run. Typed lines go to gConsole, which also supplies
 * the history entries and the line count that limits scrolling. An inert window leaves the widget
 * pointers null, so code that uses them has to rule that case out first.
 */
#include "ConsoleUI.h"

#include <algorithm>

#include <SDL.h>

#include "AssetManager.h"
#include "Console.h"
#include "Font.h"
#include "InputManager.h"
#include "RectTransform.h"
#include "TextInput.h"
#include "Texture.h"
#include "UIImage.h"
#include "UITextBuffer.h"
#include "UITextInput.h"
#include "UIUtil.h"
#include "Window.h"

ConsoleUI::ConsoleUI(bool inert) :
    Actor("Console", TransformType::RectTransform),
    mInert(inert)
{
    UI::AddCanvas(this, 100, Color32::Clear);

    UIImage* background = UI::CreateWidgetActor<UIImage>("Background", this);
    background->SetTexture(gAssetManager.LoadTexture(inert ? "MINISNAKY.BMP" : "SNAKY.BMP", AssetScope::Global), false);
    background->SetDrawMode(UIImage::DrawMode::Tiled);
    // Leaving here keeps mBackgroundTransform and mScrollback null, which Refresh and
    // CalcInputFieldHeight test for.
    if(inert)
    {
        return;
    }
    // Anchored across the top edge with its pivot there too, so the panel grows downwards when
    // Refresh sets its height.
    mBackgroundTransform = background->GetRectTransform();
    mBackgroundTransform->SetAnchorMin(Vector2(0.0f, 1.0f));
    mBackgroundTransform->SetAnchorMax(Vector2(1.0f, 1.0f));
    mBackgroundTransform->SetPivot(0.5f, 1.0f);
    mBackgroundTransform->SetAnchoredPosition(0.0f, 0.0f);
    mBackgroundTransform->SetSizeDelta(0.0f, 0.0f);
    Actor* backgroundActor = background->GetOwner();

    mScrollback = UI::CreateWidgetActor<UITextBuffer>("Scrollback", backgroundActor);
    mScrollback->SetFont(gAssetManager.LoadFont("F_CONSOLE_DISPLAY", AssetScope::Global));
    mScrollbackTransform = mScrollback->GetRectTransform();
    mScrollbackTransform->SetAnchorMin(Vector2(0.0f, 1.0f));
    mScrollbackTransform->SetAnchorMax(Vector2(1.0f, 1.0f));
    mScrollbackTransform->SetPivot(0.5f, 1.0f);
    mScrollbackTransform->SetAnchoredPosition(0.0f, -mTopMargin);
    // The width is 10 less than the panel's and the pivot is centred, which leaves 5 units free on
    // either side.
    mScrollbackTransform->SetSizeDelta(-10.0f, 0.0f);

    UIImage* rule = UI::CreateWidgetActor<UIImage>("HR", backgroundActor);
    rule->SetTexture(&Texture::White, false);
    RectTransform* ruleTransform = rule->GetRectTransform();
    ruleTransform->SetAnchorMin(Vector2(0.0f, 0.0f));
    ruleTransform->SetAnchorMax(Vector2(1.0f, 0.0f));
    ruleTransform->SetAnchoredPosition(0.0f, mInputFieldBaseHeight);
    ruleTransform->SetSizeDelta(-8.0f, 1.0f);
    mRule = rule->GetOwner();

    mInput = UI::CreateWidgetActor<UITextInput>("Input", backgroundActor);
    Font* commandFont = gAssetManager.LoadFont("F_CONSOLE_COMMAND", AssetScope::Global);
    mInput->SetFont(commandFont);
    mInput->SetText("");
    // Focus is given and taken by OnUpdate and the history code, not by the mouse.
    mInput->SetFocusOnClick(false);
    RectTransform* inputTransform = mInput->GetRectTransform();
    inputTransform->SetAnchorMin(Vector2(0.0f, 0.0f));
    inputTransform->SetAnchorMax(Vector2(1.0f, 0.0f));
    inputTransform->SetPivot(0.0f, 0.0f);
    inputTransform->SetAnchoredPosition(4.0f, 5.0f);
    inputTransform->SetSizeDelta(0.0f, commandFont != nullptr ? static_cast<float>(commandFont->GetGlyphHeight()) : 0.0f);

    UIImage* caret = UI::CreateWidgetActor<UIImage>("Caret", mInput->GetOwner());
    caret->SetTexture(&Texture::White, false);
    RectTransform* caretTransform = caret->GetRectTransform();
    caretTransform->SetAnchorMin(Vector2(0.0f, 0.0f));
    caretTransform->SetAnchorMax(Vector2(0.0f, 1.0f));
    caretTransform->SetPivot(0.0f, 0.0f);
    caretTransform->SetAnchoredPosition(0.0f, 0.0f);
    caretTransform->SetSizeDelta(1.0f, 4.0f);
    mInput->SetCaret(caret);
    mInput->SetCaretBlinkInterval(0.5f);

    // A child of the window itself, not of the background, so it can show while the panel is
    // hidden.
    mTobin = UI::CreateWidgetActor<UIImage>("Tobin", this);
    Texture* tobin = gAssetManager.LoadTexture("TOBIN.BMP", AssetScope::Global);
    Texture* tobinAlpha = gAssetManager.LoadTexture("TOBIN_ALPHA.BMP", AssetScope::Global);
    if(tobin != nullptr && tobinAlpha != nullptr)
    {
        tobin->ApplyAlphaChannel(*tobinAlpha);
    }
    RectTransform* tobinTransform = mTobin->GetRectTransform();
    tobinTransform->SetAnchor(Vector2(1.0f, 1.0f));
    tobinTransform->SetPivot(1.0f, 1.0f);
    tobinTransform->SetAnchoredPosition(-20.0f, -15.0f);
    mTobin->SetTexture(tobin, true);
    mTobin->SetEnabled(false);

    // mShown starts false, so this first layout hides the panel.
    Refresh();
}

float ConsoleUI::LineHeight() const
{
    Font* font = mScrollback != nullptr ? mScrollback->GetFont() : nullptr;
    return font != nullptr ? static_cast<float>(font->GetGlyphHeight()) : 0.0f;
}

// Half a text line is taken off the base height: with glyphs 14 high, 25 - 7 = 18. Without a
// scrollback widget there is no font to measure and the base height stands.
float ConsoleUI::CalcInputFieldHeight() const
{
    if(mScrollback == nullptr)
    {
        return mInputFieldBaseHeight;
    }
    return mInputFieldBaseHeight - 0.5f * LineHeight();
}

// Works out how many lines fit in the window as it is now, so callers ask again at each key press
// instead of trusting an old value. A window 768 high with 14-high glyphs gives (768 - 10 - 18) /
// 15 = 49 after truncation. The extra 1 per line also keeps the divisor above zero when no font is
// loaded. A very low window can give a negative result, which callers must handle before
// converting to unsigned.
int ConsoleUI::RefreshMaxScrollbackLineCount()
{
    const float windowHeight = static_cast<float>(Window::GetResolution().height);
    mMaxLineCount = static_cast<int>((windowHeight - mTopMargin - CalcInputFieldHeight()) / (LineHeight() + 1.0f));
    return mMaxLineCount;
}

void ConsoleUI::Refresh()
{
    if(mBackgroundTransform == nullptr)
    {
        return;
    }
    mBackgroundTransform->GetOwner()->SetActive(mShown);
    if(!mShown)
    {
        return;
    }
    // Offset 0 is a position of its own, showing the rule above the input; offset 1 shows the same
    // newest line without the rule. That is why the widget's line offset is mScrollOffset - 1.
    const bool atNewest = mLinesShown > 0 && mScrollOffset == 0;
    mRule->SetActive(atNewest);
    if(atNewest)
    {
        // One text line is given up for the rule. With 10 lines shown, offset 0 asks for 9 lines
        // and offset 1 for 10. mLinesShown is above 0 here, so the count can't go negative.
        mScrollback->SetMaxLineCount(static_cast<int>(mLinesShown) - 1);
        mScrollback->SetLineOffset(0);
    }
    else
    {
        mScrollback->SetMaxLineCount(static_cast<int>(mLinesShown));
        mScrollback->SetLineOffset(mScrollOffset > 0 ? static_cast<int>(mScrollOffset) - 1 : 0);
    }
    mScrollback->SetDirty();
    const float height = mScrollback->CalculateHeight();
    mScrollbackTransform->SetSizeDeltaY(height);
    float backgroundHeight = height + mTopMargin + CalcInputFieldHeight();
    // Makes up for the line given up above, leaving room around the rule and input.
    if(atNewest)
    {
        backgroundHeight += LineHeight() + 1.0f;
    }
    mBackgroundTransform->SetSizeDeltaY(backgroundHeight);
}

// mHistoryIndex counts back from the newest command while gConsole counts from the oldest: with 5
// commands, index 0 reads entry 4 and index 4 reads entry 0. The range check also covers -1, which
// means no entry is selected.
void ConsoleUI::SetTextInputToCurrentHistoryItem()
{
    const int count = static_cast<int>(gConsole.GetHistoryCount());
    if(mHistoryIndex < 0 || mHistoryIndex >= count)
    {
        return;
    }
    // A focused field is read through its TextInput, as the Enter handling shows, so the text is
    // replaced while unfocused and focus is taken again afterwards.
    mInput->Unfocus();
    mInput->SetText(gConsole.GetCommandFromHistory(static_cast<size_t>(count - 1 - mHistoryIndex)));
    mInput->Focus();
}

void ConsoleUI::OnUpdate(float)
{
    if(mInert)
    {
        return;
    }
    auto pressed = [](int key) { return gInputManager.IsKeyLeadingEdge(key); };
    auto held = [](int key) { return gInputManager.IsKeyPressed(key); };

    // Placed before the mShown test so that the picture follows the key even while the panel is
    // closed.
    mTobin->SetEnabled(held(SDL_SCANCODE_GRAVE));
    if(gInputManager.IsKeyTrailingEdge(SDL_SCANCODE_GRAVE))
    {
        mShown = !mShown;
        Refresh();
        if(mShown)
        {
            mInput->Focus();
            // Each opening starts outside the history, so the first Up brings back the newest
            // command.
            mHistoryIndex = -1;
        }
        else
        {
            mInput->Unfocus();
        }
    }
    if(!mShown)
    {
        return;
    }

    if(pressed(SDL_SCANCODE_RETURN))
    {
        // Copied: running the command may log into the scrollback and touch the field.
        const std::string command = mInput->IsFocused() ? mInput->GetTextInput()->GetText() : mInput->GetText();
        gConsole.ExecuteCommand(command);
        mInput->Clear();
        mHistoryIndex = -1;
    }

    // Only the first of these pressed this frame acts.
    static constexpr int kScrollKeys[] = { SDL_SCANCODE_DOWN, SDL_SCANCODE_UP, SDL_SCANCODE_PAGEDOWN,
                                           SDL_SCANCODE_PAGEUP, SDL_SCANCODE_HOME, SDL_SCANCODE_END };
    // Stays SDL_SCANCODE_UNKNOWN when none of the keys was pressed, which falls to the empty
    // default cases below.
    int scrollKey = SDL_SCANCODE_UNKNOWN;
    for(int key : kScrollKeys)
    {
        if(pressed(key))
        {
            scrollKey = key;
            break;
        }
    }

    // Alt is tested before Ctrl, so it wins when both are held.
    if(held(SDL_SCANCODE_LALT) || held(SDL_SCANCODE_RALT))
    {
        switch(scrollKey)
        {
        case SDL_SCANCODE_DOWN:
            if(static_cast<int>(mLinesShown) < RefreshMaxScrollbackLineCount())
            {
                ++mLinesShown;
                Refresh();
            }
            break;
        case SDL_SCANCODE_UP:
            if(mLinesShown > 0)
            {
                --mLinesShown;
                Refresh();
            }
            break;
        case SDL_SCANCODE_PAGEDOWN:
            // Capped at what fits, then at 0 from below, since a negative limit would become a
            // huge unsigned count. With room for 49 lines, 45 goes to 49.
            mLinesShown = static_cast<uint32_t>(std::max(0, std::min(static_cast<int>(mLinesShown) + 10, RefreshMaxScrollbackLineCount())));
            Refresh();
            break;
        case SDL_SCANCODE_PAGEUP:
            // Tested before subtracting because the count is unsigned: 7 goes to 0 instead of
            // wrapping round.
            mLinesShown = mLinesShown < 10 ? 0 : mLinesShown - 10;
            Refresh();
            break;
        case SDL_SCANCODE_HOME:
            mLinesShown = 0;
            Refresh();
            break;
        case SDL_SCANCODE_END:
            mLinesShown = static_cast<uint32_t>(std::max(0, RefreshMaxScrollbackLineCount()));
            Refresh();
            break;
        default:
            break;
        }
    }
    else if(held(SDL_SCANCODE_LCTRL) || held(SDL_SCANCODE_RCTRL))
    {
        const uint32_t lines = mLinesShown;
        const uint32_t count = static_cast<uint32_t>(gConsole.GetScrollbackLineCount());
        switch(scrollKey)
        {
        case SDL_SCANCODE_DOWN:
            if(mScrollOffset > 0)
            {
                --mScrollOffset;
                Refresh();
            }
            break;
        case SDL_SCANCODE_UP:
            // Lets the offset reach count + 1 - lines, where the oldest line is at the top. With
            // 100 lines and 10 shown that is 91, and the widget then skips the 90 newest.
            if(lines <= count && lines + mScrollOffset <= count)
            {
                ++mScrollOffset;
                Refresh();
            }
            break;
        case SDL_SCANCODE_PAGEDOWN:
            // Moves one panel towards the newest line: with 10 shown, 25 goes to 15, then 5, then
            // 0.
            mScrollOffset = lines >= mScrollOffset ? 0 : mScrollOffset - lines;
            Refresh();
            break;
        case SDL_SCANCODE_PAGEUP:
            if(count > 0 && lines <= count)
            {
                // The same limit as for Up: from 85 with 100 lines and 10 shown, the smaller of 95
                // and 91 is taken.
                mScrollOffset = std::min(mScrollOffset + lines, count + 1 - lines);
            }
            Refresh();
            break;
        case SDL_SCANCODE_HOME:
            // Goes straight to the oldest line, or to 0 when the panel holds more than the
            // scrollback has; the test keeps the unsigned subtraction from wrapping.
            mScrollOffset = lines > count + 1 ? 0 : count + 1 - lines;
            Refresh();
            break;
        case SDL_SCANCODE_END:
            mScrollOffset = 0;
            Refresh();
            break;
        default:
            break;
        }
    }
    else
    {
        const int historyCount = static_cast<int>(gConsole.GetHistoryCount());
        if(pressed(SDL_SCANCODE_UP))
        {
            // Signed arithmetic matters here: with an empty history the limit is -1, so the index
            // stays at -1 and the field is left alone. At the oldest entry the index stops and
            // that entry is loaded again.
            if(mHistoryIndex < historyCount - 1)
            {
                ++mHistoryIndex;
            }
            if(mHistoryIndex >= 0)
            {
                SetTextInputToCurrentHistoryItem();
            }
        }
        else if(pressed(SDL_SCANCODE_DOWN))
        {
            // Down stops at the newest entry and reloads it, undoing edits made to it. At -1
            // neither branch runs, so a line being typed is kept.
            if(mHistoryIndex > 0)
            {
                --mHistoryIndex;
                SetTextInputToCurrentHistoryItem();
            }
            else if(mHistoryIndex == 0)
            {
                SetTextInputToCurrentHistoryItem();
            }
        }
    }
}
