/*
 * Finds, parses and caches game data by name. Most typed loaders complete the name with a default
 * extension, then pass it to the LoadAsset template, which checks the type's cache, gets the bytes
 * from CreateAssetBuffer and lets the asset class parse them. Bytes come from a loose file on the
 * search paths or else from an open archive. Init has to run before other loads, because it fills
 * the search paths through which both loose files and archives are found. Each cache has its own
 * mutex; the search paths and the archive map are used here without one.
 */
#include "AssetManager.h"

#include <cstdio>
#include <filesystem>
#include <mutex>

#include "Animation.h"
#include "Audio.h"
#include "BSP.h"
#include "BSPLightmap.h"
#include "Config.h"
#include "Cursor.h"
#include "FileSystem.h"
#include "Font.h"
#include "Localizer.h"
#include "Model.h"
#include "NVC.h"
#include "SceneAsset.h"
#include "SceneInitFile.h"
#include "Sequence.h"
#include "Shader.h"
#include "SheepScript.h"
#include "Soundtrack.h"
#include "TextAsset.h"
#include "Texture.h"
#include "Renderer.h"
#include "Color32.h"
#include "VertexAnimation.h"
#include "ZEL.h"

AssetManager gAssetManager;

void AssetManager::Init()
{
    // The registry stores the address of each cache member, so this object must stay in place for
    // as long as caches are looked up by type.
    AssetCacheBase::Register(Audio::sTypeInfo.GetTypeId(), &mAudioCache);
    AssetCacheBase::Register(Soundtrack::sTypeInfo.GetTypeId(), &mSoundtrackCache);
    AssetCacheBase::Register(Animation::sTypeInfo.GetTypeId(), &mYakCache);
    AssetCacheBase::Register(Model::sTypeInfo.GetTypeId(), &mModelCache);
    AssetCacheBase::Register(Texture::sTypeInfo.GetTypeId(), &mTextureCache);
    AssetCacheBase::Register(Animation::sTypeInfo.GetTypeId(), &mAnimationCache);
    // Three caches share the Animation type id. As registration puts the newest first, the chain
    // runs mom, anm, yak, and a caller that wants a particular one has to look it up by name.
    AssetCacheBase::Register(Animation::sTypeInfo.GetTypeId(), &mMomCache);
    AssetCacheBase::Register(Sequence::sTypeInfo.GetTypeId(), &mSequenceCache);
    AssetCacheBase::Register(VertexAnimation::sTypeInfo.GetTypeId(), &mVertexAnimationCache);
    AssetCacheBase::Register(ZEL::sTypeInfo.GetTypeId(), &mZelCache);
    AssetCacheBase::Register(SceneInitFile::sTypeInfo.GetTypeId(), &mSceneInitFileCache);
    AssetCacheBase::Register(SceneAsset::sTypeInfo.GetTypeId(), &mSceneAssetCache);
    AssetCacheBase::Register(NVC::sTypeInfo.GetTypeId(), &mNVCCache);
    AssetCacheBase::Register(BSP::sTypeInfo.GetTypeId(), &mBSPCache);
    AssetCacheBase::Register(BSPLightmap::sTypeInfo.GetTypeId(), &mBSPLightmapCache);
    AssetCacheBase::Register(SheepScript::sTypeInfo.GetTypeId(), &mSheepCache);
    AssetCacheBase::Register(Cursor::sTypeInfo.GetTypeId(), &mCursorCache);
    AssetCacheBase::Register(Font::sTypeInfo.GetTypeId(), &mFontCache);
    AssetCacheBase::Register(TextAsset::sTypeInfo.GetTypeId(), &mTextCache);
    AssetCacheBase::Register(Config::sTypeInfo.GetTypeId(), &mConfigCache);
    AssetCacheBase::Register(Shader::sTypeInfo.GetTypeId(), &mShaderCache);

    // "RQ3.ini" is looked for in the working directory alone; it stays cached.
    mSearchPaths.clear();
    mSearchPaths.push_back(std::string());
    // The name already ends in a dot and three letters, so LoadConfig does not add ".CFG" to it.
    Config* config = LoadConfig("RQ3.ini");
    mSearchPaths.clear();

    if(config != nullptr)
    {
        // Custom folders are separated by ';' and go in first, so a file there overrides one of
        // the same name in the folders added below.
        const std::string customPaths = config->GetString("Custom Paths", std::string());
        if(!customPaths.empty())
        {
            for(const std::string& path : StringUtil::Split(customPaths, ';'))
            {
                mSearchPaths.push_back(path);
            }
        }
    }
    mSearchPaths.push_back("Assets");
    const std::string prefix = Localizer::GetLanguagePrefix();
    // A prefix of "F", for example, puts "DataF" ahead of "Data", so localized files win over the
    // common ones. A prefix that starts with 'E' uses "Data" alone.
    if(prefix.empty() || prefix[0] != 'E')
    {
        mSearchPaths.push_back("Data" + prefix);
    }
    mSearchPaths.push_back("Data");
    // The working directory comes last, so a file lying there is used only when no folder above
    // has one of that name.
    mSearchPaths.push_back(std::string());
}

