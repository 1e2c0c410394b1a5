/*
 * Runs a movie widget inside a layer of its own. Play starts the widget first and opens the layer
 * only if that succeeded; the widget's callback later hides the layer if asked to and hands over
 * to the caller's done. While the movie runs, OnUpdate calls RefreshUI, which fits the letterbox
 * and the movie to the current texture. Pushing and popping the layer both depend on IsActive,
 * which keeps them paired.
 */
#include "VideoPlayer.h"

#include <algorithm>

#include "InputManager.h"
#include "LayerManager.h"
#include "Material.h"
#include "RectTransform.h"
#include "ReportManager.h"
#include "Texture.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UIUtil.h"
#include "UIVideoImage.h"

namespace
{
    constexpr int kCanvasDrawOrder = 15;
    // The dimming over the game behind a movie that is not full screen.
    constexpr int kDimAlpha = 160;
    constexpr int kEscapeScancode = 41;

    // The cast is unchecked: the component's owner must have been created with a RectTransform.
    RectTransform* GetRect(Component* component)
    {
        return component != nullptr ? static_cast<RectTransform*>(component->GetOwner()->GetTransform()) : nullptr;
    }
}

VideoPlayer::VideoPlayer() :
    Actor("Video Player", TransformType::RectTransform),
    mLayer("MovieLayer")
{
    mLayer.OverrideAudioState(true);
    UI::AddCanvas(this, kCanvasDrawOrder, Color32::Black);
    mBackgroundImage = GetComponent<UIImage>();

    mLetterboxImage = UI::CreateWidgetActor<UIImage>("Letterbox", this);
    mLetterboxImage->SetTexture(&Texture::White);
    mLetterboxImage->SetColor(Color32::Black);

    mVideoImage = UI::CreateWidgetActor<UIVideoImage>("Video", this);
    mVideoImage->SetTexture(&Texture::Black);

    SetActive(false);
}

VideoPlayer::~VideoPlayer()
{
    *mAlive = false;
    if(IsActive())
    {
        gInputManager.UnlockMouse();
    }
}

void VideoPlayer::Play(const std::string& name, bool fullScreen, bool hideWhenDone, const std::function<void()>& done)
{
    gReportManager.Log("Generic", "PlayMovie: trying to play " + name);

    // Held weakly, so a callback that outlives the player finds an expired pointer or false and
    // returns before it touches this.
    std::weak_ptr<bool> alive = mAlive;
    std::function<void()> finished = [this, alive, done]() {
        std::shared_ptr<bool> living = alive.lock();
        if(living == nullptr || !*living)
        {
            return;
        }
        // Read when the movie ends, so the latest Play decides. Hiding comes before done, so that
        // a done which starts another movie does not have its layer popped here.
        if(mHideWhenDone)
        {
            HideLayer();
        }
        if(done)
        {
            done();
        }
    };

    if(!mVideoImage->Play(name, finished))
    {
        gReportManager.Log("Error", "No movie specified for the movie layer.");
        return;
    }

    if(fullScreen)
    {
        mSizingMode = Fill;
        mBackgroundImage->SetColor(Color32::Black);
    }
    else
    {
        mSizingMode = MovieSize;
        mBackgroundImage->SetColor(Color32(0, 0, 0, kDimAlpha));
    }
    mHideWhenDone = hideWhenDone;
    // A movie started while the player is open keeps the layer that is already pushed.
    if(!IsActive())
    {
        gLayerManager.PushLayer(&mLayer);
        SetActive(true);
    }
    gInputManager.LockMouse();
    RefreshUI();
}

void VideoPlayer::Show()
{
    if(!IsActive())
    {
        gLayerManager.PushLayer(&mLayer);
        SetActive(true);
    }
    gInputManager.LockMouse();
}

void VideoPlayer::HideLayer()
{
    // Stopping and the movie's callback can both lead here for one movie; the second time there is
    // nothing left to pop.
    if(IsActive())
    {
        gLayerManager.PopLayer(&mLayer);
        SetActive(false);
    }
    gInputManager.UnlockMouse();
}

void VideoPlayer::Hide()
{
    mVideoImage->Stop();
    HideLayer();
}

void VideoPlayer::Stop()
{
    mVideoImage->Stop();
    if(mHideWhenDone)
    {
        HideLayer();
    }
}

bool VideoPlayer::IsPlaying() const
{
    return mVideoImage->IsPlaying();
}

void VideoPlayer::RefreshUI()
{
    RectTransform* letterbox = GetRect(mLetterboxImage);
    RectTransform* movie = GetRect(mVideoImage);
    letterbox->SetAnchoredPosition(mPosition);
    movie->SetAnchoredPosition(mPosition);

    const Texture* texture = mVideoImage->GetMaterial().GetTexture("uDiffuse");
    Vector2 size;
    if(texture != nullptr)
    {
        const Vector2 textureSize(static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
        switch(mSizingMode)
        {
        case Fill:
        {
            // Never blown up beyond twice the movie's own size.
            const Vector2& own = static_cast<RectTransform*>(GetTransform())->GetSizeDelta();
            // With 1920 x 1080 available, a 640 x 360 movie gets 1280 x 720.
            size = Vector2(std::min(own.x, textureSize.x * 2.0f), std::min(own.y, textureSize.y * 2.0f));
            break;
        }
        case FixedSize:
            size = mFixedSize;
            break;
        case MovieSize:
            size = textureSize;
            break;
        default:
            break;
        }
    }
    letterbox->SetSizeDelta(size);
    // The letterbox has the full size either way; a movie that keeps its shape may cover less of
    // it.
    if(mPreserveAspect)
    {
        mVideoImage->ResizeToFitPreserveAspect(size);
    }
    else
    {
        movie->SetSizeDelta(size);
    }
}

void VideoPlayer::OnUpdate(float)
{
    // The texture can change size during the movie, so the layout is redone on each update.
    if(IsPlaying())
    {
        RefreshUI();
    }
    if(mAllowSkip && gInputManager.IsKeyLeadingEdge(kEscapeScancode))
    {
        Stop();
    }
}
