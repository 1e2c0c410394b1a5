#pragma once
#include <cstddef>
#include <cstdint>

// Last-in, first-out allocation over a buffer the caller owns. Each allocation keeps a
// 16-byte header in front of it: the previous top allocation's address and its own adjustment.
class StackAllocator
{
public:
    StackAllocator(void* start, size_t size);

    // Null when the buffer cannot hold the request. Alignment must be a power of two.
    void* Allocate(size_t size, uint16_t alignment);
    // Only the most recent live allocation may be given back.
    void Deallocate(void* p);
    void Reset();

    size_t GetSize() const { return mSize; }
    size_t GetNumAllocations() const { return mNumAllocations; }
    size_t GetUsedMemory() const { return mUsedMemory; }
    void* GetCurrentPosition() const { return mCurrentPosition; }
    void* GetPrevPosition() const { return mPrevPosition; }

private:
    void* mStart = nullptr;
    uint64_t mSize = 0;
    uint64_t mNumAllocations = 0;
    uint64_t mUsedMemory = 0;
    uint8_t* mCurrentPosition = nullptr;
    uint8_t* mPrevPosition = nullptr;
};
