/*
 * Runs the computer's search screen: a typed term is looked up in a table to get a page name, and
 * that page's HTML is laid out as labels and images in a scrolling window. ShowWebPage() is the
 * one way a page gets on screen, and it also fires the page's dialogue, score and flag. Search and
 * links then call AddToHistory() and RefreshHistoryMenu(), while Back and Forward only move
 * mHistoryIndex and History choices leave it alone. Init() builds the widgets and reads both
 * tables, so it must run before Show(), Hide() or OnPersist().
 */
#include "CorvelSearch.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "ActionManager.h"
#include "AssetManager.h"
#include "BinaryReader.h"
#include "CorvelButton.h"
#include "CorvelPopup.h"
#include "CorvelUtil.h"
#include "Font.h"
#include "GameProgress.h"
#include "HtmlParser.h"
#include "IniParser.h"
#include "InputManager.h"
#include "LayerManager.h"
#include "Localizer.h"
#include "PersistState.h"
#include "RectTransform.h"
#include "TextAsset.h"
#include "TextLayout.h"
#include "Texture.h"
#include "Timeblock.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINineSlice.h"
#include "UIScrollRect.h"
#include "UITextInput.h"
#include "UIUtil.h"

namespace
{
    // Layout of a page: gaps between runs, after bullets, around paragraphs and rules.
    constexpr float kParagraphSpacing = 15.0f;
    constexpr float kRunGap = 6.0f;
    // A bullet stands well clear of its words, further than two runs stand apart, so that
    // it reads as a mark of the line and not as a letter of its first word.
    constexpr float kBulletGap = 10.0f;
    // A line with no more than this left is full.
    constexpr float kMinLineSpace = 50.0f;
    // Height of the rectangle used to measure a run. Vertical overflow is on there, so the value
    // does not limit how many lines are counted.
    constexpr float kMeasureHeight = 1000.0f;
    constexpr int kReturnScancode = 40;

    // The comparer is an equality test, not an ordering: true means the two match. Show() relies
    // on the same sense when it negates the result.
    bool EqualsIgnoreCase(const std::string& a, const char* b)
    {
        return StringUtil::CaseInsensitiveCompare()(a, b);
    }

    // The cast is unchecked, so the actor must have been created with a RectTransform as its
    // transform.
    RectTransform* RectOf(Actor* actor)
    {
        return static_cast<RectTransform*>(actor->GetTransform());
    }

    std::string ToLower(std::string text)
    {
        for(char& c : text)
        {
            c = StringUtil::ToLowerChar(c);
        }
        return text;
    }

    // Pieces between commas, untrimmed, empty pieces kept.
    std::vector<std::string> SplitAtCommas(const std::string& text)
    {
        // The text "a,,b" gives "a", "" and "b", and an empty text gives one empty piece, so the
        // result is never an empty list.
        std::vector<std::string> pieces;
        size_t start = 0;
        while(true)
        {
            const size_t comma = text.find(',', start);
            if(comma == std::string::npos)
            {
                pieces.push_back(text.substr(start));
                return pieces;
            }
            pieces.push_back(text.substr(start, comma - start));
            start = comma + 1;
        }
    }

    // A base-10 number at the start of the text, signs allowed; 0 when there is none.
    int64_t ParseSize(const std::string& text)
    {
        // "+2" gives 2, "-1" gives -1 and "big" gives 0. The clamp to 32 bits leaves room for
        // ShowWebPage() to add the sizes of nested tags in 64 bits without overflow.
        const long value = std::strtol(text.c_str(), nullptr, 10);
        return std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
    }

    // The x of the pen after a label's last character, from the label's left edge.
    float GetEndPosition(UILabel* label)
    {
        // The returned height is dropped. The call is here for its effect on the layout that the
        // next line reads, so it has to stay first.
        label->GetTextHeight();
        // The pen position is in the rectangle's own coordinates, whose left edge need not be 0.
        // With the edge at -100 and the pen at -40 the result is 60, which a caller can add to the
        // label's left position on the page.
        return label->GetTextLayout().GetNextCharPos().x - label->GetRectTransform()->GetRect().x;
    }

    // One page name of the saved history.
    struct SavedPage
    {
        // Wrapping the name in a type with its own OnPersist() lets CorvelSearch::OnPersist()
        // exchange the history as a list of elements.
        std::string page;
        void OnPersist(PersistState& ps) { ps.Xfer("", page); }
    };
}

