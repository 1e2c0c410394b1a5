#pragma once
#include <cstdint>

#include "Asset.h"

// An asset loaded by name through the asset manager; its destructor frees only what it owns.
class Soundtrack : public Asset
{
    TYPEINFO_SUB(Soundtrack, Asset);
public:
    Soundtrack() = default;
    Soundtrack(const std::string& name, AssetScope scope) : Asset(name, scope) { }

    // TODO: parse the soundtrack text (layered music and ambience nodes).
    // Does not keep the buffer.
    void Load(uint8_t* data, uint32_t size);
};
