/*
 * Hands out pieces of one caller-owned buffer and keeps the free list inside the free memory
 * itself. Allocate takes the first free block that fits and leaves what it does not need on the
 * list; Deallocate reads the allocation's header to find the block again and merges it with free
 * neighbours. Both depend on the list staying in address order, since merging looks only at the
 * free blocks directly below and above.
 */
#include "FreestyleAllocator.h"

#include <cstring>

#include "AllocatorUtil.h"

namespace
{
// The record is copied with memcpy because splitting by arbitrary sizes can start a block at any
// address, where a direct uint64_t access could be misaligned.
uint64_t BlockSize(const uint8_t* block)
{
    uint64_t size;
    std::memcpy(&size, block, sizeof(size));
    return size;
}

uint8_t* NextBlock(const uint8_t* block)
{
    uint8_t* next;
    std::memcpy(&next, block + 8, sizeof(next));
    return next;
}

void SetBlockSize(uint8_t* block, uint64_t size)
{
    std::memcpy(block, &size, sizeof(size));
}

void SetNextBlock(uint8_t* block, uint8_t* next)
{
    std::memcpy(block + 8, &next, sizeof(next));
}

void WriteBlock(uint8_t* block, uint64_t size, uint8_t* next)
{
    SetBlockSize(block, size);
    SetNextBlock(block, next);
}
}

FreestyleAllocator::FreestyleAllocator(void* start, size_t size) :
    mStart(start),
    mSize(size)
{
    Reset();
}

void* FreestyleAllocator::Allocate(size_t size, uint16_t alignment)
{
    uint8_t* previous = nullptr;
    uint8_t* block = mFreeBlocks;
    uintptr_t aligned = 0;
    uint64_t total = 0;
    while(block != nullptr)
    {
        uintptr_t start = reinterpret_cast<uintptr_t>(block);
        aligned = AllocatorUtil::AlignWithHeader(start, alignment);
        // Padding and header count toward the block: start 1000, aligned 1024 and size 40 take 64
        // bytes.
        total = (aligned - start) + size;
        if(BlockSize(block) >= total)
        {
            break;
        }
        previous = block;
        block = NextBlock(block);
    }
    if(block == nullptr)
    {
        return nullptr;
    }

    // Read the free block's record before the allocation header may overwrite it.
    uint64_t blockSize = BlockSize(block);
    uint8_t* next = NextBlock(block);
    uint64_t remaining = blockSize - total;
    uint8_t* replacement = next;
    if(remaining >= AllocatorUtil::kHeaderSize)
    {
        replacement = block + total;
        WriteBlock(replacement, remaining, next);
    }
    else
    {
        // A rest shorter than kHeaderSize goes with this allocation; the header records the
        // enlarged total, so Deallocate gives it back too.
        total = blockSize;
    }
    if(previous != nullptr)
    {
        SetNextBlock(previous, replacement);
    }
    else
    {
        mFreeBlocks = replacement;
    }

    uint8_t* p = reinterpret_cast<uint8_t*>(aligned);
    AllocatorUtil::WriteHeader(p, total, static_cast<uint16_t>(aligned - reinterpret_cast<uintptr_t>(block)));
    ++mNumAllocations;
    mUsedMemory += total;
    return p;
}

void FreestyleAllocator::Deallocate(void* p)
{
    // p must be a live address from Allocate, as both the size and the start of the block come
    // from its header.
    uint8_t* address = static_cast<uint8_t*>(p);
    uint64_t size = AllocatorUtil::ReadHeaderValue(address);
    uint8_t* block = address - AllocatorUtil::ReadHeaderAdjustment(address);
    --mNumAllocations;
    mUsedMemory -= size;

    if(mFreeBlocks == nullptr)
    {
        WriteBlock(block, size, nullptr);
        mFreeBlocks = block;
        return;
    }

    if(block < mFreeBlocks)
    {
        if(block + size == mFreeBlocks)
        {
            WriteBlock(block, size + BlockSize(mFreeBlocks), NextBlock(mFreeBlocks));
        }
        else
        {
            WriteBlock(block, size, mFreeBlocks);
        }
        mFreeBlocks = block;
        return;
    }

    // The last free block below the freed one.
    uint8_t* previous = mFreeBlocks;
    while(NextBlock(previous) != nullptr && NextBlock(previous) < block)
    {
        previous = NextBlock(previous);
    }
    uint8_t* next = NextBlock(previous);

    uint8_t* covering;
    // Joining the block below leaves that block's next pointer alone, so next stays right for the
    // check that follows.
    if(previous + BlockSize(previous) == block)
    {
        SetBlockSize(previous, BlockSize(previous) + size);
        covering = previous;
    }
    else
    {
        WriteBlock(block, size, next);
        SetNextBlock(previous, block);
        covering = block;
    }

    // Done after the join below, so that filling a gap unites all three: blocks at 0..64, 64..96
    // and 96..256 become one of 256 bytes.
    if(next != nullptr && covering + BlockSize(covering) == next)
    {
        SetBlockSize(covering, BlockSize(covering) + BlockSize(next));
        SetNextBlock(covering, NextBlock(next));
    }
}

void FreestyleAllocator::Reset()
{
    mNumAllocations = 0;
    mUsedMemory = 0;
    mFreeBlocks = static_cast<uint8_t*>(mStart);
    WriteBlock(mFreeBlocks, mSize, nullptr);
}

size_t FreestyleAllocator::GetFreeBlockSize(int index) const
{
    const uint8_t* block = mFreeBlocks;
    for(int i = 0; i < index && block != nullptr; ++i)
    {
        block = NextBlock(block);
    }
    return block != nullptr ? BlockSize(block) : 0;
}
