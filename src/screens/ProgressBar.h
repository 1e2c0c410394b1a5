#pragma once
#include "Actor.h"
#include "Layer.h"

class UICanvas;
class UIImage;

// The save, load and generic progress screen: a full-window picture with a bar that fills
// from left to right through a 513 x 50 window, by hand or by itself over a fixed time.
// While it shows it takes every click, so nothing under it can be used.
class ProgressBar : public Actor
{
public:
    // Which picture the screen shows.
    enum class Type { Generic = 0, Save = 1, Load = 2 };

    // The full width of the bar, in UI units.
    static constexpr float kBarWidth = 513.0f;

    ProgressBar();
    ~ProgressBar() override;

    // Shows the picture of the type over a random band of the slider texture; no fill runs.
    void Show(Type type);
    // Hides the screen; its layer is popped when on top, else taken out of the stack.
    void Hide();

    // Bar width = progress x 513, not clamped.
    void SetProgress(float progress);
    // Fills the bar over that many seconds and then hides; 0 starts nothing.
    void ShowFakeProgress(float seconds);

    const Layer& GetLayer() const { return mLayer; }
    UIImage* GetBackground() const { return mBackground; }
    UICanvas* GetBarCanvas() const { return mBarCanvas; }
    UIImage* GetBarImage() const { return mBarImage; }
    float GetBarWidth() const;

protected:
    void OnUpdate(float deltaTime) override;

private:
    Layer mLayer;
    UIImage* mBackground = nullptr;
    UICanvas* mBarCanvas = nullptr;
    UIImage* mBarImage = nullptr;
    float mFakeDuration = 0.0f;
    float mFakeElapsed = 0.0f;
};
