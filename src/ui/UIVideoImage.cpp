#include "UIVideoImage.h"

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
    const std::string path = gAssetManager.GetAssetPath(name, { "bik", "avi" });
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
        SetTexture(mVideoTexture, true);
        return true;
    }
    EndVideoPlayback();
    return false;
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
