#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class Actor;
class CorvelButton;
class Font;
class Texture;
class UIButton;
class UIImage;
class UILabel;

// The title bar across the top of a computer screen: a tiled strip, the screen's name at
// the right, and dropdown menus at the left that open when the pointer rests on them.
// The owning screen calls Update() every frame while its window is active.
class CorvelMenuBar
{
public:
    struct Dropdown
    {
        bool enabled = true;
        UIButton* labelButton = nullptr;
        UILabel* label = nullptr;
        UIImage* arrow = nullptr;
        UIButton* listBackgroundButton = nullptr;
        float nextChoiceOffset = 0.0f;
        std::vector<CorvelButton*> choices;
        // The rules drawn across the separators' gaps.
        std::vector<Actor*> separators;
    };

    void Init(Actor* parent, const std::string& screenName);

    // Returns the position the next dropdown will take.
    float AddDropdown(const std::string& label);
    // An index naming no dropdown is ignored.
    void AddDropdownChoice(size_t dropdownIndex, const std::string& label, const std::function<void()>& callback);
    // For the last dropdown added; ignored while there is none.
    void AddDropdownChoice(const std::string& label, const std::function<void()>& callback);
    // A 13 px gap before the next choice of the last dropdown, a rule across its middle.
    void AddDropdownChoiceSeparator();

    void SetDropdownEnabled(size_t dropdownIndex, bool enabled);
    void SetDropdownChoiceEnabled(size_t dropdownIndex, size_t choiceIndex, bool enabled);
    // Shows a choice as chosen (its box gold) while a mode it turned on lasts; indexes out of
    // range are ignored.
    void SetDropdownChoiceSelected(size_t dropdownIndex, size_t choiceIndex, bool selected);
    void ClearDropdownChoices(size_t dropdownIndex);
    void SetFirstDropdownPosition(float x) { mNextDropdownPosition = x; }
    void SetDropdownSpacing(float spacing) { mDropdownSpacing = spacing; }

    // Opens and closes the lists.
    void Update();

    Actor* GetBarActor() const { return mBarActor; }
    UILabel* GetScreenNameLabel() const { return mScreenName; }
    Actor* GetTopStrip() const { return mTopStrip; }
    const std::vector<Dropdown>& GetDropdowns() const { return mDropdowns; }
    float GetNextDropdownPosition() const { return mNextDropdownPosition; }
    bool IsDropdownOpen(size_t dropdownIndex) const;

    // While false no list opens and every open list closes.
    bool mEnabled = true;

private:
    Actor* mBarActor = nullptr;
    Actor* mTopStrip = nullptr;
    UILabel* mScreenName = nullptr;
    float mDropdownSpacing = 15.0f;
    float mNextDropdownPosition = 14.0f;
    std::vector<Dropdown> mDropdowns;
    Font* mEnabledFont = nullptr;
    Font* mDisabledFont = nullptr;
    Texture* mArrowTexture = nullptr;
    Texture* mDisabledArrowTexture = nullptr;
};
