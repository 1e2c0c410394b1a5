#pragma once
#include <functional>
#include <string>

#include "Color32.h"
#include "Material.h"
#include "UIWidget.h"

class Audio;
class Texture;

// A clickable widget with up, down, hover and disabled looks. A press is a left-button
// down and up over the same button.
class UIButton : public UIWidget
{
    TYPEINFO_SUB(UIButton, UIWidget);
public:
    explicit UIButton(Actor* owner);
    // For the type record's factory: no actor, pointer input off.
    explicit UIButton(TypeInfoNewTag tag);
    ~UIButton() override;

    void SetUpTexture(Texture* texture, const Color32& color = Color32::White);
    void SetDownTexture(Texture* texture, const Color32& color = Color32::White);
    void SetHoverTexture(Texture* texture, const Color32& color = Color32::White);
    void SetDisabledTexture(Texture* texture, const Color32& color = Color32::White);

    void SetPressCallback(const std::function<void(UIButton*)>& callback) { mPressCallback = callback; }
    void SetCanInteract(bool canInteract) { mCanInteract = canInteract; }
    bool CanInteract() const { return mCanInteract; }
    void SetResizeBasedOnTexture(bool resize) { mResizeBasedOnTexture = resize; }
    void SetHoverSound(Audio* audio) { mHoverSound = audio; }
    void SetAlwaysHighlightCursor(bool always) { mAlwaysHighlightCursor = always; }
    void SetTooltipText(const std::string& text) { mTooltipText = text; }
    const std::string& GetTooltipText() const { return mTooltipText; }

    // Calls the press callback when there is one and the button can be used.
    void Press();
    // Shows the down look and presses the button once the time has run out.
    void AnimatePress(float seconds) { mPressAnimTimer = seconds; }

    // The first texture set among up, hover, down and disabled.
    Texture* GetDefaultTexture() const;

    // Chooses this frame's look and puts it into the material.
    void UpdateMaterial();
    void Render() override;

    void ShowTooltip();
    void HideTooltip();

    void OnPointerEnter() override;
    void OnPointerExit() override;
    void OnPointerDown() override;
    void OnPointerUp() override;

    bool IsPointerOver() const { return mPointerOver; }
    bool IsPointerDown() const { return mPointerDown; }
    const Material& GetMaterial() const { return mMaterial; }

    // The button the left mouse button went down on, until it is released.
    static UIButton* sDownButton;

protected:
    void OnUpdate(float deltaTime) override;

private:
    bool CanPress() const;

    Texture* mUpTexture = nullptr;
    Color32 mUpColor = Color32::Clear;
    Texture* mDownTexture = nullptr;
    Color32 mDownColor = Color32::Clear;
    Texture* mHoverTexture = nullptr;
    Color32 mHoverColor = Color32::Clear;
    Texture* mDisabledTexture = nullptr;
    Color32 mDisabledColor = Color32::Clear;

    bool mCanInteract = true;
    bool mResizeBasedOnTexture = true;
    Material mMaterial;
    std::function<void(UIButton*)> mPressCallback;

    bool mPointerOver = false;
    bool mPointerDown = false;

    Audio* mHoverSound = nullptr;
    bool mAlwaysHighlightCursor = false;
    std::string mTooltipText;
    float mPressAnimTimer = 0.0f;
};
