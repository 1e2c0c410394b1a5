#pragma once
#include <cstdint>

#include "Asset.h"

// An asset loaded by name through the asset manager; its destructor frees only what it owns.
class NVC : public Asset
{
    TYPEINFO_SUB(NVC, Asset);
public:
    NVC() = default;
    NVC(const std::string& name, AssetScope scope) : Asset(name, scope) { }

    // TODO: parse the noun-verb-case action table.
    // Does not keep the buffer.
    void Load(uint8_t* data, uint32_t size);
};
