#pragma once
#include <cstdint>
#include <string>

struct FaceConfig;
class Animation;

// One vertex of a vertex-animated model: mesh, group (submesh) within it, point within that.
struct CharacterAxes
{
    int8_t meshIndex = -1;
    int8_t groupIndex = -1;
    int16_t pointIndex = -1;
};

// An outfit animation and the time block from which it is worn ("Default": always).
struct CharacterClothes
{
    std::string timeblock;
    Animation* animation = nullptr;
};

// One character of "CHARACTERS.TXT". Animations belong to the asset manager, the face to
// the character manager.
struct CharacterConfig
{
    std::string identifier;

    int8_t headMeshIndex = -1;
    CharacterAxes hipAxes;
    CharacterAxes leftShoeAxes;
    CharacterAxes rightShoeAxes;

    // Head height above the floor point when there is no head mesh.
    float walkerHeight = 72.0f;
    // From the lowest shoe vertex down to the floor.
    float shoeThickness = 0.75f;
    std::string shoeType = "Male Boot";

    Animation* walkStartAnim = nullptr;
    Animation* walkStartTurnRightAnim = nullptr;
    Animation* walkStartTurnLeftAnim = nullptr;
    Animation* walkContAnim = nullptr;
    Animation* walkStopAnim = nullptr;

    const FaceConfig* faceConfig = nullptr;

    static constexpr int kClothesAnimCount = 3;
    CharacterClothes clothesAnims[kClothesAnimCount];
};
