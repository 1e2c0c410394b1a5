#pragma once
#include <cstdint>
#include <string>

#include "Vector2.h"
#include "Vector3.h"

class Animation;
class Texture;

// One face of "FACES.TXT": the parts a face controller paints and the timings it uses.
// Textures and animations belong to the asset manager.
struct FaceConfig
{
    std::string identifier;

    Texture* faceTexture = nullptr;
    Texture* eyelidsTexture = nullptr;
    Texture* foreheadTexture = nullptr;
    Texture* mouthTexture = nullptr;
    Texture* leftEyeTexture = nullptr;
    Texture* rightEyeTexture = nullptr;

    // Pixels in the face texture.
    Vector2 leftEyeOffset;
    Vector2 rightEyeOffset;
    Vector2 leftEyeBias;
    Vector2 rightEyeBias;

    Vector2 maxLookDistance;
    // Milliseconds between jitters: x minimum, y maximum.
    Vector2 eyeJitterFrequency;
    Vector2 maxEyeJitterDistance;
    Vector2 eyeFieldOfView;
    Vector2 eyeShortFieldOfView;
    float eyeSeparation = 0.0f;
    float headRadius = 0.0f;
    Vector3 headCenterOffset;

    Vector2 foreheadOffset;
    Vector2 eyelidsOffset;
    Texture* eyelidsAlphaTexture = nullptr;

    Animation* blinkAnim1 = nullptr;
    // Percent chance that a blink uses the first animation.
    int32_t blinkAnim1Percent = 0;
    Animation* blinkAnim2 = nullptr;
    int32_t blinkAnim2Percent = 0;
    // Milliseconds between blinks: x minimum, y maximum.
    Vector2 blinkFrequency;

    Vector2 mouthOffset;
    Vector2 mouthSize;
};