// Fills the two tables that TriggerWebPageEvents() looks up by page name. They are independent, so
// a new page needs an entry in each one that should react to it.
CorvelSearch::CorvelSearch()
{
    mPageScoreEvents = {
        { "Vampire.html", "e_corvel_search_vampires" },
        { "Chalice.html", "e_corvel_search_chalice" },
        { "Quaternity.html", "e_corvel_search_quaternity" },
        { "StCorrand.html", "e_corvel_search_st_corrand" },
        { "Archeon.html", "e_corvel_search_archeon" },
        { "Velgoth.html", "e_corvel_search_velgoth" },
        { "Chessboard.html", "e_corvel_search_chessboard" },
        { "Duality.html", "e_corvel_search_duality" },
        { "Aldemar.html", "e_corvel_search_aldemar" },
        { "StDorwen.html", "e_corvel_search_st_dorwen" },
        { "TempleEntry.html", "e_corvel_search_temple_aldemar" },
        { "TempleFloorPlan.html", "e_corvel_analysis_send_email_for_floor_plan" },
        { "Soul.html", "e_corvel_search_soul" },
        { "Hexagram.html", "e_corvel_search_hexagram" },
        { "Seal.html", "e_corvel_search_seal" },
    };
    // A page can be in one table only: Chalice.html scores but sets no flag here, while RA.html
    // sets a flag and has no score. The flag's name need not follow the page's, as
    // TempleEntry.html sets AldemarTemple.
    mPageFlags = {
        { "Vampire.html", "Vampire" },
        { "Quaternity.html", "Quaternity" },
        { "StCorrand.html", "StCorrand" },
        { "Archeon.html", "Archeon" },
        { "Velgoth.html", "Velgoth" },
        { "Chessboard.html", "Chessboard" },
        { "Duality.html", "Duality" },
        { "Aldemar.html", "Aldemar" },
        { "StDorwen.html", "StDorwen" },
        { "TempleEntry.html", "AldemarTemple" },
        { "TempleFloorplan.html", "TempleFloorplan" },
        { "Soul.html", "Soul" },
        { "Hexagram.html", "Hexagram" },
        { "Seal.html", "Seal" },
        { "RA.html", "RA" },
        { "AlchemyTiltedSquare.html", "AlchemyTiltedSquare" },
    };
}

