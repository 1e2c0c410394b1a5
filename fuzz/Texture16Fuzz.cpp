// Feeds the compressed 16-bit format to the texture reader. The input follows
// the leading "61" magic (its first two bytes are the second magic).
#include <cstdint>
#include <vector>

#include "TextureFuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzOutput();
    std::vector<uint8_t> file = { '6', '1' };
    file.insert(file.end(), data, data + size);
    Texture texture("FUZZ.TEX", AssetScope::Manual);
    texture.Load(file.data(), static_cast<uint32_t>(file.size()));
    ExerciseTexture(texture);
    return 0;
}
