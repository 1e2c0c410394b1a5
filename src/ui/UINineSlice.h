#pragma once
#include <cstdint>

#include "Color32.h"
#include "UIWidget.h"

class Texture;
class UIImage;

// Textures (null: plain white) and colours of the nine pieces of a nine-slice, and the
// thickness of its border.
struct UINineSliceParams
{
    Texture* centerTexture = nullptr;
    Color32 centerColor = Color32::White;
    Texture* topLeftTexture = nullptr;
    Color32 topLeftColor = Color32::White;
    Texture* topRightTexture = nullptr;
    Color32 topRightColor = Color32::White;
    Texture* bottomRightTexture = nullptr;
    Color32 bottomRightColor = Color32::White;
    Texture* bottomLeftTexture = nullptr;
    Color32 bottomLeftColor = Color32::White;
    Texture* leftTexture = nullptr;
    Color32 leftColor = Color32::White;
    Texture* rightTexture = nullptr;
    Color32 rightColor = Color32::White;
    Texture* bottomTexture = nullptr;
    Color32 bottomColor = Color32::White;
    Texture* topTexture = nullptr;
    Color32 topColor = Color32::White;
    int32_t borderSize = 0;
};

// A resizable frame of nine images: the centre on the nine-slice's own actor, four edges
// that repeat along the sides and four fixed corners on child actors. It draws nothing
// itself; the images draw themselves.
class UINineSlice : public UIWidget
{
    TYPEINFO_SUB(UINineSlice, UIWidget);
public:
    explicit UINineSlice(Actor* owner);
    UINineSlice(Actor* owner, const UINineSliceParams& params);
    // For the type record's factory: no actor, no pieces.
    explicit UINineSlice(TypeInfoNewTag tag) : UIWidget(tag) { }

    void SetTexturesAndColors(const UINineSliceParams& params, bool resizeToTextures);

    UIImage* GetCenter() const { return mCenter; }
    UIImage* GetTopLeft() const { return mTopLeft; }
    UIImage* GetTopRight() const { return mTopRight; }
    UIImage* GetBottomRight() const { return mBottomRight; }
    UIImage* GetBottomLeft() const { return mBottomLeft; }
    UIImage* GetLeft() const { return mLeft; }
    UIImage* GetRight() const { return mRight; }
    UIImage* GetBottom() const { return mBottom; }
    UIImage* GetTop() const { return mTop; }

private:
    UIImage* mCenter = nullptr;
    UIImage* mTopLeft = nullptr;
    UIImage* mTopRight = nullptr;
    UIImage* mBottomRight = nullptr;
    UIImage* mBottomLeft = nullptr;
    UIImage* mLeft = nullptr;
    UIImage* mRight = nullptr;
    UIImage* mBottom = nullptr;
    UIImage* mTop = nullptr;
};
