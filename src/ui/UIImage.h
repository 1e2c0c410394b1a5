#pragma once
#include <cstdint>

#include "Color32.h"
#include "Material.h"
#include "UIWidget.h"
#include "Vector2.h"

class Texture;

// Draws one texture over the widget's rectangle, stretched or repeated at its own pixel
// size, tinted by a colour and with an optional colour key.
class UIImage : public UIWidget
{
    TYPEINFO_SUB(UIImage, UIWidget);
public:
    enum class DrawMode : uint32_t
    {
        Stretch = 0,
        Tiled = 1
    };

    explicit UIImage(Actor* owner);
    // For the type record's factory: no actor, a material without texture.
    explicit UIImage(TypeInfoNewTag);

    // Null shows plain white. The texture is borrowed.
    void SetTexture(Texture* texture, bool resizeToTexture = false);
    Texture* GetTexture() const;
    void SetColor(const Color32& color);
    // Texels of exactly this colour are not drawn.
    void SetTransparentColor(const Color32& color);

    // The rectangle takes the texture's pixel size.
    void ResizeToTexture();
    // The largest size of the texture's aspect ratio inside maxSize.
    void ResizeToFitPreserveAspect(const Vector2& maxSize);

    void SetDrawMode(DrawMode drawMode) { mDrawMode = static_cast<uint32_t>(drawMode); }
    void SetDrawMode(uint32_t drawMode) { mDrawMode = drawMode; }
    uint32_t GetDrawMode() const { return mDrawMode; }
    Material& GetMaterial() { return mMaterial; }

    void Render() override;

protected:
    Material mMaterial;
    uint32_t mDrawMode = 0;
};
