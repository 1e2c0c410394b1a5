#pragma once
#include <string>

// The editing model of a single-line text field: the text, an insertion point, an
// optional length limit and up to four refused characters. The text-field widget
// owns one and hands it to the input manager while it has focus.
class TextInput
{
public:
    void Insert(char c);
    void Insert(const char* text, int length);
    void Insert(const std::string& text);

    // Backspace and Delete.
    void DeletePrev();
    void DeleteNext();

    // A value outside the text puts the cursor at the end (-1).
    void SetCursorPos(int pos);
    int GetCursorPos() const { return mCursorPos; }
    void MoveCursorForward();
    void MoveCursorBack();
    void MoveCursorToStart() { mCursorPos = 0; }
    void MoveCursorToEnd() { mCursorPos = -1; }

    // Index 0 to 3; other indices are ignored.
    void SetExcludeChar(int index, char c);
    // Negative: no limit.
    void SetMaxLength(int maxLength) { mMaxLength = maxLength; }

    void SetText(const std::string& text);
    const std::string& GetText() const { return mText; }

private:
    std::string mText;
    int mMaxLength = -1;
    char mExcludeChars[4] = { 0, 0, 0, 0 };
    // Byte index of the insertion point; -1, or any value at or past the length, is the end.
    int mCursorPos = -1;

    bool CursorAtEnd() const { return mCursorPos < 0 || static_cast<size_t>(mCursorPos) >= mText.size(); }
};
