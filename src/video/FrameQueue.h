#pragma once
#include <array>
#include <atomic>
#include <cstdint>

extern "C"
{
#include <libavcodec/avcodec.h>
}

class PacketQueue;
struct SDL_cond;
struct SDL_mutex;

// One decoded picture, sound block or subtitle in a frame queue slot.
struct Frame
{
    Frame();
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // Releases the picture or sound data and the subtitle.
    void Unref();

    AVFrame* frame = nullptr;
    AVSubtitle subtitle = { };
    int serial = 0;
    // Seconds; NaN when there is none.
    double pts = 0.0;
    double duration = 0.0;
    int64_t position = -1;
    int width = 0;
    int height = 0;
    int format = -1;
    AVRational sampleAspectRatio = { 0, 1 };
    // The picture is in the texture, or the subtitle has been handled.
    bool uploaded = false;
};

// A fixed ring of decoded frames from one producer thread to one consumer thread. With
// keep-last, the frame shown last stays readable until the next one is shown.
class FrameQueue
{
public:
    static constexpr int kMaxSlots = 16;

    FrameQueue() = default;
    ~FrameQueue();
    FrameQueue(const FrameQueue&) = delete;
    FrameQueue& operator=(const FrameQueue&) = delete;

    // The packet queue's abort flag ends every wait. 0, or -12.
    int Init(PacketQueue* packetQueue, int maxSize, bool keepLast);
    void Destroy();

    // Producer: the slot to fill once there is room; null once aborted.
    Frame* PeekWritable();
    // Producer: publishes the filled slot.
    void Enqueue();

    // Consumer: the first frame not yet shown, once there is one; null once aborted.
    Frame* PeekReadable();
    // Consumer: marks the current frame shown (releasing the one shown before it).
    void Dequeue();

    // Wakes a waiting producer or consumer so that it sees an abort.
    void Signal();

    // Consumer side, without waiting: the current frame, the one after it, and the
    // frame shown last.
    Frame* Peek();
    Frame* PeekNext();
    Frame* PeekLast();
    // Frames still to show.
    int GetRemainingCount() const { return mSize.load() - mReadIndexShown.load(); }
    int GetReadIndexShown() const { return mReadIndexShown.load(); }
    int GetMaxSize() const { return mMaxSize; }

    SDL_mutex* GetMutex() const { return mMutex; }

private:
    std::array<Frame, kMaxSlots> mSlots;
    // Indexes and size are atomics: the producer and the consumer read them on other threads.
    std::atomic<int> mSize { 0 };
    int mMaxSize = 1;
    std::atomic<int> mReadIndex { 0 };
    std::atomic<int> mWriteIndex { 0 };
    bool mKeepLast = false;
    std::atomic<int> mReadIndexShown { 0 };
    SDL_cond* mCondition = nullptr;
    SDL_mutex* mMutex = nullptr;
    PacketQueue* mPacketQueue = nullptr;

    bool IsAborted() const;
};
