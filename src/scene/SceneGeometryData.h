#pragma once
#include <string>

class BSP;
class BSPLightmap;
class SceneAsset;

// The three files of a location's geometry, all borrowed from the asset caches.
class SceneGeometryData
{
public:
    // The scene asset of that name, its BSP (or the global "DEFAULT.BSP" without a scene
    // asset) and the lightmap named after the scene, applied when both exist.
    void Load(const std::string& sceneName);

    SceneAsset* GetSceneAsset() const { return mSceneAsset; }
    BSP* GetBSP() const { return mBSP; }
    BSPLightmap* GetBSPLightmap() const { return mBSPLightmap; }

private:
    SceneAsset* mSceneAsset = nullptr;
    BSP* mBSP = nullptr;
    BSPLightmap* mBSPLightmap = nullptr;
};
