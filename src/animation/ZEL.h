#pragma once
#include <cstdint>

#include "Asset.h"

// An asset loaded by name through the asset manager; its destructor frees only what it owns.
class ZEL : public Asset
{
    TYPEINFO_SUB(ZEL, Asset);
public:
    ZEL() = default;
    ZEL(const std::string& name, AssetScope scope) : Asset(name, scope) { }

    // TODO: parse the autoscript text (idle, talk and listen fidgets).
    // Does not keep the buffer.
    void Load(uint8_t* data, uint32_t size);
};
