/*
 * Drives the tooltip through waiting, visible and hidden, a state held in mShowTimer, mWidget and
 * the box's active flag. Show measures the text, sizes the box and starts a countdown; OnUpdate
 * runs it down, lets PlaceBox pick a spot and then activates the box. While a widget is set,
 * OnUpdate also calls Hide as soon as the pointer is off it. GetNeighbourControls gives PlaceBox
 * the rectangles to keep clear of. Fonts, delays, colours and margins are read once, in the
 * constructor.
 */
#include "Tooltip.h"

#include <memory>
#include <vector>

#include "AssetManager.h"
#include "IniParser.h"
#include "InputManager.h"
#include "Localizer.h"
#include "RectTransform.h"
#include "StringUtil.h"
#include "TextAsset.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINineSlice.h"
#include "UIUtil.h"
#include "UIWidget.h"

Tooltip* Tooltip::sInstance = nullptr;

namespace
{
    // Overlapping by more than a shared edge.
    bool Covers(const Rect& a, const Rect& b)
    {
        // The comparisons are strict, so a box spanning x 0 to 10 does not cover a control that
        // starts at x = 10.
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }

    // Edges may coincide, so two equal rectangles enclose each other.
    bool Encloses(const Rect& outer, const Rect& inner)
    {
        return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.width >= inner.x + inner.width &&
               outer.y + outer.height >= inner.y + inner.height;
    }

    // The other controls on the widget's canvas: what the player may click next. Pictures
    // and anything behind the widget (a panel, a window that drags, a click catcher over the
    // whole canvas) are not controls.
    std::vector<Rect> GetNeighbourControls(UIWidget* widget)
    {
        std::vector<Rect> controls;
        UICanvas* canvas = widget != nullptr ? widget->GetCanvas() : nullptr;
        RectTransform* widgetRect = widget != nullptr ? widget->GetRectTransform() : nullptr;
        if(canvas == nullptr || widgetRect == nullptr)
        {
            return controls;
        }
        const Rect own = widgetRect->GetWorldRect(false);
        for(UIWidget* other : canvas->GetWidgets())
        {
            // The cast also matches classes derived from UIImage, so those are left out as well.
            if(other == widget || !other->GetReceivesInput() || !other->IsActiveAndEnabled() ||
               other->GetRectTransform() == nullptr || dynamic_cast<UIImage*>(other) != nullptr)
            {
                continue;
            }
            const Rect rect = other->GetRectTransform()->GetWorldRect(false);
            // An empty rectangle lying inside the box would still pass the strict tests in Covers
            // and block a spot for something with no area.
            if(rect.width <= 0.0f || rect.height <= 0.0f || Encloses(rect, own))
            {
                continue;
            }
            controls.push_back(rect);
        }
        return controls;
    }
}

// Looks at the first entry of each line and ignores letter case in keys. A key given twice keeps
// its last value, and missing data or a missing section leaves the settings untouched.
void TooltipSettings::Parse(const uint8_t* data, uint32_t length)
{
    if(data == nullptr || length == 0)
    {
        return;
    }
    IniParser parser(data, length);
    IniSection section;
    if(!parser.ReadNextSection(section))
    {
        return;
    }
    for(const IniLine& line : section.lines)
    {
        if(line.entries.empty())
        {
            continue;
        }
        const IniKeyValue& entry = line.entries.front();
        if(StringUtil::EqualsIgnoreCase(entry.key, "Font Name"))
        {
            fontName = entry.value;
        }
        else if(StringUtil::EqualsIgnoreCase(entry.key, "Debug Font Name"))
        {
            debugFontName = entry.value;
        }
        else if(StringUtil::EqualsIgnoreCase(entry.key, "Show Delay"))
        {
            // The file gives whole milliseconds and the timers run in seconds: 600 becomes 0.6.
            showDelay = static_cast<float>(entry.GetValueAsInt()) / 1000.0f;
        }
        else if(StringUtil::EqualsIgnoreCase(entry.key, "Quick Show Delay"))
        {
            quickShowDelay = static_cast<float>(entry.GetValueAsInt()) / 1000.0f;
        }
        else if(StringUtil::EqualsIgnoreCase(entry.key, "Background Color"))
        {
            backgroundColor = entry.GetValueAsColor32();
        }
        else if(StringUtil::EqualsIgnoreCase(entry.key, "Border Color"))
        {
            borderColor = entry.GetValueAsColor32();
        }
        else if(StringUtil::EqualsIgnoreCase(entry.key, "Text Border"))
        {
            textBorder = entry.GetValueAsVector4();
        }
    }
}

Tooltip* Tooltip::Get()
{
    if(sInstance == nullptr)
    {
        sInstance = new Tooltip();
        // It lives through scene loads.
        sInstance->SetIsDestroyOnLoad(false);
    }
    return sInstance;
}

