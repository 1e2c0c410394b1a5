#pragma once
#include <cstdint>

#include "Asset.h"

// An asset loaded by name through the asset manager; its destructor frees only what it owns.
class Model : public Asset
{
    TYPEINFO_SUB(Model, Asset);
public:
    Model() = default;
    Model(const std::string& name, AssetScope scope) : Asset(name, scope) { }

    // TODO: parse the model file (meshes, submeshes, materials).
    // Does not keep the buffer.
    void Load(uint8_t* data, uint32_t size);
};
