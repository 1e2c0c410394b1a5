/*
 * Hands out memory by moving a position forward through the buffer; the used count includes
 * alignment padding, and a refused request changes nothing.
 */
#include "LinearAllocator.h"

LinearAllocator::LinearAllocator(void* start, size_t size) :
    mStart(start),
    mSize(size),
    mCurrentPosition(static_cast<uint8_t*>(start))
{
}

void* LinearAllocator::Allocate(size_t size, uint16_t alignment)
{
    uintptr_t current = reinterpret_cast<uintptr_t>(mCurrentPosition);
    // Rounds up to a multiple of the alignment: address 13 with alignment 8 gives (13 + 7) & ~7 =
    // 16, so 3 bytes are padding.
    uintptr_t aligned = (current + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1);
    uint64_t total = (aligned - current) + size;
    if(mUsedMemory + total > mSize)
    {
        return nullptr;
    }
    ++mNumAllocations;
    mUsedMemory += total;
    mCurrentPosition += total;
    return reinterpret_cast<void*>(aligned);
}

void LinearAllocator::Deallocate(void*)
{
}

void LinearAllocator::Reset()
{
    mNumAllocations = 0;
    mUsedMemory = 0;
    mCurrentPosition = static_cast<uint8_t*>(mStart);
}