// The three boxes are stacked edge to edge, measured down from the top: the search bar starts at
// 88 and is 48 high, the page area starts at 136 and is 254 high, and the navigation box starts at
// 390. Changing one height means moving what lies below it.
void CorvelSearch::Init(Actor* parent)
{
    const Localizer& text = CorvelUtil::GetSearchLocalizer();

    mRoot = CorvelUtil::CreateBackground(parent);
    mRoot->SetName("Search");
    // The callback takes the same two steps as Hide(). Dropping the focus matters because
    // OnUpdate() returns early once the root is inactive and would not do it.
    CorvelUtil::CreateMainMenuButton(mRoot, [this]() {
        mRoot->SetActive(false);
        mTextInput->Unfocus();
    });
    mMenuBar.Init(mRoot, text.GetText("ScreenName"));
    mMenuBar.SetFirstDropdownPosition(405.0f);
    // This is the first dropdown added, which is why RefreshHistoryMenu() clears index 0.
    mMenuBar.AddDropdown("History");
    mPopup = new CorvelPopup(mRoot);

    UINineSlice* searchBarBox = UI::CreateWidgetActor<UINineSlice>("SearchBarBox", mRoot,
                                                                   CorvelUtil::GetGrayBoxParams(CorvelUtil::TransBgColor));
    searchBarBox->GetRectTransform()->SetPivot(0.0f, 1.0f);
    searchBarBox->GetRectTransform()->SetAnchor(Vector2(0.0f, 1.0f));
    searchBarBox->GetRectTransform()->SetAnchoredPosition(60.0f, -88.0f);
    searchBarBox->GetRectTransform()->SetSizeDelta(520.0f, 48.0f);

    CorvelButton* resetButton = CorvelUtil::CreateSmallButton(searchBarBox->GetOwner());
    resetButton->SetName("ResetButton");
    resetButton->SetText(text.GetText("Reset"));
    RectOf(resetButton)->SetAnchor(AnchorPreset::TopLeft, true);
    RectOf(resetButton)->SetAnchoredPosition(14.0f, -17.0f);
    resetButton->mPressCallback = [this]() { OnResetButtonPressed(); };

    CorvelButton* searchButton = CorvelUtil::CreateSmallButton(searchBarBox->GetOwner());
    searchButton->SetName("SearchButton");
    searchButton->SetText(text.GetText("Search"));
    RectOf(searchButton)->SetAnchor(AnchorPreset::TopLeft, true);
    RectOf(searchButton)->SetAnchoredPosition(426.0f, -17.0f);
    searchButton->mPressCallback = [this]() { OnSearchButtonPressed(); };

    UINineSlice* searchBar = UI::CreateWidgetActor<UINineSlice>("SearchBar", searchBarBox->GetOwner(),
                                                                CorvelUtil::GetGrayBoxParams(Color32::Black));
    searchBar->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
    searchBar->GetRectTransform()->SetAnchoredPosition(100.0f, -17.0f);
    searchBar->GetRectTransform()->SetSizeDelta(320.0f, 15.0f);

    mTextInput = UI::CreateWidgetActor<UITextInput>("TextInput", searchBar->GetOwner());
    mTextInput->SetFont(gAssetManager.LoadFont("F_TIMES.FON", AssetScope::Global));
    mTextInput->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
    mTextInput->GetRectTransform()->SetAnchoredPosition(4.0f, 0.0f);
    mTextInput->GetRectTransform()->SetSizeDelta(316.0f, 15.0f);
    mTextInput->SetVerticalAlignment(VerticalAlignment::Center);
    mTextInput->SetText("");
    mTextInput->GetTextInput()->SetMaxLength(35);
    // A click does not decide the focus here. OnUpdate() hands it to the field whenever no other
    // text input holds it and nothing covers the screen.
    mTextInput->SetFocusOnClick(false);
    mTextInput->SetCaretBlinkInterval(0.5f);

    UIImage* caret = UI::CreateWidgetActor<UIImage>("Caret", mTextInput->GetOwner());
    caret->SetTexture(&Texture::White, false);
    caret->GetRectTransform()->SetAnchor(AnchorPreset::LeftStretch, false);
    caret->GetRectTransform()->SetPivot(0.0f, 0.0f);
    caret->GetRectTransform()->SetSizeDelta(2.0f, 0.0f);
    mTextInput->SetCaret(caret);

    UINineSlice* navBox = UI::CreateWidgetActor<UINineSlice>("NavBox", mRoot,
                                                             CorvelUtil::GetGrayBoxParams(CorvelUtil::TransBgColor));
    navBox->GetRectTransform()->SetPivot(0.0f, 1.0f);
    navBox->GetRectTransform()->SetAnchor(Vector2(0.0f, 1.0f));
    navBox->GetRectTransform()->SetAnchoredPosition(60.0f, -390.0f);
    navBox->GetRectTransform()->SetSizeDelta(520.0f, 28.0f);

    mBackButton = CorvelUtil::CreateSmallButton(navBox->GetOwner());
    mBackButton->SetName("BackButton");
    mBackButton->SetText(text.GetText("Back"));
    RectOf(mBackButton)->SetAnchor(AnchorPreset::TopLeft, true);
    RectOf(mBackButton)->SetAnchoredPosition(63.0f, -8.0f);
    mBackButton->mPressCallback = [this]() { OnBackButtonPressed(); };

    mForwardButton = CorvelUtil::CreateSmallButton(navBox->GetOwner());
    mForwardButton->SetName("ForwardButton");
    mForwardButton->SetText(text.GetText("Forward"));
    RectOf(mForwardButton)->SetAnchor(AnchorPreset::TopLeft, true);
    RectOf(mForwardButton)->SetAnchoredPosition(155.0f, -8.0f);
    mForwardButton->mPressCallback = [this]() { OnForwardButtonPressed(); };

    mHoveredLinkLabel = UI::CreateWidgetActor<UILabel>("HoveredLinkLabel", navBox->GetOwner());
    mHoveredLinkLabel->SetFont(gAssetManager.LoadFont("F_TIMES.FON", AssetScope::Global));
    // The label has no width of its own, so right-aligned text runs leftwards from a point 5
    // inside the box's right edge, however long the page name is.
    mHoveredLinkLabel->SetHorizontalAlignment(HorizontalAlignment::Right);
    mHoveredLinkLabel->SetVerticalAlignment(VerticalAlignment::Center);
    mHoveredLinkLabel->GetRectTransform()->SetAnchor(AnchorPreset::Right, true);
    mHoveredLinkLabel->GetRectTransform()->SetAnchoredPosition(-5.0f, 0.0f);
    mHoveredLinkLabel->GetRectTransform()->SetSizeDelta(0.0f, 28.0f);

    UIImage* pageBackground = UI::CreateWidgetActor<UIImage>("WebPageBackground", mRoot);
    pageBackground->SetColor(Color32(0, 0, 0, 128));
    pageBackground->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
    pageBackground->GetRectTransform()->SetAnchoredPosition(60.0f, -136.0f);
    pageBackground->GetRectTransform()->SetSizeDelta(520.0f, 254.0f);
    mWebPageWindow = pageBackground->GetOwner();

    mWebPageCanvas = UI::CreateCanvas("WebPage", mWebPageWindow, 1, Color32::Clear);
    // Pages can be taller than the window, so the mask cuts off whatever is scrolled outside it.
    mWebPageCanvas->SetMasked(true);
    RectTransform* canvasRect = mWebPageCanvas->GetRectTransform();
    canvasRect->SetAnchor(AnchorPreset::CenterStretch, true);
    canvasRect->SetAnchoredPosition(0.0f, 0.0f);
    canvasRect->SetSizeDelta(0.0f, 0.0f);

    mWebPageScrollRect = new UIScrollRect(mWebPageCanvas->GetOwner());
    mWebPageScrollRect->SetScrollbarWidth(8.0f);
    RectOf(mWebPageScrollRect)->SetAnchor(AnchorPreset::CenterStretch, true);
    // In from the left edge by the margin; the scrollbar keeps the right edge.
    RectOf(mWebPageScrollRect)->SetSizeDelta(-kPageMargin, 0.0f);
    // Shrinking about the centre takes half the margin from each side, and this shift gives both
    // halves to the left. With a margin of 10, the edges first move in by 5 each, then stand 10 in
    // on the left and 0 on the right.
    RectOf(mWebPageScrollRect)->SetAnchoredPosition(kPageMargin / 2.0f, 0.0f);

    // The page area's frame, as the search bar and the buttons below have theirs.
    UINineSlice* pageFrame = UI::CreateWidgetActor<UINineSlice>("WebPageFrame", mWebPageWindow,
                                                                CorvelUtil::GetGrayBoxParams(Color32::Clear));
    pageFrame->GetRectTransform()->SetAnchor(AnchorPreset::CenterStretch, true);
    pageFrame->GetRectTransform()->SetSizeDelta(0.0f, 0.0f);

    // There is no history yet, so both buttons start disabled. RefreshHistoryButtons() decides
    // from then on.
    mBackButton->mButton->SetCanInteract(false);
    mForwardButton->mButton->SetCanInteract(false);
    mWebPageWindow->SetActive(false);

    // If the file cannot be loaded the term table stays empty, and every search ends in the
    // "NotFound" box.
    if(TextAsset* terms = gAssetManager.LoadText("CVLSEARCH.TXT", AssetScope::Global))
    {
        ParseSearchTerms(terms->GetText(), terms->GetTextLength());
    }
    if(TextAsset* triggers = gAssetManager.LoadText("CORVELDIALOG.TXT", AssetScope::Global))
    {
        ParseDialogueTriggers(triggers->GetText(), triggers->GetTextLength());
    }

    mRoot->SetActive(false);
    mTextInput->Unfocus();
}

