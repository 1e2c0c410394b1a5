/*
 * Runs the same bytes through three parsers of one manager, then queries it with keys cut from
 * those bytes.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "FootstepManager.h"

// The floor map and both sound tables from fuzzed text, then lookups.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint32_t length = static_cast<uint32_t>(size);
    FootstepManager manager;
    manager.ParseFloorMap(data, length);
    manager.ParseFootsteps(data, length);
    manager.ParseFootscuffs(data, length);

    // Five bytes split into keys of two and three; empty input gives two empty keys.
    const std::string text(reinterpret_cast<const char*>(data), size < 32 ? size : 32);
    const size_t half = text.size() / 2;
    // The scuff lookup runs only when the footstep lookup returns null.
    volatile bool found = manager.GetFootstep(text.substr(0, half), text.substr(half)) != nullptr ||
                          manager.GetFootscuff(text.substr(0, half), text.substr(half)) != nullptr;
    (void)found;
    return 0;
}
