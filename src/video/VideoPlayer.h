#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Actor.h"
#include "Layer.h"
#include "Vector2.h"

class UIImage;
class UIVideoImage;

// Shows a movie above every other screen, full screen or at the movie's own size over
// the dimmed game, in its own layer, which pauses the game's sound while it is pushed.
// Created inactive; Play shows it, and the end of the movie (or Escape) hides it again
// when asked to.
class VideoPlayer : public Actor
{
public:
    enum SizingMode : int
    {
        MovieSize = 0,
        Fill = 1,
        FixedSize = 2
    };

    VideoPlayer();
    ~VideoPlayer() override;

    // Calls done once when the movie ends, is stopped or cannot be played.
    void Play(const std::string& name, bool fullScreen, bool hideWhenDone, const std::function<void()>& done);
    void Show();
    // Stops the movie (its callback runs), pops the layer and frees the mouse.
    void Hide();
    // Stops the movie; hides the player too when it hides when done.
    void Stop();
    bool IsPlaying() const;
    // Places and sizes the letterbox and the movie for the sizing mode.
    void RefreshUI();
    void SetAllowSkip(bool allowSkip) { mAllowSkip = allowSkip; }

    Layer& GetLayer() { return mLayer; }
    UIImage* GetBackgroundImage() const { return mBackgroundImage; }
    UIImage* GetLetterboxImage() const { return mLetterboxImage; }
    UIVideoImage* GetVideoImage() const { return mVideoImage; }
    int GetSizingMode() const { return mSizingMode; }
    bool GetAllowSkip() const { return mAllowSkip; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    Layer mLayer;
    UIImage* mBackgroundImage = nullptr;
    UIImage* mLetterboxImage = nullptr;
    UIVideoImage* mVideoImage = nullptr;
    Vector2 mPosition;
    int mSizingMode = MovieSize;
    Vector2 mFixedSize;
    bool mPreserveAspect = true;
    bool mHideWhenDone = true;
    bool mAllowSkip = true;
    // Cleared by the destructor: a movie callback that runs after the player is gone
    // (its widget lives on a child actor) does nothing.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);

    // The layer goes, the player deactivates and the mouse is free.
    void HideLayer();
};
