/*
 * Builds a strip with the screen's name and a row of dropdown lists, and opens or closes those
 * lists from where the pointer rests. Init has to come first: it creates the bar that the labels
 * hang from and loads the fonts and arrows they use. AddDropdown then lays labels from left to
 * right along a running x position, and AddDropdownChoice stacks choices downwards along an offset
 * kept in each Dropdown. Update works out afresh on each call whether a list is open, from the
 * pointer and from the active state left on the choices.
 */
#include "CorvelMenuBar.h"

#include <chrono>
#include <cmath>
#include <random>

#include "AssetManager.h"
#include "Color32.h"
#include "CorvelButton.h"
#include "Font.h"
#include "RectTransform.h"
#include "Texture.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIUtil.h"

namespace
{
    namespace Random
    {
        // Seeded from the clock once; minstd turns a seed of 0 into 1.
        std::minstd_rand generator(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 2147483647u);
    }

    // The cast is unchecked, so pass only actors whose transform is a RectTransform, as the
    // widgets and buttons here are.
    RectTransform* RectOf(Actor* actor)
    {
        return static_cast<RectTransform*>(actor->GetTransform());
    }
}

void CorvelMenuBar::Init(Actor* parent, const std::string& screenName)
{
    // Both states of the fonts and arrows are kept as members because SetDropdownEnabled swaps
    // them later on labels that already exist.
    mEnabledFont = gAssetManager.LoadFont("CVL_EMB_10.FON", AssetScope::Global);
    mDisabledFont = gAssetManager.LoadFont("CVL_NO_EMB_10.FON", AssetScope::Global);
    mArrowTexture = gAssetManager.LoadTexture("S_DWNARW.BMP", AssetScope::Global);
    mDisabledArrowTexture = gAssetManager.LoadTexture("S_DWNARW_NOEMB.BMP", AssetScope::Global);

    UICanvas* canvas = UI::CreateCanvas("MenuBar", parent, 3, Color32::Clear);
    Actor* canvasActor = canvas->GetOwner();

    UIImage* bar = UI::CreateWidgetActor<UIImage>("MenuBarImage", canvasActor);
    bar->SetTexture(gAssetManager.LoadTexture("S_BAR_STRETCH.BMP", AssetScope::Global), true);
    bar->SetDrawMode(UIImage::DrawMode::Tiled);
    bar->GetRectTransform()->SetAnchor(AnchorPreset::TopStretch, true);
    bar->GetRectTransform()->SetPivot(1.0f, 1.0f);
    bar->GetRectTransform()->SetAnchoredPosition(0.0f, -25.0f);
    bar->GetRectTransform()->SetSizeDeltaX(0.0f);
    mBarActor = bar->GetOwner();

    UIImage* top = UI::CreateWidgetActor<UIImage>("MenuBarTop", canvasActor);
    top->SetTexture(gAssetManager.LoadTexture("S_BAR_TOPSTRIP_LR.BMP", AssetScope::Global), true);
    top->SetDrawMode(UIImage::DrawMode::Tiled);
    top->GetRectTransform()->SetAnchor(AnchorPreset::TopRight, true);
    top->GetRectTransform()->SetAnchoredPosition(0.0f, -16.0f);
    mTopStrip = top->GetOwner();

    // The angle is a child of the top strip, with its top right corner on the strip's top left
    // one, so it stays attached when the strip takes its final width below.
    UIImage* angle = UI::CreateWidgetActor<UIImage>("MenuBarTopAngle", mTopStrip);
    angle->SetTexture(gAssetManager.LoadTexture("S_BAR_TOPANGLE_LR.BMP", AssetScope::Global), true);
    angle->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
    angle->GetRectTransform()->SetPivot(1.0f, 1.0f);
    angle->GetRectTransform()->SetAnchoredPosition(0.0f, 0.0f);

    mScreenName = UI::CreateWidgetActor<UILabel>("ScreenName", mTopStrip);
    mScreenName->SetFont(gAssetManager.LoadFont("CVL_EMB_18.FON", AssetScope::Global));
    mScreenName->SetText(screenName);
    mScreenName->SetMask(true);
    mScreenName->SetHorizontalAlignment(HorizontalAlignment::Right);
    mScreenName->SetVerticalAlignment(VerticalAlignment::Top);
    mScreenName->GetRectTransform()->SetAnchor(AnchorPreset::TopRight, true);
    mScreenName->GetRectTransform()->SetAnchoredPosition(-6.0f, -1.0f);
    mScreenName->FitRectTransformToText();
    mScreenName->GetRectTransform()->SetSizeDeltaY(18.0f);

    // The strip is sized last, once the name has a font and text to measure. A name 60 px wide
    // gives a strip of 70, with 6 px to the right of the text and 4 to its left.
    RectOf(mTopStrip)->SetSizeDeltaX(mScreenName->GetTextWidth() + 10.0f);
}

