/*
 * Lays out a rectangle relative to its parent from anchors, pivot, anchored position and size
 * delta. Setters store a value and call SetDirty. GetParentRect supplies the reference area to
 * both GetRect, which yields the local rectangle, and CalcLocalPosition, which writes the local
 * position. World rectangles, bounds clamping and the debug drawing build on GetRect. Code that
 * writes a layout field directly must call SetDirty as well.
 */
#include "RectTransform.h"

#include <cmath>

#include "Actor.h"
#include "Color32.h"
#include "Debug.h"
#include "RectUtil.h"
#include "Window.h"

TYPEINFO_INIT(RectTransform, Transform, 3);

void RectTransform::InitTypeInfo()
{
    TYPEINFO_VAR(RectTransform, VariableType::Vector2, mAnchorMin);
    TYPEINFO_VAR(RectTransform, VariableType::Vector2, mAnchorMax);
    TYPEINFO_VAR(RectTransform, VariableType::Vector2, mPivot);
    TYPEINFO_VAR(RectTransform, VariableType::Vector2, mAnchoredPosition);
    TYPEINFO_VAR(RectTransform, VariableType::Vector2, mSizeDelta);
}

namespace
{
// One preset: both anchors as fractions of the parent rectangle with y up, and the pivot as a
// fraction of this one.
struct AnchorPresetValues
{
    Vector2 anchorMin;
    Vector2 anchorMax;
    Vector2 pivot;
};

// Indexed by the numeric value of AnchorPreset, so the rows must keep the order of that enum.
// Equal anchors pin to a point, while differing ones span the parent on that axis.
const AnchorPresetValues kAnchorPresets[] = {
    { { 0.0f, 1.0f }, { 0.0f, 1.0f }, { 0.0f, 1.0f } },    // top-left
    { { 0.5f, 1.0f }, { 0.5f, 1.0f }, { 0.5f, 1.0f } },    // top
    { { 0.0f, 1.0f }, { 1.0f, 1.0f }, { 0.5f, 1.0f } },    // top stretch
    { { 1.0f, 1.0f }, { 1.0f, 1.0f }, { 1.0f, 1.0f } },    // top-right
    { { 0.0f, 0.5f }, { 0.0f, 0.5f }, { 0.0f, 0.5f } },    // left
    { { 0.0f, 0.0f }, { 0.0f, 1.0f }, { 0.0f, 0.5f } },    // left stretch
    { { 0.5f, 0.5f }, { 0.5f, 0.5f }, { 0.5f, 0.5f } },    // centre
    { { 0.0f, 0.0f }, { 1.0f, 1.0f }, { 0.5f, 0.5f } },    // stretch over the parent
    { { 1.0f, 0.5f }, { 1.0f, 0.5f }, { 1.0f, 0.5f } },    // right
    { { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 1.0f, 0.5f } },    // right stretch
    { { 0.0f, 0.0f }, { 0.0f, 0.0f }, { 0.0f, 0.0f } },    // bottom-left
    { { 0.5f, 0.0f }, { 0.5f, 0.0f }, { 0.5f, 0.0f } },    // bottom
    { { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 0.5f, 0.0f } },    // bottom stretch
    { { 1.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 0.0f } },    // bottom-right
};
}

RectTransform::RectTransform(Actor* owner) :
    Transform(owner)
{
}

void RectTransform::SetSizeDelta(float x, float y)
{
    SetSizeDelta(Vector2(x, y));
}

void RectTransform::SetSizeDelta(const Vector2& sizeDelta)
{
    mSizeDelta = sizeDelta;
    SetDirty();
}

void RectTransform::SetSizeDeltaX(float x)
{
    mSizeDelta.x = x;
    SetDirty();
}

void RectTransform::SetSizeDeltaY(float y)
{
    mSizeDelta.y = y;
    SetDirty();
}

void RectTransform::SetPivot(float x, float y)
{
    SetPivot(Vector2(x, y));
}

void RectTransform::SetPivot(const Vector2& pivot)
{
    mPivot = pivot;
    SetDirty();
}

void RectTransform::SetAnchor(const Vector2& anchor)
{
    mAnchorMin = anchor;
    mAnchorMax = anchor;
    SetDirty();
}

void RectTransform::SetAnchor(AnchorPreset preset, bool setPivot)
{
    int index = static_cast<int>(preset);
    // The enum value is checked before the table is read. With 14 rows, values 0 to 13 pass, and
    // anything else leaves the layout untouched and not marked dirty.
    if(index < 0 || index >= static_cast<int>(std::size(kAnchorPresets)))
    {
        return;
    }
    const AnchorPresetValues& values = kAnchorPresets[index];
    mAnchorMin = values.anchorMin;
    mAnchorMax = values.anchorMax;
    // Without setPivot the old pivot stays, so only the anchors follow the preset.
    if(setPivot)
    {
        mPivot = values.pivot;
    }
    SetDirty();
}

void RectTransform::SetAnchorMin(const Vector2& anchorMin)
{
    mAnchorMin = anchorMin;
    SetDirty();
}

void RectTransform::SetAnchorMax(const Vector2& anchorMax)
{
    mAnchorMax = anchorMax;
    SetDirty();
}

void RectTransform::SetAnchoredPosition(float x, float y)
{
    SetAnchoredPosition(Vector2(x, y));
}

void RectTransform::SetAnchoredPosition(const Vector2& anchoredPosition)
{
    mAnchoredPosition = anchoredPosition;
    SetDirty();
}