// Each section is named after a page, and its "text" lines list the terms that lead there. A
// section Seal.html with text=seal,signet puts two terms in the table, both giving Seal.html.
void CorvelSearch::ParseSearchTerms(const unsigned char* text, unsigned int length)
{
    IniParser parser(text, length);
    // One pair per line keeps the comma-separated list whole in a single value, for
    // SplitAtCommas() to divide.
    parser.mMultipleKeyValuePairsPerLine = false;
    IniSection section;
    while(parser.ReadNextSection(section))
    {
        for(const IniLine& line : section.lines)
        {
            if(line.entries.empty() || line.entries.front().key != "text")
            {
                continue;
            }
            for(const std::string& term : SplitAtCommas(line.entries.front().value))
            {
                // A term listed under two sections leads to the later one, because the assignment
                // replaces the earlier page.
                mSearchTerms[term] = section.name;
            }
        }
    }
}

// Builds one trigger per page section. Keys that are absent keep the defaults of DialogueTrigger,
// and TriggerWebPageEvents() reads a negative step limit as no limit.
void CorvelSearch::ParseDialogueTriggers(const unsigned char* text, unsigned int length)
{
    IniParser parser(text, length);
    parser.mMultipleKeyValuePairsPerLine = false;
    IniSection section;
    while(parser.ReadNextSection(section))
    {
        // A new trigger for each section keeps one page's conditions from leaking into the next.
        DialogueTrigger trigger;
        for(const IniLine& line : section.lines)
        {
            if(line.entries.empty())
            {
                continue;
            }
            const IniKeyValue& pair = line.entries.front();
            if(EqualsIgnoreCase(pair.key, "ME"))
            {
                trigger.dialogueId = pair.value;
            }
            else if(EqualsIgnoreCase(pair.key, "LSR"))
            {
                trigger.minLSRStep = pair.GetValueAsInt();
            }
            else if(EqualsIgnoreCase(pair.key, "LSRMax"))
            {
                trigger.maxLSRStep = pair.GetValueAsInt();
            }
            else if(EqualsIgnoreCase(pair.key, "Flag"))
            {
                // "Flag" is both a gate and a result: the trigger is skipped while it is set, and
                // firing sets it. "Flags" below holds only conditions, so "A,!B" asks for A set
                // and B not set.
                trigger.doneFlag = pair.value;
            }
            else if(EqualsIgnoreCase(pair.key, "Flags"))
            {
                trigger.requiredFlags = SplitAtCommas(pair.value);
            }
        }
        mDialogueTriggers[section.name] = std::move(trigger);
    }
}

void CorvelSearch::Show()
{
    mRoot->SetActive(true);
    mTextInput->Focus();
    // The index is checked first because it is -1 while there is no history. Comparing the names
    // avoids rebuilding a page already shown, which would reset its scrolling and fire its events
    // again. A page picked from the History menu does not move the index, so reopening the screen
    // after such a pick returns to the page at the index.
    if(mHistoryIndex >= 0 && static_cast<size_t>(mHistoryIndex) < mHistory.size() &&
       !StringUtil::CaseInsensitiveCompare()(mHistory[mHistoryIndex], mCurrentPage))
    {
        // After a load the page on screen is not the one the history points at.
        ShowWebPage(mHistory[mHistoryIndex]);
    }
    // OnPersist() refreshes only the buttons after a load, so the menu's entries for a loaded
    // history are built here.
    RefreshHistoryMenu();
}

void CorvelSearch::Hide()
{
    mRoot->SetActive(false);
    mTextInput->Unfocus();
}

void CorvelSearch::OnUpdate(float)
{
    if(mRoot == nullptr || !mRoot->IsActive())
    {
        return;
    }
    // The message box, while it is up, takes the keys; the Return that closed it, in
    // whichever order the two update, does not search again.
    const bool boxUp = mPopup->IsActive();
    const bool boxWasUp = mPopupWasUp;
    mPopupWasUp = boxUp;
    // If the box closes before this update, boxUp is false but boxWasUp is still true, and Return
    // is ignored. If this update runs first, boxUp is true and Return is ignored too; by the next
    // frame the key press is no longer a leading edge.
    if(!boxUp && !boxWasUp && gInputManager.IsKeyLeadingEdge(kReturnScancode) && mTextInput->IsFocused())
    {
        OnSearchButtonPressed();
    }

    // The text is emptied each frame, so it disappears as soon as the pointer leaves a link.
    mHoveredLinkLabel->SetText("");
    for(const auto& [button, page] : mLinkButtons)
    {
        if(button->IsPointerOver())
        {
            mHoveredLinkLabel->SetText(page);
            break;
        }
    }

    mMenuBar.Update();

    // A game screen over the computer takes the keyboard.
    if(!gLayerManager.IsTopLayer("SceneLayer") || boxUp)
    {
        mTextInput->Unfocus();
    }
    else if(gInputManager.GetTextInput() == nullptr)
    {
        mTextInput->Focus();
    }
}

// While the field has the focus the current text is read from its inner text input, otherwise from
// the widget. SetSearchText() writes both, so the answer is the same in either state.
std::string CorvelSearch::GetSearchText()
{
    if(mTextInput->IsFocused())
    {
        return mTextInput->GetTextInput()->GetText();
    }
    return mTextInput->GetText();
}

