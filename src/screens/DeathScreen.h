#pragma once
#include "Actor.h"
#include "Layer.h"

class UIButton;
class UICanvas;
class UIImage;

// Comes up when the player character dies: a full-window picture, a musical tag, and Retry
// (the location's script sets the scene up again), Restore (the load screen) and Quit (the
// quit pop-up). Every sound that was playing pauses while it shows.
class DeathScreen : public Actor
{
public:
    DeathScreen();
    ~DeathScreen() override;

    void Show();
    void Hide();

    void OnRetryButtonPressed();
    // Sizes the picture and places the buttons for the current window.
    void RefreshUIScaling();

    const Layer& GetLayer() const { return mLayer; }
    UICanvas* GetCanvas() const { return mCanvas; }
    UIImage* GetBackground() const { return mBackground; }
    UIButton* GetRetryButton() const { return mRetryButton; }
    UIButton* GetRestoreButton() const { return mRestoreButton; }
    UIButton* GetQuitButton() const { return mQuitButton; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    Layer mLayer;
    UICanvas* mCanvas = nullptr;
    UIImage* mBackground = nullptr;
    UIButton* mRetryButton = nullptr;
    UIButton* mRestoreButton = nullptr;
    UIButton* mQuitButton = nullptr;
};
