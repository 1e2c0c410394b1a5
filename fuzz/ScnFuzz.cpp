// Scene assets of fuzzed text: the "bsp" line, sky box and other sections must parse
// within bounds whatever the sections hold.
#include <cstdint>
#include <vector>

#include "SceneAsset.h"
#include "TextureFuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzOutput();
    std::vector<uint8_t> bytes(data, data + size);
    SceneAsset asset("FUZZ.SCN", AssetScope::Manual);
    asset.ParseFromData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return 0;
}
