#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ModelWriter.h"

// The sample game's art and sound, made by code: textures, the room's geometry and
// lightmaps, the sky box, the walk mask, the character models and their vertex
// animations, and the tones of the ambience and the sound effects.
// Each entry is an archive file name and its bytes.
using SampleFiles = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

namespace SampleArt
{
    // The room "CSE": a floor, four walls (the far one with a window onto the sky), a
    // ceiling, a crate standing on the floor and a painting on the left wall.
    constexpr float kRoomHalf = 200.0f;
    constexpr float kRoomHeight = 200.0f;
    // The window in the far wall (z = kRoomHalf), in x and y.
    constexpr float kWindowX0 = -90.0f;
    constexpr float kWindowX1 = 90.0f;
    constexpr float kWindowY0 = 70.0f;
    constexpr float kWindowY1 = 170.0f;
    // The crate: the obstacle the walk mask keeps walkers out of.
    constexpr float kCrateX0 = 30.0f;
    constexpr float kCrateX1 = 110.0f;
    constexpr float kCrateZ0 = 20.0f;
    constexpr float kCrateZ1 = 100.0f;
    constexpr float kCrateHeight = 50.0f;
    // Where Edda stands (the position "edda" of the scene).
    constexpr float kEddaX = -60.0f;
    constexpr float kEddaZ = 110.0f;
    // The oil lamp hanging from the cellar's ceiling on its chain, which lights the cellar:
    // the middle of its lantern.
    constexpr float kLampX = -40.0f;
    constexpr float kLampY = 172.0f;
    constexpr float kLampZ = 70.0f;
    // Where the key lies.
    constexpr float kKeyX = 60.0f;
    constexpr float kKeyZ = -60.0f;

    // talkSeconds: how long Edda's talking head moves, her longest voice line.
    SampleFiles MakeAll(float talkSeconds);

    // A box of one colour, both windings so that it shows from any side.
    ModelWriter::Group Box(const std::array<float, 3>& min, const std::array<float, 3>& max, uint32_t color);

}
