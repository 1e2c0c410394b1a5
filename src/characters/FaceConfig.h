#pragma once
#include <string>

// One face of "FACES.TXT".
// TODO: the face's textures, offsets, jitter and blink settings.
struct FaceConfig
{
    // The face section's name.
    std::string identifier;
};
