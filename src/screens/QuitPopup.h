#pragma once
#include "Actor.h"
#include "Layer.h"

class UIButton;

// Asks whether to leave the game; every sound pauses while it asks. Its buttons take the
// pointer even while an action plays.
class QuitPopup : public Actor
{
public:
    QuitPopup();
    ~QuitPopup() override;

    void Show();
    // Closes without the click sound (the no button plays it).
    void Hide();

    const Layer& GetLayer() const { return mLayer; }
    UIButton* GetYesButton() const { return mYesButton; }
    UIButton* GetNoButton() const { return mNoButton; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    Layer mLayer;
    UIButton* mYesButton = nullptr;
    UIButton* mNoButton = nullptr;
};
