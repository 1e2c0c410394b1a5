// Feeds texture sequence text to the sequence loader. Texture names in the text are not
// found (no search paths), so only the text itself is exercised.
#include <cstdint>
#include <vector>

#include "Sequence.h"
#include "TextureFuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzOutput();
    std::vector<uint8_t> text(data, data + size);
    Sequence sequence("FUZZ.SEQ", AssetScope::Manual);
    sequence.Load(text.data(), static_cast<uint32_t>(text.size()));
    volatile size_t sink = sequence.mFrames.size() + static_cast<size_t>(sequence.mFramesPerSecond);
    (void)sink;
    return 0;
}
