#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Asset.h"

class Texture;

// A texture flip-book (".SEQ" text): textures shown one after another at a fixed rate.
class Sequence : public Asset
{
    TYPEINFO_SUB(Sequence, Asset);
public:
    Sequence() = default;
    Sequence(const std::string& name, AssetScope scope) : Asset(name, scope) { }

    // Loads every texture the text lists, in order; a texture that does not load keeps its
    // place as a null frame. Does not keep the buffer.
    void Load(uint8_t* data, uint32_t size);

    int mFramesPerSecond = 15;
    // The textures belong to the asset manager.
    std::vector<Texture*> mFrames;
};