void CorvelSearch::SetSearchText(const std::string& text)
{
    mTextInput->GetTextInput()->SetText(text);
    mTextInput->SetText(text);
}

// The whole text has to match a table entry; part of a term finds nothing. A failed search leaves
// the shown page and the history as they were.
void CorvelSearch::OnSearchButtonPressed()
{
    auto it = mSearchTerms.find(GetSearchText());
    if(it != mSearchTerms.end())
    {
        // The page name is copied: showing the page must not depend on the table entry.
        const std::string page = it->second;
        // The page is shown before the menu is refreshed, because ShowWebPage() stores the page's
        // title and GetPageTitle() then need not parse the file again.
        ShowWebPage(page);
        AddToHistory(page);
        RefreshHistoryMenu();
        return;
    }
    // The field gives up the focus while the box is up, and the OK callback hands it back.
    mTextInput->Unfocus();
    mPopup->ResetToDefaults();
    mPopup->SetTextAlignment(HorizontalAlignment::Center);
    mPopup->SetText(CorvelUtil::GetSearchLocalizer().GetText("NotFound"));
    mPopup->ShowOneButton([this]() { mTextInput->Focus(); });
}

// The history and mHistoryIndex are kept, so the History menu and the Back button still work after
// a reset.
void CorvelSearch::OnResetButtonPressed()
{
    mTextInput->Clear();
    ClearWebPage();
}

void CorvelSearch::OnBackButtonPressed()
{
    if(mHistory.empty())
    {
        return;
    }
    // Clamping keeps the index valid at the start: from 2 it goes to 1, from 0 it stays at 0 and
    // the same page is shown again. No entry is dropped here; that waits for the next
    // AddToHistory().
    mHistoryIndex = std::clamp(mHistoryIndex - 1, 0, static_cast<int>(mHistory.size()) - 1);
    ShowWebPage(mHistory[mHistoryIndex]);
    RefreshHistoryButtons();
}

void CorvelSearch::OnForwardButtonPressed()
{
    if(mHistory.empty())
    {
        return;
    }
    mHistoryIndex = std::clamp(mHistoryIndex + 1, 0, static_cast<int>(mHistory.size()) - 1);
    ShowWebPage(mHistory[mHistoryIndex]);
    RefreshHistoryButtons();
}

// With A, B, C and the index at 0, adding D leaves A, D and the index at 1. The argument must not
// refer to an element of mHistory, since entries are removed before it is copied in. A page
// visited twice is listed twice.
void CorvelSearch::AddToHistory(const std::string& page)
{
    if(mHistoryIndex >= 0 && static_cast<size_t>(mHistoryIndex) + 1 < mHistory.size())
    {
        // The player went back: the pages ahead are dropped.
        mHistory.resize(static_cast<size_t>(mHistoryIndex) + 1);
    }
    // A full history loses its oldest page, so the list stays within kMaxHistory and the numbers
    // in the menu shift down by one.
    if(mHistory.size() >= kMaxHistory)
    {
        mHistory.erase(mHistory.begin());
    }
    mHistory.push_back(page);
    mHistoryIndex = static_cast<int>(mHistory.size()) - 1;
}

void CorvelSearch::RefreshHistoryMenu()
{
    mMenuBar.ClearDropdownChoices(0);
    // Counts down so that the newest page comes first: three pages are listed as 3, 2, 1. With an
    // empty history the test fails at once and the unsigned counter is not used.
    for(size_t i = mHistory.size(); i-- > 0;)
    {
        char label[32];
        std::snprintf(label, sizeof(label), "%i. ", static_cast<int>(i + 1));
        const std::string page = mHistory[i];
        // The callback holds its own copy of the name, as mHistory can change before the choice is
        // made. It shows the page without adding an entry or moving the index.
        mMenuBar.AddDropdownChoice(label + GetPageTitle(page), [this, page]() { ShowWebPage(page); });
    }
    RefreshHistoryButtons();
}

const std::string& CorvelSearch::GetPageTitle(const std::string& page)
{
    auto it = mPageTitles.find(page);
    if(it == mPageTitles.end())
    {
        // A page in a loaded game's history that has not been shown since.
        HtmlElement root;
        // The file is parsed for its title alone. No widgets are built and no page events fire, so
        // listing a page does not count as visiting it.
        ParseHtml(gAssetManager.LoadText(page, AssetScope::Scene), root);
        it = RememberPageTitle(page, root);
    }
    return it->second;
}

CorvelSearch::StringMap::iterator CorvelSearch::RememberPageTitle(const std::string& page, const HtmlElement& root)
{
    const std::string title = GetHtmlTitle(root);
    // A page without a title is listed under its file name in lower case, so "Seal.html" becomes
    // "seal.html". Storing the result also keeps GetPageTitle() from parsing the page again.
    return mPageTitles.insert_or_assign(page, title.empty() ? ToLower(page) : title).first;
}

void CorvelSearch::RefreshHistoryButtons()
{
    const bool any = mHistoryIndex != -1 && !mHistory.empty();
    const int last = static_cast<int>(mHistory.size()) - 1;
    // With three pages, index 0 allows only Forward, 1 allows both and 2 allows only Back. A
    // single page allows neither.
    mForwardButton->mButton->SetCanInteract(any && mHistoryIndex < last);
    mBackButton->mButton->SetCanInteract(any && mHistoryIndex > 0);
}

