#include "UIVideoImage.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "AssetManager.h"
#include "Texture.h"
#include "VideoState.h"

UIVideoImage::UIVideoImage(Actor* owner) :
    UIImage(owner)
{
}

UIVideoImage::~UIVideoImage()
{
    EndVideoPlayback();
    delete mVideoTexture;
}

bool UIVideoImage::Play(const std::string& name, const std::function<void()>& stopCallback)
{
    EndVideoPlayback();
    // A callback that started another movie on this widget: that movie ends too, so the
    // widget never loses track of an open one.
    for(int i = 0; mVideoState != nullptr && i < 8; ++i)
    {
        EndVideoPlayback();
    }
    if(mVideoState != nullptr)
    {
        delete mVideoState;
        mVideoState = nullptr;
        mStopCallback = nullptr;
    }

    mStopCallback = stopCallback;
    const std::string path = FindMovieFile(name);
    if(path.empty())
    {
        EndVideoPlayback();
        return false;
    }
    mVideoState = new VideoState(path.c_str());
    if(mVideoState->GetPlayState() != VideoState::Stopped)
    {
        Texture* texture = mVideoState->GetVideoTexture();
        if(texture != mVideoTexture)
        {
            delete mVideoTexture;
            mVideoTexture = texture;
        }
        mVideoState->RelenquishVideoTextureOwnership();
        // A movie with sound alone shows black.
        SetTexture(mVideoTexture != nullptr ? mVideoTexture : &Texture::Black, true);
        return true;
    }
    EndVideoPlayback();
    return false;
}

std::string UIVideoImage::FindMovieFile(const std::string& name)
{
    // Movie names come from scripts and data. A scheme ("http:", "concat:" ...) never
    // reaches FFmpeg; absolute names and ".." are refused by the asset lookup.
    if(name.empty() || name.find(':') != std::string::npos)
    {
        return std::string();
    }
    const std::string path = gAssetManager.GetAssetPath(name, { "bik", "avi" });
    if(path.empty())
    {
        return std::string();
    }
    // The file itself, links resolved, must lie inside one of the search folders.
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(path, error);
    if(error || !std::filesystem::is_regular_file(file, error) || error)
    {
        return std::string();
    }
    for(const std::string& searchPath : gAssetManager.GetSearchPaths())
    {
        const std::filesystem::path root = std::filesystem::canonical(searchPath.empty() ? "." : searchPath, error);
        if(error)
        {
            continue;
        }
        const auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
        if(rootEnd == root.end() && fileAt != file.end())
        {
            return path;
        }
    }
    return std::string();
}

bool UIVideoImage::Play(const std::string& name, const Color32& transparentColor, const std::function<void()>& stopCallback)
{
    SetTransparentColor(transparentColor);
    return Play(name, stopCallback);
}

void UIVideoImage::EndVideoPlayback()
{
    if(mVideoState != nullptr)
    {
        delete mVideoState;
        mVideoState = nullptr;
    }
    if(mStopCallback)
    {
        // Moved out first: the callback may start another movie with a callback of its own.
        std::function<void()> callback = std::move(mStopCallback);
        mStopCallback = nullptr;
        callback();
    }
}

bool UIVideoImage::IsPlaying() const
{
    return mVideoState != nullptr && mVideoState->GetPlayState() != VideoState::Stopped;
}

void UIVideoImage::OnUpdate(float)
{
    if(mVideoState != nullptr)
    {
        mVideoState->Update();
        if(mVideoState->GetPlayState() == VideoState::Stopped)
        {
            EndVideoPlayback();
        }
    }
}
