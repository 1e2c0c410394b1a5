#pragma once
#include <atomic>
#include <cstdint>

extern "C"
{
#include <libavcodec/avcodec.h>
}

class FrameQueue;
class PacketQueue;
class VideoState;
struct SDL_cond;
struct SDL_Thread;

// Turns the packets of one stream into frames on a thread of its own.
class Decoder
{
public:
    Decoder() = default;
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Takes the codec context. The condition is signalled whenever the queue runs empty.
    void Init(AVCodecContext* codecContext, PacketQueue* queue, SDL_cond* emptyQueueCondition);
    // Starts the queue and the thread for the codec's media type: 0, or -12.
    int Start(VideoState* state);
    // Aborts the queue, wakes the frame queue, joins the thread and clears the queue.
    void Abort(FrameQueue* frameQueue);
    // Releases the pending packet and the codec context.
    void Destroy();

    // 1 with a frame (or subtitle), 0 at the end of the stream, -1 once aborted.
    int DecodeFrame(AVFrame* frame, AVSubtitle* subtitle);
    // The stream has been decoded to its end for the queue's present serial.
    bool ReachedEOF() const;

    void SetStartPts(int64_t startPts, AVRational timeBase);
    AVCodecContext* GetCodecContext() const { return mCodecContext; }
    int GetPacketSerial() const { return mPacketSerial.load(); }
    int GetFinished() const { return mFinished.load(); }

private:
    AVCodecContext* mCodecContext = nullptr;
    PacketQueue* mQueue = nullptr;
    AVPacket* mPacket = nullptr;
    bool mPacketPending = false;
    SDL_cond* mEmptyQueueCondition = nullptr;
    SDL_Thread* mThread = nullptr;
    int64_t mStartPts = AV_NOPTS_VALUE;
    AVRational mStartPtsTimeBase = { 0, 1 };
    int64_t mNextPts = AV_NOPTS_VALUE;
    AVRational mNextPtsTimeBase = { 0, 1 };
    // Read by the main thread and the read thread while the decoder thread writes them.
    std::atomic<int> mPacketSerial { -1 };
    std::atomic<int> mFinished { 0 };

    static int DecodeVideoThread(void* state);
    static int DecodeAudioThread(void* state);
    static int DecodeSubtitlesThread(void* state);
};
