#include "ScreenAssets.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "AssetManager.h"
#include "StringUtil.h"
#include "UIImage.h"

namespace
{
    // Screens load on the main thread, but tests may build them from several.
    std::mutex sMissingMutex;
    std::set<std::string> sMissing;

    template<typename T>
    T* Report(T* asset, const std::string& name)
    {
        if(asset == nullptr && !name.empty())
        {
            std::lock_guard<std::mutex> lock(sMissingMutex);
            if(sMissing.insert(StringUtil::ToUpperCopy(name)).second)
            {
                std::printf("Screen asset %s is missing.\n", name.c_str());
            }
        }
        return asset;
    }
}

Texture* ScreenAssets::LoadTexture(const std::string& name)
{
    return Report(gAssetManager.LoadTexture(name, AssetScope::Global), name);
}

Font* ScreenAssets::LoadFont(const std::string& name)
{
    return Report(gAssetManager.LoadFont(name, AssetScope::Global), name);
}

Audio* ScreenAssets::LoadAudio(const std::string& name, bool sceneScope)
{
    return Report(gAssetManager.LoadAudio(name, sceneScope ? AssetScope::Scene : AssetScope::Global), name);
}

bool ScreenAssets::WasReportedMissing(const std::string& name)
{
    std::lock_guard<std::mutex> lock(sMissingMutex);
    return sMissing.count(StringUtil::ToUpperCopy(name)) > 0;
}

void ScreenAssets::ForgetReported()
{
    std::lock_guard<std::mutex> lock(sMissingMutex);
    sMissing.clear();
}

void ScreenAssets::SetPicture(UIImage* image, const std::string& name)
{
    SetPicture(image, LoadTexture(name));
}

void ScreenAssets::SetPicture(UIImage* image, Texture* texture)
{
    image->SetTexture(texture, true);
    image->SetEnabled(texture != nullptr);
}
