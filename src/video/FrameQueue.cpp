/*
 * Passes decoded frames through a ring of reused slots between one writing and one reading thread.
 * The writer calls PeekWritable(), fills the slot and calls Enqueue(); the reader calls
 * PeekReadable() or Peek(), then Dequeue(). mSize counts the occupied slots, including a shown
 * frame that keep-last holds back. Aborting the packet queue ends the waits, but a sleeping thread
 * needs a Signal() to notice.
 */
#include "FrameQueue.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "FFmpeg.h"
#include "PacketQueue.h"


Frame::Frame() :
    pts(NAN)
{
    if(!FFmpeg::Load())
    {
        return;
    }
    frame = FFmpeg::av_frame_alloc();
    if(frame == nullptr)
    {
        FFmpeg::av_log(nullptr, AV_LOG_FATAL, "Could not allocate AVFrame!");
    }
}

Frame::~Frame()
{
    if(!FFmpeg::IsLoaded())
    {
        return;
    }
    Unref();
    FFmpeg::av_frame_free(&frame);
}

void Frame::Unref()
{
    if(!FFmpeg::IsLoaded())
    {
        return;
    }
    if(frame != nullptr)
    {
        FFmpeg::av_frame_unref(frame);
    }
    FFmpeg::avsubtitle_free(&subtitle);
}

FrameQueue::~FrameQueue()
{
    Destroy();
}

int FrameQueue::Init(PacketQueue* packetQueue, int maxSize, bool keepLast)
{
    if(!FFmpeg::Load())
    {
        return AVERROR(ENOSYS);
    }
    Destroy();
    const int result = PacketQueue::CreateMutexAndCondition(mMutex, mCondition);
    if(result < 0)
    {
        return result;
    }
    mPacketQueue = packetQueue;
    // At least 1, because the indexes are taken modulo mMaxSize, and at most the slots that exist:
    // a request for 20 gives 16.
    mMaxSize = std::clamp(maxSize, 1, kMaxSlots);
    mKeepLast = keepLast;
    mSize = 0;
    mReadIndex = 0;
    mWriteIndex = 0;
    mReadIndexShown = 0;
    for(Frame& slot : mSlots)
    {
        if(slot.frame == nullptr)
        {
            return AVERROR(ENOMEM);
        }
    }
    return 0;
}

void FrameQueue::Destroy()
{
    for(Frame& slot : mSlots)
    {
        slot.Unref();
    }
    if(mMutex != nullptr)
    {
        SDL_DestroyMutex(mMutex);
        mMutex = nullptr;
    }
    if(mCondition != nullptr)
    {
        SDL_DestroyCond(mCondition);
        mCondition = nullptr;
    }
}

bool FrameQueue::IsAborted() const
{
    return mPacketQueue == nullptr || mPacketQueue->IsAborted();
}

void FrameQueue::Signal()
{
    if(mMutex == nullptr)
    {
        return;
    }
    // Taking the mutex keeps the signal from falling between a waiter's abort check and its wait,
    // where it would be lost.
    SDL_LockMutex(mMutex);
    SDL_CondSignal(mCondition);
    SDL_UnlockMutex(mMutex);
}

Frame* FrameQueue::PeekWritable()
{
    if(mMutex == nullptr)
    {
        return nullptr;
    }
    SDL_LockMutex(mMutex);
    while(mSize >= mMaxSize && !IsAborted())
    {
        SDL_CondWait(mCondition, mMutex);
    }
    SDL_UnlockMutex(mMutex);
    if(IsAborted())
    {
        return nullptr;
    }
    // The slot is filled without the lock: the reader does not count it until Enqueue() raises
    // mSize.
    return &mSlots[static_cast<size_t>(mWriteIndex.load())];
}

void FrameQueue::Enqueue()
{
    mWriteIndex = (mWriteIndex + 1) % mMaxSize;
    SDL_LockMutex(mMutex);
    ++mSize;
    SDL_CondSignal(mCondition);
    SDL_UnlockMutex(mMutex);
}

Frame* FrameQueue::PeekReadable()
{
    if(mMutex == nullptr)
    {
        return nullptr;
    }
    SDL_LockMutex(mMutex);
    while(mSize - mReadIndexShown <= 0 && !IsAborted())
    {
        SDL_CondWait(mCondition, mMutex);
    }
    SDL_UnlockMutex(mMutex);
    if(IsAborted())
    {
        return nullptr;
    }
    return Peek();
}

void FrameQueue::Dequeue()
{
    if(mMutex == nullptr || mSize <= 0)
    {
        return;
    }
    // The first frame shown stays in its slot. With three frames from slot 0, this call leaves
    // PeekLast() at slot 0 and Peek() at slot 1; the next call releases slot 0 and moves them to 1
    // and 2.
    if(mKeepLast && mReadIndexShown == 0)
    {
        mReadIndexShown = 1;
        return;
    }
    // Released before mSize drops, since the writer may reuse the slot as soon as there is room.
    mSlots[static_cast<size_t>(mReadIndex.load())].Unref();
    mReadIndex = (mReadIndex + 1) % mMaxSize;
    SDL_LockMutex(mMutex);
    --mSize;
    SDL_CondSignal(mCondition);
    SDL_UnlockMutex(mMutex);
}

Frame* FrameQueue::Peek()
{
    return &mSlots[static_cast<size_t>((mReadIndex + mReadIndexShown) % mMaxSize)];
}

Frame* FrameQueue::PeekNext()
{
    return &mSlots[static_cast<size_t>((mReadIndex + mReadIndexShown + 1) % mMaxSize)];
}

Frame* FrameQueue::PeekLast()
{
    return &mSlots[static_cast<size_t>(mReadIndex.load())];
}
