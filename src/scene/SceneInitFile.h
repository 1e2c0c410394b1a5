#pragma once
#include <cstdint>

#include "Asset.h"

// An asset loaded by name through the asset manager; its destructor frees only what it owns.
class SceneInitFile : public Asset
{
    TYPEINFO_SUB(SceneInitFile, Asset);
public:
    SceneInitFile() = default;
    SceneInitFile(const std::string& name, AssetScope scope) : Asset(name, scope) { }

    // TODO: parse the scene init file and its conditional blocks.
    // Does not keep the buffer.
    void Load(uint8_t* data, uint32_t size);
};
