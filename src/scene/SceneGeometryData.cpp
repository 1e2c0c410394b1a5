/*
 * Resolves a scene name into borrowed geometry. An empty name skips the scene asset and lightmap
 * lookups and falls back to the default BSP; each Load reassigns all three pointers, so none stays
 * from an earlier scene.
 */
#include "SceneGeometryData.h"

#include "AssetManager.h"
#include "BSP.h"
#include "BSPLightmap.h"
#include "SceneAsset.h"

void SceneGeometryData::Load(const std::string& sceneName)
{
    mSceneAsset = sceneName.empty() ? nullptr : gAssetManager.LoadSceneAsset(sceneName, AssetScope::Scene);
    if(mSceneAsset != nullptr)
    {
        mBSP = gAssetManager.LoadBSP(mSceneAsset->GetBSPName(), AssetScope::Scene);
    }
    else
    {
        mBSP = gAssetManager.LoadBSP("DEFAULT.BSP", AssetScope::Global);
    }
    mBSPLightmap = sceneName.empty() ? nullptr : gAssetManager.LoadBSPLightmap(sceneName, AssetScope::Scene);
    if(mBSP != nullptr && mBSPLightmap != nullptr)
    {
        mBSP->ApplyLightmap(*mBSPLightmap);
    }
}
