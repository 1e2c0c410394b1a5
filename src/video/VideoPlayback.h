#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "Color32.h"

class Texture;
class VideoState;
struct Frame;
struct SwsContext;

// Shows a movie's pictures: on the main thread, decides from the clocks which decoded
// picture is due, drops late ones, and converts the due picture into an RGBA texture.
// Subtitles are timed and expired but not drawn.
class VideoPlayback
{
public:
    // Seconds.
    static constexpr double kSyncThresholdMin = 0.04;
    static constexpr double kSyncThresholdMax = 0.1;
    static constexpr double kFrameDuplicationThreshold = 0.1;
    static constexpr double kFrameTimerCatchUp = 0.1;

    VideoPlayback() = default;
    // Deletes the texture unless its ownership was given away.
    ~VideoPlayback();
    VideoPlayback(const VideoPlayback&) = delete;
    VideoPlayback& operator=(const VideoPlayback&) = delete;

    void Update(VideoState* state);

    // How long the current picture stays: 0 across a flush, else the gap to the next
    // picture, or its own duration when that gap is unusable.
    double CalculateFrameDuration(VideoState* state, Frame* current, Frame* next) const;
    // The delay until the next picture, corrected towards the master clock.
    double SyncVideo(VideoState* state, double delay) const;
    bool UpdateVideoTexture(Frame* frame);
    void UpdateSubtitles(VideoState* state);

    void SetTransparentColor(const Color32& color);
    void ClearTransparentColor() { mUseColorKey = false; }

    Texture* GetTexture() const { return mTexture; }
    void SetOwnsTexture(bool ownsTexture) { mOwnsTexture = ownsTexture; }
    bool GetStep() const { return mStep; }
    void SetStep(bool step) { mStep = step; }

    // The longest a picture may last before its timestamps are taken to have jumped.
    static double GetMaxFrameDuration(const VideoState* state);

private:
    SwsContext* mConverter = nullptr;
    // The converter's output for pictures whose lines fill no whole blocks: its SIMD code
    // stores whole blocks, so such a line may be written past the picture's width and the
    // last line past the picture's end. Aligned lines with room to spare, copied into the
    // texture after.
    struct FreeDeleter
    {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t[], FreeDeleter> mConverted;
    size_t mConvertedSize = 0;
    bool mStep = false;
    Texture* mTexture = nullptr;
    bool mOwnsTexture = true;
    bool mUseColorKey = false;
    Color32 mColorKey;

    // Drops subtitles that are stale, over, or overtaken by the next one.
    void ExpireSubtitles(VideoState* state);
};
