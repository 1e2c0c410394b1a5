/*
 * Flips a stored flag on each press and shows the texture that belongs to it; both constructors
 * install the press callback that drives this, so replacing that callback stops the flipping.
 */
#include "UIToggle.h"

TYPEINFO_INIT(UIToggle, UIButton, 29);

void UIToggle::InitTypeInfo()
{
}

UIToggle::UIToggle(Actor* owner) : UIButton(owner)
{
    SetPressCallback([this](UIButton*) { OnPressed(); });
}

UIToggle::UIToggle(TypeInfoNewTag tag) : UIButton(tag)
{
    SetPressCallback([this](UIButton*) { OnPressed(); });
}

void UIToggle::SetValue(bool value)
{
    mValue = value;
    ShowValueTexture();
}

void UIToggle::SetOnTexture(Texture* texture)
{
    mOnTexture = texture;
    ShowValueTexture();
}

void UIToggle::SetOffTexture(Texture* texture)
{
    mOffTexture = texture;
    ShowValueTexture();
}

void UIToggle::ShowValueTexture()
{
    SetUpTexture(mValue ? mOnTexture : mOffTexture, Color32::White);
}

void UIToggle::OnPressed()
{
    mValue = !mValue;
    ShowValueTexture();
    // Called last, so the callback sees the new value and texture, and may call SetValue without
    // being called again.
    if(mValueChangedCallback)
    {
        mValueChangedCallback(mValue);
    }
}
