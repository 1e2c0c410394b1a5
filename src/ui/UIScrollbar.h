#pragma once
#include <functional>

#include "Color32.h"
#include "UINineSlice.h"
#include "UIWidget.h"

class RectTransform;
class Texture;
class UIButton;
class UIDrag;
class UISlider;

struct UIScrollbarParams
{
    // The top arrow's up texture also decides the bar's width and, with the bottom arrow's,
    // the track's height.
    Texture* decreaseValueUpTexture = nullptr;
    Texture* decreaseValueDownTexture = nullptr;
    Texture* increaseValueUpTexture = nullptr;
    Texture* increaseValueDownTexture = nullptr;
    // Repeated along the track.
    Texture* backingTexture = nullptr;
    Color32 backingColor = Color32::White;
    UINineSliceParams handleParams;
};

// A vertical scrollbar: a slider on a repeating track with a nine-slice handle and two arrow
// buttons. Its owner turns the callbacks into scrolling. Value 0 is the top.
class UIScrollbar : public UIWidget
{
public:
    UIScrollbar(Actor* owner, const UIScrollbarParams& params);

    // Notifies the owner once even when the value does not change.
    void SetValue(float value);
    void SetValueSilently(float value);
    float GetValue() const;

    void SetHandleSize(float height);
    void SetHandleNormalizedSize(float fraction);
    bool IsHandleBeingDragged() const;
    void SetCanInteract(bool canInteract);

    void OnDecreaseValueButtonPressed();
    void OnIncreaseValueButtonPressed();
    void OnSliderValueChanged(float value);

    UISlider* GetSlider() const { return mSlider; }
    UIDrag* GetHandle() const { return mHandle; }
    RectTransform* GetBacking() const { return mBacking; }
    UIButton* GetDecreaseValueButton() const { return mDecreaseValueButton; }
    UIButton* GetIncreaseValueButton() const { return mIncreaseValueButton; }

    // Owners assign these directly.
    std::function<void()> mDecreaseValueCallback;
    std::function<void()> mIncreaseValueCallback;
    std::function<void(float)> mValueChangedCallback;

private:
    UISlider* mSlider = nullptr;
    UIDrag* mHandle = nullptr;
    RectTransform* mBacking = nullptr;
    UIButton* mDecreaseValueButton = nullptr;
    UIButton* mIncreaseValueButton = nullptr;
};
