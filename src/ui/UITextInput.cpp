/*
 * Edits a label's text through a TextInput buffer lent to the input manager. Focus copies the
 * label's text into the buffer and registers it; while focused, each update copies the buffer back
 * and blinks the caret. The input manager has one current text input, so a field checks that its
 * own buffer is still that one before it stops input or goes on editing.
 */
#include "UITextInput.h"

#include "InputManager.h"
#include "RectTransform.h"

TYPEINFO_INIT(UITextInput, UILabel, 28);

void UITextInput::InitTypeInfo()
{
}

UITextInput::UITextInput(Actor* owner) :
    UILabel(owner)
{
    // The console's toggle key never reaches a field.
    mTextInput.SetExcludeChar(0, '`');
}

UITextInput::UITextInput(TypeInfoNewTag tag) :
    UILabel(tag)
{
    mTextInput.SetExcludeChar(0, '`');
}

UITextInput::~UITextInput()
{
    if(gInputManager.GetTextInput() == &mTextInput)
    {
        gInputManager.StopTextInput();
    }
}

void UITextInput::Focus()
{
    if(!mFocused)
    {
        // The buffer must start from the label's text, as the next update writes the buffer over
        // the label.
        mTextInput.SetText(mText);
        gInputManager.StartTextInput(&mTextInput);
        mCaretBlinkTimer = mCaretBlinkInterval;
        SetCaretEnabled(true);
    }
    mFocused = true;
}

void UITextInput::Unfocus()
{
    if(mFocused)
    {
        // Another field may have taken over already; stopping then would cut off its typing.
        if(gInputManager.GetTextInput() == &mTextInput)
        {
            gInputManager.StopTextInput();
        }
        SetCaretEnabled(false);
    }
    mFocused = false;
}

void UITextInput::Clear()
{
    // Both copies are emptied: clearing the label alone would bring the old text back at the next
    // focused update.
    mTextInput.SetText("");
    SetText("");
}

void UITextInput::SetCaretEnabled(bool enabled)
{
    if(mCaret != nullptr)
    {
        mCaret->SetEnabled(enabled);
    }
}

void UITextInput::UpdateCaretPosition()
{
    if(mCaret == nullptr || mCaret->GetRectTransform() == nullptr)
    {
        return;
    }
    // Cursor -1 stands for the end of the text, hence the place where the next character would go.
    Vector2 position = mTextInput.GetCursorPos() == -1 ? mTextLayout.GetNextCharPos() : GetCharPos(mTextInput.GetCursorPos());
    if(mRectTransform != nullptr)
    {
        // From the rectangle's own space to a position measured from its bottom-left corner.
        const Rect rect = mRectTransform->GetRect();
        const Vector2& pivot = mRectTransform->GetPivot();
        // With pivot 0.5 and width 200 the left edge lies at -100, which becomes 0.
        position.x += pivot.x * rect.width;
        position.y += pivot.y * rect.height;
    }
    mCaret->GetRectTransform()->SetAnchoredPosition(position);
}

void UITextInput::OnUpdate(float deltaTime)
{
    const bool clicked = gInputManager.IsMouseButtonLeadingEdge(1);
    if(mFocusOnClick && clicked)
    {
        const bool inside = mRectTransform != nullptr &&
                            mRectTransform->GetWorldRect(false).Contains(gInputManager.GetMousePosition());
        if(!inside)
        {
            if(mFocused && gInputManager.GetTextInput() == &mTextInput)
            {
                gInputManager.StopTextInput();
            }
            mFocused = false;
            SetCaretEnabled(false);
            UpdateCaretPosition();
            return;
        }
        if(!mFocused)
        {
            Focus();
        }
    }
    else if(!mFocused)
    {
        SetCaretEnabled(false);
        UpdateCaretPosition();
        return;
    }

    if(gInputManager.GetTextInput() != &mTextInput)
    {
        // Another field, or nothing, took the text input.
        mFocused = false;
        SetCaretEnabled(false);
        UpdateCaretPosition();
        return;
    }

    SetText(mTextInput.GetText());
    if(mCaret != nullptr)
    {
        // An interval of 0 or less leaves the caret steadily on after Focus has enabled it.
        if(mCaretBlinkInterval > 0.0f)
        {
            mCaretBlinkTimer -= deltaTime;
            if(mCaretBlinkTimer <= 0.0f)
            {
                mCaret->SetEnabled(!mCaret->IsEnabled());
                mCaretBlinkTimer = mCaretBlinkInterval;
            }
        }
        UpdateCaretPosition();
    }
}

void UITextInput::OnDisable()
{
    SetCaretEnabled(false);
}

void UITextInput::Render()
{
    // Comes before the caret, which is placed from the text layout.
    GenerateMesh();
    UpdateCaretPosition();
    UILabel::Render();
}
