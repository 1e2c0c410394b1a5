#include "UITextBuffer.h"

#include <algorithm>

#include "Console.h"

TYPEINFO_INIT(UITextBuffer, UILabel, 27);

void UITextBuffer::InitTypeInfo()
{
}

UITextBuffer::UITextBuffer(Actor* owner) :
    UILabel(owner)
{
}

float UITextBuffer::CalculateHeight() const
{
    return TextLayout::GetTotalLineHeight(mFont, mMaxLineCount);
}

void UITextBuffer::PopulateTextLayout(TextLayout& layout)
{
    // Only the lines shown are copied; log lines from other threads may arrive meanwhile.
    const int count = static_cast<int>(gConsole.GetScrollbackLineCount());
    if(count == 0 || mMaxLineCount <= 0)
    {
        return;
    }
    // Clamped into the scrollback, also for a negative offset.
    const int last = std::clamp(count - mLineOffset - 1, 0, count - 1);
    const int first = std::max(last - mMaxLineCount + 1, 0);
    for(const std::string& line : gConsole.GetScrollbackLines(static_cast<size_t>(first), static_cast<size_t>(last)))
    {
        if(layout.GetLineCount() >= mMaxLineCount)
        {
            break;
        }
        layout.AddLine(line);
    }
}

void UITextBuffer::OnUpdate(float)
{
    const uint64_t size = gConsole.GetScrollbackVersion();
    if(size != mLastScrollbackSize)
    {
        SetDirty();
        mLastScrollbackSize = size;
    }
}
