#include "TextInput.h"

void TextInput::Insert(char c)
{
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
    for(char c : text)
    {
        Insert(c);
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
    if(mCursorPos >= 0 && static_cast<size_t>(mCursorPos) >= mText.size())
    {
        mCursorPos = -1;
    }
}
