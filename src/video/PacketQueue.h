#pragma once
#include <atomic>
#include <cstdint>

struct AVPacket;
struct SDL_cond;
struct SDL_mutex;

// A thread-safe list of demultiplexed packets of one stream, from the read thread to
// that stream's decoder. Each packet carries the serial current when it was queued; a
// flush packet (empty, stream index -1) moves the serial on, so older packets go stale.
class PacketQueue
{
public:
    // Bookkeeping bytes counted for each queued packet on top of its data.
    static constexpr int kNodeOverhead = 104;

    PacketQueue() = default;
    ~PacketQueue();
    PacketQueue(const PacketQueue&) = delete;
    PacketQueue& operator=(const PacketQueue&) = delete;

    // 0, or -12 when the mutex or condition could not be made.
    int Init();
    void Destroy();
    // Clears abort and queues a flush packet.
    void Start();
    // Every wait returns and every put is refused from now on.
    void Abort();

    // Takes the packet's contents (the packet is left empty); -1, with the packet
    // released, once aborted.
    int Enqueue(AVPacket* packet);
    int EnqueueEof(int streamIndex);
    int EnqueueFlush();

    // 1 with a packet and its serial, 0 when empty and not blocking, -1 once aborted.
    int Dequeue(bool block, AVPacket* packet, int* serial);
    // Releases every packet; the serial stays.
    void Clear();

    int GetSerial() const { return mSerial.load(); }
    const std::atomic<int>* GetSerialPointer() const { return &mSerial; }
    bool IsAborted() const { return mAbort.load(); }
    int GetPacketCount() const;
    // Packets that carry data: neither the end-of-stream nor the flush marker.
    int GetDataPacketCount() const;
    int GetSize() const;
    int64_t GetDuration() const;

    // Both made, or -12 after saying which could not be; the frame queues use it too.
    static int CreateMutexAndCondition(SDL_mutex*& mutex, SDL_cond*& condition);

    static bool IsFlushPacket(const AVPacket* packet);
    // An end-of-stream packet is empty and carries its stream's index.
    static bool IsEofPacket(const AVPacket* packet);

private:
    struct Node
    {
        AVPacket* packet = nullptr;
        int serial = 0;
        Node* next = nullptr;
    };

    // Read across threads without the mutex (clocks compare against it).
    std::atomic<int> mSerial { 0 };
    Node* mFirst = nullptr;
    Node* mLast = nullptr;
    int mPacketCount = 0;
    int mDataPacketCount = 0;
    int mSize = 0;
    int64_t mDuration = 0;
    SDL_cond* mCondition = nullptr;
    SDL_mutex* mMutex = nullptr;
    std::atomic<bool> mAbort { true };

    // A field's value read under the mutex; 0 before the queue is made.
    template<typename T>
    T ReadLocked(const T& field) const;
    // The put, with the mutex already held.
    int PutInternal(AVPacket* packet);
    int PutEmpty(int streamIndex);
};
