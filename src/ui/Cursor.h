#pragma once
#include <cstdint>

#include "Asset.h"

// An asset loaded by name through the asset manager; its destructor frees only what it owns.
class Cursor : public Asset
{
    TYPEINFO_SUB(Cursor, Asset);
public:
    Cursor() = default;
    Cursor(const std::string& name, AssetScope scope) : Asset(name, scope) { }

    // TODO: parse the cursor file and load the texture of the same name through the asset manager.
    // Does not keep the buffer.
    void Load(uint8_t* data, uint32_t size);
};