// Runs at the end of every ShowWebPage(), including those from Back, Forward and the History menu.
// The conditions below guard only the dialogue part; the score and the page flag are handled on
// every showing.
void CorvelSearch::TriggerWebPageEvents(const std::string& page)
{
    auto trigger = mDialogueTriggers.find(page);
    if(trigger != mDialogueTriggers.end() && !gGameProgress.GetFlag(trigger->second.doneFlag))
    {
        const DialogueTrigger& t = trigger->second;
        const int step = CorvelUtil::GetCurrentLSRStep();
        // Both limits are inclusive, and a negative one is ignored. With limits 3 and 5, step 5
        // holds and step 6 does not; with -1 and 5, any step up to 5 holds.
        bool holds = (t.minLSRStep < 0 || step >= t.minLSRStep) && (t.maxLSRStep < 0 || step <= t.maxLSRStep);
        for(size_t i = 0; holds && i < t.requiredFlags.size(); ++i)
        {
            const std::string& flag = t.requiredFlags[i];
            if(!flag.empty() && flag[0] == '!')
            {
                holds = !gGameProgress.GetFlag(flag.substr(1));
            }
            else
            {
                holds = gGameProgress.GetFlag(flag);
            }
        }
        if(holds)
        {
            // A trigger without a dialogue only sets its flag. The id comes from a data file,
            // so the dialogue call refuses anything but a plain name.
            if(!t.dialogueId.empty())
            {
                // The time block is read when the callback runs, not when the dialogue is started.
                gActionManager.ExecuteDialogueAction(t.dialogueId, 1, [](const Action*) {
                    if(gGameProgress.GetTimeblock() == Timeblock(3, 7))
                    {
                        CorvelUtil::CheckForceExitCorvel307A();
                    }
                });
            }
            // Set as soon as the trigger fires, without waiting for the dialogue, so showing the
            // page again does not start it twice.
            gGameProgress.mGameFlags.Set(t.doneFlag);
        }
    }

    auto score = mPageScoreEvents.find(page);
    if(score != mPageScoreEvents.end())
    {
        gGameProgress.ChangeScore(score->second);
    }
    auto flag = mPageFlags.find(page);
    if(flag != mPageFlags.end())
    {
        gGameProgress.mGameFlags.Set(flag->second);
    }
}

// The order of the exchanges is the save format: the page list, then the index, then the search
// text. The list is exchanged only in binary saves.
void CorvelSearch::OnPersist(PersistState& ps)
{
    if(ps.GetBinaryReader() != nullptr || ps.GetBinaryWriter() != nullptr)
    {
        std::vector<SavedPage> pages;
        if(ps.IsSaving())
        {
            for(const std::string& page : mHistory)
            {
                pages.push_back({ page });
            }
        }
        // The list exchange checks the saved count against the bytes left before reading.
        ps.Xfer("", pages, false);
        if(ps.IsLoading() && ps.GetBinaryReader()->OK())
        {
            // The old history is replaced only after the reader reports success, so a failed read
            // leaves it as it was.
            mHistory.clear();
            for(SavedPage& saved : pages)
            {
                mHistory.push_back(std::move(saved.page));
            }
        }
    }

    int32_t index = mHistoryIndex;
    ps.Xfer("mHistoryIndex", index);
    std::string text = ps.IsLoading() ? std::string() : GetSearchText();
    ps.Xfer("mTextInput", text);
    if(ps.IsLoading() && ps.GetBinaryReader() != nullptr && ps.GetBinaryReader()->OK())
    {
        // The index always points into the history, whatever the save holds.
        mHistoryIndex = mHistory.empty() ? -1 : std::clamp(index, 0, static_cast<int>(mHistory.size()) - 1);
        // With three pages, a saved index of 9 becomes 2. The menu is not rebuilt here; Show()
        // does that and also brings up the page at the index.
        SetSearchText(text);
        RefreshHistoryButtons();
    }
}

void CorvelSearch::ClearWebPage()
{
    mWebPageScrollRect->SetNormalizedScrollValue(0.0f);
    for(UIWidget* widget : mWebPageWidgets)
    {
        // The widget is still passed to the canvas after its owner's Destroy(), so this order
        // relies on Destroy() not freeing it at once.
        widget->GetOwner()->Destroy();
        mWebPageCanvas->RemoveWidget(widget);
    }
    mWebPageWidgets.clear();
    // OnUpdate() asks every button in this map whether the pointer is over it, so the map has to
    // be emptied together with the widgets.
    mLinkButtons.clear();
    mWebPageWindow->SetActive(false);
}

UILabel* CorvelSearch::CreateWebPageText(const std::string& text, Font* font, const Vector2& position, float width,
                                         const std::string& link)
{
    UILabel* label = UI::CreateWidgetActor<UILabel>("PageText", mWebPageScrollRect);
    label->SetFont(font);
    label->SetText(text);
    label->SetHorizontalAlignment(HorizontalAlignment::Left);
    label->SetVerticalAlignment(VerticalAlignment::Top);
    label->SetHorizontalOverflow(HorizontalOverflow::Wrap);
    RectTransform* rect = label->GetRectTransform();
    rect->SetAnchor(AnchorPreset::TopLeft, true);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDeltaX(width);
    // The height comes after the width, because the text wraps to the width and the number of
    // lines follows from it.
    rect->SetSizeDeltaY(label->GetTextHeight());
    mWebPageWidgets.push_back(label);

    if(!link.empty())
    {
        UIButton* button = label->GetOwner()->AddComponent<UIButton>();
        button->SetAlwaysHighlightCursor(true);
        const std::string target = link;
        // ShowWebPage() clears the page this button belongs to, and the callback goes on to use
        // its own target afterwards. The link argument itself is long gone by the time of a press.
        button->SetPressCallback([this, target](UIButton*) {
            ShowWebPage(target);
            AddToHistory(target);
            RefreshHistoryMenu();
        });
        mWebPageWidgets.push_back(button);
        mLinkButtons[button] = link;
    }
    return label;
}

