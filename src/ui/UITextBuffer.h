#pragma once
#include <cstddef>
#include <cstdint>

#include "UILabel.h"

// A label showing the newest lines of the developer console's scrollback.
class UITextBuffer : public UILabel
{
    TYPEINFO_SUB(UITextBuffer, UILabel);
public:
    explicit UITextBuffer(Actor* owner);
    explicit UITextBuffer(TypeInfoNewTag tag) : UILabel(tag) { }

    void SetMaxLineCount(int count) { mMaxLineCount = count; }
    int GetMaxLineCount() const { return mMaxLineCount; }
    // How many of the newest lines to skip (scrolling back).
    void SetLineOffset(int offset) { mLineOffset = offset; }
    int GetLineOffset() const { return mLineOffset; }

    float CalculateHeight() const;

    void PopulateTextLayout(TextLayout& layout) override;

protected:
    void OnUpdate(float deltaTime) override;

private:
    int mMaxLineCount = 10;
    int mLineOffset = 0;
    // The console's scrollback version last shown.
    uint64_t mLastScrollbackSize = 0;
};
