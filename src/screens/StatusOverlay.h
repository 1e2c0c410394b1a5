#pragma once
#include <string>

#include "Actor.h"

class UILabel;

// The status line along the top of the window: location, time block and score. It shows
// for a while after each refresh, fades out, and comes back while the mouse rests on it.
class StatusOverlay : public Actor
{
public:
    StatusOverlay();
    ~StatusOverlay() override;

    // Rebuilds the text and shows the line again at full strength.
    void Refresh();

    UILabel* GetLabel() const { return mLabel; }
    float GetTimeLeft() const { return mTimeLeft; }

    // The score text from a localized format that takes the score and the maximum score.
    // Only integer conversions are filled in: any other conversion, or more than two, fails
    // and gives an empty text (the format comes from game data).
    static std::string FormatScore(const std::string& format, int score, int maxScore);

protected:
    void OnUpdate(float deltaTime) override;

private:
    UILabel* mLabel = nullptr;
    float mShowTime = 3.0f;
    float mFadeTime = 1.0f;
    float mTimeLeft = 3.0f;
};
