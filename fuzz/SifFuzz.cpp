// Scene init files of fuzzed text: sections, conditions (compiled, not run) and every
// entry kind must parse within bounds; lookups walk what was kept.
#include <cstdint>
#include <string>
#include <vector>

#include "SceneInitFile.h"
#include "TextureFuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzOutput();
    std::vector<uint8_t> bytes(data, data + size);
    SceneInitFile file("FUZZ.SIF", AssetScope::Manual);
    file.ParseFromData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    file.FindActor("FUZZ");
    file.FindModel("FUZZ");
    for(const GeneralBlock& block : file.GetGeneralBlocks())
    {
        GeneralBlock merged;
        merged.TakeOverridesFrom(block);
    }
    return 0;
}
