#include "Tooltip.h"

#include <memory>

#include "AssetManager.h"
#include "IniParser.h"
#include "InputManager.h"
#include "Localizer.h"
#include "RectTransform.h"
#include "StringUtil.h"
#include "TextAsset.h"
#include "UICanvas.h"
#include "UILabel.h"
#include "UINineSlice.h"
#include "UIUtil.h"
#include "UIWidget.h"

Tooltip* Tooltip::sInstance = nullptr;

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

Tooltip::~Tooltip()
{
    if(sInstance == this)
    {
        sInstance = nullptr;
    }
}

void Tooltip::Show(const std::string& text, UIWidget* widget, bool useDebugFont)
{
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
    mBox->SetSizeDelta(width + mTextBorder.x + mTextBorder.z, height + mTextBorder.y + mTextBorder.w);
    RectTransform* labelRect = static_cast<RectTransform*>(mLabel->GetOwner()->GetTransform());
    labelRect->SetSizeDelta(width, height);
    labelRect->SetAnchoredPosition(mTextBorder.x, mTextBorder.w);

    mWidget = widget;
    // Another tooltip was up a moment ago: show this one sooner.
    mShowTimer = mHiddenTime < 0.5f ? mQuickShowDelay : mShowDelay;
}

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

void Tooltip::OnUpdate(float deltaTime)
{
    Actor* boxActor = mBox->GetOwner();
    if(mShowTimer > 0.0f)
    {
        mShowTimer -= deltaTime;
        if(mShowTimer <= 0.0f)
        {
            const Vector2& mouse = gInputManager.GetMousePosition();
            const Vector3 local = GetTransform()->GetWorldToLocalMatrix().TransformPoint(Vector3(mouse.x, mouse.y, 0.0f));
            // Below the pointer, unless that would run into the bottom of the screen.
            float y = local.y - 40.0f;
            if(y < 10.0f)
            {
                y = local.y + 10.0f;
            }
            mBox->SetAnchoredPosition(local.x, y);
            RectTransform* own = static_cast<RectTransform*>(GetTransform());
            mBox->MoveInsideRect(own->GetWorldRect(false));
            boxActor->SetActive(true);
            mHiddenTime = 0.0f;
        }
    }

    if(!boxActor->IsActive())
    {
        mHiddenTime += deltaTime;
    }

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
