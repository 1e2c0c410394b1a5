#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "FreestyleAllocator.h"
#include "LinearAllocator.h"
#include "StackAllocator.h"

namespace
{
uint8_t* AsBytes(void* p)
{
    return static_cast<uint8_t*>(p);
}
}

TEST(LinearAllocator, BumpsWithAlignmentGapsAndResets)
{
    alignas(16) uint8_t buffer[64];
    LinearAllocator alloc(buffer, sizeof(buffer));
    EXPECT_EQ(alloc.Allocate(10, 8), buffer);
    EXPECT_EQ(alloc.Allocate(10, 8), buffer + 16);
    EXPECT_EQ(alloc.GetUsedMemory(), 26u);
    EXPECT_EQ(alloc.GetNumAllocations(), 2u);

    // 38 bytes are left: one more is refused without a change, exactly 38 fits.
    EXPECT_EQ(alloc.Allocate(40, 1), nullptr);
    EXPECT_EQ(alloc.GetUsedMemory(), 26u);
    EXPECT_EQ(alloc.Allocate(38, 1), buffer + 26);
    EXPECT_EQ(alloc.GetUsedMemory(), 64u);
    EXPECT_EQ(alloc.Allocate(1, 1), nullptr);

    alloc.Deallocate(buffer);   // no effect
    EXPECT_EQ(alloc.GetNumAllocations(), 3u);

    alloc.Reset();
    EXPECT_EQ(alloc.GetUsedMemory(), 0u);
    EXPECT_EQ(alloc.GetNumAllocations(), 0u);
    EXPECT_EQ(alloc.Allocate(4, 4), buffer);
}

TEST(StackAllocator, HeadersAndLifoRelease)
{
    alignas(16) uint8_t buffer[128];
    StackAllocator alloc(buffer, sizeof(buffer));

    // With alignment 1 every allocation starts 16 bytes after the previous top.
    void* a = alloc.Allocate(5, 1);
    EXPECT_EQ(a, buffer + 16);
    void* topBefore = alloc.GetCurrentPosition();
    void* prevBefore = alloc.GetPrevPosition();
    void* b = alloc.Allocate(7, 1);
    EXPECT_EQ(b, buffer + 21 + 16);
    EXPECT_EQ(alloc.GetUsedMemory(), 21u + 23u);
    EXPECT_EQ(alloc.GetPrevPosition(), b);

    // The header holds the previous allocation's address and the adjustment.
    uint64_t savedPrev;
    uint16_t adjustment;
    std::memcpy(&savedPrev, AsBytes(b) - 16, 8);
    std::memcpy(&adjustment, AsBytes(b) - 8, 2);
    EXPECT_EQ(savedPrev, reinterpret_cast<uint64_t>(a));
    EXPECT_EQ(adjustment, 16);

    alloc.Deallocate(b);
    EXPECT_EQ(alloc.GetCurrentPosition(), topBefore);
    EXPECT_EQ(alloc.GetPrevPosition(), prevBefore);
    EXPECT_EQ(alloc.GetUsedMemory(), 21u);
    EXPECT_EQ(alloc.GetNumAllocations(), 1u);

    // An aligned request after an odd top leaves at least 16 bytes of header room.
    void* c = alloc.Allocate(8, 16);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % 16, 0u);
    EXPECT_GE(AsBytes(c) - AsBytes(topBefore), 16);

    // Too big: null, nothing changes.
    size_t used = alloc.GetUsedMemory();
    EXPECT_EQ(alloc.Allocate(200, 1), nullptr);
    EXPECT_EQ(alloc.GetUsedMemory(), used);

    alloc.Reset();
    EXPECT_EQ(alloc.GetCurrentPosition(), buffer);
    EXPECT_EQ(alloc.GetPrevPosition(), nullptr);
    EXPECT_EQ(alloc.GetNumAllocations(), 0u);
}

