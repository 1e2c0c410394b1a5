#pragma once
#include "Rect.h"
#include "Vector2.h"
#include "Vector3.h"

// Layout arithmetic of RectTransform.
class RectUtil
{
public:
    // The rectangle spanned by the parent rectangle's points at the two anchor fractions.
    static Rect CalcAnchorRect(const Rect& parentRect, const Vector2& anchorMin, const Vector2& anchorMax);

    // The own rectangle, with the pivot at the origin.
    static Rect CalcLocalRect(const Rect& parentRect, const Vector2& anchorMin, const Vector2& anchorMax,
                              const Vector2& sizeDelta, const Vector2& pivot, bool pixelPerfect);

    // The pivot's position relative to the parent's pivot, z 0.
    static Vector3 CalcLocalPosition(const Rect& parentRect, const Vector2& parentPivot,
                                     const Vector2& anchorMin, const Vector2& anchorMax,
                                     const Vector2& anchoredPosition, const Vector2& pivot, bool pixelPerfect);
};
