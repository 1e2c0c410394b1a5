#pragma once
#include <functional>

#include "Actor.h"
#include "Layer.h"
#include "Timeblock.h"

class Sequence;
class UIButton;
class UIImage;

// The card shown whenever the story clock moves to a new time block: its picture, its
// animated title, a clock sound, and Continue and Save buttons (keys C or Escape, and S).
// With a timer it closes by itself and shows no buttons. Keys, animation and timer run only
// while its layer is on top.
class TimeblockScreen : public Actor
{
public:
    TimeblockScreen();
    ~TimeblockScreen() override;

    // callback runs after the card closes (by Continue or by its timer), replacing any
    // earlier one; a timer of 0 or less shows the buttons instead.
    void Show(const Timeblock& timeblock, float timer, bool skipAnimation, const std::function<void()>& callback);
    // Hides without calling back; on the travel-map location the map opens.
    void Hide();

    // Where the title sits on the card of a time block: (0, 0) for one not in the table.
    static Vector2 GetTextPosition(const Timeblock& timeblock);

    const Layer& GetLayer() const { return mLayer; }
    UIImage* GetBackground() const { return mBackground; }
    UIImage* GetTextImage() const { return mTextImage; }
    UIButton* GetContinueButton() const { return mContinueButton; }
    UIButton* GetSaveButton() const { return mSaveButton; }
    Sequence* GetSequence() const { return mSequence; }
    // The frame of the title shown now.
    int GetShownFrame() const;

protected:
    void OnUpdate(float deltaTime) override;

private:
    void ShowFrame(int frame);

    Layer mLayer;
    UIImage* mBackground = nullptr;
    UIImage* mTextImage = nullptr;
    UIButton* mContinueButton = nullptr;
    UIButton* mSaveButton = nullptr;
    Sequence* mSequence = nullptr;
    float mFramePosition = 0.0f;
    float mTimer = 0.0f;
    std::function<void()> mCallback;
    bool mWaitForRelease = true;
};
