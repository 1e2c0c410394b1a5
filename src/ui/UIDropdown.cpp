/*
 * Builds the dropdown from child actors in the constructor and shows the choices through a pool of
 * buttons that stand for a moving window of the list. Button i shows choice mFirstVisibleChoice +
 * i. SetChoices and the mouse wheel move the window and call RefreshChoicesUI, which fills the
 * buttons; opening the box stacks them. A pressed button is turned back into a choice index, which
 * goes to mChoiceSelectedCallback. Set mMaxVisibleChoices before SetChoices, since assigning it
 * refreshes nothing.
 */
#include "UIDropdown.h"

#include "AssetManager.h"
#include "InputManager.h"
#include "RectTransform.h"
#include "Texture.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIUtil.h"

// Only the sign of wheel counts, so a fast turn still moves one step. With 10 choices and 4
// visible the last start is 6: there a downward turn fails the test 6 < 10 - 4 and 6 is returned.
int32_t ScrollDropdownList(int32_t firstVisible, int32_t count, int32_t maxVisible, float wheel)
{
    if(maxVisible < 1 || maxVisible >= count)
    {
        return firstVisible;
    }
    if(wheel > 0.0f && firstVisible > 0)
    {
        return firstVisible - 1;
    }
    if(wheel < 0.0f && firstVisible < count - maxVisible)
    {
        return firstVisible + 1;
    }
    return firstVisible;
}

UIDropdown::UIDropdown(Actor* parent) : UIDropdown("Dropdown", parent)
{
}

// A null parent leaves the dropdown unattached. The transform type matters later: RefreshChoicesUI
// casts the transform to RectTransform to read its height.
UIDropdown::UIDropdown(const std::string& name, Actor* parent) : Actor(name, TransformType::RectTransform)
{
    if(parent != nullptr)
    {
        GetTransform()->SetParent(parent->GetTransform());
    }

    mExpandButton = UI::CreateWidgetActor<UIButton>("ExpandButton", this);
    RectTransform* expandRect = mExpandButton->GetRectTransform();
    expandRect->SetAnchor(AnchorPreset::TopRight, true);
    // One pixel in from the right edge.
    expandRect->SetAnchoredPosition(-1.0f, 0.0f);
    mExpandButton->SetUpTexture(gAssetManager.LoadTexture("RC_ARW_R.BMP", AssetScope::Global), Color32::White);
    mExpandButton->SetDownTexture(gAssetManager.LoadTexture("RC_ARW_DWN.BMP", AssetScope::Global), Color32::White);
    mExpandButton->SetHoverTexture(gAssetManager.LoadTexture("RC_ARW_HI.BMP", AssetScope::Global), Color32::White);
    // The lambda holds a bare this, so the button must not call it once the dropdown is gone.
    mExpandButton->SetPressCallback([this](UIButton*) { OnExpandButtonPressed(); });

    Actor* labelActor = new Actor("CurrentChoiceLabel", TransformType::RectTransform);
    labelActor->GetTransform()->SetParent(GetTransform());
    mCurrentChoiceLabel = labelActor->AddComponent<UILabel>();
    RectTransform* labelRect = static_cast<RectTransform*>(labelActor->GetTransform());
    // The anchors span the whole dropdown, so the size delta below is added to its size: a width
    // of 100 with a button 16 wide leaves 84 for the label.
    labelRect->SetAnchorMin(Vector2(0.0f, 0.0f));
    labelRect->SetAnchorMax(Vector2(1.0f, 1.0f));
    labelRect->SetPivot(0.0f, 0.0f);
    // Fills the dropdown left of the button.
    labelRect->SetSizeDelta(-expandRect->GetRect().width, 0.0f);
    mCurrentChoiceLabel->SetHorizontalAlignment(HorizontalAlignment::Center);
    mCurrentChoiceLabel->SetVerticalAlignment(VerticalAlignment::Center);
    mCurrentChoiceLabel->SetFont(gAssetManager.LoadFont("F_ARIAL_T8", AssetScope::Global));
    mCurrentChoiceLabel->SetText("800 x 600");

    UIImage* box = UI::CreateWidgetActor<UIImage>("Background", this);
    box->SetColor(Color32::Gray);
    mChoicesBox = box->GetRectTransform();
    // Anchored along the dropdown's bottom edge with its pivot at the top, the box hangs below at
    // the same width, 50 high.
    mChoicesBox->SetAnchorMin(Vector2(0.0f, 0.0f));
    mChoicesBox->SetAnchorMax(Vector2(1.0f, 0.0f));
    mChoicesBox->SetPivot(0.0f, 1.0f);
    mChoicesBox->SetSizeDelta(0.0f, 50.0f);

    // The frame: bottom, top, left and right edges.
    struct Side { const char* texture; Vector2 anchorMin; Vector2 anchorMax; Vector2 pivot; bool horizontal; };
    const Side sides[] = {
        { "RC_BOX_TOP.BMP", Vector2(0.0f, 0.0f), Vector2(1.0f, 0.0f), Vector2(0.0f, 0.0f), true },
        { "RC_BOX_TOP.BMP", Vector2(0.0f, 1.0f), Vector2(1.0f, 1.0f), Vector2(0.0f, 1.0f), true },
        { "RC_BOX_SIDE.BMP", Vector2(0.0f, 0.0f), Vector2(0.0f, 1.0f), Vector2(0.0f, 0.0f), false },
        { "RC_BOX_SIDE.BMP", Vector2(1.0f, 0.0f), Vector2(1.0f, 1.0f), Vector2(1.0f, 0.0f), false },
    };
    for(const Side& side : sides)
    {
        UIImage* image = UI::CreateWidgetActor<UIImage>("Side", box->GetOwner());
        image->SetDrawMode(UIImage::DrawMode::Tiled);
        Texture* texture = gAssetManager.LoadTexture(side.texture, AssetScope::Global);
        // No resizing here: the size set below takes only the thickness from the texture, while
        // the anchors stretch the other direction. A null texture gives a thickness of 0.
        image->SetTexture(texture, false);
        RectTransform* rect = image->GetRectTransform();
        rect->SetAnchorMin(side.anchorMin);
        rect->SetAnchorMax(side.anchorMax);
        rect->SetPivot(side.pivot);
        const float width = texture != nullptr ? static_cast<float>(texture->GetWidth()) : 0.0f;
        const float height = texture != nullptr ? static_cast<float>(texture->GetHeight()) : 0.0f;
        rect->SetSizeDelta(side.horizontal ? Vector2(0.0f, height) : Vector2(width, 0.0f));
    }

    box->GetOwner()->SetActive(false);
}

