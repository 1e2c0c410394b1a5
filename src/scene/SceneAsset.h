#pragma once
#include <cstdint>
#include <string>

#include "Asset.h"

class Skybox;
struct SkyboxTextures;

// A ".SCN" file: names the BSP of a location's geometry and may describe its sky box.
class SceneAsset : public Asset
{
    TYPEINFO_SUB(SceneAsset, Asset);
public:
    SceneAsset() = default;
    SceneAsset(const std::string& name, AssetScope scope) : Asset(name, scope) { }
    ~SceneAsset() override;

    SceneAsset(const SceneAsset&) = delete;
    SceneAsset& operator=(const SceneAsset&) = delete;

    // Does not keep the buffer.
    void Load(uint8_t* data, uint32_t size);
    void ParseFromData(uint8_t* data, uint32_t size);

    const std::string& GetBSPName() const { return mBspName; }
    Skybox* GetSkybox() const { return mSkybox; }

    // Back and front change places; scene-scoped down and up images turn a quarter
    // turn counterclockwise, into the orientation the sky box draws.
    static void FixRQ3SkyboxTextures(SkyboxTextures& textures);

private:
    std::string mBspName;
    Skybox* mSkybox = nullptr;
};
