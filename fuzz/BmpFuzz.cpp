// Feeds BMP files to the texture reader. The input is everything after the
// "BM" magic, so every run reaches the header checks.
#include <cstdint>
#include <vector>

#include "BinaryReader.h"
#include "TextureFuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzOutput();
    std::vector<uint8_t> file = { 'B', 'M' };
    file.insert(file.end(), data, data + size);
    Texture texture("FUZZ.BMP", AssetScope::Manual);
    texture.Load(file.data(), static_cast<uint32_t>(file.size()));
    ExerciseTexture(texture);

    // The embedded form reads from a stream, with data following the image.
    file.push_back(0);
    BinaryReader reader(file.data(), static_cast<uint32_t>(file.size()));
    Texture embedded(reader);
    ExerciseTexture(embedded);
    return 0;
}
