#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "Actor.h"
#include "StringUtil.h"

class Font;
class UIImage;
class UILabel;

// Subtitles along the bottom of the window: one black bar per caption in its speaker's
// font, the newest at the bottom. Finishing a caption removes the oldest, now or after a
// delay counted by the frame clock. The player's [Engine] "Captions" preference switches
// them on (off unless set).
class CaptionsOverlay : public Actor
{
public:
    struct Caption
    {
        Actor* actor = nullptr;
        UIImage* background = nullptr;
        UILabel* label = nullptr;
        // As given, "UNKNOWN" included.
        std::string speaker;
    };

    CaptionsOverlay();
    ~CaptionsOverlay() override;

    // The preference, read once and cached; setting it stores it in the preferences.
    static bool CaptionsEnabled();
    static void SetCaptionsEnabled(bool enabled);
    // Forgets the cached value, so the next question reads the preferences again.
    static void ResetCaptionsEnabledCache() { sCaptionsEnabled = -1; }

    // Ignored while captions are off, and when no font is found for the speaker.
    void AddCaption(const std::string& caption, const std::string& speaker);
    // Removes the oldest caption after delay seconds (now for 0 or less); a removal still
    // pending is done at once first.
    void AdvanceCaption(float delay);
    void HideAll();
    void RemoveOldestCaption();
    void RefreshLayout();

    const std::vector<Caption>& GetCaptions() const { return mCaptions; }
    // Where the lowest caption stands, up from the window's bottom: above the computer's
    // bottom row of buttons while the computer is up, else 0.
    float GetFloor() const { return mFloor; }
    size_t GetPoolSize() const { return mCaptionPool.size(); }
    float GetRemoveTimer() const { return mRemoveTimer; }
    Font* GetFontForSpeaker(const std::string& speaker) const;

    // Runs of three spaces, then pairs, become one space each.
    static std::string CleanCaptionText(const std::string& caption);

protected:
    void OnUpdate(float deltaTime) override;

private:
    float FindFloor();

    std::unordered_map<std::string, Font*, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare> mFontsBySpeaker;
    Font* mDefaultFont = nullptr;
    std::vector<Caption> mCaptionPool;
    std::vector<Caption> mCaptions;
    float mRemoveTimer = 0.0f;
    float mFloor = 0.0f;

    static int sCaptionsEnabled;
};
