#pragma once
#include <functional>
#include <string>

#include "Actor.h"
#include "TextLayout.h"
#include "Vector2.h"

class CorvelButton;
class Texture;
class UIImage;
class UILabel;
class UITextInput;

// The computer's modal message box: a text, an optional picture, and no button, OK,
// Yes and No, three language buttons, or a one-line text input confirmed with Return.
// While it shows, a practically invisible backdrop swallows every click outside it.
class CorvelPopup : public Actor
{
public:
    explicit CorvelPopup(Actor* parent);
    ~CorvelPopup() override;

    void ResetToDefaults();
    void SetWindowPosition(const Vector2& position);
    void SetWindowSize(const Vector2& size);
    // The window's height follows the laid-out text.
    void SetText(const std::string& text);
    void SetTextAlignment(HorizontalAlignment alignment);
    // Shows the picture at the window's top-left and moves the text below it; set the text first.
    void SetImage(Texture* texture);

    void ShowNoButton();
    // No button, and a bar along the window's foot that fills over the given time, so a
    // wait the player cannot shorten is seen to go on.
    void ShowProgress(float seconds);
    void ShowOneButton(const std::function<void()>& callback);
    void ShowTwoButton(const std::function<void()>& yesCallback);
    // The callback gets 0 (French), 1 (English) or 2 (Latin); the pop-up stays up.
    void ShowThreeButton(const std::function<void(int)>& callback);
    // Prompt and input on one line; Return hides the pop-up and hands over the text.
    void ShowTextInput(const std::function<void(const std::string&)>& callback);
    void Hide();

    Actor* GetWindow() const { return mWindow; }
    UILabel* GetMessage() const { return mMessage; }
    UIImage* GetImage() const { return mImage; }
    UIImage* GetProgressBar() const { return mProgressBar; }
    UITextInput* GetTextInput() const { return mTextInput; }
    CorvelButton* GetOKButton() const { return mOKButton; }
    CorvelButton* GetYesButton() const { return mYesButton; }
    CorvelButton* GetNoButton() const { return mNoButton; }
    CorvelButton* GetLeftButton() const { return mLeftButton; }
    CorvelButton* GetCenterButton() const { return mCenterButton; }
    CorvelButton* GetRightButton() const { return mRightButton; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    void ShowButtons(bool ok, bool yesNo, bool three);
    // Places the window at the asked position, raised as far as needed to stay clear of
    // the strip along the screen's bottom edge that holds the screens' own buttons.
    void PlaceWindow();

    Vector2 mWindowPosition;

    Actor* mWindow = nullptr;
    UILabel* mMessage = nullptr;
    UIImage* mImage = nullptr;
    CorvelButton* mOKButton = nullptr;
    CorvelButton* mYesButton = nullptr;
    CorvelButton* mNoButton = nullptr;
    CorvelButton* mLeftButton = nullptr;
    CorvelButton* mCenterButton = nullptr;
    CorvelButton* mRightButton = nullptr;
    UITextInput* mTextInput = nullptr;
    std::function<void(const std::string&)> mTextCallback;
    UIImage* mProgressBar = nullptr;
    float mProgressSeconds = 0.0f;
    float mProgressElapsed = 0.0f;
    // Set once the box has been up for a frame.
    bool mReturnArmed = false;
};