// Places the label at the running position, hangs the arrow and the hidden list background from
// it, and moves the position on by the label's width plus the spacing. With the default start of
// 14 and spacing of 15, a text 40 px wide makes a label of 56, so the next one starts at 85.
float CorvelMenuBar::AddDropdown(const std::string& label)
{
    UILabel* text = UI::CreateWidgetActor<UILabel>("Dropdown_" + label, mBarActor);
    text->SetFont(mEnabledFont);
    text->SetText(label);
    text->SetHorizontalAlignment(HorizontalAlignment::Left);
    text->SetVerticalAlignment(VerticalAlignment::Center);
    text->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
    text->GetRectTransform()->SetAnchoredPosition(mNextDropdownPosition, 0.0f);
    // The extra 16 px hold the arrow: it is 7 wide and ends 6 short of the right edge, which
    // leaves 3 between text and arrow.
    const float width = text->GetTextWidth() + 16.0f;
    text->GetRectTransform()->SetSizeDelta(width, 13.0f);
    Actor* labelActor = text->GetOwner();

    UIImage* arrow = UI::CreateWidgetActor<UIImage>("Nib", labelActor);
    arrow->SetTexture(mArrowTexture, true);
    arrow->GetRectTransform()->SetPivot(1.0f, 0.0f);
    arrow->GetRectTransform()->SetAnchor(Vector2(1.0f, 0.0f));
    arrow->GetRectTransform()->SetAnchoredPosition(-6.0f, 3.0f);
    arrow->GetRectTransform()->SetSizeDelta(7.0f, 6.0f);

    UIImage* background = UI::CreateWidgetActor<UIImage>("Background", labelActor);
    background->SetTexture(&Texture::White, false);
    background->SetColor(Color32(66, 65, 66, 255));
    background->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
    background->GetRectTransform()->SetSizeDelta(0.0f, 0.0f);
    // The label is 13 px high, so the list starts right at its lower edge and the pointer can pass
    // from one to the other without crossing a gap.
    background->GetRectTransform()->SetAnchoredPosition(1.0f, -13.0f);
    background->GetOwner()->SetActive(false);

    Dropdown dropdown;
    dropdown.label = text;
    dropdown.arrow = arrow;
    dropdown.labelButton = labelActor->AddComponent<UIButton>();
    dropdown.listBackgroundButton = background->GetOwner()->AddComponent<UIButton>();
    // Adding can move the structs already in the vector, so a reference or pointer to a Dropdown
    // must not be kept across this call.
    mDropdowns.push_back(dropdown);

    mNextDropdownPosition += width + mDropdownSpacing;
    return mNextDropdownPosition;
}

