#pragma once
#include <cstdint>

#include "Rect.h"
#include "Transform.h"
#include "Vector2.h"

// Anchor layouts (y up, so "top" is y = 1).
enum class AnchorPreset : int32_t
{
    TopLeft = 0,
    Top = 1,
    TopStretch = 2,
    TopRight = 3,
    Left = 4,
    LeftStretch = 5,
    Center = 6,
    CenterStretch = 7,
    Right = 8,
    RightStretch = 9,
    BottomLeft = 10,
    Bottom = 11,
    BottomStretch = 12,
    BottomRight = 13
};

// The transform of UI actors: laid out inside the parent's rectangle (the window's for a
// root or a plain-transform parent) by anchors, pivot, anchored position and size delta.
// The layout writes the local position's x and y whenever the matrix is rebuilt.
class RectTransform : public Transform
{
    TYPEINFO_SUB(RectTransform, Transform);
public:
    explicit RectTransform(Actor* owner = nullptr);

    void SetSizeDelta(float x, float y);
    void SetSizeDelta(const Vector2& sizeDelta);
    void SetSizeDeltaX(float x);
    void SetSizeDeltaY(float y);
    void SetPivot(float x, float y);
    void SetPivot(const Vector2& pivot);
    void SetAnchor(const Vector2& anchor);
    // A value outside the table changes nothing.
    void SetAnchor(AnchorPreset preset, bool setPivot);
    void SetAnchorMin(const Vector2& anchorMin);
    void SetAnchorMax(const Vector2& anchorMax);
    void SetAnchoredPosition(float x, float y);
    void SetAnchoredPosition(const Vector2& anchoredPosition);

    const Vector2& GetAnchorMin() const { return mAnchorMin; }
    const Vector2& GetAnchorMax() const { return mAnchorMax; }
    const Vector2& GetPivot() const { return mPivot; }
    const Vector2& GetAnchoredPosition() const { return mAnchoredPosition; }
    const Vector2& GetSizeDelta() const { return mSizeDelta; }
    bool GetPixelPerfect() const { return mPixelPerfect; }
    void SetPixelPerfect(bool pixelPerfect) { mPixelPerfect = pixelPerfect; }

    // The own rectangle in local space (pivot at the origin).
    Rect GetRect() const;
    // In world (screen) space; with children, grown over the active child rectangles.
    Rect GetWorldRect(bool includeChildren);
    // Maps the unit square onto the own rectangle (z flattened).
    Matrix4 GetRectToLocalMatrix() const;
    // Shifts the anchored position so that the world rectangle, children included, lies in bounds.
    void MoveInsideRect(const Rect& bounds);

    void CalcLocalPosition() override;

protected:
    void OnUpdate(float deltaTime) override;

private:
    // The rectangle and pivot this one is laid out in.
    void GetParentRect(Rect& rect, Vector2& pivot) const;

    Vector2 mAnchorMin = Vector2(0.5f, 0.5f);
    Vector2 mAnchorMax = Vector2(0.5f, 0.5f);
    Vector2 mPivot = Vector2(0.5f, 0.5f);
    Vector2 mAnchoredPosition = Vector2(0.0f, 0.0f);
    Vector2 mSizeDelta = Vector2(100.0f, 100.0f);
    bool mPixelPerfect = true;
};
