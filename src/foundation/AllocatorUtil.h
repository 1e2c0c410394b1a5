#pragma once
#include <cstdint>
#include <cstring>

// Shared arithmetic of the allocators that keep a 16-byte header in front of each allocation:
// 8 bytes of value at address - 16, the 16-bit adjustment at address - 8.
// Headers and free-block records may sit at any byte address, so they are copied, not cast.
class AllocatorUtil
{
public:
    static constexpr uint64_t kHeaderSize = 16;

    // The first address at or after start that is a multiple of alignment and leaves at
    // least 16 bytes in front of it.
    static uintptr_t AlignWithHeader(uintptr_t start, uint16_t alignment)
    {
        uintptr_t mask = ~static_cast<uintptr_t>(alignment - 1);
        uintptr_t aligned = (start + alignment - 1) & mask;
        if(aligned - start < kHeaderSize)
        {
            aligned = (start + alignment - 1 + kHeaderSize) & mask;
        }
        return aligned;
    }

    static void WriteHeader(uint8_t* address, uint64_t value, uint16_t adjustment)
    {
        std::memcpy(address - 16, &value, sizeof(value));
        std::memcpy(address - 8, &adjustment, sizeof(adjustment));
    }

    static uint64_t ReadHeaderValue(const uint8_t* address)
    {
        uint64_t value;
        std::memcpy(&value, address - 16, sizeof(value));
        return value;
    }

    static uint16_t ReadHeaderAdjustment(const uint8_t* address)
    {
        uint16_t adjustment;
        std::memcpy(&adjustment, address - 8, sizeof(adjustment));
        return adjustment;
    }
};
