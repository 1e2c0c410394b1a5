/*
 * Hands out blocks from a fixed buffer by moving a top pointer up. The header before each block
 * links to the previous one, so Deallocate can step back without a separate list.
 */
#include "StackAllocator.h"

#include <cstring>

#include "AllocatorUtil.h"

StackAllocator::StackAllocator(void* start, size_t size) :
    mStart(start),
    mSize(size),
    mCurrentPosition(static_cast<uint8_t*>(start))
{
}

void* StackAllocator::Allocate(size_t size, uint16_t alignment)
{
    uintptr_t start = reinterpret_cast<uintptr_t>(mCurrentPosition);
    uintptr_t aligned = AllocatorUtil::AlignWithHeader(start, alignment);
    uint64_t adjustment = aligned - start;
    uint64_t total = adjustment + size;
    // The padding and header count too: an adjustment of 16 makes a 100-byte request use 116. A
    // refused request changes nothing.
    if(mUsedMemory + total > mSize)
    {
        return nullptr;
    }

    uint8_t* p = reinterpret_cast<uint8_t*>(aligned);
    // Must come before mPrevPosition is overwritten, as it saves the old top.
    AllocatorUtil::WriteHeader(p, reinterpret_cast<uint64_t>(mPrevPosition), static_cast<uint16_t>(adjustment));
    ++mNumAllocations;
    mUsedMemory += total;
    mCurrentPosition += total;
    mPrevPosition = p;
    return p;
}

void StackAllocator::Deallocate(void* p)
{
    uint8_t* address = static_cast<uint8_t*>(p);
    uint64_t previous = AllocatorUtil::ReadHeaderValue(address);
    uint16_t adjustment = AllocatorUtil::ReadHeaderAdjustment(address);
    uint8_t* blockStart = address - adjustment;

    --mNumAllocations;
    // Needs the old mCurrentPosition, so it precedes the move back.
    mUsedMemory -= static_cast<uint64_t>(mCurrentPosition - blockStart);
    mCurrentPosition = blockStart;
    mPrevPosition = reinterpret_cast<uint8_t*>(previous);
}

// Drops all blocks at once; pointers handed out earlier must no longer be used.
void StackAllocator::Reset()
{
    mNumAllocations = 0;
    mUsedMemory = 0;
    mCurrentPosition = static_cast<uint8_t*>(mStart);
    mPrevPosition = nullptr;
}
