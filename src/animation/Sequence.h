#pragma once
#include <cstdint>

#include "Asset.h"

// An asset loaded by name through the asset manager; its destructor frees only what it owns.
class Sequence : public Asset
{
    TYPEINFO_SUB(Sequence, Asset);
public:
    Sequence() = default;
    Sequence(const std::string& name, AssetScope scope) : Asset(name, scope) { }

    // TODO: parse the sequence text and load its frame textures through the asset manager (the destructor frees the frame list, not the textures).
    // Does not keep the buffer.
    void Load(uint8_t* data, uint32_t size);
};
