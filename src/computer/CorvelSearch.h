#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "CorvelMenuBar.h"
#include "StringUtil.h"
#include "Vector2.h"

class Actor;
class CorvelButton;
class CorvelPopup;
class Font;
class PersistState;
class UIButton;
struct HtmlElement;
class UICanvas;
class UILabel;
class UIScrollRect;
class UITextInput;
class UIWidget;

// The computer's web search: a search bar over a table of terms, pages of the game's small
// HTML laid out in a scrolling area with links, a short history with Back, Forward and a
// History menu, and the story events of each page (score, flag, a dialogue once).
class CorvelSearch
{
public:
    using StringMap = std::unordered_map<std::string, std::string, StringUtil::CaseInsensitiveHash,
                                         StringUtil::CaseInsensitiveCompare>;

    // A dialogue that showing a page starts once, under conditions.
    struct DialogueTrigger
    {
        // Flags that must be set; an entry beginning with '!' must be clear instead.
        std::vector<std::string> requiredFlags;
        // Bounds on the count of zodiac flags; -1 for none.
        int minLSRStep = -1;
        int maxLSRStep = -1;
        std::string dialogueId;
        // Set when the dialogue starts, so it plays once.
        std::string doneFlag;
    };
    using TriggerMap = std::unordered_map<std::string, DialogueTrigger, StringUtil::CaseInsensitiveHash,
                                          StringUtil::CaseInsensitiveCompare>;

    // The history keeps at most this many pages.
    static constexpr size_t kMaxHistory = 10;
    // Width of the page area's content.
    // The page's text starts this far in from the page area's left edge (its frame).
    static constexpr float kPageMargin = 6.0f;
    // What is left of the 520-pixel area beside the margin, the scrollbar and a gap before it.
    static constexpr float kPageWidth = 504.0f;

    // Fills the page score and flag tables.
    CorvelSearch();

    // Builds the screen under the desk and reads the search terms and dialogue triggers.
    void Init(Actor* parent);
    void Show();
    void Hide();
    void OnUpdate(float deltaTime);
    void OnPersist(PersistState& ps);

    void OnSearchButtonPressed();
    void OnResetButtonPressed();
    void OnBackButtonPressed();
    void OnForwardButtonPressed();

    void AddToHistory(const std::string& page);
    void RefreshHistoryMenu();
    void RefreshHistoryButtons();

    // Score event, flag and dialogue of a page that has just been shown.
    void TriggerWebPageEvents(const std::string& page);

    // Clears the page area, then lays out the named page and runs its events.
    void ShowWebPage(const std::string& pageName);
    void ClearWebPage();
    // One text label of the page at position (top-left), with a link button over it when
    // link is not empty.
    UILabel* CreateWebPageText(const std::string& text, Font* font, const Vector2& position, float width,
                               const std::string& link);

    // The search terms and triggers of the two tables' texts (replacing what was read).
    void ParseSearchTerms(const unsigned char* text, unsigned int length);
    void ParseDialogueTriggers(const unsigned char* text, unsigned int length);

    Actor* GetRoot() const { return mRoot; }
    CorvelMenuBar& GetMenuBar() { return mMenuBar; }
    UITextInput* GetTextInput() const { return mTextInput; }
    UILabel* GetHoveredLinkLabel() const { return mHoveredLinkLabel; }
    Actor* GetWebPageWindow() const { return mWebPageWindow; }
    UICanvas* GetWebPageCanvas() const { return mWebPageCanvas; }
    UIScrollRect* GetWebPageScrollRect() const { return mWebPageScrollRect; }
    const std::vector<UIWidget*>& GetWebPageWidgets() const { return mWebPageWidgets; }
    const std::unordered_map<UIButton*, std::string>& GetLinkButtons() const { return mLinkButtons; }
    const StringMap& GetSearchTerms() const { return mSearchTerms; }
    CorvelButton* GetBackButton() const { return mBackButton; }
    CorvelButton* GetForwardButton() const { return mForwardButton; }
    const std::vector<std::string>& GetHistory() const { return mHistory; }
    int GetHistoryIndex() const { return mHistoryIndex; }
    const std::string& GetCurrentPage() const { return mCurrentPage; }
    // The name the History menu gives a page: its title, else its file name in lower case.
    const std::string& GetPageTitle(const std::string& page);
    CorvelPopup* GetPopup() const { return mPopup; }
    const TriggerMap& GetDialogueTriggers() const { return mDialogueTriggers; }
    const StringMap& GetPageScoreEvents() const { return mPageScoreEvents; }
    const StringMap& GetPageFlags() const { return mPageFlags; }

private:
    // The text in the search bar, typed or shown.
    std::string GetSearchText();
    void SetSearchText(const std::string& text);
    StringMap::iterator RememberPageTitle(const std::string& page, const HtmlElement& root);

    Actor* mRoot = nullptr;
    CorvelMenuBar mMenuBar;
    UITextInput* mTextInput = nullptr;
    UILabel* mHoveredLinkLabel = nullptr;

    Actor* mWebPageWindow = nullptr;
    UICanvas* mWebPageCanvas = nullptr;
    UIScrollRect* mWebPageScrollRect = nullptr;
    // Every widget of the current page, a link's label and its button both.
    std::vector<UIWidget*> mWebPageWidgets;
    std::unordered_map<UIButton*, std::string> mLinkButtons;

    // Search term -> page name.
    StringMap mSearchTerms;
    CorvelButton* mBackButton = nullptr;
    CorvelButton* mForwardButton = nullptr;
    // Page names, oldest first.
    std::vector<std::string> mHistory;
    // The page being shown; -1 while the history is empty.
    int mHistoryIndex = -1;
    std::string mCurrentPage;
    // Titles of the pages read so far, by page name.
    StringMap mPageTitles;
    CorvelPopup* mPopup = nullptr;
    // Whether the box was up at the last update.
    bool mPopupWasUp = false;

    // Page name -> dialogue it starts once.
    TriggerMap mDialogueTriggers;
    // Page name -> score event and story flag of showing it.
    StringMap mPageScoreEvents;
    StringMap mPageFlags;
};
