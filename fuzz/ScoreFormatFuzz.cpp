#include <cstddef>
#include <cstdint>
#include <string>

#include "StatusOverlay.h"

// The status line's score text is formatted from a localized text of the game's data.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string format(reinterpret_cast<const char*>(data), size);
    volatile size_t length = StatusOverlay::FormatScore(format, -2147483647 - 1, 2147483647).size();
    (void)length;
    return 0;
}
