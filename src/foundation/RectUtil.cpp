/*
 * Works out where a rectangle sits and how large it is inside its parent, deriving both from the
 * anchor rectangle.
 */
#include "RectUtil.h"

#include <cmath>

Rect RectUtil::CalcAnchorRect(const Rect& parentRect, const Vector2& anchorMin, const Vector2& anchorMax)
{
    return Rect(parentRect.GetPoint(anchorMin), parentRect.GetPoint(anchorMax));
}

Rect RectUtil::CalcLocalRect(const Rect& parentRect, const Vector2& anchorMin, const Vector2& anchorMax,
                             const Vector2& sizeDelta, const Vector2& pivot, bool pixelPerfect)
{
    Rect anchorRect = CalcAnchorRect(parentRect, anchorMin, anchorMax);
    // Coinciding anchors span nothing, so the size delta becomes the whole size: 0 + 100 gives a
    // width of 100, and a pivot of 0.5 puts x at -50.
    float width = anchorRect.width + sizeDelta.x;
    float height = anchorRect.height + sizeDelta.y;
    Rect rect(-pivot.x * width, -pivot.y * height, width, height);
    if(pixelPerfect)
    {
        // Floor rounds towards negative infinity, so a width of 25 with pivot 0.5 moves x from
        // -12.5 to -13.
        rect.x = std::floor(rect.x);
        rect.y = std::floor(rect.y);
        rect.width = std::floor(rect.width);
        rect.height = std::floor(rect.height);
    }
    return rect;
}

Vector3 RectUtil::CalcLocalPosition(const Rect& parentRect, const Vector2& parentPivot,
                                    const Vector2& anchorMin, const Vector2& anchorMax,
                                    const Vector2& anchoredPosition, const Vector2& pivot, bool pixelPerfect)
{
    Vector2 parentPivotPoint = parentRect.GetPoint(parentPivot);
    if(pixelPerfect)
    {
        parentPivotPoint.x = std::floor(parentPivotPoint.x);
        parentPivotPoint.y = std::floor(parentPivotPoint.y);
    }
    Rect anchorRect = CalcAnchorRect(parentRect, anchorMin, anchorMax);
    // Only the parent's pivot point was floored; fractions from the anchors or the anchored
    // position remain in the result.
    Vector2 position = anchorRect.GetPoint(pivot) + anchoredPosition - parentPivotPoint;
    return Vector3(position.x, position.y, 0.0f);
}
