/*
 * Holds packets in a linked list guarded by one mutex, with a condition that wakes a blocked
 * Dequeue(). Init() leaves the queue aborted, so puts are refused until Start() clears the flag
 * and queues a flush packet. A flush raises the serial, and packets are stamped with the value
 * current when they enter, which lets a reader tell those queued before a flush from those after
 * it. The counts, size and duration change together with the list under the mutex.
 */
#include "PacketQueue.h"

#include <SDL.h>

#include "FFmpeg.h"

PacketQueue::~PacketQueue()
{
    Destroy();
}

// When the condition cannot be made, the mutex stays in the caller's variable for its Destroy() to
// release.
int PacketQueue::CreateMutexAndCondition(SDL_mutex*& mutex, SDL_cond*& condition)
{
    mutex = SDL_CreateMutex();
    if(mutex == nullptr)
    {
        FFmpeg::av_log(nullptr, AV_LOG_FATAL, "SDL_CreateMutex(): %s\n", SDL_GetError());
        return AVERROR(ENOMEM);
    }
    condition = SDL_CreateCond();
    if(condition == nullptr)
    {
        FFmpeg::av_log(nullptr, AV_LOG_FATAL, "SDL_CreateCond(): %s\n", SDL_GetError());
        return AVERROR(ENOMEM);
    }
    return 0;
}

int PacketQueue::Init()
{
    if(!FFmpeg::Load())
    {
        return AVERROR(ENOSYS);
    }
    Destroy();
    mAbort = true;
    return CreateMutexAndCondition(mMutex, mCondition);
}

void PacketQueue::Destroy()
{
    if(mMutex != nullptr)
    {
        // Clear() locks the mutex, so it has to run before the mutex is destroyed.
        Clear();
        SDL_DestroyMutex(mMutex);
        mMutex = nullptr;
    }
    if(mCondition != nullptr)
    {
        SDL_DestroyCond(mCondition);
        mCondition = nullptr;
    }
}

void PacketQueue::Start()
{
    if(mMutex == nullptr)
    {
        return;
    }
    SDL_LockMutex(mMutex);
    mAbort = false;
    AVPacket* flush = FFmpeg::av_packet_alloc();
    if(flush != nullptr)
    {
        // A new packet has stream index 0, which would read as the end of stream 0; -1 marks it as
        // a flush.
        flush->stream_index = -1;
        PutInternal(flush);
        FFmpeg::av_packet_free(&flush);
    }
    SDL_UnlockMutex(mMutex);
}

void PacketQueue::Abort()
{
    if(mMutex == nullptr)
    {
        mAbort = true;
        return;
    }
    SDL_LockMutex(mMutex);
    mAbort = true;
    SDL_CondSignal(mCondition);
    SDL_UnlockMutex(mMutex);
}

bool PacketQueue::IsFlushPacket(const AVPacket* packet)
{
    return packet->data == nullptr && packet->size == 0 && packet->stream_index == -1;
}

bool PacketQueue::IsEofPacket(const AVPacket* packet)
{
    return packet->data == nullptr && packet->size == 0 && packet->stream_index >= 0;
}

int PacketQueue::PutInternal(AVPacket* packet)
{
    if(mAbort)
    {
        FFmpeg::av_packet_unref(packet);
        return -1;
    }
    Node* node = new Node();
    node->packet = FFmpeg::av_packet_alloc();
    if(node->packet == nullptr)
    {
        delete node;
        FFmpeg::av_packet_unref(packet);
        return -1;
    }
    // Raised before the node is stamped, so the flush packet already carries the new serial. From
    // 0, the first Start() gives 1 to its flush and the packets after it, and a later
    // EnqueueFlush() moves on to 2.
    if(IsFlushPacket(packet))
    {
        ++mSerial;
    }
    FFmpeg::av_packet_move_ref(node->packet, packet);
    node->serial = mSerial;
    if(mLast == nullptr)
    {
        mFirst = node;
    }
    else
    {
        mLast->next = node;
    }
    mLast = node;
    ++mPacketCount;
    mDataPacketCount += node->packet->data != nullptr ? 1 : 0;
    // A flush or end-of-stream packet still counts 104 bytes; one with 1000 bytes of data counts
    // 1104.
    mSize += node->packet->size + kNodeOverhead;
    mDuration += node->packet->duration;
    SDL_CondSignal(mCondition);
    return 0;
}