void AssetManager::Shutdown()
{
    UnloadAssets(AssetScope::Global);
    mLoadedBarns.clear();
}

void AssetManager::AddSearchPath(const std::string& path)
{
    // Paths are compared character by character, so "Data" and "Data/" count as two. A new path
    // goes to the end and is searched after all the existing ones.
    for(const std::string& existing : mSearchPaths)
    {
        if(existing == path)
        {
            return;
        }
    }
    mSearchPaths.push_back(path);
}

std::string AssetManager::GetAssetPath(const std::string& name) const
{
    // Names come from data and scripts: they never leave the search folders.
    if(!IsRelativePathInside(name))
    {
        return std::string();
    }
    for(const std::string& searchPath : mSearchPaths)
    {
        std::string candidate;
        if(Path::FindFullPath(name, searchPath, candidate))
        {
            // A folder of that name is not an asset.
            std::error_code error;
            // The overload with an error code returns false instead of throwing, so a candidate
            // that cannot be examined just moves the search on to the next path.
            if(std::filesystem::is_regular_file(candidate, error))
            {
                return candidate;
            }
        }
    }
    return std::string();
}

std::string AssetManager::GetAssetPath(const std::string& name, const std::vector<std::string>& extensions) const
{
    if(Path::HasExtension(name, std::string()))
    {
        return GetAssetPath(name);
    }
    // Extension order outranks folder order: with "x" and "y", name.x is tried on every search
    // path before name.y is tried on the first.
    for(const std::string& extension : extensions)
    {
        std::string path = GetAssetPath(name + "." + extension);
        if(!path.empty())
        {
            return path;
        }
    }
    return std::string();
}

std::string AssetManager::SanitizeAssetName(const std::string& name, const std::string& extension)
{
    // "RQ3.ini" has 7 characters and a dot at index 3, fourth from the end, so it is kept. The
    // minimum of 5 demands at least one character before the dot, so ".ini" does not pass this
    // test.
    if(name.size() >= 5 && name[name.size() - 4] == '.')
    {
        return name;
    }
    if(Path::HasExtension(name, extension))
    {
        return name;
    }
    return name + extension;
}

bool AssetManager::LoadBarn(const std::string& barnName, BarnSearchPriority priority)
{
    // An archive that is already open keeps its first priority; the one given here is ignored.
    if(mLoadedBarns.find(barnName) != mLoadedBarns.end())
    {
        return true;
    }
    // Archives go through the same lookup as loose files, so their names must also be relative and
    // free of "..".
    const std::string path = GetAssetPath(barnName);
    if(path.empty())
    {
        return false;
    }
    // This is the upper bound of the search in GetBarnContainingAsset; an archive above it would
    // not be visited.
    if(priority > mHighestBarnPriority)
    {
        mHighestBarnPriority = priority;
    }
    // Built in place: an archive is neither copied nor moved.
    mLoadedBarns.try_emplace(barnName, path, priority);
    return true;
}

void AssetManager::UnloadBarn(const std::string& barnName)
{
    // Pointers to this archive from GetBarn dangle after this. The highest priority is not
    // lowered, which costs later searches some empty passes but does not change their result.
    mLoadedBarns.erase(barnName);
}

BarnFile* AssetManager::GetBarn(const std::string& barnName)
{
    auto it = mLoadedBarns.find(barnName);
    return it != mLoadedBarns.end() ? &it->second : nullptr;
}

