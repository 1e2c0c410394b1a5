/*
 * Turns pointer events into a drag: OnPointerDown starts it, and OnUpdate then moves the rectangle
 * by each frame's mouse movement until the button is up. Two flags, dragging and pointer over,
 * decide the cursor: it is highlighted while either is set, if mUseHighlightCursor allows it.
 */
#include "UIDrag.h"

#include "CursorManager.h"
#include "InputManager.h"
#include "RectTransform.h"

TYPEINFO_INIT(UIDrag, UIWidget, 18);

void UIDrag::InitTypeInfo()
{
}

Vector2 ProjectDragDelta(const Vector2& delta, const Vector2& axis)
{
    // The axis should have length 1: (3, 4) along (1, 0) gives (3, 0), but along (2, 0) it gives
    // (12, 0).
    if(Vector2::Dot(axis, axis) > 0.0f)
    {
        return axis * Vector2::Dot(delta, axis);
    }
    return delta;
}

UIDrag::UIDrag(Actor* owner) : UIWidget(owner)
{
    SetReceivesInput(true);
}

void UIDrag::UseCursor(bool highlight)
{
    if(highlight)
    {
        gCursorManager.UseHighlightCursor(0);
    }
    else
    {
        gCursorManager.UseDefaultCursor(0);
    }
}

void UIDrag::OnPointerEnter()
{
    mIsPointerOver = true;
    UseCursor(mUseHighlightCursor);
}

void UIDrag::OnPointerExit()
{
    mIsPointerOver = false;
    UseCursor(mUseHighlightCursor && mIsDragging);
}

void UIDrag::OnPointerDown()
{
    mIsDragging = true;
    UseCursor(mUseHighlightCursor);
}

void UIDrag::OnPointerUp()
{
    mIsDragging = false;
    UseCursor(mUseHighlightCursor && mIsPointerOver);
}

// Applies a change of mUseHighlightCursor at once; setting the field alone leaves the cursor as it
// is.
void UIDrag::UpdateCursor()
{
    UseCursor(mUseHighlightCursor && (mIsDragging || mIsPointerOver));
}

void UIDrag::OnUpdate(float)
{
    if(!mIsDragging)
    {
        return;
    }

    const Vector2 mouseDelta = gInputManager.GetMouseDelta();
    if(Vector2::Dot(mouseDelta, mouseDelta) > 0.0f && mRectTransform != nullptr)
    {
        const Vector2 delta = ProjectDragDelta(mouseDelta, mDragAxis);
        // Screen movement into the units the anchored position is measured in.
        const Vector3 local = mRectTransform->GetWorldToLocalMatrix().TransformVector(Vector3(delta.x, delta.y, 0.0f));
        mRectTransform->SetAnchoredPosition(mRectTransform->GetAnchoredPosition() + Vector2(local.x, local.y));
        // Runs after the move, because it corrects the position just set.
        if(mBoundsRect != nullptr)
        {
            mRectTransform->MoveInsideRect(mBoundsRect->GetWorldRect(false));
        }
    }

    // The release may happen anywhere, not only over the widget.
    if(!gInputManager.IsMouseButtonPressed(1))
    {
        mIsDragging = false;
        UseCursor(mUseHighlightCursor && mIsPointerOver);
    }
}
