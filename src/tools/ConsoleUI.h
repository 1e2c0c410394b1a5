#pragma once
#include <cstdint>

#include "Actor.h"

class RectTransform;
class UIImage;
class UITextBuffer;
class UITextInput;

// The console window "Console": a panel that drops from the top of the window when the
// backquote key is released, shows the newest scrollback lines over a one-line input and
// runs the typed line on Enter. Up and Down walk the command history; Alt with the
// arrow, page, Home and End keys changes how many lines show, Ctrl with them scrolls.
// While backquote is held, the "Tobin" picture shows in the top-right corner.
class ConsoleUI : public Actor
{
public:
    // An inert window builds only its tiled background and ignores all input.
    explicit ConsoleUI(bool inert);
    ~ConsoleUI() override = default;

    bool IsInert() const { return mInert; }
    bool IsShown() const { return mShown; }
    uint32_t GetLinesShown() const { return mLinesShown; }
    uint32_t GetScrollOffset() const { return mScrollOffset; }
    int GetHistoryIndex() const { return mHistoryIndex; }

    void Refresh();
    int RefreshMaxScrollbackLineCount();
    float CalcInputFieldHeight() const;
    void SetTextInputToCurrentHistoryItem();

    UITextBuffer* GetScrollback() const { return mScrollback; }
    UITextInput* GetInput() const { return mInput; }
    UIImage* GetTobin() const { return mTobin; }
    Actor* GetRule() const { return mRule; }
    RectTransform* GetBackgroundTransform() const { return mBackgroundTransform; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    float LineHeight() const;

    float mInputFieldBaseHeight = 25.0f;
    float mTopMargin = 10.0f;
    bool mInert = false;
    uint32_t mLinesShown = 10;
    int mMaxLineCount = 20;
    uint32_t mScrollOffset = 0;
    int mHistoryIndex = -1;
    bool mShown = false;

    RectTransform* mBackgroundTransform = nullptr;
    RectTransform* mScrollbackTransform = nullptr;
    Actor* mRule = nullptr;
    UITextBuffer* mScrollback = nullptr;
    UITextInput* mInput = nullptr;
    UIImage* mTobin = nullptr;
};
