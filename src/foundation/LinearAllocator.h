#pragma once
#include <cstddef>
#include <cstdint>

// Bump allocation over a buffer the caller owns; memory comes back only all at once (Reset).
class LinearAllocator
{
public:
    LinearAllocator(void* start, size_t size);

    // Null when the buffer cannot hold the request. Alignment must be a power of two.
    void* Allocate(size_t size, uint16_t alignment);
    // Does nothing: a linear allocator frees only through Reset.
    void Deallocate(void* p);
    void Reset();

    size_t GetSize() const { return mSize; }
    size_t GetNumAllocations() const { return mNumAllocations; }
    size_t GetUsedMemory() const { return mUsedMemory; }

private:
    void* mStart = nullptr;
    uint64_t mSize = 0;
    uint64_t mNumAllocations = 0;
    uint64_t mUsedMemory = 0;
    uint8_t* mCurrentPosition = nullptr;
};
