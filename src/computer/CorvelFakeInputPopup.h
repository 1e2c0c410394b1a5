#pragma once
#include <functional>
#include <string>

#include "Actor.h"
#include "Vector2.h"

class CorvelButton;
class UILabel;

// A small box in which the computer types a text by itself, one character at a time with
// key clicks and random pauses; then its OK button presses itself and the box closes.
// While it shows, the action system counts one manual action, so the game blocks input.
class CorvelFakeInputPopup : public Actor
{
public:
    CorvelFakeInputPopup(Actor* parent, const std::string& name);
    ~CorvelFakeInputPopup() override;

    // Starts typing text from its first character; onDone runs once the box has closed.
    void Show(const std::string& header, const std::string& prompt, const std::string& text, std::function<void()> onDone);
    void Hide();

    UILabel* GetHeaderLabel() const { return mHeaderLabel; }
    UILabel* GetPromptLabel() const { return mPromptLabel; }
    UILabel* GetInputLabel() const { return mInputLabel; }
    CorvelButton* GetOKButton() const { return mOKButton; }
    int GetTypedCount() const { return mTypedCount; }
    float GetKeyTimer() const { return mKeyTimer; }
    bool HoldsManualAction() const { return mHoldsManualAction; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    float RandomKeyDelay();
    // Gives back the manual action this pop-up holds, and only that one.
    void ReleaseManualAction();

    UILabel* mHeaderLabel = nullptr;
    UILabel* mPromptLabel = nullptr;
    UILabel* mInputLabel = nullptr;
    CorvelButton* mOKButton = nullptr;
    std::string mText;
    int mTypedCount = -1;
    // x: shortest, y: longest pause before a key.
    Vector2 mKeyDelayRange = Vector2(0.2f, 0.5f);
    float mKeyTimer = 0.0f;
    std::function<void()> mDoneCallback;
    bool mHoldsManualAction = false;
};
