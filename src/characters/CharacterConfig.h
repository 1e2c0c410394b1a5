#pragma once
#include <string>

struct FaceConfig;

// One character of "CHARACTERS.TXT".
// TODO: the body points, heights, walk and clothes animations.
struct CharacterConfig
{
    std::string identifier;
    std::string shoeType = "Male Boot";
    // Owned by the character manager.
    const FaceConfig* faceConfig = nullptr;
};