// Adds a choice beneath those already there and keeps the whole list at one width: the new choice
// is at least as wide as the list, and when it is wider the earlier choices and the background
// grow to match. It starts hidden, and Update shows it with the rest. The callback may be empty; a
// press then just closes the lists.
void CorvelMenuBar::AddDropdownChoice(size_t dropdownIndex, const std::string& label, const std::function<void()>& callback)
{
    if(dropdownIndex >= mDropdowns.size())
    {
        return;
    }
    Dropdown& dropdown = mDropdowns[dropdownIndex];

    CorvelButton* choice = new CorvelButton("Choice_" + label, dropdown.label->GetOwner());
    choice->SetText(label);
    choice->SetTextAlignment(HorizontalAlignment::Left);
    choice->SetFont("CVL_PDN_10_L.FON", "CVL_PDN_10_UL.FON");

    // The text plus 24 px, at least 80 and otherwise a whole even number: a text of 50 gives 74
    // and so 80, while 71.5 gives 95.5, cut to 95 and raised to 96.
    float width = choice->GetLabel()->GetTextWidth() + 24.0f;
    if(width < 80.0f)
    {
        width = 80.0f;
    }
    else
    {
        width = std::trunc(width);
        if(static_cast<long>(width) % 2 != 0)
        {
            width += 1.0f;
        }
    }
    for(CorvelButton* existing : dropdown.choices)
    {
        const float existingWidth = RectOf(existing)->GetSizeDelta().x;
        if(existingWidth > width)
        {
            width = std::trunc(existingWidth);
        }
    }
    const float glyphHeight = choice->GetFont() != nullptr ? static_cast<float>(choice->GetFont()->GetGlyphHeight()) : 0.0f;
    RectOf(choice)->SetSizeDelta(width, glyphHeight + 2.0f);

    // The lambda holds this bar's address, so the bar must not move in memory while its choices
    // live. Hiding the choices is what closes the list while the pointer still rests on it: Update
    // keeps a list shut once its last choice is inactive, unless the pointer is on the label.
    choice->mPressCallback = [this, callback] {
        if(callback)
        {
            callback();
        }
        for(Dropdown& each : mDropdowns)
        {
            for(CorvelButton* button : each.choices)
            {
                button->SetActive(false);
            }
        }
    };
    // The sound is drawn once, here, so a choice makes the same one at every press.
    std::uniform_int_distribution<int> sound(1, 5);
    choice->mPressSound = gAssetManager.LoadAudio("CVLBUTTON" + std::to_string(sound(Random::generator)) + ".WAV", AssetScope::Global);

    RectOf(choice)->SetAnchor(AnchorPreset::TopLeft, true);
    // Offsets count from the list's top, 13 px below the label's. The first choice has offset 0
    // and sits at -13, the second has -14 and sits at -27.
    RectOf(choice)->SetAnchoredPosition(0.0f, dropdown.nextChoiceOffset - 13.0f);
    dropdown.nextChoiceOffset -= 14.0f;

    dropdown.choices.push_back(choice);
    for(CorvelButton* existing : dropdown.choices)
    {
        if(RectOf(existing)->GetSizeDelta().x < width)
        {
            RectOf(existing)->SetSizeDeltaX(width);
        }
    }
    // After one choice the offset is -14 and the height 13; after two the height is 27. Being 2 px
    // narrower and starting at x 1, the background lies 1 px inside the choices on each side.
    dropdown.listBackgroundButton->GetRectTransform()->SetSizeDelta(width - 2.0f, std::fabs(dropdown.nextChoiceOffset + 1.0f));
    choice->SetActive(false);
}

void CorvelMenuBar::AddDropdownChoice(const std::string& label, const std::function<void()>& callback)
{
    if(!mDropdowns.empty())
    {
        AddDropdownChoice(mDropdowns.size() - 1, label, callback);
    }
}

void CorvelMenuBar::AddDropdownChoiceSeparator()
{
    if(mDropdowns.empty())
    {
        return;
    }
    Dropdown& dropdown = mDropdowns.back();
    // A rule across the middle of the gap: the list's background alone there, framed by the
    // choices above and below, reads as an empty choice. On the background, it opens and
    // closes with the list.
    UIImage* rule = UI::CreateWidgetActor<UIImage>("Separator", dropdown.listBackgroundButton->GetOwner());
    rule->SetTexture(&Texture::White, false);
    rule->SetColor(Color32(150, 156, 162, 255));
    rule->GetRectTransform()->SetAnchor(AnchorPreset::TopStretch, true);
    rule->GetRectTransform()->SetSizeDelta(-10.0f, 1.0f);
    // The rule's parent already starts at the list's top, so no 13 is taken off here. After one
    // choice the gap runs from -14 to -27 and the rule lies at -21.
    rule->GetRectTransform()->SetAnchoredPosition(0.0f, dropdown.nextChoiceOffset - 7.0f);
    dropdown.separators.push_back(rule->GetOwner());
    // The background is not resized here; it reaches past the gap once the next choice is added.
    dropdown.nextChoiceOffset -= 13.0f;
}