BarnFile* AssetManager::GetBarnContainingAsset(const std::string& name)
{
    // One pass per priority, downwards to 0: with archives at 2 and 0, the entry from 2 wins even
    // if the map happens to visit the other first. Among archives of equal priority the winner
    // depends on the hash map's order, which is unspecified.
    for(BarnSearchPriority priority = mHighestBarnPriority; priority >= 0; --priority)
    {
        for(auto& entry : mLoadedBarns)
        {
            BarnFile& barn = entry.second;
            if(barn.GetSearchPriority() != priority)
            {
                continue;
            }
            BarnAsset* asset = barn.GetAsset(name);
            if(asset == nullptr)
            {
                continue;
            }
            if(!asset->IsPointer())
            {
                return &barn;
            }
            // A pointer entry names the archive that holds the bytes. Just one hop is followed,
            // and when that archive is not open the search ends with null instead of going on to
            // lower priorities.
            BarnFile* target = GetBarn(*asset->barnName);
            if(target == nullptr)
            {
                std::printf("Asset %s exists in Barn %s, but that Barn is not loaded!\n", name.c_str(), asset->barnName->c_str());
                std::fflush(stdout);
            }
            return target;
        }
    }
    return nullptr;
}

bool AssetManager::WriteBarnAssetToFile(const std::string& name, const std::string& outputDirectory)
{
    BarnFile* barn = GetBarnContainingAsset(name);
    return barn != nullptr && barn->WriteToFile(name, outputDirectory);
}

void AssetManager::WriteBarnAssetToFile(const std::string& name)
{
    WriteBarnAssetToFile(name, std::string());
}

void AssetManager::WriteAllBarnAssetsToFile(const std::string& search, const std::string& outputDirectory)
{
    // Goes through every open archive regardless of priority, unlike the single-asset version,
    // which picks one archive by priority and pointer.
    for(auto& entry : mLoadedBarns)
    {
        entry.second.WriteAllToFile(search, outputDirectory);
    }
}

void AssetManager::WriteAllBarnAssetsToFile(const std::string& search)
{
    WriteAllBarnAssetsToFile(search, std::string());
}

uint8_t* AssetManager::CreateAssetBuffer(const std::string& name, uint32_t& outSize)
{
    // Cleared first, so that the null return at the end leaves a size of 0.
    outSize = 0;
    const std::string path = GetAssetPath(name);
    // A loose file overrides an archive entry of the same name. Once a file is found, its read
    // result is returned as it is, so a failed read does not fall back on the archives.
    if(!path.empty())
    {
        return File::ReadIntoBuffer(path, outSize);
    }
    BarnFile* barn = GetBarnContainingAsset(name);
    if(barn != nullptr)
    {
        return barn->CreateAssetBuffer(name, outSize);
    }
    return nullptr;
}

// Always asks LoadAsset to free the buffer after parsing, so it must not be used for classes that
// keep theirs (see kAssetKeepsBuffer): they would be left holding freed memory.
template<typename T>
T* AssetManager::LoadTyped(const std::string& name, const char* extension, AssetScope scope, AssetCache<T>* cache)
{
    return LoadAsset<T>(SanitizeAssetName(name, extension), scope, cache, true);
}

Audio* AssetManager::LoadAudio(const std::string& name, AssetScope scope)
{
    // The sound keeps its buffer.
    return LoadAsset<Audio>(SanitizeAssetName(name, ".WAV"), scope, &mAudioCache, false);
}

Audio* AssetManager::LoadAudioAsync(const std::string& name, AssetScope scope)
{
    // Loads on the calling thread and returns the finished asset, as the texture and cursor
    // variants below also do.
    return LoadAudio(name, scope);
}

Soundtrack* AssetManager::LoadSoundtrack(const std::string& name, AssetScope scope)
{
    return LoadTyped<Soundtrack>(name, ".STK", scope, &mSoundtrackCache);
}

Animation* AssetManager::LoadYak(const std::string& name, AssetScope scope)
{
    // The three animation loaders differ in extension and cache, so one base name can be loaded as
    // YAK, ANM and MOM side by side.
    return LoadTyped<Animation>(name, ".YAK", scope, &mYakCache);
}

Animation* AssetManager::LoadAnimation(const std::string& name, AssetScope scope)
{
    return LoadTyped<Animation>(name, ".ANM", scope, &mAnimationCache);
}

Animation* AssetManager::LoadMomAnimation(const std::string& name, AssetScope scope)
{
    return LoadTyped<Animation>(name, ".MOM", scope, &mMomCache);
}

Model* AssetManager::LoadModel(const std::string& name, AssetScope scope)
{
    return LoadTyped<Model>(name, ".MOD", scope, &mModelCache);
}

