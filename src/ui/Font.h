#pragma once
#include <cstdint>

#include "Asset.h"

// An asset loaded by name through the asset manager; its destructor frees only what it owns.
class Font : public Asset
{
    TYPEINFO_SUB(Font, Asset);
public:
    Font() = default;
    Font(const std::string& name, AssetScope scope) : Asset(name, scope) { }

    // TODO: parse the font file and load its texture through the asset manager.
    // Does not keep the buffer.
    void Load(uint8_t* data, uint32_t size);
};