// Tests sInstance instead of calling Get, so destroying a widget never builds the tooltip. Hide
// clears mWidget, which OnUpdate would otherwise dereference after the widget is gone.
void Tooltip::NotifyWidgetDestruct(UIWidget* widget)
{
    if(sInstance != nullptr && widget != nullptr && sInstance->mWidget == widget)
    {
        sInstance->Hide();
    }
}

Tooltip::Tooltip() : Actor("Tooltip", TransformType::RectTransform)
{
    UI::AddCanvas(this, 101, Color32::Clear);

    TooltipSettings settings;
    // Needed just while parsing; the unique_ptr deletes it when the constructor ends. Without the
    // asset the defaults of TooltipSettings apply.
    std::unique_ptr<TextAsset> text(gAssetManager.LoadText("DEFAULT.TIP", AssetScope::Manual));
    if(text != nullptr)
    {
        settings.Parse(text->GetText(), text->GetTextLength());
    }
    if(!settings.fontName.empty())
    {
        mFont = gAssetManager.LoadFont(settings.fontName, AssetScope::Global);
    }
    if(!settings.debugFontName.empty())
    {
        mDebugFont = gAssetManager.LoadFont(settings.debugFontName, AssetScope::Global);
    }
    mShowDelay = settings.showDelay;
    mQuickShowDelay = settings.quickShowDelay;
    mTextBorder = settings.textBorder;

    // The box is a child so that it can be switched off alone: the tooltip actor stays active, and
    // its OnUpdate has to run the countdown while the box is hidden.
    Actor* boxActor = new Actor("Box", TransformType::RectTransform);
    boxActor->GetTransform()->SetParent(GetTransform());
    UINineSliceParams params;
    params.centerColor = settings.backgroundColor;
    params.topLeftColor = settings.borderColor;
    params.topRightColor = settings.borderColor;
    params.bottomRightColor = settings.borderColor;
    params.bottomLeftColor = settings.borderColor;
    params.leftColor = settings.borderColor;
    params.rightColor = settings.borderColor;
    params.bottomColor = settings.borderColor;
    params.topColor = settings.borderColor;
    params.borderSize = 0;
    boxActor->AddComponent<UINineSlice>(params);
    mBox = static_cast<RectTransform*>(boxActor->GetTransform());
    mBox->SetPixelPerfect(true);
    // PlaceBox relies on this anchor: the positions it sets are for the box's bottom-left corner,
    // measured from the canvas's bottom-left.
    mBox->SetAnchor(AnchorPreset::BottomLeft, true);

    mLabel = UI::CreateWidgetActor<UILabel>("Label", boxActor);
    mLabel->SetFont(mFont);
    mLabel->SetHorizontalAlignment(HorizontalAlignment::Left);
    mLabel->SetVerticalAlignment(VerticalAlignment::Bottom);
    mLabel->SetHorizontalOverflow(HorizontalOverflow::Overflow);
    RectTransform* labelRect = static_cast<RectTransform*>(mLabel->GetOwner()->GetTransform());
    labelRect->SetAnchor(AnchorPreset::BottomLeft, true);
    labelRect->SetPixelPerfect(true);

    boxActor->SetActive(false);
}

// Clearing the pointer lets a later Get build a new tooltip instead of returning a deleted one.
Tooltip::~Tooltip()
{
    if(sInstance == this)
    {
        sInstance = nullptr;
    }
}

void Tooltip::Show(const std::string& text, UIWidget* widget, bool useDebugFont)
{
    // Font and text must both be set before the size is read below, since the measured size
    // depends on them.
    mLabel->SetFont(useDebugFont ? mDebugFont : mFont);
    mLabel->SetText(gLocalizer.GetText(text));

    const float width = mLabel->GetTextWidth();
    const float height = mLabel->GetTextHeight();
    // Nothing to read (an empty text, or no font to draw it): no box at all, not a speck
    // of border.
    if(width <= 0.0f || height <= 0.0f)
    {
        Hide();
        return;
    }
    // With text of 100 by 12 and margins of left 4, top 2, right 4 and bottom 3, the box becomes
    // 108 by 17 and the label sits at (4, 3).
    mBox->SetSizeDelta(width + mTextBorder.x + mTextBorder.z, height + mTextBorder.y + mTextBorder.w);
    RectTransform* labelRect = static_cast<RectTransform*>(mLabel->GetOwner()->GetTransform());
    labelRect->SetSizeDelta(width, height);
    labelRect->SetAnchoredPosition(mTextBorder.x, mTextBorder.w);

    // A null widget is accepted; OnUpdate then has nothing to watch, and the tooltip stays until
    // Hide is called.
    mWidget = widget;
    // Another tooltip was up a moment ago: show this one sooner.
    mShowTimer = mHiddenTime < 0.5f ? mQuickShowDelay : mShowDelay;
}

// Also cancels a countdown that has not finished. mHiddenTime is left alone, as OnUpdate measures
// from it how long ago the last box was up.
void Tooltip::Hide()
{
    mBox->GetOwner()->SetActive(false);
    mShowTimer = 0.0f;
    mWidget = nullptr;
}