Texture* AssetManager::LoadTexture(const std::string& name, AssetScope scope)
{
    return LoadTyped<Texture>(name, ".BMP", scope, &mTextureCache);
}

Texture* AssetManager::LoadTextureAsync(const std::string& name, AssetScope scope)
{
    return LoadTexture(name, scope);
}

Texture* AssetManager::LoadSceneTexture(const std::string& name, AssetScope scope)
{
    Texture* texture = LoadTexture(name, scope);
    if(texture == nullptr)
    {
        return nullptr;
    }
    // A cached texture passes through here again on each call, so a changed renderer preference
    // reaches it the next time it is requested.
    if(texture->GetRenderType() != Texture::RenderType::AlphaTest)
    {
        texture->SetMipmaps(gRenderer.GetUseMipmaps());
        texture->SetFilterMode(gRenderer.GetUseTrilinearFiltering() ? Texture::FilterMode::Trilinear : Texture::FilterMode::Bilinear);
    }
    else if(texture->GetPixelColor(0, 0) == Color32::Magenta && texture->GetPixelColor(2, 0) == Color32::Magenta &&
            texture->GetPixelColor(1, 1) == Color32::Magenta)
    {
        // Fills the gap between (0, 0) and (2, 0) when the pixel below or above it, (1, 1), is
        // magenta as well. Repeating this on a cached texture changes nothing.
        texture->SetPixelColor(1, 0, Color32::Magenta);
    }
    return texture;
}

ZEL* AssetManager::LoadZEL(const std::string& name, AssetScope scope)
{
    // An autoscript that names one being parsed on its own thread points at that copy
    // before it is cached; were another thread parsing the same pair, one copy would lose
    // the insertion and be freed under the other's pointer. So autoscripts load one
    // thread at a time (nested loads on that thread re-enter).
    static std::recursive_mutex sLoadingZel;
    std::lock_guard<std::recursive_mutex> lock(sLoadingZel);
    // LoadAsset holds the cache's own mutex only around the lookup and the insertion, not while
    // parsing. That mutex is not recursive, so a nested autoscript load would otherwise block on
    // it.
    return LoadTyped<ZEL>(name, ".ZEL", scope, &mZelCache);
}

VertexAnimation* AssetManager::LoadVertexAnimation(const std::string& name, AssetScope scope)
{
    return LoadTyped<VertexAnimation>(name, ".ACT", scope, &mVertexAnimationCache);
}

Sequence* AssetManager::LoadSequence(const std::string& name, AssetScope scope)
{
    return LoadTyped<Sequence>(name, ".SEQ", scope, &mSequenceCache);
}

SceneInitFile* AssetManager::LoadSIF(const std::string& name, AssetScope scope)
{
    return LoadTyped<SceneInitFile>(name, ".SIF", scope, &mSceneInitFileCache);
}

SceneAsset* AssetManager::LoadSceneAsset(const std::string& name, AssetScope scope)
{
    return LoadTyped<SceneAsset>(name, ".SCN", scope, &mSceneAssetCache);
}

NVC* AssetManager::LoadNVC(const std::string& name, AssetScope scope)
{
    return LoadTyped<NVC>(name, ".NVC", scope, &mNVCCache);
}

BSP* AssetManager::LoadBSP(const std::string& name, AssetScope scope)
{
    return LoadTyped<BSP>(name, ".BSP", scope, &mBSPCache);
}

BSPLightmap* AssetManager::LoadBSPLightmap(const std::string& name, AssetScope scope)
{
    return LoadTyped<BSPLightmap>(name, ".MUL", scope, &mBSPLightmapCache);
}

SheepScript* AssetManager::LoadSheep(const std::string& name, AssetScope scope)
{
    return LoadTyped<SheepScript>(name, ".SHP", scope, &mSheepCache);
}

Cursor* AssetManager::LoadCursor(const std::string& name, AssetScope scope)
{
    return LoadTyped<Cursor>(name, ".CUR", scope, &mCursorCache);
}

Cursor* AssetManager::LoadCursorAsync(const std::string& name, AssetScope scope)
{
    return LoadCursor(name, scope);
}

Font* AssetManager::LoadFont(const std::string& name, AssetScope scope)
{
    return LoadTyped<Font>(name, ".FON", scope, &mFontCache);
}