// The flag stops the label from opening the list. Update does not consult it for a list that is
// already open with the pointer on it.
void CorvelMenuBar::SetDropdownEnabled(size_t dropdownIndex, bool enabled)
{
    if(dropdownIndex >= mDropdowns.size())
    {
        return;
    }
    Dropdown& dropdown = mDropdowns[dropdownIndex];
    dropdown.enabled = enabled;
    dropdown.label->SetFont(enabled ? mEnabledFont : mDisabledFont);
    dropdown.arrow->SetTexture(enabled ? mArrowTexture : mDisabledArrowTexture, false);
}

// Separators live in a vector of their own and do not count in choiceIndex.
void CorvelMenuBar::SetDropdownChoiceEnabled(size_t dropdownIndex, size_t choiceIndex, bool enabled)
{
    if(dropdownIndex >= mDropdowns.size() || choiceIndex >= mDropdowns[dropdownIndex].choices.size())
    {
        return;
    }
    mDropdowns[dropdownIndex].choices[choiceIndex]->mButton->SetCanInteract(enabled);
}

void CorvelMenuBar::SetDropdownChoiceSelected(size_t dropdownIndex, size_t choiceIndex, bool selected)
{
    if(dropdownIndex >= mDropdowns.size() || choiceIndex >= mDropdowns[dropdownIndex].choices.size())
    {
        return;
    }
    mDropdowns[dropdownIndex].choices[choiceIndex]->mSelected = selected;
}

// Empties the list but keeps the dropdown with its label, enabled flag and index, so that it can
// be filled again from the top. The background keeps its old size, which does not show because
// Update hides a list without choices.
void CorvelMenuBar::ClearDropdownChoices(size_t dropdownIndex)
{
    if(dropdownIndex >= mDropdowns.size())
    {
        return;
    }
    Dropdown& dropdown = mDropdowns[dropdownIndex];
    for(CorvelButton* choice : dropdown.choices)
    {
        choice->PrepareToDestroy();
        choice->Destroy();
    }
    dropdown.choices.clear();
    for(Actor* separator : dropdown.separators)
    {
        separator->Destroy();
    }
    dropdown.separators.clear();
    dropdown.nextChoiceOffset = 0.0f;
}

// Answers from the background, which a press leaves alone, so a list whose choices were just
// hidden by a press still counts as open until the next Update.
bool CorvelMenuBar::IsDropdownOpen(size_t dropdownIndex) const
{
    if(dropdownIndex >= mDropdowns.size())
    {
        return false;
    }
    return mDropdowns[dropdownIndex].listBackgroundButton->GetOwner()->GetState() == Actor::State::Enabled;
}

// Judges each dropdown by itself. A list opens only from its label; once open, it stays so while
// the pointer is on a choice or on the background, or while a choice is flashing.
void CorvelMenuBar::Update()
{
    for(Dropdown& dropdown : mDropdowns)
    {
        bool open = false;
        if(!mEnabled || dropdown.choices.empty())
        {
            // A list without choices has nothing to show, not even its background.
            open = false;
        }
        else if(dropdown.enabled && dropdown.labelButton->IsPointerOver())
        {
            open = true;
        }
        else if(dropdown.choices.back()->GetState() != Actor::State::Enabled)
        {
            // The last choice stands for them all, since they are switched together. Settling the
            // matter here keeps a closed list from opening when the pointer merely crosses the
            // place where it would hang.
            open = false;
        }
        else
        {
            for(CorvelButton* choice : dropdown.choices)
            {
                if(choice->mButton->IsPointerOver() || choice->IsFlashing())
                {
                    open = true;
                    break;
                }
            }
            if(!open)
            {
                // The background catches the pointer in the gaps that separators leave between
                // choices; without it the list would shut on the way across.
                open = dropdown.listBackgroundButton->IsPointerOver();
            }
        }
        for(CorvelButton* choice : dropdown.choices)
        {
            choice->SetActive(open);
        }
        dropdown.listBackgroundButton->GetOwner()->SetActive(open);
    }
}
