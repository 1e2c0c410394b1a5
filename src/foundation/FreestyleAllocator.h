#pragma once
#include <cstddef>
#include <cstdint>

// First-fit allocation from a free list over a buffer the caller owns, with splitting and
// merging. Free blocks are kept in address order; each starts with its size and the address
// of the next free block (8 bytes each), so a free block is at least 16 bytes long.
class FreestyleAllocator
{
public:
    // The buffer must be at least 16 bytes long.
    FreestyleAllocator(void* start, size_t size);

    // Null when no free block can hold the request. Alignment must be a power of two.
    void* Allocate(size_t size, uint16_t alignment);
    void Deallocate(void* p);
    void Reset();

    // Size of the free block at that position of the free list (negative: the first);
    // 0 when the list is shorter.
    size_t GetFreeBlockSize(int index) const;

    size_t GetSize() const { return mSize; }
    size_t GetNumAllocations() const { return mNumAllocations; }
    size_t GetUsedMemory() const { return mUsedMemory; }

private:
    void* mStart = nullptr;
    uint64_t mSize = 0;
    uint64_t mNumAllocations = 0;
    uint64_t mUsedMemory = 0;
    uint8_t* mFreeBlocks = nullptr;
};
