#pragma once
#include <cstdint>

#include "Asset.h"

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
};
