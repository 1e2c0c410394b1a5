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
    const std::vector<std::string> lines = gConsole.GetScrollback();
    const int count = static_cast<int>(lines.size());
    if(count == 0)
    {
        return;
    }
    // Clamped into the scrollback, also for a negative offset.
    const int last = std::clamp(count - mLineOffset - 1, 0, count - 1);
    const int first = std::max(last - mMaxLineCount + 1, 0);
    for(int i = first; i <= last; ++i)
    {
        if(layout.GetLineCount() >= mMaxLineCount)
        {
            break;
        }
        layout.AddLine(lines[static_cast<size_t>(i)]);
    }
}

void UITextBuffer::OnUpdate(float)
{
    const size_t size = gConsole.GetScrollback().size();
    if(size != mLastScrollbackSize)
    {
        SetDirty();
        mLastScrollbackSize = size;
    }
}
