#pragma once
#include <cstdint>
#include <functional>

#include "UIWidget.h"

class UIDrag;

// Which edge value 0 sits at, and the axis the handle moves along.
enum class SliderOrientation : int32_t
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3
};

// Slider arithmetic, shared with the tests.
// Values above 0 are capped at 1; zero, negatives and not-a-number give 0.
float ClampSliderValue(float value);
// The handle's anchored position on the slider's axis for a value; track and handle are
// their sizes on that axis. Handles of the right-to-left and top-to-bottom orientations hang
// from the far edge, so their positions are negative.
float SliderHandlePosition(SliderOrientation orientation, float track, float handle, float value);
// The value for a handle position, clamped.
float SliderValueFromPosition(float track, float handle, float position);
// True for the orientations along the y axis.
bool IsVerticalSlider(SliderOrientation orientation);

// A value from 0 to 1 picked by dragging a handle along one axis. The value follows the
// handle while it is dragged and the handle follows the value otherwise.
class UISlider : public UIWidget
{
    TYPEINFO_SUB(UISlider, UIWidget);
public:
    explicit UISlider(Actor* owner);
    // For the type record's factory: no actor, pointer input off.
    explicit UISlider(TypeInfoNewTag tag) : UIWidget(tag) { }

    // With a handle, re-anchors it and sets its drag axis.
    void SetOrientation(SliderOrientation orientation);
    SliderOrientation GetOrientation() const { return mOrientation; }

    // Makes the actor the handle: a child of the slider that moves with a drag widget.
    void SetHandleActor(Actor* handleActor);
    UIDrag* GetHandle() const { return mHandle; }

    // Clamps and stores; calls the callback when the value moved.
    void SetValue(float value);
    // Clamps and stores; never calls the callback.
    void SetValueSilently(float value);

    void SetHandleFromValue();
    void SetValueFromHandle();

    // Owners read and assign these directly.
    float mValue = 0.0f;
    std::function<void(float)> mValueChangedCallback;

protected:
    void OnUpdate(float deltaTime) override;

private:
    // Stores the clamped value; calls the callback when it moved by at least 1e-6.
    void StoreValue(float value, bool notify);

    SliderOrientation mOrientation = SliderOrientation::LeftToRight;
    UIDrag* mHandle = nullptr;
};
