#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Actor.h"

class RectTransform;
class UIButton;
class UILabel;

// The first shown choice after one wheel movement w of a list of count choices showing
// maxVisible at once: one step up for w > 0, one down for w < 0, kept in 0..count - maxVisible.
// A list without a limit (maxVisible below 1) or that shows every choice never scrolls.
int32_t ScrollDropdownList(int32_t firstVisible, int32_t count, int32_t maxVisible, float wheel);

// The current choice of a list beside an expand button; when expanded, a box of choice
// buttons hangs below it.
class UIDropdown : public Actor
{
public:
    struct ChoiceUI
    {
        RectTransform* rectTransform = nullptr;
        UILabel* label = nullptr;
        UIButton* button = nullptr;
    };

    UIDropdown(const std::string& name, Actor* parent);
    explicit UIDropdown(Actor* parent);

    // Copies the choices and shows the list from the top; the current choice stays.
    void SetChoices(const std::vector<std::string>& choices);
    void SetCurrentChoice(const std::string& text);

    void RefreshChoicesUI();
    void OnExpandButtonPressed();
    void OnSelectionPressed(UIButton* button);

    UIButton* GetExpandButton() const { return mExpandButton; }
    UILabel* GetCurrentChoiceLabel() const { return mCurrentChoiceLabel; }
    RectTransform* GetChoicesBox() const { return mChoicesBox; }
    const std::vector<ChoiceUI>& GetChoiceUIs() const { return mChoiceUIs; }
    int32_t GetFirstVisibleChoice() const { return mFirstVisibleChoice; }

    // Owners assign these directly.
    std::function<void(int)> mChoiceSelectedCallback;
    // How many choices show at once; 0 or less: all.
    int32_t mMaxVisibleChoices = 0;

protected:
    void OnUpdate(float deltaTime) override;

private:
    UIButton* mExpandButton = nullptr;
    UILabel* mCurrentChoiceLabel = nullptr;
    RectTransform* mChoicesBox = nullptr;
    std::vector<ChoiceUI> mChoiceUIs;
    std::vector<std::string> mChoices;
    int32_t mFirstVisibleChoice = 0;
};
