#pragma once
#include <functional>

#include "UIButton.h"

// A button that flips an on/off value at each press and shows one texture per value.
class UIToggle : public UIButton
{
    TYPEINFO_SUB(UIToggle, UIButton);
public:
    explicit UIToggle(Actor* owner);
    explicit UIToggle(TypeInfoNewTag tag);

    // Shows the value's texture; calls nothing.
    void SetValue(bool value);
    bool GetValue() const { return mValue; }

    void SetOnTexture(Texture* texture);
    void SetOffTexture(Texture* texture);

    void SetValueChangedCallback(const std::function<void(bool)>& callback) { mValueChangedCallback = callback; }

    // The flip a press does.
    void OnPressed();

private:
    void ShowValueTexture();

    bool mValue = false;
    Texture* mOnTexture = nullptr;
    Texture* mOffTexture = nullptr;
    std::function<void(bool)> mValueChangedCallback;
};
