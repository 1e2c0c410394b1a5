#pragma once
#include <functional>
#include <string>

#include "Actor.h"
#include "Layer.h"

class RectTransform;
class UIButton;
class UILabel;
class UINineSlice;

// The game's modal yes/no question: a framed box with a wrapped message, a Yes and a No
// button (Return and Escape) over a dimmed screen. Its look comes from "MSGBOX.TXT"; its
// height follows the message. Every sound pauses while it asks.
class ConfirmPopup : public Actor
{
public:
    ConfirmPopup();
    ~ConfirmPopup() override;

    // Asks the question; callback (replacing any earlier one) gets the answer once, after
    // the box is gone: true for yes, false for no. The message also goes to the log stream
    // "MessageBox"; without "MSGBOX.TXT" no box shows and the answer is no, at once.
    void Show(const std::string& message, const std::function<void(bool)>& callback);
    // Closes without an answer.
    void Hide();

    void OnYesButtonPressed() { Answer(true); }
    void OnNoButtonPressed() { Answer(false); }

    const Layer& GetLayer() const { return mLayer; }
    RectTransform* GetBoxRect() const { return mBoxRect; }
    UINineSlice* GetBox() const { return mBox; }
    UILabel* GetMessageLabel() const { return mMessageLabel; }
    UIButton* GetYesButton() const { return mYesButton; }
    UIButton* GetNoButton() const { return mNoButton; }
    float GetTextMargin() const { return mTextMargin; }
    // "MSGBOX.TXT" was read.
    bool HasLayout() const { return mHasLayout; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    void Answer(bool yes);

    Layer mLayer;
    RectTransform* mBoxRect = nullptr;
    UINineSlice* mBox = nullptr;
    float mTextMargin = 0.0f;
    bool mHasLayout = false;
    UILabel* mMessageLabel = nullptr;
    UIButton* mYesButton = nullptr;
    UIButton* mNoButton = nullptr;
    std::function<void(bool)> mCallback;
};
