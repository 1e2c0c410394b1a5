#pragma once
#include <cstdint>

#include "Asset.h"
#include "Vector3.h"

// An asset loaded by name through the asset manager; its destructor frees only what it owns.
class BSP : public Asset
{
    TYPEINFO_SUB(BSP, Asset);
public:
    BSP() = default;
    BSP(const std::string& name, AssetScope scope) : Asset(name, scope) { }

    // TODO: parse the scene geometry, then take the cached "LightmapTexture" shader.
    // Does not keep the buffer.
    void Load(uint8_t* data, uint32_t size);

    // TODO: draw the visible opaque surfaces, front to back from the camera's position
    // and facing; without parsed geometry there is nothing to draw.
    void RenderOpaque(const Vector3& cameraPosition, const Vector3& cameraDirection);
    // TODO: draw the translucent surfaces; without parsed geometry there is nothing to draw.
    void RenderTranslucent();
};
