/*
 * Edits a byte string at an insertion point, where -1 or a position at or past the length means
 * the end. The three Insert overloads all end in the single-character one, so the refused
 * characters and the length limit are applied there for each byte. Text holds one byte per letter,
 * which lets cursor moves and deletions work on single bytes.
 */
#include "TextInput.h"

void TextInput::Insert(char c)
{
    // Unused slots hold 0, so a zero byte is refused as long as one slot is unused.
    for(char excluded : mExcludeChars)
    {
        if(c == excluded)
        {
            return;
        }
    }
    if(mMaxLength >= 0 && mText.size() >= static_cast<size_t>(mMaxLength))
    {
        return;
    }
    if(CursorAtEnd())
    {
        mText.push_back(c);
    }
    else
    {
        mText.insert(mText.begin() + mCursorPos, c);
    }
    // An end cursor of -1 stays as it is. A cursor of 0 in an empty text must advance, or the next
    // character would land before this one.
    if(mCursorPos >= 0)
    {
        ++mCursorPos;
    }
}

void TextInput::Insert(const char* text, int length)
{
    if(text == nullptr)
    {
        return;
    }
    for(int i = 0; i < length; ++i)
    {
        Insert(text[i]);
    }
}

void TextInput::Insert(const std::string& text)
{
    // Typed text arrives as UTF-8; the fonts hold Latin-1. A letter of Latin-1 becomes its
    // one byte, one beyond it (no glyph in any font) is left out, and a byte that starts no
    // UTF-8 sequence is taken as Latin-1 already.
    const auto continuation = [&text](size_t i) {
        return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    };
    size_t i = 0;
    while(i < text.size())
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = 1;
        // C0 and C1 could only start overlong forms, so they count as single bytes, as do stray
        // continuation bytes.
        if(lead >= 0xC2 && lead <= 0xDF) { length = 2; }
        else if(lead >= 0xE0 && lead <= 0xEF) { length = 3; }
        else if(lead >= 0xF0 && lead <= 0xF4) { length = 4; }
        bool sequence = length > 1;
        for(size_t k = 1; k < length && sequence; ++k)
        {
            sequence = continuation(i + k);
        }
        if(!sequence)
        {
            Insert(text[i]);
            ++i;
            continue;
        }
        // Leads C2 and C3 cover 0x80 to 0xFF: C3 A9 gives (3 << 6) | 0x29 = 0xE9. Longer or higher
        // sequences are skipped whole.
        if(length == 2 && lead <= 0xC3)
        {
            Insert(static_cast<char>(((lead & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F)));
        }
        i += length;
    }
}

void TextInput::DeletePrev()
{
    if(mText.empty())
    {
        return;
    }
    if(CursorAtEnd())
    {
        mText.pop_back();
    }
    else if(mCursorPos > 0)
    {
        mText.erase(mText.begin() + (mCursorPos - 1));
        --mCursorPos;
    }
}

void TextInput::DeleteNext()
{
    if(mText.empty() || CursorAtEnd())
    {
        return;
    }
    mText.erase(mText.begin() + mCursorPos);
}

void TextInput::SetCursorPos(int pos)
{
    // A position equal to the length is stored as -1 too, so the cursor stays at the end as text
    // is appended.
    mCursorPos = (pos >= 0 && static_cast<size_t>(pos) < mText.size()) ? pos : -1;
}

void TextInput::MoveCursorForward()
{
    if(mCursorPos < 0)
    {
        return;
    }
    if(CursorAtEnd())
    {
        mCursorPos = -1;
        return;
    }
    ++mCursorPos;
    if(static_cast<size_t>(mCursorPos) >= mText.size())
    {
        mCursorPos = -1;
    }
}

void TextInput::MoveCursorBack()
{
    if(CursorAtEnd())
    {
        // Steps onto the last character; in an empty text this gives -1, still the end.
        mCursorPos = static_cast<int>(mText.size()) - 1;
    }
    else if(mCursorPos > 0)
    {
        --mCursorPos;
    }
}

void TextInput::SetExcludeChar(int index, char c)
{
    if(index >= 0 && index < 4)
    {
        mExcludeChars[index] = c;
    }
}

void TextInput::SetText(const std::string& text)
{
    mText = text;
    // A cursor still inside the new text keeps its position; otherwise it moves to the end.
    if(mCursorPos >= 0 && static_cast<size_t>(mCursorPos) >= mText.size())
    {
        mCursorPos = -1;
    }
}
