#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "AssetCache.h"
#include "BarnFile.h"
#include "StringUtil.h"

class Animation;
class Audio;
class BSP;
class BSPLightmap;
class Config;
class Cursor;
class Font;
class Model;
class NVC;
class SceneAsset;
class SceneInitFile;
class Sequence;
class Shader;
class SheepScript;
class Soundtrack;
class TextAsset;
class Texture;
class VertexAnimation;
class ZEL;

// Assets whose Load takes over the buffer it is given; loaders must not free it after them.
template<typename T>
constexpr bool kAssetKeepsBuffer = std::is_same_v<T, TextAsset> || std::is_same_v<T, Audio>;

// Turns the name of a piece of game data into a loaded asset: a loose file on the
// search paths, or else an entry of the archive of highest priority; parsed by the
// asset's class and cached per type according to its scope.
class AssetManager
{
public:
    // Search paths (custom paths, "Assets", the language's data folder, "Data", the
    // working directory) and registration of the caches.
    void Init();
    // Frees every cached asset and closes every archive; the search paths stay.
    void Shutdown();

    void AddSearchPath(const std::string& path);
    const std::vector<std::string>& GetSearchPaths() const { return mSearchPaths; }

    // The path of the first regular file of that name on the search paths, or empty.
    // Names that are absolute or hold a ".." component are never looked up on disk.
    std::string GetAssetPath(const std::string& name) const;
    // For a name without extension, tries each extension (without dot) in order.
    std::string GetAssetPath(const std::string& name, const std::vector<std::string>& extensions) const;

    // Adds the extension (with its dot) unless the name already has it or any three-letter one.
    static std::string SanitizeAssetName(const std::string& name, const std::string& extension);

    bool LoadBarn(const std::string& barnName, BarnSearchPriority priority);
    void UnloadBarn(const std::string& barnName);
    BarnFile* GetBarn(const std::string& barnName);
    // The archive that holds the bytes of the asset, following pointer entries.
    BarnFile* GetBarnContainingAsset(const std::string& name);

    bool WriteBarnAssetToFile(const std::string& name, const std::string& outputDirectory);
    void WriteBarnAssetToFile(const std::string& name);
    void WriteAllBarnAssetsToFile(const std::string& search, const std::string& outputDirectory);
    void WriteAllBarnAssetsToFile(const std::string& search);

    // A new buffer (array delete) from a loose file (with a counted terminating zero)
    // or an archive entry (with an uncounted one); null when nowhere to be found.
    uint8_t* CreateAssetBuffer(const std::string& name, uint32_t& outSize);

    // The loader behind every typed loader. An asset enters its cache only once parsed;
    // when two threads load one name at once, the first insertion wins and the other
    // thread's copy is deleted, so both return the same asset.
    template<typename T>
    T* LoadAsset(const std::string& name, AssetScope scope, AssetCache<T>* cache, bool deleteBuffer);

    Audio* LoadAudio(const std::string& name, AssetScope scope);
    Audio* LoadAudioAsync(const std::string& name, AssetScope scope);
    Soundtrack* LoadSoundtrack(const std::string& name, AssetScope scope);
    Animation* LoadYak(const std::string& name, AssetScope scope);
    Animation* LoadAnimation(const std::string& name, AssetScope scope);
    Animation* LoadMomAnimation(const std::string& name, AssetScope scope);
    Model* LoadModel(const std::string& name, AssetScope scope);
    Texture* LoadTexture(const std::string& name, AssetScope scope);
    Texture* LoadTextureAsync(const std::string& name, AssetScope scope);
    // LoadTexture, then the renderer's mip-map and filter preferences (colour-keyed
    // textures instead get their magenta key pattern completed); on every call.
    Texture* LoadSceneTexture(const std::string& name, AssetScope scope);
    ZEL* LoadZEL(const std::string& name, AssetScope scope);
    VertexAnimation* LoadVertexAnimation(const std::string& name, AssetScope scope);
    Sequence* LoadSequence(const std::string& name, AssetScope scope);
    SceneInitFile* LoadSIF(const std::string& name, AssetScope scope);
    SceneAsset* LoadSceneAsset(const std::string& name, AssetScope scope);
    NVC* LoadNVC(const std::string& name, AssetScope scope);
    BSP* LoadBSP(const std::string& name, AssetScope scope);
    BSPLightmap* LoadBSPLightmap(const std::string& name, AssetScope scope);
    SheepScript* LoadSheep(const std::string& name, AssetScope scope);
    Cursor* LoadCursor(const std::string& name, AssetScope scope);
    Cursor* LoadCursorAsync(const std::string& name, AssetScope scope);
    Font* LoadFont(const std::string& name, AssetScope scope);
    TextAsset* LoadText(const std::string& name, AssetScope scope);
    // The name with the language prefix, falling back on the English ("E") name.
    TextAsset* LoadLocalizedText(const std::string& name, AssetScope scope);
    // Always cached at the global scope.
    Config* LoadConfig(const std::string& name);