int PacketQueue::Enqueue(AVPacket* packet)
{
    if(mMutex == nullptr)
    {
        FFmpeg::av_packet_unref(packet);
        return -1;
    }
    SDL_LockMutex(mMutex);
    const int result = PutInternal(packet);
    SDL_UnlockMutex(mMutex);
    return result;
}

int PacketQueue::PutEmpty(int streamIndex)
{
    AVPacket* packet = FFmpeg::av_packet_alloc();
    if(packet == nullptr)
    {
        return AVERROR(ENOMEM);
    }
    packet->stream_index = streamIndex;
    const int result = Enqueue(packet);
    FFmpeg::av_packet_free(&packet);
    return result;
}

int PacketQueue::EnqueueEof(int streamIndex)
{
    return PutEmpty(streamIndex);
}

int PacketQueue::EnqueueFlush()
{
    return PutEmpty(-1);
}

int PacketQueue::Dequeue(bool block, AVPacket* packet, int* serial)
{
    if(mMutex == nullptr)
    {
        return -1;
    }
    int result = 0;
    SDL_LockMutex(mMutex);
    for(;;)
    {
        // Checked before the list, so an abort wins even while packets are still queued.
        if(mAbort)
        {
            result = -1;
            break;
        }
        if(mFirst != nullptr)
        {
            Node* node = mFirst;
            mFirst = node->next;
            // Taking the last node must reset mLast too, or the next put would link to a deleted
            // node.
            if(mFirst == nullptr)
            {
                mLast = nullptr;
            }
            --mPacketCount;
            // The totals are reduced before the move, which blanks the node's packet.
            mDataPacketCount -= node->packet->data != nullptr ? 1 : 0;
            mSize -= node->packet->size + kNodeOverhead;
            mDuration -= node->packet->duration;
            FFmpeg::av_packet_move_ref(packet, node->packet);
            if(serial != nullptr)
            {
                *serial = node->serial;
            }
            FFmpeg::av_packet_free(&node->packet);
            delete node;
            result = 1;
            break;
        }
        if(!block)
        {
            result = 0;
            break;
        }
        // Waiting releases the mutex so that a put can get in. The loop then tests again, as
        // waking up does not prove that there is a packet.
        SDL_CondWait(mCondition, mMutex);
    }
    SDL_UnlockMutex(mMutex);
    return result;
}

void PacketQueue::Clear()
{
    if(mMutex == nullptr)
    {
        return;
    }
    SDL_LockMutex(mMutex);
    for(Node* node = mFirst; node != nullptr;)
    {
        Node* next = node->next;
        FFmpeg::av_packet_free(&node->packet);
        delete node;
        node = next;
    }
    mFirst = nullptr;
    mLast = nullptr;
    mPacketCount = 0;
    mDataPacketCount = 0;
    mSize = 0;
    mDuration = 0;
    SDL_UnlockMutex(mMutex);
}

// The field comes in by reference so that it is copied under the lock, not at the call.
template<typename T>
T PacketQueue::ReadLocked(const T& field) const
{
    if(mMutex == nullptr)
    {
        return 0;
    }
    SDL_LockMutex(mMutex);
    const T value = field;
    SDL_UnlockMutex(mMutex);
    return value;
}

int PacketQueue::GetPacketCount() const { return ReadLocked(mPacketCount); }
int PacketQueue::GetDataPacketCount() const { return ReadLocked(mDataPacketCount); }
int PacketQueue::GetSize() const { return ReadLocked(mSize); }
int64_t PacketQueue::GetDuration() const { return ReadLocked(mDuration); }
