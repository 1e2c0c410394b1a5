#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "AssetManager.h"
#include "BinaryReader.h"
#include "StringUtil.h"

class BinaryWriter;
class Circle;
class IniParser;
class IniWriter;
class LineSegment;
class Matrix4;
class Quaternion;
class Rect;
class Vector2;
class Vector3;
struct UIGrid;
struct UIHexagram;
struct UIRectangle;

enum class PersistFormat : uint8_t
{
    Text = 0,
    Binary = 1
};

enum class PersistMode : uint8_t
{
    Save = 0,
    Load = 1
};

// One save or load pass over one file. Every stateful class exchanges its fields through
// Xfer(name, value) in a fixed order from one OnPersist function, which serves both
// directions. The binary form holds the values alone, in call order, so a load must make
// exactly the calls of the save; the names serve only the write-only text form.
//
// Counts and lengths read from a binary save are checked against the bytes left in the
// file; a value that cannot be right fails the load with a message, and every later read
// leaves its variable unchanged.
//
class PersistState
{
public:
    using StringSet = std::unordered_set<std::string, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare>;

    PersistState(const char* filePath, PersistFormat format, PersistMode mode);
    // A binary save into memory; GetSavedBytes gives what was written.
    PersistState();
    // A binary load from the caller's memory, which must outlive the pass.
    PersistState(const unsigned char* data, size_t size);
    ~PersistState();
    PersistState(const PersistState&) = delete;
    PersistState& operator=(const PersistState&) = delete;

    PersistFormat GetFormat() const { return mFormat; }
    bool IsSaving() const { return mMode == PersistMode::Save; }
    bool IsLoading() const { return mMode == PersistMode::Load; }

    // The binary stream of the pass (null when it has none), for structures that classes
    // write themselves in the same encoding.
    BinaryReader* GetBinaryReader() const { return mBinaryReader; }
    BinaryWriter* GetBinaryWriter() const { return mBinaryWriter; }

    // The bytes of a save into memory.
    std::string GetSavedBytes() const;

    // Bytes between a binary load's position and the end of its data; 0 once it has failed.
    uint64_t GetBytesRemaining() const;

    // A load that met bytes it could not use (and stepped over them) marks the pass damaged,
    // so that the caller can refuse it as a whole even where the stream itself read on.
    void MarkDamaged() { mDamaged = true; }
    bool IsDamaged() const { return mDamaged; }

    int32_t GetSaveVersion() const { return mSaveVersion; }
    void SetSaveVersion(int32_t version) { mSaveVersion = version; }

    void Xfer(const char* name, bool& value);
    void Xfer(const char* name, int16_t& value);
    void Xfer(const char* name, uint16_t& value);
    void Xfer(const char* name, int32_t& value);
    void Xfer(const char* name, uint32_t& value);
    void Xfer(const char* name, int64_t& value);
    void Xfer(const char* name, uint64_t& value);
    void Xfer(const char* name, float& value);
    void Xfer(const char* name, std::string& value);
    // Exactly count bytes, with no length in front.
    void Xfer(const char* name, unsigned char* data, size_t count);
    void Xfer(const char* name, char* data, size_t count);
    void Xfer(const char* name, Vector2& value);
    void Xfer(const char* name, Vector3& value);
    void Xfer(const char* name, Quaternion& value);
    void Xfer(const char* name, Matrix4& value);
    void Xfer(const char* name, LineSegment& value);
    void Xfer(const char* name, Circle& value);
    void Xfer(const char* name, Rect& value);
    void Xfer(const char* name, UIRectangle& value);
    void Xfer(const char* name, UIGrid& value);
    void Xfer(const char* name, UIHexagram& value);
    // Loading replaces what the set held; names equal but for letter case collapse into one.
    void Xfer(const char* name, StringSet& value);

    // A reference to an asset: its name (empty for null), then its scope, each under an
    // empty key. Loading resolves the name through the cache of T, or loads the asset.
    template<typename T> requires std::is_base_of_v<Asset, T>
    void Xfer(const char* name, T*& asset)
    {
        (void)name;
        // A load never looks at what the pointer held before.
        const bool fromAsset = !IsLoading() && asset != nullptr;
        std::string assetName = fromAsset ? asset->GetName() : std::string();
        int32_t scope = fromAsset ? static_cast<int32_t>(asset->GetScope()) : 0;
        Xfer("", assetName);
        Xfer("", scope);
        if(mBinaryReader == nullptr || !mBinaryReader->OK())
        {
            return;
        }
        if(assetName.empty())
        {
            asset = nullptr;
            return;
        }
        // The scope comes from the file: anything unknown counts as the global scope.
        const AssetScope assetScope = (scope == 1 || scope == 2) ? static_cast<AssetScope>(scope) : AssetScope::Global;
        AssetCacheBase* found = AssetCacheBase::GetAssetCache(T::sTypeInfo.GetTypeId(), "");
        const size_t dot = assetName.rfind('.');
        if(found == nullptr && dot != std::string::npos)
        {
            // A type kept in one cache per file extension (animations): the name's extension
            // picks the cache, or the load would make a copy that no cache owns and none frees.
            found = AssetCacheBase::GetAssetCache(T::sTypeInfo.GetTypeId(), assetName.substr(dot + 1));
        }
        AssetCache<T>* cache = dynamic_cast<AssetCache<T>*>(found);
        if(cache != nullptr)
        {
            std::lock_guard<std::mutex> lock(cache->mMutex);
            auto it = cache->mCache.find(assetName);
            if(it != cache->mCache.end())
            {
                asset = it->second;
                return;
            }
        }
        asset = gAssetManager.LoadAsset<T>(assetName, assetScope, cache, !kAssetKeepsBuffer<T>);
    }

    // A list of objects with their own OnPersist; binary only. Loading updates the items the
    // list already holds in place, appends the rest, and keeps items beyond the count read.
    // Without keepExisting the list is emptied first.
    template<typename T>
    void Xfer(const char* name, std::vector<T>& list, bool keepExisting)
    {
        if(mBinaryReader != nullptr)
        {
            uint64_t count = 0;
            // Every item takes at least one byte.
            if(!ReadCount(name, 1, count))
            {
                return;
            }
            if(!keepExisting)
            {
                list.clear();
            }
            for(uint64_t i = 0; i < count && mBinaryReader->OK(); ++i)
            {
                if(i < list.size())
                {
                    list[i].OnPersist(*this);
                }
                else
                {
                    list.emplace_back();
                    list.back().OnPersist(*this);
                }
            }
        }
        else if(mBinaryWriter != nullptr)
        {
            WriteCount(list.size());
            for(T& item : list)
            {
                item.OnPersist(*this);
            }
        }
    }

private:
    // Reads a 64-bit count and checks that count items of at least minItemSize bytes fit in
    // what is left; otherwise fails the load. False also when the reader has already failed.
    bool ReadCount(const char* name, uint64_t minItemSize, uint64_t& count);
    void WriteCount(uint64_t count);
    // Reports a bad save and puts the reader into its failed state.
    void FailLoad(const char* name, const char* what, uint64_t value);
    void WriteText(const char* name, const std::string& text);

    PersistFormat mFormat;
    PersistMode mMode;
    BinaryReader* mBinaryReader = nullptr;
    IniParser* mIniParser = nullptr;
    BinaryWriter* mBinaryWriter = nullptr;
    IniWriter* mIniWriter = nullptr;
    int32_t mSaveVersion = 1;

    // Size of the file a binary load reads.
    uint64_t mLoadSize = 0;
    bool mDamaged = false;
};
