#pragma once
#include <cstdint>
#include <functional>

#include "PaintBmp.h"
#include "SampleArt.h"

// Edda's eyes, made by code: one eye picture that the face controller paints behind each
// opening of her eyelids, shifted a little now and then so that she looks around, and the
// eyelids, a strip of her face with the two openings keyed out (magenta), and a shut one
// for her blinks.
namespace EyeArt
{
    // Colours the sample game's tests look for.
    constexpr uint8_t kIris[3] = { 60, 100, 165 };
    constexpr uint8_t kWhite[3] = { 240, 240, 235 };

    // The face controller resamples every eye to this many face texels before painting it.
    constexpr uint32_t kEyeWidth = 25;
    constexpr uint32_t kEyeHeight = 26;

    // The rows of the face the eyelids cover, and where each eye's picture goes on the face.
    constexpr uint32_t kEyelidsY = 20;
    constexpr uint32_t kEyelidsHeight = 14;
    constexpr uint32_t kLeftEyeX = 5;
    constexpr uint32_t kRightEyeX = 30;

    // The face texel as the eyes leave it: the eye at rest through its opening and the
    // lashes on its lid; with the eyes shut, the lids' skin and lashes. Elsewhere `face`.
    Rgb Paint(uint32_t x, uint32_t y, const Rgb& face, bool shut);

    // The eye picture ("EDD_EYE") and the open and shut eyelids ("EDD_EYELIDS",
    // "EDD_EYELIDSSHUT"), strips as wide as the face, cut from the face without eyes that
    // `face` paints.
    SampleFiles MakeAll(uint32_t faceWidth, const std::function<Rgb(uint32_t x, uint32_t y)>& face);
}
