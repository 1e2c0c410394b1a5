#pragma once
#include <string>

class Asset;

// The construction-mode window "Assets": every loaded asset listed by asset cache on the
// left, the reflected variables of the selected one on the right.
class AssetsTool
{
public:
    void Render(bool& open);

    Asset* GetSelectedAsset() const { return mSelectedAsset; }
    void ClearSelection() { mSelectedAsset = nullptr; }

private:
    // One tree node listing the cache of that class and name; nothing when there is no such cache.
    template<typename T> void AddAssetList(const std::string& cacheName);
    // Whether the selected asset is still in the cache of that class and name.
    template<typename T> bool CacheHoldsSelection(const std::string& cacheName) const;
    bool AnyCacheHoldsSelection() const;

    // Borrowed; dropped as soon as no cache holds it.
    Asset* mSelectedAsset = nullptr;
};
