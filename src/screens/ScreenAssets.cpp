/*
 * Fetches textures, fonts and sounds by name from gAssetManager and applies them to images,
 * buttons and frames so that a null texture is drawn clear or not at all. The single-asset loaders
 * pass their result through Report, which keeps missing names in sMissing under a mutex and prints
 * a name the first time. GoldScrollbar and SetButtonPictures ask the manager directly, so their
 * missing pictures are neither printed nor remembered.
 */
#include "ScreenAssets.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "AssetManager.h"
#include "StringUtil.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UINineSlice.h"

namespace
{
    // Screens load on the main thread, but tests may build them from several.
    std::mutex sMissingMutex;
    // Names in upper case, the form WasReportedMissing looks them up in; read and changed with
    // sMissingMutex held.
    std::set<std::string> sMissing;

    // White shows a picture as it is; clear draws nothing where there is none.
    Color32 LookColor(const Texture* texture)
    {
        return texture != nullptr ? Color32::White : Color32::Clear;
    }

    // Hands the asset back unchanged, null included, so a loader can return the result directly. A
    // null asset with an empty name passes without a report.
    template<typename T>
    T* Report(T* asset, const std::string& name)
    {
        if(asset == nullptr && !name.empty())
        {
            std::lock_guard<std::mutex> lock(sMissingMutex);
            // insert gives true in second just for a new name: after "title.bmp", a miss of
            // "TITLE.BMP" prints nothing.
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

UIScrollbarParams ScreenAssets::GoldScrollbar(const std::string& prefix)
{
    UIScrollbarParams params;
    params.decreaseValueUpTexture = gAssetManager.LoadTexture(prefix + "_SCROLLUP_STD.BMP", AssetScope::Global);
    params.decreaseValueDownTexture = gAssetManager.LoadTexture(prefix + "_SCROLLUP_DWN.BMP", AssetScope::Global);
    params.increaseValueUpTexture = gAssetManager.LoadTexture(prefix + "_SCROLLDN_STD.BMP", AssetScope::Global);
    params.increaseValueDownTexture = gAssetManager.LoadTexture(prefix + "_SCROLLDN_DWN.BMP", AssetScope::Global);
    params.backingTexture = gAssetManager.LoadTexture(prefix + "_SCROLLBACK.BMP", AssetScope::Global);
    params.backingColor = Color32::White;
    // Light on the top and left, dark on the bottom and right, makes the handle look raised; the
    // two corners where they meet, top right and bottom left, are dark.
    const Color32 light(181, 125, 0);
    const Color32 dark(90, 28, 33);
    params.handleParams.centerColor = Color32(123, 77, 8);
    params.handleParams.topLeftColor = light;
    params.handleParams.leftColor = light;
    params.handleParams.topColor = light;
    params.handleParams.topRightColor = dark;
    params.handleParams.bottomRightColor = dark;
    params.handleParams.bottomLeftColor = dark;
    params.handleParams.rightColor = dark;
    params.handleParams.bottomColor = dark;
    params.handleParams.borderSize = 2;
    return params;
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

void ScreenAssets::SetButtonTextures(UIButton* button, Texture* up, Texture* down, Texture* hover, Texture* disabled)
{
    // The tint goes with the texture, chosen for each look by itself: white for a picture, clear
    // for null.
    button->SetUpTexture(up, LookColor(up));
    button->SetDownTexture(down, LookColor(down));
    button->SetHoverTexture(hover, LookColor(hover));
    button->SetDisabledTexture(disabled, LookColor(disabled));
}

void ScreenAssets::SetButtonPictures(UIButton* button, const std::string& prefix)
{
    // The prefix "ABC" asks for ABCN.BMP, ABCD.BMP, ABCHOV.BMP and ABCDIS.BMP.
    auto load = [&prefix](const char* look) { return gAssetManager.LoadTexture(prefix + look, AssetScope::Global); };
    SetButtonTextures(button, load("N.BMP"), load("D.BMP"), load("HOV.BMP"), load("DIS.BMP"));
}

void ScreenAssets::HideMissingFramePieces(UINineSliceParams& params)
{
    // The colors are references into params, so clearing one below changes the caller's frame;
    // copies would leave it as it was. The four corners and four edges are listed, the center is
    // not.
    const struct { Texture* texture; Color32& color; } pieces[] = {
        { params.topLeftTexture, params.topLeftColor }, { params.topRightTexture, params.topRightColor },
        { params.bottomLeftTexture, params.bottomLeftColor }, { params.bottomRightTexture, params.bottomRightColor },
        { params.leftTexture, params.leftColor }, { params.rightTexture, params.rightColor },
        { params.topTexture, params.topColor }, { params.bottomTexture, params.bottomColor },
    };
    for(const auto& piece : pieces)
    {
        if(piece.texture == nullptr)
        {
            piece.color = Color32::Clear;
        }
    }
}
