#pragma once
#include <functional>
#include <string>

#include "Actor.h"
#include "TextLayout.h"

class Audio;
class Font;
class UIButton;
class UILabel;
class UINineSlice;

// The computer's text button: a label in a thin frame that turns gold under the pointer,
// flashes gold and gray for 0.3 s when pressed, and only then runs its press callback.
class CorvelButton : public Actor
{
public:
    static constexpr float kPressFlashSeconds = 0.3f;

    CorvelButton(const std::string& name, Actor* parent);
    explicit CorvelButton(Actor* parent);
    ~CorvelButton() override;

    // disabledFont null: the disabled look uses font too. The button's height becomes the
    // font's glyph height.
    void SetFont(Font* font, Font* disabledFont);
    // The same with fonts loaded by name for the whole run; an empty disabled name means none.
    void SetFont(const std::string& font, const std::string& disabledFont);
    void SetText(const std::string& text);
    void SetTextAlignment(HorizontalAlignment alignment);

    // Starts a press exactly as a click does: ignored while a flash runs or while the
    // button cannot be interacted with.
    void Press();

    // Takes the button's widgets out of their canvas; call it before Destroy().
    void PrepareToDestroy();

    UILabel* GetLabel() const { return mLabel; }
    UINineSlice* GetBox() const { return mBox; }
    Font* GetFont() const { return mFont; }
    Font* GetDisabledFont() const { return mDisabledFont; }
    float GetPressTimer() const { return mPressTimer; }
    bool IsFlashing() const { return mPressTimer > 0.0f; }
    // Whether the box shows the gold frame now.
    bool IsGold() const { return mGold; }

    // Assigned by the screens after construction.
    std::function<void()> mPressCallback;
    Audio* mPressSound = nullptr;
    // While set the idle box is gold: marks the chosen button of a group.
    bool mSelected = false;
    // Its can-interact flag enables and disables the whole button.
    UIButton* mButton = nullptr;

protected:
    void OnUpdate(float deltaTime) override;

private:
    void SetGold(bool gold);

    UILabel* mLabel = nullptr;
    Font* mFont = nullptr;
    Font* mDisabledFont = nullptr;
    UINineSlice* mBox = nullptr;
    float mPressTimer = 0.0f;
    bool mGold = false;
};
