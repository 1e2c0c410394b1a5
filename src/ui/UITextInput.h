#pragma once
#include "TextInput.h"
#include "UILabel.h"

// An editable one-line field: while focused it takes typed text from the input manager
// and shows a blinking caret widget at the insertion point.
class UITextInput : public UILabel
{
    TYPEINFO_SUB(UITextInput, UILabel);
public:
    explicit UITextInput(Actor* owner);
    explicit UITextInput(TypeInfoNewTag tag);
    // A destroyed field does not stay the input manager's text input.
    ~UITextInput() override;

    void Focus();
    void Unfocus();
    void Clear();

    // Expected on a child actor of the field, placed through its own RectTransform.
    void SetCaret(UIWidget* caret) { mCaret = caret; }
    UIWidget* GetCaret() const { return mCaret; }
    void SetFocusOnClick(bool focusOnClick) { mFocusOnClick = focusOnClick; }
    void SetCaretBlinkInterval(float interval) { mCaretBlinkInterval = interval; }
    bool IsFocused() const { return mFocused; }
    TextInput* GetTextInput() { return &mTextInput; }

    void Render() override;

protected:
    void OnDisable() override;
    void OnUpdate(float deltaTime) override;

private:
    void SetCaretEnabled(bool enabled);
    void UpdateCaretPosition();

    bool mFocusOnClick = true;
    bool mFocused = false;
    TextInput mTextInput;
    UIWidget* mCaret = nullptr;
    float mCaretBlinkInterval = 0.0f;
    float mCaretBlinkTimer = 0.0f;
};
