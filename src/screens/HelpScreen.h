#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "Actor.h"
#include "Layer.h"
#include "StringUtil.h"
#include "Vector2.h"

class Font;
class Texture;
class UIButton;
class UIImage;
class UILabel;
class UINineSlice;

// The game's controls as a small book of pages over the darkened game, read from
// "HELPSCREEN.TXT": per page a framed box with a title and named sections, each the key
// bound to an action, a line of text or a picture, and Previous, Next and Exit buttons.
class HelpScreen : public Actor
{
public:
    struct Section
    {
        Vector2 pos;
        float width = 0.0f;
        std::string keyCode;
        std::string useText;
        Texture* sprite = nullptr;
    };

    struct Page
    {
        Vector2 size;
        std::string title;
        Vector2 nextButtonPos;
        Vector2 prevButtonPos;
        Vector2 exitButtonPos;
        std::unordered_map<std::string, Section, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare> sections;
    };

    // Only the digits 1 to 9 name pages.
    static constexpr int kMaxPages = 9;

    HelpScreen();
    ~HelpScreen() override;

    // Opens on the first page.
    void Show();
    void Hide();
    // A page outside the book is ignored.
    void SetPage(int page);
    void PreviousPage();
    void NextPage();

    // The key shown for an action id, by how the id ends (ignoring case); empty for others.
    static std::string ActionIdToKey(const std::string& actionId);

    const std::vector<Page>& GetPages() const { return mPages; }
    int GetCurrentPage() const { return mCurrentPage; }
    UINineSlice* GetBox() const { return mBox; }
    UILabel* GetTitleLabel() const { return mTitleLabel; }
    UIButton* GetPrevButton() const { return mPrevButton; }
    UIButton* GetNextButton() const { return mNextButton; }
    UIButton* GetExitButton() const { return mExitButton; }
    const std::vector<UILabel*>& GetKeyLabels() const { return mKeyLabels; }
    const std::vector<UILabel*>& GetUseLabels() const { return mUseLabels; }
    const std::vector<UIImage*>& GetSpriteImages() const { return mSpriteImages; }

private:
    Layer mLayer;
    UINineSlice* mBox = nullptr;
    UILabel* mTitleLabel = nullptr;
    UIButton* mPrevButton = nullptr;
    UIButton* mNextButton = nullptr;
    UIButton* mExitButton = nullptr;
    std::vector<UILabel*> mKeyLabels;
    std::vector<UILabel*> mUseLabels;
    std::vector<UIImage*> mSpriteImages;
    Font* mKeyFont = nullptr;
    Font* mUseFont = nullptr;
    std::vector<Page> mPages;
    int mCurrentPage = 0;

    UILabel* TakeLabel(std::vector<UILabel*>& pool, size_t& used, Font* font, bool topAligned);
};
