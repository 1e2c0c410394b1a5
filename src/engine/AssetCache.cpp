/*
 * Keeps the registry of asset caches: a map from type id to the head of a list linked through the
 * caches themselves, so several can share one type.
 */
#include "AssetCache.h"

std::unordered_map<uint32_t, AssetCacheBase*> AssetCacheBase::sAssetCachesByType;

AssetCacheBase* AssetCacheBase::GetAssetCache(uint32_t typeId)
{
    auto it = sAssetCachesByType.find(typeId);
    return it != sAssetCachesByType.end() ? it->second : nullptr;
}

AssetCacheBase* AssetCacheBase::GetAssetCache(uint32_t typeId, const std::string& name)
{
    for(AssetCacheBase* cache = GetAssetCache(typeId); cache != nullptr; cache = cache->mNext)
    {
        if(StringUtil::EqualsIgnoreCase(cache->mName, name))
        {
            return cache;
        }
    }
    return nullptr;
}

void AssetCacheBase::Register(uint32_t typeId, AssetCacheBase* cache)
{
    AssetCacheBase* first = GetAssetCache(typeId);
    for(AssetCacheBase* other = first; other != nullptr; other = other->mNext)
    {
        if(other == cache)
        {
            return;
        }
    }
    // New caches go in front, so a lookup by type alone returns the last one registered.
    cache->mNext = first;
    sAssetCachesByType[typeId] = cache;
}