void CorvelSearch::ShowWebPage(const std::string& pageName)
{
    // A link's callback passes its own copy; the page is rebuilt around it.
    const std::string page = pageName;
    ClearWebPage();

    HtmlElement root;
    ParseHtml(gAssetManager.LoadText(page, AssetScope::Scene), root);
    RememberPageTitle(page, root);

    // The pen is the top-left corner of the next item, and y falls as the page goes down. After
    // text it stays at the top of the last line, so that another run can continue there.
    Vector2 pen(0.0f, 0.0f);
    bool textOnLine = false;
    bool bulletOnLine = false;
    float lineHeight = 0.0f;

    // The tree is walked depth first with an explicit stack: elements holds the open elements from
    // the root inwards, indices the next child of each. Keeping the open elements at hand lets a
    // leaf collect its style from them.
    std::vector<const HtmlElement*> elements = { &root };
    std::vector<size_t> indices = { 0 };
    while(!elements.empty())
    {
        const HtmlElement* element = elements.back();
        size_t& index = indices.back();
        if(index >= element->children.size())
        {
            elements.pop_back();
            indices.pop_back();
            continue;
        }
        const HtmlElement& child = element->children[index];
        // The index must be advanced before the push below, which may move the vector's storage
        // and leave this reference dangling.
        ++index;
        // Only childless elements are drawn; one with children just adds to the style of what it
        // contains. HEAD is skipped whole, so the title does not appear in the page's text.
        if(!child.children.empty())
        {
            if(!EqualsIgnoreCase(child.name, "HEAD"))
            {
                elements.push_back(&child);
                indices.push_back(0);
            }
            continue;
        }

        // The style of a leaf comes from the elements around it.
        int64_t sizeSum = 0;
        bool bold = false;
        bool italic = false;
        std::string link;
        for(const HtmlElement* open : elements)
        {
            // A tag without attributes changes nothing.
            if(EqualsIgnoreCase(open->name, "Font") && !open->attributes.empty())
            {
                // Sizes of nested tags add up: "+1" inside "+1" gives 2. Only a sum of exactly 2
                // picks the larger font; 1 or 3 falls back to the normal one.
                sizeSum += ParseSize(open->attributes.front().value);
            }
            else if(EqualsIgnoreCase(open->name, "B"))
            {
                bold = true;
            }
            else if(EqualsIgnoreCase(open->name, "I"))
            {
                italic = true;
            }
            else if(EqualsIgnoreCase(open->name, "A") && !open->attributes.empty())
            {
                // The walk goes from the outermost element inwards, so the innermost link wins.
                link = open->attributes.front().value;
            }
        }
        const bool sizeTwo = sizeSum == 2;
        std::string fontName;
        if(bold && italic)
        {
            std::printf("HTML: unsupported text format bold AND italic...\n");
            fontName = sizeTwo ? "F_TIMES_2.FON" : "F_TIMES.FON";
        }
        else if(italic)
        {
            if(sizeSum != 0)
            {
                std::printf("HTML: unsupported text format (italic font size %i)\n",
                            static_cast<int>(std::clamp<int64_t>(sizeSum, INT_MIN, INT_MAX)));
            }
            fontName = "F_TIMES_I.FON";
        }
        else if(bold)
        {
            fontName = sizeTwo ? "F_TIMES_B_2.FON" : "F_TIMES_B.FON";
        }
        else
        {
            fontName = sizeTwo ? "F_TIMES_2.FON" : "F_TIMES.FON";
        }
        // A link's font replaces whatever bold, italic or size picked above.
        if(!link.empty())
        {
            fontName = "F_TIMES_L.FON";
        }

        // Places the image at the pen but leaves the pen alone, because the callers move it
        // differently: a bullet pushes it right, a rule or picture moves it down.
        auto placeImage = [this, &pen](const char* name, Texture* texture) {
            UIImage* image = UI::CreateWidgetActor<UIImage>(name, mWebPageScrollRect);
            image->SetTexture(texture, true);
            image->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
            image->GetRectTransform()->SetAnchoredPosition(pen);
            mWebPageWidgets.push_back(image);
            return image;
        };

        if(EqualsIgnoreCase(child.name, "P") || EqualsIgnoreCase(child.name, "BR"))
        {
            // The pen is still at the top of the current line, so the line's height is added to
            // the gap. With a font 12 high, a break after text moves down 27; a second break in a
            // row, or one that ends a bullet's line, moves down 15.
            if(!bulletOnLine && textOnLine)
            {
                pen.y -= lineHeight;
            }
            pen.y -= kParagraphSpacing;
            pen.x = 0.0f;
            textOnLine = false;
            bulletOnLine = false;
        }
        else if(EqualsIgnoreCase(child.name, "LI"))
        {
            // A new line is started only if something already stands on this one, so a bullet
            // right after a paragraph break adds no second gap.
            if(pen.x > 0.0f)
            {
                pen.x = 0.0f;
                pen.y -= kParagraphSpacing;
            }
            UIImage* bullet = placeImage("BulletPoint", gAssetManager.LoadTexture("CORVELBULLET.BMP", AssetScope::Global));
            // With a bullet 8 wide, the words start at 18. Since textOnLine is cleared, no run gap
            // is added on top of that.
            pen.x += bullet->GetRectTransform()->GetSizeDelta().x + kBulletGap;
            bulletOnLine = true;
            textOnLine = false;
        }
        else if(EqualsIgnoreCase(child.name, "HR"))
        {
            pen.y -= kParagraphSpacing;
            pen.x = 0.0f;
            UIImage* rule = placeImage("HR", gAssetManager.LoadTexture("HORIZONTALRULE.BMP", AssetScope::Global));
            rule->GetRectTransform()->SetSizeDeltaX(kPageWidth);
            pen.x = 0.0f;
            pen.y -= rule->GetRectTransform()->GetSizeDelta().y;
            textOnLine = false;
        }
        else if(EqualsIgnoreCase(child.name, "IMG"))
        {
            // A picture tag without attributes shows nothing.
            if(!child.attributes.empty())
            {
                UIImage* picture = placeImage("Image", gAssetManager.LoadTexture(child.attributes.front().value,
                                                                                 AssetScope::Global));
                pen.x = 0.0f;
                pen.y -= picture->GetRectTransform()->GetSizeDelta().y;
                textOnLine = false;
            }
        }
        else
        {
            const std::string& text = child.name;
            Font* font = gAssetManager.LoadFont(fontName, AssetScope::Global);
            lineHeight = font != nullptr ? static_cast<float>(font->GetGlyphHeight()) : 0.0f;
            // Narrows a link's label to its words, so that the empty rest of the row does not
            // react to the pointer. It is called after the pen has been moved, as the end position
            // and height are read at the full width.
            auto fitLink = [&link](UILabel* label) {
                if(!link.empty())
                {
                    label->GetRectTransform()->SetSizeDeltaX(label->GetTextWidth());
                }
            };

            bool placed = false;
            if(textOnLine)
            {
                // Closing punctuation stays tight against the run before it, as when a comma
                // follows a link.
                if(!text.empty() && text[0] != ')' && text[0] != ',' && text[0] != '.')
                {
                    pen.x += kRunGap;
                }
                TextLayout measure(Rect(0.0f, 0.0f, kPageWidth - pen.x, kMeasureHeight), font, HorizontalAlignment::Left,
                                   VerticalAlignment::Top, HorizontalOverflow::Wrap, VerticalOverflow::Overflow);
                measure.AddLine(text);
                if(measure.GetLineCount() > 1 && !measure.GetChars().empty())
                {
                    // The run does not fit the rest of the line: the words that fit stay, the
                    // rest starts the next line. The byte at the break is dropped.
                    const std::vector<TextLayout::CharInfo>& chars = measure.GetChars();
                    // Characters with the same y as the first one are on the first line. If only
                    // "to the" of "to the old gate" fits, n is 6: the first part is "to the", the
                    // space at 6 is skipped, and the rest is "old gate".
                    size_t n = 0;
                    while(n < chars.size() && chars[n].position.y == chars[0].position.y)
                    {
                        ++n;
                    }
                    const std::string first = text.substr(0, std::min(n, text.size()));
                    const std::string rest = n + 1 < text.size() ? text.substr(n + 1) : std::string();

                    UILabel* firstLabel = CreateWebPageText(first, font, pen, kPageWidth - pen.x, link);
                    pen.x = 0.0f;
                    pen.y -= firstLabel->GetTextHeight();
                    fitLink(firstLabel);

                    UILabel* restLabel = CreateWebPageText(rest, font, pen, kPageWidth, link);
                    pen.x = GetEndPosition(restLabel);
                    // The height covers all lines, and adding one line back puts the pen at the
                    // top of the last. Three lines of 12 move it down 36 - 12 = 24.
                    pen.y = pen.y - restLabel->GetTextHeight() + lineHeight;
                    fitLink(restLabel);
                    placed = true;
                }
            }
            if(!placed)
            {
                // A run that starts its line, or follows a bullet, wraps within its own label.
                // After a bullet the further lines therefore stay indented under the first word
                // instead of returning to the page's edge.
                UILabel* label = CreateWebPageText(text, font, pen, kPageWidth - pen.x, link);
                pen.x += GetEndPosition(label);
                pen.y = pen.y - label->GetTextHeight() + lineHeight;
                fitLink(label);
            }

            textOnLine = true;
            // Clearing textOnLine as well means the next run gets no leading gap, and a following
            // paragraph break does not add the line's height a second time.
            if(kPageWidth - pen.x <= kMinLineSpace)
            {
                pen.x = 0.0f;
                textOnLine = false;
                pen.y -= lineHeight;
            }
        }
    }

    // An empty label of no height at the final pen position stands for the end of the page,
    // including a closing paragraph gap that no other widget covers.
    UILabel* spacer = UI::CreateWidgetActor<UILabel>("Spacer", mWebPageScrollRect);
    spacer->GetRectTransform()->SetSizeDeltaY(0.0f);
    spacer->GetRectTransform()->SetAnchoredPosition(pen);
    mWebPageWidgets.push_back(spacer);

    mWebPageWindow->SetActive(true);
    mCurrentPage = page;
    // Events come last, once the page is complete and visible, since they may start a dialogue.
    TriggerWebPageEvents(page);
}