void UIDropdown::SetChoices(const std::vector<std::string>& choices)
{
    mChoices = choices;
    mFirstVisibleChoice = 0;
    RefreshChoicesUI();
}

void UIDropdown::SetCurrentChoice(const std::string& text)
{
    mCurrentChoiceLabel->SetText(text);
}

// Hides the whole pool first, then shows as many buttons as the window needs, creating one only
// when the pool runs out. With mFirstVisibleChoice 2, a limit of 3 and 10 choices, buttons 0 to 2
// show choices 2 to 4.
void UIDropdown::RefreshChoicesUI()
{
    for(ChoiceUI& choice : mChoiceUIs)
    {
        choice.button->GetOwner()->SetActive(false);
    }

    const int32_t count = static_cast<int32_t>(mChoices.size());
    int32_t j = mFirstVisibleChoice;
    size_t i = 0;
    while(j < count)
    {
        if(i >= mChoiceUIs.size())
        {
            UIButton* button = UI::CreateWidgetActor<UIButton>("Choice" + std::to_string(j), mChoicesBox->GetOwner());
            button->SetUpTexture(nullptr, Color32::Gray);
            button->SetHoverTexture(nullptr, Color32(200, 200, 200, 255));
            button->SetDownTexture(nullptr, Color32(200, 200, 200, 255));
            button->SetPressCallback([this](UIButton* pressed) { OnSelectionPressed(pressed); });
            RectTransform* rect = button->GetRectTransform();
            rect->SetAnchorMin(Vector2(0.0f, 1.0f));
            rect->SetAnchorMax(Vector2(1.0f, 1.0f));
            rect->SetPivot(0.0f, 1.0f);
            // The row height is the dropdown's height at this moment; buttons already in the pool
            // keep theirs.
            rect->SetSizeDelta(0.0f, static_cast<RectTransform*>(GetTransform())->GetRect().height);

            UILabel* label = button->GetOwner()->AddComponent<UILabel>();
            label->SetFont(gAssetManager.LoadFont("F_ARIAL_T8", AssetScope::Global));
            label->SetHorizontalAlignment(HorizontalAlignment::Center);
            label->SetVerticalAlignment(VerticalAlignment::Center);
            mChoiceUIs.push_back({ rect, label, button });
        }

        // Taken after the push_back, which can move the vector's elements and would leave an
        // earlier reference dangling.
        ChoiceUI& choice = mChoiceUIs[i];
        choice.button->GetOwner()->SetActive(true);
        choice.label->SetText(mChoices[static_cast<size_t>(j)]);

        ++j;
        i = static_cast<size_t>(j - mFirstVisibleChoice);
        if(mMaxVisibleChoices >= 1 && i >= static_cast<size_t>(mMaxVisibleChoices))
        {
            break;
        }
    }
}

void UIDropdown::OnExpandButtonPressed()
{
    Actor* boxActor = mChoicesBox->GetOwner();
    // Any state but Enabled counts as closed.
    const bool expand = boxActor->GetState() != Actor::State::Enabled;
    boxActor->SetActive(expand);
    if(expand)
    {
        // Stack the buttons downward from the top of the box.
        int y = 0;
        for(ChoiceUI& choice : mChoiceUIs)
        {
            choice.rectTransform->SetAnchoredPosition(0.0f, static_cast<float>(y));
            // Positions go down from 0, and the cast drops fractions: heights of 20.5 give 0, -20,
            // -40.
            y = static_cast<int>(static_cast<float>(y) - choice.rectTransform->GetRect().height);
        }
    }
}

void UIDropdown::OnSelectionPressed(UIButton* button)
{
    // Without a callback a press just closes the list and leaves the current choice as it was.
    if(mChoiceSelectedCallback)
    {
        for(size_t i = 0; i < mChoiceUIs.size(); ++i)
        {
            if(mChoiceUIs[i].button == button)
            {
                // Set before the callback runs, so the callback sees the new text and may replace
                // it.
                mCurrentChoiceLabel->SetText(mChoiceUIs[i].label->GetText());
                mChoiceSelectedCallback(mFirstVisibleChoice + static_cast<int>(i));
            }
        }
    }
    mChoicesBox->GetOwner()->SetActive(false);
}

void UIDropdown::OnUpdate(float)
{
    const int32_t count = static_cast<int32_t>(mChoices.size());
    const int32_t first = ScrollDropdownList(mFirstVisibleChoice, count, mMaxVisibleChoices,
                                             gInputManager.GetMouseWheelDelta().y);
    if(first != mFirstVisibleChoice)
    {
        mFirstVisibleChoice = first;
        RefreshChoicesUI();
    }
}
