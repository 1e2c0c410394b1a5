#pragma once
#include "Actor.h"

class UIButton;
class UICanvas;
class UIImage;

// The first screen of every run: the title picture over black, the title music, and four
// buttons (intro movie, new game, restore, quit) with the keys I, P, R and Q. It has no
// layer and draws below everything else.
class TitleScreen : public Actor
{
public:
    TitleScreen();
    ~TitleScreen() override;

    // Shows the screen and starts the title music.
    void Show();
    // Hides the screen and stops the music; nothing while hidden.
    void Hide();

    // Sizes the picture and places the buttons for the current window.
    void RefreshUIScaling();

    UICanvas* GetCanvas() const { return mCanvas; }
    UIImage* GetBackground() const { return mBackground; }
    UIButton* GetIntroButton() const { return mIntroButton; }
    UIButton* GetPlayButton() const { return mPlayButton; }
    UIButton* GetRestoreButton() const { return mRestoreButton; }
    UIButton* GetQuitButton() const { return mQuitButton; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    UICanvas* mCanvas = nullptr;
    UIImage* mBackground = nullptr;
    UIButton* mIntroButton = nullptr;
    UIButton* mPlayButton = nullptr;
    UIButton* mRestoreButton = nullptr;
    UIButton* mQuitButton = nullptr;
};
