/*
 * Builds one line of text from the location, time block and score and fades it with a countdown.
 * Refresh sets the text and restarts mTimeLeft; OnUpdate runs it down and turns what is left into
 * the label's alpha. FormatScore checks each conversion of the localized format before snprintf
 * sees it.
 */
#include "StatusOverlay.h"

#include <cstdio>
#include <string_view>

#include "ActionManager.h"
#include "AssetManager.h"
#include "GameProgress.h"
#include "InputManager.h"
#include "Localizer.h"
#include "LocationManager.h"
#include "RectTransform.h"
#include "StringUtil.h"
#include "UILabel.h"
#include "UIUtil.h"

StatusOverlay::StatusOverlay() : Actor("StatusOverlay", TransformType::RectTransform)
{
    UI::AddCanvas(this, 10, Color32::Clear);

    mLabel = UI::CreateWidgetActor<UILabel>("Label", this);
    mLabel->SetFont(gAssetManager.LoadFont("F_STATUS_FADE", AssetScope::Global));
    mLabel->SetHorizontalAlignment(HorizontalAlignment::Left);
    mLabel->SetVerticalAlignment(VerticalAlignment::Top);
    RectTransform* rect = static_cast<RectTransform*>(mLabel->GetOwner()->GetTransform());
    // Along the whole top edge, 4 units in from each side, 6 below the top.
    rect->SetAnchorMin(Vector2(0.0f, 1.0f));
    rect->SetAnchorMax(Vector2(1.0f, 1.0f));
    rect->SetPivot(0.5f, 1.0f);
    // The anchors span the parent's width, so the x here is added to it: a parent 640 wide gives a
    // label of 632.
    rect->SetSizeDelta(-8.0f, 20.0f);
    rect->SetAnchoredPosition(0.0f, -6.0f);

    Refresh();
}

StatusOverlay::~StatusOverlay() = default;

// Copies plain characters, turns "%%" into "%", and hands one conversion at a time to snprintf
// with the next value. "%d of %d" with 5 and 100 gives "5 of 100"; a format with fewer conversions
// leaves values unused.
std::string StatusOverlay::FormatScore(const std::string& format, int score, int maxScore)
{
    const int values[2] = { score, maxScore };
    int used = 0;
    std::string result;
    for(size_t i = 0; i < format.size(); ++i)
    {
        if(format[i] != '%')
        {
            result += format[i];
            continue;
        }
        if(i + 1 < format.size() && format[i + 1] == '%')
        {
            result += '%';
            ++i;
            continue;
        }
        // Flags and a width only: no precision, length or star, which could read other arguments.
        size_t end = i + 1;
        while(end < format.size() && std::string_view("-+ 0#").find(format[end]) != std::string_view::npos)
        {
            ++end;
        }
        size_t widthDigits = 0;
        // Three digits at most: in "%1234d" the 4 stands where d or i must, so the text comes out
        // empty.
        while(end < format.size() && format[end] >= '0' && format[end] <= '9' && widthDigits < 3)
        {
            ++end;
            ++widthDigits;
        }
        if(end >= format.size() || (format[end] != 'd' && format[end] != 'i') || used == 2)
        {
            return std::string();
        }
        char buffer[64];
        const std::string spec = format.substr(i, end - i + 1);
        const int written = std::snprintf(buffer, sizeof(buffer), spec.c_str(), values[used++]);
        // snprintf returns the full length, so "%100d" gives 100, which does not fit in 64, and
        // the format is refused instead of cut.
        if(written < 0 || static_cast<size_t>(written) >= sizeof(buffer))
        {
            return std::string();
        }
        result += buffer;
        // The loop's own ++i then steps past the conversion letter.
        i = end;
    }
    return result;
}

void StatusOverlay::Refresh()
{
    const std::string location = gLocationManager.GetLocationDisplayName();
    const std::string timeblock = gGameProgress.GetTimeblockDisplayName();
    const std::string score =
        FormatScore(gLocalizer.GetText("ScoreText"), gGameProgress.GetScore(), gGameProgress.GetMaxScore());
    // A location without localized text shows its key: leave it out.
    std::string line;
    if(location.size() > 3 && StringUtil::ToUpperCopy(location).find("LOC_") != std::string::npos)
    {
        line = timeblock + ", " + score;
    }
    else
    {
        line = location + ", " + timeblock + ", " + score;
    }
    mLabel->SetText(line);
    mTimeLeft = mShowTime;
}

void StatusOverlay::OnUpdate(float deltaTime)
{
    RectTransform* rect = static_cast<RectTransform*>(mLabel->GetOwner()->GetTransform());
    if(rect->GetWorldRect(false).Contains(gInputManager.GetMousePosition()))
    {
        mTimeLeft = mShowTime;
    }
    // An action being skipped holds the line as it is.
    if(mTimeLeft > 0.0f && !gActionManager.IsSkippingCurrentAction())
    {
        mTimeLeft -= deltaTime;
    }
    // With 3 seconds to show and 1 to fade, the line is opaque for the first 2 and then dims: 0.5
    // left gives 0.5 * 255, cut to 127. A time just below zero gives alpha 0.
    const float ratio = mTimeLeft / mFadeTime;
    unsigned char alpha = 0;
    if(ratio > 1.0f)
    {
        alpha = 255;
    }
    else if(ratio > 0.0f)
    {
        alpha = static_cast<unsigned char>(ratio * 255.0f);
    }
    Color32 color = mLabel->GetColor();
    color.SetA(alpha);
    mLabel->SetColor(color);
}