TextAsset* AssetManager::LoadText(const std::string& name, AssetScope scope)
{
    // The name is used exactly as given, with no extension added. The buffer is not freed because
    // the text asset keeps it.
    return LoadAsset<TextAsset>(name, scope, &mTextCache, false);
}

TextAsset* AssetManager::LoadLocalizedText(const std::string& name, AssetScope scope)
{
    const std::string prefix = Localizer::GetLanguagePrefix();
    TextAsset* text = LoadAsset<TextAsset>(prefix + name, scope, &mTextCache, false);
    if(text == nullptr)
    {
        std::printf("Failed to load %s%s - falling back on English (E%s).\n", prefix.c_str(), name.c_str(), name.c_str());
        // With a prefix of "F", "X.TXT" is tried as "FX.TXT" and then as "EX.TXT". The fallback is
        // cached under its own "E" name and failures are not cached, so a later call searches for
        // the prefixed name again.
        text = LoadAsset<TextAsset>("E" + name, scope, &mTextCache, false);
        if(text == nullptr)
        {
            std::printf("Failed to load localized text %s!\n", name.c_str());
        }
        std::fflush(stdout);
    }
    return text;
}

Config* AssetManager::LoadConfig(const std::string& name)
{
    return LoadTyped<Config>(name, ".CFG", AssetScope::Global, &mConfigCache);
}

// Takes ownership of the shader, which ends up either in the cache or deleted, so callers may use
// only the returned pointer.
Shader* AssetManager::CacheShader(Shader* shader)
{
    if(shader->GetProgram() == 0)
    {
        // Nothing is cached, so the next call tries again.
        delete shader;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(mShaderCache.mMutex);
    // The shader was built without the lock held. If another thread has cached the same name since
    // the caller's check, emplace keeps that one and the new copy is deleted.
    auto result = mShaderCache.mCache.emplace(shader->GetName(), shader);
    if(!result.second)
    {
        delete shader;
    }
    return result.first->second;
}

Shader* AssetManager::LoadShader(const std::string& name, const std::string& shaderFile, const std::vector<std::string>& featureDefines)
{
    // The name alone is the cache key. Files and feature defines are not compared, so variants
    // built with different defines need different names.
    if(Shader* cached = GetShader(name))
    {
        return cached;
    }
    return CacheShader(new Shader(name, shaderFile, featureDefines));
}

Shader* AssetManager::LoadShader(const std::string& name, const std::string& vertexShaderFile, const std::string& fragmentShaderFile,
                                 const std::vector<std::string>& featureDefines)
{
    // Both overloads share one cache, so a name first loaded through the other returns that shader
    // here, whatever files are passed.
    if(Shader* cached = GetShader(name))
    {
        return cached;
    }
    return CacheShader(new Shader(name, vertexShaderFile, fragmentShaderFile, featureDefines));
}

Shader* AssetManager::GetShader(const std::string& name)
{
    // The lock covers only the lookup; the returned pointer stays valid until an unload that
    // includes the shader's scope.
    std::lock_guard<std::mutex> lock(mShaderCache.mMutex);
    auto it = mShaderCache.mCache.find(name);
    return it != mShaderCache.mCache.end() ? it->second : nullptr;
}

void AssetManager::UnloadAssets(AssetScope scope)
{
    // Each cache has to be listed here, because its destructor does not delete assets and one left
    // out would keep them past Shutdown. Pointers to unloaded assets dangle afterwards. A scene
    // asset that was later requested at the global scope has been promoted by LoadAsset and
    // survives a scene unload.
    mShaderCache.Unload(scope);
    mConfigCache.Unload(scope);
    mTextCache.Unload(scope);
    mFontCache.Unload(scope);
    mCursorCache.Unload(scope);
    mSheepCache.Unload(scope);
    mBSPLightmapCache.Unload(scope);
    mBSPCache.Unload(scope);
    mNVCCache.Unload(scope);
    mSceneAssetCache.Unload(scope);
    mSceneInitFileCache.Unload(scope);
    mSequenceCache.Unload(scope);
    mVertexAnimationCache.Unload(scope);
    mMomCache.Unload(scope);
    mAnimationCache.Unload(scope);
    mZelCache.Unload(scope);
    // Models before the textures their materials name.
    mModelCache.Unload(scope);
    mTextureCache.Unload(scope);
    mYakCache.Unload(scope);
    mSoundtrackCache.Unload(scope);
    mAudioCache.Unload(scope);
}
