#pragma once
#include "Actor.h"
#include "Layer.h"

// Dims the picture, shows "paused" and silences every sound until P is pressed again.
class PauseScreen : public Actor
{
public:
    PauseScreen();
    ~PauseScreen() override;

    void Show();
    void Hide();

    const Layer& GetLayer() const { return mLayer; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    Layer mLayer;
    // Keeps the P press that opened the screen from closing it.
    float mKeyDelay = 0.0f;
};
