/*
 * Turns pointer events into a button's look, cursor, sound, tooltip and press callback. The
 * pointer handlers mostly record state in mPointerOver, mPointerDown and the shared sDownButton;
 * UpdateMaterial reads it on each Render and chooses the texture and colour. A press reaches the
 * callback either from OnPointerUp or, after AnimatePress, from OnUpdate when the timer ends, and
 * both routes go through CanPress.
 */
#include "UIButton.h"

#include "AudioManager.h"
#include "CursorManager.h"
#include "InputManager.h"
#include "Mesh.h"
#include "RectTransform.h"
#include "Renderer.h"
#include "Texture.h"
#include "Tooltip.h"

TYPEINFO_INIT(UIButton, UIWidget, 16);

UIButton* UIButton::sDownButton = nullptr;

void UIButton::InitTypeInfo()
{
}

UIButton::UIButton(Actor* owner) : UIWidget(owner)
{
    // A look that has a colour but no texture then draws as a plain tinted rectangle.
    mMaterial.SetTexture("uDiffuse", &Texture::White);
    SetReceivesInput(true);
}

UIButton::UIButton(TypeInfoNewTag tag) : UIWidget(tag)
{
    mMaterial.SetTexture("uDiffuse", &Texture::White);
}

UIButton::~UIButton()
{
    // A button destroyed while pressed or while its tooltip is up must not stay referenced.
    if(sDownButton == this)
    {
        sDownButton = nullptr;
    }
    Tooltip::NotifyWidgetDestruct(this);
}

void UIButton::SetUpTexture(Texture* texture, const Color32& color)
{
    mUpTexture = texture;
    mUpColor = color;
    // Applied at once, so the material and the size are up to date before the next Render.
    UpdateMaterial();
}

void UIButton::SetDownTexture(Texture* texture, const Color32& color)
{
    mDownTexture = texture;
    mDownColor = color;
    UpdateMaterial();
}

void UIButton::SetHoverTexture(Texture* texture, const Color32& color)
{
    mHoverTexture = texture;
    mHoverColor = color;
    UpdateMaterial();
}

void UIButton::SetDisabledTexture(Texture* texture, const Color32& color)
{
    mDisabledTexture = texture;
    mDisabledColor = color;
    UpdateMaterial();
}

// An empty callback counts as not pressable; calling an empty std::function would throw.
bool UIButton::CanPress() const
{
    return mPressCallback && mEnabled && mCanInteract;
}

void UIButton::Press()
{
    if(CanPress())
    {
        // Called through a copy, because a callback that calls SetPressCallback would otherwise
        // destroy the function while it is running.
        std::function<void(UIButton*)> callback = mPressCallback;
        callback(this);
    }
}

Texture* UIButton::GetDefaultTexture() const
{
    if(mUpTexture != nullptr) { return mUpTexture; }
    if(mHoverTexture != nullptr) { return mHoverTexture; }
    if(mDownTexture != nullptr) { return mDownTexture; }
    return mDisabledTexture;
}