bool Tooltip::IsShown() const
{
    return mBox->GetOwner()->IsActive();
}

// Tries a list of spots in order of preference and keeps the first where the box covers no
// neighbouring control. It runs when the countdown ends, so it uses the pointer's position at that
// moment, not at the call to Show.
void Tooltip::PlaceBox()
{
    const Vector2& mouse = gInputManager.GetMousePosition();
    // The mouse is in world units while the box is placed in the canvas's own, which differ when
    // the canvas is scaled. At scale 2 with the origin in the corner, a mouse at (400, 300) gives
    // (200, 150).
    const Vector3 local = GetTransform()->GetWorldToLocalMatrix().TransformPoint(Vector3(mouse.x, mouse.y, 0.0f));
    RectTransform* own = static_cast<RectTransform*>(GetTransform());
    const Rect screen = own->GetWorldRect(false);
    const Vector2 size = mBox->GetSizeDelta();

    // Below the pointer, unless that would run into the bottom of the screen.
    float y = local.y - 40.0f;
    // A pointer at height 45 would put the box at 5, so it goes above, to 55; at height 50 the
    // result is exactly 10 and the box stays below.
    if(y < 10.0f)
    {
        y = local.y + 10.0f;
    }
    std::vector<Vector2> spots = { Vector2(local.x, y) };

    // Where that covers a control of the same bar, the next spot that covers none: above the
    // pointer, beside it, then clear of the bar's controls altogether.
    const std::vector<Rect> controls = GetNeighbourControls(mWidget);
    // A non-empty list implies that mWidget is not null, because GetNeighbourControls returns
    // nothing for a null widget.
    if(!controls.empty())
    {
        // The union starts from a real control, so it spans nothing but the controls and, further
        // down, the widget itself.
        Rect all = controls.front();
        for(const Rect& rect : controls)
        {
            all.Contain(rect);
        }
        if(mWidget->GetRectTransform() != nullptr)
        {
            all.Contain(mWidget->GetRectTransform()->GetWorldRect(false));
        }
        // Controls' rectangles are in world units; the box is placed in its own.
        const Vector3 low = GetTransform()->GetWorldToLocalMatrix().TransformPoint(Vector3(all.x, all.y, 0.0f));
        const Vector3 high =
            GetTransform()->GetWorldToLocalMatrix().TransformPoint(Vector3(all.x + all.width, all.y + all.height, 0.0f));
        const float middle = local.y - size.y / 2.0f;
        const float gap = 4.0f;
        // The near spots come first: above, right and left of the pointer. Then come the spots
        // below, above, right and left of the whole group. For a pointer at x = 500 and a box 80
        // wide, the near left spot is 412, which leaves 8 units between box and pointer.
        spots.insert(spots.end(), { Vector2(local.x, local.y + 10.0f), Vector2(local.x + 24.0f, middle),
                                    Vector2(local.x - size.x - 8.0f, middle), Vector2(local.x, low.y - size.y - gap),
                                    Vector2(local.x, high.y + gap), Vector2(high.x + gap, middle),
                                    Vector2(low.x - size.x - gap, middle) });
    }

    for(const Vector2& spot : spots)
    {
        mBox->SetAnchoredPosition(spot);
        // Pushing the box back on screen can move it onto a control, so the test has to use the
        // rectangle it has after this step and not the spot itself.
        mBox->MoveInsideRect(screen);
        const Rect box = mBox->GetWorldRect(false);
        bool clear = true;
        for(const Rect& control : controls)
        {
            clear = clear && !Covers(box, control);
        }
        if(clear)
        {
            return;
        }
    }
    // Nowhere clear on screen: the first spot.
    mBox->SetAnchoredPosition(spots.front());
    mBox->MoveInsideRect(screen);
}

// The countdown runs before the widget check, so a box that comes up in the very update in which
// the pointer has left is hidden again at once.
void Tooltip::OnUpdate(float deltaTime)
{
    Actor* boxActor = mBox->GetOwner();
    if(mShowTimer > 0.0f)
    {
        mShowTimer -= deltaTime;
        if(mShowTimer <= 0.0f)
        {
            // Placed before it is activated, so it does not appear at its previous position.
            PlaceBox();
            boxActor->SetActive(true);
            mHiddenTime = 0.0f;
        }
    }

    // Counts the time since the last box was up. A Show that comes 0.3 seconds after a Hide is
    // under the 0.5 limit and gets the quick delay.
    if(!boxActor->IsActive())
    {
        mHiddenTime += deltaTime;
    }

    // This applies during the countdown too, so leaving the widget early means the tooltip never
    // comes up.
    if(mWidget != nullptr)
    {
        RectTransform* widgetRect = mWidget->GetRectTransform();
        const bool keep = mWidget->IsActiveAndEnabled() && widgetRect != nullptr &&
                          widgetRect->GetWorldRect(false).Contains(gInputManager.GetMousePosition()) &&
                          !gInputManager.IsMouseLocked();
        if(!keep)
        {
            Hide();
        }
    }
}