    Shader* LoadShader(const std::string& name, const std::string& shaderFile, const std::vector<std::string>& featureDefines);
    Shader* LoadShader(const std::string& name, const std::string& vertexShaderFile, const std::string& fragmentShaderFile,
                       const std::vector<std::string>& featureDefines);
    Shader* GetShader(const std::string& name);

    // Unloads the given scope from every cache (scope 0: everything).
    void UnloadAssets(AssetScope scope);

    // The caches, in registration order.
    AssetCache<Audio> mAudioCache;
    AssetCache<Soundtrack> mSoundtrackCache;
    AssetCache<Animation> mYakCache { "yak" };
    AssetCache<Model> mModelCache;
    AssetCache<Texture> mTextureCache;
    AssetCache<Animation> mAnimationCache { "anm" };
    AssetCache<Animation> mMomCache { "mom" };
    AssetCache<Sequence> mSequenceCache;
    AssetCache<VertexAnimation> mVertexAnimationCache;
    AssetCache<ZEL> mZelCache;
    AssetCache<SceneInitFile> mSceneInitFileCache;
    AssetCache<SceneAsset> mSceneAssetCache;
    AssetCache<NVC> mNVCCache;
    AssetCache<BSP> mBSPCache;
    AssetCache<BSPLightmap> mBSPLightmapCache;
    AssetCache<SheepScript> mSheepCache;
    AssetCache<Cursor> mCursorCache;
    AssetCache<Font> mFontCache;
    AssetCache<TextAsset> mTextCache;
    AssetCache<Config> mConfigCache;
    AssetCache<Shader> mShaderCache;

private:
    std::vector<std::string> mSearchPaths;
    std::unordered_map<std::string, BarnFile, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare> mLoadedBarns;
    BarnSearchPriority mHighestBarnPriority = 0;

    template<typename T>
    T* LoadTyped(const std::string& name, const char* extension, AssetScope scope, AssetCache<T>* cache);
    Shader* CacheShader(Shader* shader);
};

extern AssetManager gAssetManager;

template<typename T>
T* AssetManager::LoadAsset(const std::string& name, AssetScope scope, AssetCache<T>* cache, bool deleteBuffer)
{
    const bool useCache = cache != nullptr && scope != AssetScope::Manual;
    if(useCache)
    {
        std::lock_guard<std::mutex> lock(cache->mMutex);
        auto it = cache->mCache.find(name);
        if(it != cache->mCache.end())
        {
            if(it->second->GetScope() == AssetScope::Scene && scope == AssetScope::Global)
            {
                it->second->SetScope(AssetScope::Global);
            }
            return it->second;
        }
    }

    uint32_t size = 0;
    uint8_t* buffer = CreateAssetBuffer(name, size);
    if(buffer == nullptr)
    {
        return nullptr;
    }
    T* asset = new T(StringUtil::ToUpperCopy(name), scope);
    asset->Load(buffer, size);
    if(deleteBuffer)
    {
        delete[] buffer;
    }

    if(useCache)
    {
        std::lock_guard<std::mutex> lock(cache->mMutex);
        auto result = cache->mCache.emplace(name, asset);
        if(!result.second)
        {
            // Another thread finished loading this name first; keep its asset.
            T* existing = result.first->second;
            if(existing->GetScope() == AssetScope::Scene && scope == AssetScope::Global)
            {
                existing->SetScope(AssetScope::Global);
            }
            delete asset;
            return existing;
        }
    }
    return asset;
}
