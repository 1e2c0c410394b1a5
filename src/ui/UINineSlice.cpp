/*
 * Builds a resizable frame out of nine images and pushes textures, colours and sizes into them.
 * The constructor puts the centre on the owner's own actor and makes eight child actors anchored
 * to its sides and corners, and SetTexturesAndColors then fills all nine. After that the anchors
 * do the layout, so resizing the owner needs no further call here. Without an owner there are no
 * pieces, and SetTexturesAndColors does nothing.
 */
#include "UINineSlice.h"

#include <cmath>

#include "Actor.h"
#include "RectTransform.h"
#include "UIImage.h"
#include "UIUtil.h"

TYPEINFO_INIT(UINineSlice, UIWidget, 23);

namespace
{
    // The pivot lies on the same side as the anchor, so a piece grows inward from its edge or
    // corner. The top right piece has pivot (1, 1), for example, and extends left and down from
    // that corner.
    UIImage* MakePiece(Actor* owner, const char* name, AnchorPreset preset, const Vector2& pivot, UIImage::DrawMode mode)
    {
        UIImage* image = UI::CreateWidgetActor<UIImage>(name, owner);
        RectTransform* rect = image->GetRectTransform();
        rect->SetAnchor(preset, true);
        rect->SetPivot(pivot);
        image->SetDrawMode(mode);
        return image;
    }

    bool NearlyEqual(const Vector2& a, const Vector2& b)
    {
        return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f;
    }
}

void UINineSlice::InitTypeInfo()
{
}

UINineSlice::UINineSlice(Actor* owner) :
    UIWidget(owner)
{
    if(owner == nullptr)
    {
        return;
    }
    // The centre shares the owner's rectangle, so any change to its size changes the size of the
    // whole frame.
    mCenter = owner->AddComponent<UIImage>();

    // Creation order is drawing order: edges, then the corners over their ends.
    mTop = MakePiece(owner, "T", AnchorPreset::TopStretch, Vector2(0.0f, 1.0f), UIImage::DrawMode::Tiled);
    mBottom = MakePiece(owner, "B", AnchorPreset::BottomStretch, Vector2(0.0f, 0.0f), UIImage::DrawMode::Tiled);
    mLeft = MakePiece(owner, "L", AnchorPreset::LeftStretch, Vector2(0.0f, 0.0f), UIImage::DrawMode::Tiled);
    mRight = MakePiece(owner, "R", AnchorPreset::RightStretch, Vector2(1.0f, 0.0f), UIImage::DrawMode::Tiled);
    mTopLeft = MakePiece(owner, "TL", AnchorPreset::TopLeft, Vector2(0.0f, 1.0f), UIImage::DrawMode::Stretch);
    mTopRight = MakePiece(owner, "TR", AnchorPreset::TopRight, Vector2(1.0f, 1.0f), UIImage::DrawMode::Stretch);
    mBottomRight = MakePiece(owner, "BR", AnchorPreset::BottomRight, Vector2(1.0f, 0.0f), UIImage::DrawMode::Stretch);
    mBottomLeft = MakePiece(owner, "BL", AnchorPreset::BottomLeft, Vector2(0.0f, 0.0f), UIImage::DrawMode::Stretch);
}

UINineSlice::UINineSlice(Actor* owner, const UINineSliceParams& params) :
    UINineSlice(owner)
{
    SetTexturesAndColors(params, true);
}

void UINineSlice::SetTexturesAndColors(const UINineSliceParams& params, bool resizeToTextures)
{
    // The pieces are created together, so this one check stands for all nine.
    if(mCenter == nullptr)
    {
        return;
    }
    mCenter->SetTexture(params.centerTexture, resizeToTextures);
    mCenter->SetColor(params.centerColor);
    // Must follow the centre's SetTexture, which may have resized the shared rectangle. With
    // anchors at (0, 0) and (1, 1) the size delta is added to the parent's size, so a leftover 64
    // would make the frame 64 larger than its parent.
    if(resizeToTextures && mRectTransform != nullptr &&
       NearlyEqual(mRectTransform->GetAnchorMin(), Vector2(0.0f, 0.0f)) &&
       NearlyEqual(mRectTransform->GetAnchorMax(), Vector2(1.0f, 1.0f)))
    {
        // A nine-slice stretched over its parent keeps filling it.
        mRectTransform->SetSizeDelta(0.0f, 0.0f);
    }

    struct Piece { UIImage* image; Texture* texture; const Color32& color; };
    const Piece pieces[] = {
        { mTopLeft, params.topLeftTexture, params.topLeftColor },
        { mTopRight, params.topRightTexture, params.topRightColor },
        { mBottomRight, params.bottomRightTexture, params.bottomRightColor },
        { mBottomLeft, params.bottomLeftTexture, params.bottomLeftColor },
        { mLeft, params.leftTexture, params.leftColor },
        { mRight, params.rightTexture, params.rightColor },
        { mBottom, params.bottomTexture, params.bottomColor },
        { mTop, params.topTexture, params.topColor },
    };
    for(const Piece& piece : pieces)
    {
        piece.image->SetTexture(piece.texture, resizeToTextures);
        piece.image->SetColor(piece.color);
    }

    // Runs after the textures are set, so that the border size wins over the texture sizes. A
    // border of 8 gives edges 8 thick and corners of 8 by 8; with 0 the pieces keep the size they
    // have.
    if(params.borderSize > 0 && resizeToTextures)
    {
        const float border = static_cast<float>(params.borderSize);
        mTop->GetRectTransform()->SetSizeDeltaY(border);
        mBottom->GetRectTransform()->SetSizeDeltaY(border);
        mLeft->GetRectTransform()->SetSizeDeltaX(border);
        mRight->GetRectTransform()->SetSizeDeltaX(border);
        for(UIImage* corner : { mTopLeft, mTopRight, mBottomRight, mBottomLeft })
        {
            corner->GetRectTransform()->SetSizeDelta(border, border);
        }
    }

    // The edges span whole sides, under the corners.
    mLeft->GetRectTransform()->SetSizeDeltaY(0.0f);
    mRight->GetRectTransform()->SetSizeDeltaY(0.0f);
    mBottom->GetRectTransform()->SetSizeDeltaX(0.0f);
    mTop->GetRectTransform()->SetSizeDeltaX(0.0f);
}
