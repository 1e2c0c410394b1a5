#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Asset.h"
#include "StringUtil.h"

// Base of the per-type asset caches, and the process-wide registry that finds a
// cache from the type id of its asset class (the save serializer and the asset
// browser know only the type).
class AssetCacheBase
{
public:
    explicit AssetCacheBase(const std::string& name) : mName(name) { }
    virtual ~AssetCacheBase() = default;

    AssetCacheBase(const AssetCacheBase&) = delete;
    AssetCacheBase& operator=(const AssetCacheBase&) = delete;

    // The first cache of the chain registered for the type id, or null.
    static AssetCacheBase* GetAssetCache(uint32_t typeId);

    // The first cache of that type id's chain whose name equals the given one ignoring case, or null.
    static AssetCacheBase* GetAssetCache(uint32_t typeId, const std::string& name);

    // Puts the cache first in its type's chain. Registering a cache that is already
    // in the chain does nothing (so a repeated Init can't make a loop).
    static void Register(uint32_t typeId, AssetCacheBase* cache);

    // "yak", "anm" or "mom" for the animation caches; empty for every other cache.
    std::string mName;

    // The next cache registered under the same type id.
    AssetCacheBase* mNext = nullptr;

    // Written only during single-threaded start-up; read afterwards without a lock.
    static std::unordered_map<uint32_t, AssetCacheBase*> sAssetCachesByType;
};

// The cached assets of one type, keyed by the name they were loaded with (ignoring case).
// The cache owns its assets, but only Unload deletes them: the destructor frees the map alone.
template<typename T>
class AssetCache : public AssetCacheBase
{
public:
    explicit AssetCache(const std::string& name = std::string()) : AssetCacheBase(name) { }

    // Scope 0 deletes every asset; any other scope deletes the assets of exactly that scope.
    void Unload(AssetScope scope)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if(scope == AssetScope::Global)
        {
            for(auto& entry : mCache)
            {
                delete entry.second;
            }
            mCache.clear();
            return;
        }
        for(auto it = mCache.begin(); it != mCache.end();)
        {
            if(it->second->GetScope() == scope)
            {
                delete it->second;
                it = mCache.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }

    // Guarded by mMutex.
    std::unordered_map<std::string, T*, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare> mCache;
    std::mutex mMutex;
};
