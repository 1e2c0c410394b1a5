#include <cstddef>
#include <cstdint>
#include <string>

#include "CharacterManager.h"

// The face, character and actor-name tables from fuzzed text, then lookups of every kind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint32_t length = static_cast<uint32_t>(size);
    CharacterManager manager;
    manager.ParseFaces(data, length);
    manager.ParseCharacters(data, length);
    manager.ParseActorNames(data, length);
    // A second pass reworks the entries of the first.
    manager.ParseFaces(data, length);
    manager.ParseCharacters(data, length);

    const std::string name(reinterpret_cast<const char*>(data), size < 16 ? size : 16);
    const CharacterConfig& config = manager.GetCharacterConfig(name);
    if(config.faceConfig != nullptr)
    {
        volatile float radius = config.faceConfig->headRadius;
        (void)radius;
    }
    for(const CharacterClothes& clothes : config.clothesAnims)
    {
        volatile size_t codeLength = clothes.timeblock.size();
        (void)codeLength;
    }
    return 0;
}
