#pragma once
#include <cstdint>

#include "Asset.h"

// An asset loaded by name through the asset manager; its destructor frees only what it owns.
class SceneAsset : public Asset
{
    TYPEINFO_SUB(SceneAsset, Asset);
public:
    SceneAsset() = default;
    SceneAsset(const std::string& name, AssetScope scope) : Asset(name, scope) { }

    // TODO: parse the scene asset file.
    // Does not keep the buffer.
    void Load(uint8_t* data, uint32_t size);
};
