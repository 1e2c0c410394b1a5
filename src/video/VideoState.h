#pragma once
#include <atomic>
#include <cstdint>

#include "Decoder.h"
#include "FrameQueue.h"
#include "PacketQueue.h"
#include "PtsClock.h"

class AudioPlaybackSDL;
class Color32;
class Texture;
class VideoPlayback;
struct AVFormatContext;
struct AVIOContext;
struct AVStream;
struct SDL_cond;
struct SDL_Thread;

// One open movie: a read thread that splits the file into packet queues, a decoder
// thread per stream filling frame queues, sound played from SDL's audio thread and
// pictures put into a texture on the main thread. The sound's clock leads whenever the
// movie has sound. Constructed, updated and destroyed on the main thread.
class VideoState
{
public:
    enum PlayState : int32_t
    {
        Stopped = 0,
        Playing = 1,
        Paused = 2
    };

    static constexpr int kSyncAudioMaster = 0;
    static constexpr int kSyncVideoMaster = 1;
    static constexpr int kSyncExternalClock = 2;

    static constexpr int kPictureQueueSize = 3;
    static constexpr int kSampleQueueSize = 9;
    static constexpr int kSubtitleQueueSize = 16;

    // Opens the file with the file protocol only and starts playing it. With a picture
    // stream it returns once the first picture is in the texture (or playback ended); a
    // movie with sound alone returns at once. The play state says whether it plays.
    explicit VideoState(const char* path);
    // The same over an I/O context the caller owns and keeps until destruction (a movie
    // in memory); the name is only for messages.
    VideoState(const char* name, AVIOContext* input);
    // Stops every thread (joining them) and frees everything; the video texture survives
    // when its ownership was given up.
    ~VideoState();
    VideoState(const VideoState&) = delete;
    VideoState& operator=(const VideoState&) = delete;

    // Main thread, once a frame: shows the picture that is due.
    void Update();

    int32_t GetPlayState() const { return mPlayState.load(); }
    // Null without pictures, or before the first one.
    Texture* GetVideoTexture() const;
    // Afterwards the caller owns the video texture.
    void RelenquishVideoTextureOwnership();
    void SetTransparentColor(const Color32& color);
    void ClearTransparentColor();

    void TogglePause();
    void StepToNextFrame();

    // The stream's index on success, else a negative FFmpeg error.
    int OpenStream(int streamIndex);
    void CloseStream(int streamIndex);

    int GetMasterSyncType() const;
    double GetMasterClock() const;

    // Ends playback: the play state becomes 0.
    void ReadThreadEnd(int result);
    static int ReadThread(void* state);

    // What the decoders and the sound and picture output share.
    AVFormatContext* GetFormatContext() const { return mFormatContext; }
    AVStream* GetVideoStream() const { return mVideoStream.load(); }
    AVStream* GetAudioStream() const { return mAudioStream.load(); }
    AVStream* GetSubtitleStream() const { return mSubtitleStream.load(); }
    int GetVideoStreamIndex() const { return mVideoStreamIndex.load(); }
    int GetAudioStreamIndex() const { return mAudioStreamIndex.load(); }
    int GetSubtitleStreamIndex() const { return mSubtitleStreamIndex.load(); }
    PacketQueue& GetVideoPacketQueue() { return mVideoPacketQueue; }
    PacketQueue& GetAudioPacketQueue() { return mAudioPacketQueue; }
    PacketQueue& GetSubtitlePacketQueue() { return mSubtitlePacketQueue; }
    Decoder& GetVideoDecoder() { return mVideoDecoder; }
    Decoder& GetAudioDecoder() { return mAudioDecoder; }
    Decoder& GetSubtitleDecoder() { return mSubtitleDecoder; }
    FrameQueue& GetPictureQueue() { return mPictureQueue; }
    FrameQueue& GetSampleQueue() { return mSampleQueue; }
    // Every sound block is decoded and has been taken from the queue by the device's callback.
    bool IsSoundQueueSpent() const { return mAudioDecoder.ReachedEOF() && mSampleQueue.GetRemainingCount() == 0; }
    // Every picture is decoded and has been shown.
    bool IsPictureQueueSpent() const { return mVideoDecoder.ReachedEOF() && mPictureQueue.GetRemainingCount() == 0; }
    FrameQueue& GetSubtitleQueue() { return mSubtitleQueue; }
    PtsClock& GetVideoClock() { return mVideoClock; }
    PtsClock& GetAudioClock() { return mAudioClock; }
    PtsClock& GetExternalClock() { return mExternalClock; }
    AudioPlaybackSDL* GetAudioPlayback() const { return mAudioPlayback; }
    VideoPlayback* GetVideoPlayback() const { return mVideoPlayback; }
    // Main thread only.
    double GetFrameTimer() const { return mFrameTimer; }
    void SetFrameTimer(double frameTimer) { mFrameTimer = frameTimer; }
    bool IsAborted() const { return mAbort.load(); }

private:
    AVFormatContext* mFormatContext = nullptr;
    // Set while opening and cleared while closing, read by the other threads meanwhile.
    std::atomic<AVStream*> mVideoStream { nullptr };
    std::atomic<AVStream*> mAudioStream { nullptr };
    std::atomic<AVStream*> mSubtitleStream { nullptr };
    PacketQueue mVideoPacketQueue;
    PacketQueue mAudioPacketQueue;
    PacketQueue mSubtitlePacketQueue;
    Decoder mVideoDecoder;
    Decoder mAudioDecoder;
    Decoder mSubtitleDecoder;
    FrameQueue mPictureQueue;
    FrameQueue mSampleQueue;
    FrameQueue mSubtitleQueue;
    PtsClock mVideoClock;
    PtsClock mAudioClock;
    PtsClock mExternalClock;
    AudioPlaybackSDL* mAudioPlayback = nullptr;
    VideoPlayback* mVideoPlayback = nullptr;
    double mFrameTimer = 0.0;
    char* mFileName = nullptr;
    SDL_Thread* mReadThread = nullptr;
    int mSyncType = kSyncAudioMaster;
    std::atomic<bool> mAbort { false };
    std::atomic<int32_t> mPlayState { Stopped };
    std::atomic<int> mVideoStreamIndex { -1 };
    std::atomic<int> mAudioStreamIndex { -1 };
    std::atomic<int> mSubtitleStreamIndex { -1 };
    SDL_cond* mContinueReadCondition = nullptr;

    void Open(const char* url, AVIOContext* input);
    // Stops the sound: its decoder, its device, its stream.
    void CloseAudio();
    bool HasEnoughPackets(AVStream* stream, int streamIndex, PacketQueue& queue) const;
    static int DecodeInterruptCallback(void* state);
};