void UIButton::UpdateMaterial()
{
    // A release away from the button reaches no handler of it; notice it here.
    if(mPointerDown && !gInputManager.IsMouseButtonPressed(1))
    {
        mPointerDown = false;
        // Another button may have been pressed since, and its claim must not be wiped.
        if(sDownButton == this)
        {
            sDownButton = nullptr;
        }
    }

    Texture* texture = nullptr;
    Color32 color;
    auto choose = [&](Texture* t, const Color32& c) { texture = t; color = c; };
    // The order is a priority: disabled wins over pressed, pressed over the press animation, and
    // that over hover.
    if(!mCanInteract)
    {
        choose(mDisabledTexture, mDisabledColor);
    }
    else if(mPointerDown)
    {
        // Pressed and dragged off shows the hover look until the release.
        if(mPointerOver || mPressAnimTimer > 0.1f) { choose(mDownTexture, mDownColor); }
        else { choose(mHoverTexture, mHoverColor); }
    }
    else if(mPressAnimTimer > 0.1f) { choose(mDownTexture, mDownColor); }
    else if(mPointerOver) { choose(mHoverTexture, mHoverColor); }
    else { choose(mUpTexture, mUpColor); }

    // A null texture with a clear colour means the look was never set, so the first look that was
    // set stands in, in the order up, hover, down, disabled. A button with just an up texture
    // therefore keeps it while hovered.
    if(texture == nullptr && color == Color32::Clear)
    {
        if(mUpTexture != nullptr || !(mUpColor == Color32::Clear)) { choose(mUpTexture, mUpColor); }
        else if(mHoverTexture != nullptr || !(mHoverColor == Color32::Clear)) { choose(mHoverTexture, mHoverColor); }
        else if(mDownTexture != nullptr || !(mDownColor == Color32::Clear)) { choose(mDownTexture, mDownColor); }
        else { choose(mDisabledTexture, mDisabledColor); }
    }

    mMaterial.SetColor("uColor", color);
    // Without a texture the material keeps the one it already has.
    if(texture != nullptr)
    {
        // The size follows the look shown, and UICanvas tests the mouse against this same
        // rectangle, so looks of different sizes also change the clickable area. A rectangle whose
        // anchors differ keeps its size.
        if(mResizeBasedOnTexture && mRectTransform != nullptr &&
           mRectTransform->GetAnchorMin() == mRectTransform->GetAnchorMax())
        {
            mRectTransform->SetSizeDelta(static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
        }
        mMaterial.SetTexture("uDiffuse", texture);
    }
}

void UIButton::Render()
{
    // Needed on each draw, since SetCanInteract and the pointer handlers change state without
    // touching the material.
    UpdateMaterial();
    // No shared quad before the renderer has started.
    if(uiQuad == nullptr)
    {
        return;
    }
    mMaterial.Activate(GetWorldTransformWithSizeForRendering());
    uiQuad->Render();
}

void UIButton::ShowTooltip()
{
    if(!mTooltipText.empty())
    {
        Tooltip::Get()->Show(mTooltipText, this, false);
    }
}

// A button without a tooltip text leaves alone whatever tooltip is up.
void UIButton::HideTooltip()
{
    if(!mTooltipText.empty())
    {
        Tooltip::Get()->Hide();
    }
}

// The held button must be active to count: a hidden one is not rendered and so may not clear
// sDownButton, which would silence the other buttons.
void UIButton::OnPointerEnter()
{
    // While another button is held, this one stays quiet.
    if(sDownButton != nullptr && sDownButton != this && sDownButton->IsActiveAndEnabled())
    {
        return;
    }
    mPointerOver = true;
    if(!mCanInteract)
    {
        // No highlight and no sound, but its tooltip may say why it is greyed.
        ShowTooltip();
        return;
    }

    if(mAlwaysHighlightCursor)
    {
        gCursorManager.UseHighlightCursor(0);
    }
    else
    {
        // The material still holds the look from before the pointer arrived. A fully transparent
        // button gets the default cursor, so it does not give itself away.
        const Color32* color = mMaterial.GetColor("uColor");
        const bool visible = mMaterial.GetTexture("uDiffuse") != nullptr && color != nullptr && color->GetA() != 0;
        if(visible)
        {
            gCursorManager.UseHighlightCursor(0);
        }
        else
        {
            gCursorManager.UseDefaultCursor(0);
        }
    }

    if(mHoverSound != nullptr)
    {
        gAudioManager.PlaySFX(mHoverSound, nullptr);
    }
    ShowTooltip();
}

// mPointerDown is kept, so a press dragged off the button and back before the release still
// counts.
void UIButton::OnPointerExit()
{
    gCursorManager.UseDefaultCursor(0);
    mPointerOver = false;
    Tooltip::Get()->Hide();
}

void UIButton::OnPointerDown()
{
    mPointerDown = true;
    sDownButton = this;
    Tooltip::Get()->Hide();
}

// A release counts if the press also began here; one that began elsewhere left mPointerDown false.
void UIButton::OnPointerUp()
{
    if(mPointerDown && CanPress())
    {
        // A copy: the callback may replace itself.
        std::function<void(UIButton*)> callback = mPressCallback;
        callback(this);
    }
    mPointerDown = false;
    // Cleared whichever button held it, as the mouse button is now up. The other button drops its
    // own mPointerDown in its next UpdateMaterial.
    sDownButton = nullptr;
    if(mPointerOver)
    {
        ShowTooltip();
    }
}

void UIButton::OnUpdate(float deltaTime)
{
    // After AnimatePress(0.3) the down look lasts while the timer is above 0.1, about 0.2 seconds.
    // The button then shows its normal look for the last 0.1 before Press runs, which does nothing
    // if the button was disabled meanwhile.
    if(mPressAnimTimer > 0.0f)
    {
        mPressAnimTimer -= deltaTime;
        if(mPressAnimTimer <= 0.0f)
        {
            Press();
        }
    }
}