TEST(FreestyleAllocator, MergesFreedNeighbours)
{
    alignas(16) uint8_t buffer[256];
    FreestyleAllocator alloc(buffer, sizeof(buffer));
    EXPECT_EQ(alloc.GetFreeBlockSize(0), 256u);

    // Alignment 1: each block is 16 bytes of header plus the request.
    void* a = alloc.Allocate(16, 1);
    void* b = alloc.Allocate(32, 1);
    void* c = alloc.Allocate(48, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(a, buffer + 16);
    EXPECT_EQ(b, buffer + 32 + 16);
    EXPECT_EQ(c, buffer + 80 + 16);
    EXPECT_EQ(alloc.GetUsedMemory(), 32u + 48u + 64u);
    EXPECT_EQ(alloc.GetFreeBlockSize(0), 256u - 144u);
    EXPECT_EQ(alloc.GetFreeBlockSize(1), 0u);

    alloc.Deallocate(b);
    EXPECT_EQ(alloc.GetFreeBlockSize(0), 48u);
    EXPECT_EQ(alloc.GetFreeBlockSize(1), 112u);
    alloc.Deallocate(a);
    EXPECT_EQ(alloc.GetFreeBlockSize(0), 80u);
    EXPECT_EQ(alloc.GetFreeBlockSize(1), 112u);
    EXPECT_EQ(alloc.GetFreeBlockSize(-3), 80u);
    EXPECT_EQ(alloc.GetFreeBlockSize(2), 0u);

    alloc.Deallocate(c);
    EXPECT_EQ(alloc.GetFreeBlockSize(0), 256u);
    EXPECT_EQ(alloc.GetFreeBlockSize(1), 0u);
    EXPECT_EQ(alloc.GetUsedMemory(), 0u);
    EXPECT_EQ(alloc.GetNumAllocations(), 0u);
}

TEST(FreestyleAllocator, FreeingInAddressOrderAndFirstFit)
{
    alignas(16) uint8_t buffer[256];
    FreestyleAllocator alloc(buffer, sizeof(buffer));
    void* a = alloc.Allocate(16, 1);   // 32 bytes at 0
    void* b = alloc.Allocate(16, 1);   // 32 bytes at 32
    void* c = alloc.Allocate(16, 1);   // 32 bytes at 64
    void* d = alloc.Allocate(16, 1);   // 32 bytes at 96; tail of 128 at 128

    // Freed out of order, kept in address order, merged from both sides.
    alloc.Deallocate(c);
    alloc.Deallocate(a);
    EXPECT_EQ(alloc.GetFreeBlockSize(0), 32u);
    EXPECT_EQ(alloc.GetFreeBlockSize(1), 32u);
    EXPECT_EQ(alloc.GetFreeBlockSize(2), 128u);

    // First fit takes the first block that holds the request.
    void* e = alloc.Allocate(16, 1);
    EXPECT_EQ(e, a);
    alloc.Deallocate(e);

    alloc.Deallocate(b);   // joins a and c into one block of 96
    EXPECT_EQ(alloc.GetFreeBlockSize(0), 96u);
    EXPECT_EQ(alloc.GetFreeBlockSize(1), 128u);
    alloc.Deallocate(d);
    EXPECT_EQ(alloc.GetFreeBlockSize(0), 256u);
}

TEST(FreestyleAllocator, SmallRemainderTakesTheWholeBlock)
{
    alignas(16) uint8_t buffer[64];
    FreestyleAllocator alloc(buffer, sizeof(buffer));
    // 16 + 40 = 56 leaves 8 bytes, too few for a free block: all 64 are handed out.
    void* p = alloc.Allocate(40, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(alloc.GetUsedMemory(), 64u);
    EXPECT_EQ(alloc.GetFreeBlockSize(0), 0u);
    EXPECT_EQ(alloc.Allocate(1, 1), nullptr);
    EXPECT_EQ(alloc.GetNumAllocations(), 1u);

    alloc.Deallocate(p);
    EXPECT_EQ(alloc.GetFreeBlockSize(0), 64u);
    EXPECT_EQ(alloc.GetUsedMemory(), 0u);
}

TEST(FreestyleAllocator, AlignedRequestsAndRefusal)
{
    alignas(64) uint8_t buffer[512];
    FreestyleAllocator alloc(buffer, sizeof(buffer));
    void* a = alloc.Allocate(10, 1);
    void* b = alloc.Allocate(24, 64);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 64, 0u);
    EXPECT_GE(AsBytes(b) - AsBytes(a), 10 + 16);

    size_t used = alloc.GetUsedMemory();
    EXPECT_EQ(alloc.Allocate(1000, 1), nullptr);
    EXPECT_EQ(alloc.GetUsedMemory(), used);

    alloc.Deallocate(a);
    alloc.Deallocate(b);
    EXPECT_EQ(alloc.GetFreeBlockSize(0), 512u);

    alloc.Allocate(8, 8);
    alloc.Reset();
    EXPECT_EQ(alloc.GetFreeBlockSize(0), 512u);
    EXPECT_EQ(alloc.GetNumAllocations(), 0u);
}