void RectTransform::GetParentRect(Rect& rect, Vector2& pivot) const
{
    Transform* parent = GetParent();
    // The type check is what makes the static_cast below valid, since a parent may be a plain
    // Transform.
    if(parent != nullptr && parent->GetTypeInfo().IsTypeOf(RectTransform::sTypeInfo.GetTypeId()))
    {
        RectTransform* parentRect = static_cast<RectTransform*>(parent);
        // This climbs the hierarchy: the parent's GetRect asks its own parent in turn. Nothing is
        // cached here, so the cost grows with depth.
        rect = parentRect->GetRect();
        pivot = parentRect->mPivot;
        return;
    }
    // Without a RectTransform as parent, the whole window is the reference area, with its pivot at
    // the bottom-left corner.
    const Window::Resolution& resolution = Window::GetResolution();
    rect = Rect(0.0f, 0.0f, static_cast<float>(resolution.width), static_cast<float>(resolution.height));
    pivot = Vector2(0.0f, 0.0f);
}

Rect RectTransform::GetRect() const
{
    Rect parentRect;
    Vector2 parentPivot;
    GetParentRect(parentRect, parentPivot);
    // The rectangle is in local space, derived afresh on each call from the current fields.
    return RectUtil::CalcLocalRect(parentRect, mAnchorMin, mAnchorMax, mSizeDelta, mPivot, mPixelPerfect);
}

Rect RectTransform::GetWorldRect(bool includeChildren)
{
    Rect rect = GetRect();
    Vector3 min = LocalToWorldPoint(Vector3(rect.x, rect.y, 0.0f));
    Vector3 max = LocalToWorldPoint(Vector3(rect.x + rect.width, rect.y + rect.height, 0.0f));
    // The two-corner constructor sorts the points, so a negative scale that swaps them still gives
    // a positive size.
    Rect worldRect(Vector2(min.x, min.y), Vector2(max.x, max.y));

    if(includeChildren)
    {
        const uint32_t rectTypeId = RectTransform::sTypeInfo.GetTypeId();
        for(Transform* child : GetChildren())
        {
            // A child that is inactive or not a RectTransform is skipped together with everything
            // below it.
            if(child->GetTypeInfo().IsTypeOf(rectTypeId) && child->IsActiveAndEnabled())
            {
                // The recursion passes true, so the union covers all levels below, not just direct
                // children.
                worldRect.Contain(static_cast<RectTransform*>(child)->GetWorldRect(true));
            }
        }
    }
    return worldRect;
}

Matrix4 RectTransform::GetRectToLocalMatrix() const
{
    Rect rect = GetRect();
    // The scale applies first, then the shift, mapping the unit square onto the rectangle. For
    // (-50, -25, 100, 50) the corner (1, 1) lands on (50, 25). The zero z scale flattens
    // everything into the plane.
    return Matrix4::MakeTranslate(Vector3(rect.x, rect.y, 0.0f)) *
           Matrix4::MakeScale(Vector3(rect.width, rect.height, 0.0f));
}

void RectTransform::MoveInsideRect(const Rect& bounds)
{
    // Children count too, so a child that sticks out also pushes this transform inward.
    Rect rect = GetWorldRect(true);
    Vector3 offset;
    if(rect.x < bounds.x)
    {
        offset.x += bounds.x - rect.x;
    }
    if(rect.x + rect.width > bounds.x + bounds.width)
    {
        // The right and top edges need a negative shift. With bounds from 0 to 100 and a rectangle
        // at x = 90 of width 30, the offset is 100 - 120 = -20, which moves it to 70.
        offset.x += (bounds.x + bounds.width) - (rect.x + rect.width);
    }
    if(rect.y < bounds.y)
    {
        offset.y += bounds.y - rect.y;
    }
    if(rect.y + rect.height > bounds.y + bounds.height)
    {
        offset.y += (bounds.y + bounds.height) - (rect.y + rect.height);
    }

    Vector3 localOffset = GetWorldToLocalMatrix().TransformVector(offset);
    mAnchoredPosition.x += localOffset.x;
    mAnchoredPosition.y += localOffset.y;
    SetDirty();
}

void RectTransform::CalcLocalPosition()
{
    Rect parentRect;
    Vector2 parentPivot;
    GetParentRect(parentRect, parentPivot);
    Vector3 position = RectUtil::CalcLocalPosition(parentRect, parentPivot, mAnchorMin, mAnchorMax,
                                                   mAnchoredPosition, mPivot, mPixelPerfect);
    if(mPixelPerfect)
    {
        // Whole numbers keep edges on pixel borders. floor rounds towards negative infinity, so
        // 12.7 becomes 12 and -0.5 becomes -1.
        position.x = std::floor(position.x);
        position.y = std::floor(position.y);
    }
    // Only x and y come from the layout, so z keeps the value it had.
    mLocalPosition.x = position.x;
    mLocalPosition.y = position.y;
}

void RectTransform::OnUpdate(float)
{
    if(!Debug::sRenderRectTransformRects)
    {
        return;
    }
    // Children are left out, so the outline shows this rectangle alone.
    Rect rect = GetWorldRect(false);
    Debug::DrawScreenRect(rect, Color32::Cyan);
    // The axes mark the pivot: a rectangle (100, 50, 200, 100) with pivot (0.5, 0.5) puts them at
    // (200, 100).
    Debug::DrawScreenAxes(Vector2(rect.x + rect.width * mPivot.x, rect.y + rect.height * mPivot.y));
}
