#pragma once
#include <cstdint>
#include <vector>

#include "Asset.h"

class Texture;

// The baked lighting of a scene geometry: one texture per surface, in surface order.
class BSPLightmap : public Asset
{
    TYPEINFO_SUB(BSPLightmap, Asset);
public:
    BSPLightmap() = default;
    BSPLightmap(const std::string& name, AssetScope scope) : Asset(name, scope) { }
    ~BSPLightmap() override;

    BSPLightmap(const BSPLightmap&) = delete;
    BSPLightmap& operator=(const BSPLightmap&) = delete;

    // Parses the file and its embedded textures. Does not keep the buffer. A file that
    // is not a lightmap, or whose textures do not all read, leaves no textures.
    void Load(uint8_t* data, uint32_t size);

    const std::vector<Texture*>& GetLightmapTextures() const { return mLightmapTextures; }

private:
    void Clear();

    // Owned.
    std::vector<Texture*> mLightmapTextures;
};
