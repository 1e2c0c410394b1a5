/*
 * Keeps the texture and colours in mMaterial, which is also where GetTexture reads the texture
 * back. Render activates that material with a matrix that carries the rectangle's size and draws
 * uiQuad, so one quad serves images of different sizes. Tiling is done through the quad's texture
 * coordinates, which are changed for one draw and then put back.
 */
#include "UIImage.h"

#include "Mesh.h"
#include "RectTransform.h"
#include "Renderer.h"
#include "Submesh.h"
#include "Texture.h"

TYPEINFO_INIT(UIImage, UIWidget, 20);

void UIImage::InitTypeInfo()
{
}

UIImage::UIImage(Actor* owner) :
    UIWidget(owner)
{
    mMaterial.SetTexture("uDiffuse", &Texture::White);
}

UIImage::UIImage(TypeInfoNewTag tag) :
    UIWidget(tag)
{
}

void UIImage::SetTexture(Texture* texture, bool resizeToTexture)
{
    // After a null, GetTexture returns Texture::White, and ResizeToTexture takes the size of that
    // one.
    mMaterial.SetTexture("uDiffuse", texture != nullptr ? texture : &Texture::White);
    if(resizeToTexture)
    {
        ResizeToTexture();
    }
}

Texture* UIImage::GetTexture() const
{
    return mMaterial.GetTexture("uDiffuse");
}

void UIImage::SetColor(const Color32& color)
{
    mMaterial.SetColor("uColor", color);
}

void UIImage::SetTransparentColor(const Color32& color)
{
    mMaterial.SetColor("gDiscardColor", color);
}

void UIImage::ResizeToTexture()
{
    Texture* texture = GetTexture();
    if(texture == nullptr || mRectTransform == nullptr)
    {
        return;
    }
    mRectTransform->SetSizeDelta(static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
}

void UIImage::ResizeToFitPreserveAspect(const Vector2& maxSize)
{
    Texture* texture = GetTexture();
    if(texture == nullptr || mRectTransform == nullptr)
    {
        return;
    }
    const float width = static_cast<float>(texture->GetWidth());
    const float height = static_cast<float>(texture->GetHeight());
    if(width <= 0.0f || height <= 0.0f)
    {
        // An empty texture has no aspect ratio to keep.
        return;
    }
    // Fits the width first, then shrinks if the result is too high: 200 x 100 into 100 x 30
    // becomes 100 x 50, then times 0.6 gives 60 x 30. A small texture is enlarged.
    const float scale = maxSize.x / width;
    Vector2 size(width * scale, height * scale);
    if(size.y > maxSize.y)
    {
        size = size * (maxSize.y / size.y);
    }
    mRectTransform->SetSizeDelta(size);
}

void UIImage::Render()
{
    if(uiQuad == nullptr)
    {
        return;
    }
    if(mDrawMode == static_cast<uint32_t>(DrawMode::Stretch))
    {
        mMaterial.Activate(GetWorldTransformWithSizeForRendering());
        uiQuad->Render();
    }
    else if(mDrawMode == static_cast<uint32_t>(DrawMode::Tiled))
    {
        mMaterial.Activate(GetWorldTransformWithSizeForRendering());
        Texture* texture = GetTexture();
        if(texture == nullptr)
        {
            texture = &Texture::White;
        }
        const Rect rect = mRectTransform != nullptr ? mRectTransform->GetRect() : Rect();
        // The number of repeats: a rectangle 100 wide with a texture 32 wide gives 3.125. A
        // texture size of 0 falls back to 1 instead of dividing by zero.
        const float u = texture->GetWidth() > 0 ? rect.width / static_cast<float>(texture->GetWidth()) : 1.0f;
        const float v = texture->GetHeight() > 0 ? rect.height / static_cast<float>(texture->GetHeight()) : 1.0f;
        Submesh* submesh = uiQuad->GetSubmesh(0);
        if(submesh == nullptr)
        {
            return;
        }
        // Whole at the top-left corner, cut at the right and bottom edges.
        float tiledUVs[] = { 0.0f, 0.0f, u, 0.0f, u, v, 0.0f, v };
        submesh->SetUV1s(tiledUVs);
        uiQuad->Render();
        // The Stretch branch sets no coordinates and relies on finding these in the quad.
        float wholeUVs[] = { 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f };
        submesh->SetUV1s(wholeUVs);
    }
}
