#pragma once
#include "Actor.h"

class UICanvas;
class UIImage;

// The end of the story: one full-window picture; the program ends at the next key or mouse
// press once every key and button held when it came up has been let go.
class FinishedScreen : public Actor
{
public:
    FinishedScreen();
    ~FinishedScreen() override;

    void Show();
    // Fits the picture to the window, or shows it at its size on an auto-scaled canvas.
    void RefreshUIScaling();

    UICanvas* GetCanvas() const { return mCanvas; }
    UIImage* GetImage() const { return mImage; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    UICanvas* mCanvas = nullptr;
    UIImage* mImage = nullptr;
    bool mWaitForRelease = true;
};
