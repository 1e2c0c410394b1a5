#pragma once
#include <cstdint>

#include "Asset.h"

// An asset loaded by name through the asset manager; its destructor frees only what it owns.
class BSPLightmap : public Asset
{
    TYPEINFO_SUB(BSPLightmap, Asset);
public:
    BSPLightmap() = default;
    BSPLightmap(const std::string& name, AssetScope scope) : Asset(name, scope) { }

    // TODO: parse the lightmap file and its embedded textures.
    // Does not keep the buffer.
    void Load(uint8_t* data, uint32_t size);
};
