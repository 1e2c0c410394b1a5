#pragma once
#include "UIWidget.h"
#include "Vector2.h"

class RectTransform;

// The movement of one frame limited to the drag axis: its projection onto the axis, scaled by
// the axis's length (a unit axis keeps the distance). A zero axis leaves the movement free.
Vector2 ProjectDragDelta(const Vector2& delta, const Vector2& axis);

// An invisible widget that moves its actor with the mouse while the left button is held.
class UIDrag : public UIWidget
{
    TYPEINFO_SUB(UIDrag, UIWidget);
public:
    explicit UIDrag(Actor* owner);
    // For the type record's factory: no actor, pointer input off.
    explicit UIDrag(TypeInfoNewTag tag) : UIWidget(tag) { }

    void Render() override { }

    void OnPointerEnter() override;
    void OnPointerExit() override;
    void OnPointerDown() override;
    void OnPointerUp() override;
    void UpdateCursor();

    bool IsDragging() const { return mIsDragging; }
    bool IsPointerOver() const { return mIsPointerOver; }

    // Set directly by owners.
    // When set, the dragged rectangle stays inside this one's world rectangle.
    RectTransform* mBoundsRect = nullptr;
    // Not zero: movement only along this direction.
    Vector2 mDragAxis = Vector2(0.0f, 0.0f);
    bool mUseHighlightCursor = true;

protected:
    void OnUpdate(float deltaTime) override;

private:
    void UseCursor(bool highlight);

    bool mIsDragging = false;
    bool mIsPointerOver = false;
};
