#include "EyeArt.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr Rgb kMagenta { 255, 0, 255 };
    constexpr Rgb kLash { 110, 70, 50 };
    constexpr Rgb kPupil { 25, 25, 35 };
    constexpr Rgb kGlint { 255, 255, 255 };
    constexpr Rgb kLidSkin { 214, 154, 112 };

    Rgb FromArray(const uint8_t (&c)[3]) { return { c[0], c[1], c[2] }; }

    // Where the eye's centre lies in its picture: the middle of the opening, which the
    // face controller paints from the top of the eyelids' rows down.
    constexpr float kCentreX = 12.0f;
    constexpr float kCentreY = 6.0f;
    // Half the opening's width and height, in face texels.
    constexpr float kHalfWidth = 6.5f;
    constexpr float kHalfHeight = 4.2f;

    // How far a face texel lies inside an opening: below 1 inside. The picture of each eye
    // is painted from its column on, so the opening's middle is that column plus the centre.
    float Opening(uint32_t x, uint32_t y)
    {
        const float dy = (static_cast<float>(y) - (EyeArt::kEyelidsY + kCentreY)) / kHalfHeight;
        float nearest = 1e9f;
        for(uint32_t eyeX : { EyeArt::kLeftEyeX, EyeArt::kRightEyeX })
        {
            const float dx = (static_cast<float>(x) - (static_cast<float>(eyeX) + kCentreX)) / kHalfWidth;
            nearest = std::min(nearest, dx * dx + dy * dy);
        }
        return nearest;
    }

    bool InOpening(uint32_t x, uint32_t y) { return Opening(x, y) < 1.0f; }

    // The upper lid's lashes: just above the opening.
    bool OnUpperLash(uint32_t x, uint32_t y)
    {
        return !InOpening(x, y) && InOpening(x, y + 1) && static_cast<float>(y) < EyeArt::kEyelidsY + kCentreY;
    }

    // A shut eye's lashes: along the bottom of the opening, where the lids meet.
    bool OnShutLash(uint32_t x, uint32_t y) { return InOpening(x, y) && !InOpening(x, y + 1); }

    // The eye, row 0 at the top of the eyelids' rows: white, the iris with its pupil and a
    // glint. White reaches past the opening, so a shifted eye never shows skin through it.
    Rgb EyePixel(uint32_t x, uint32_t y)
    {
        const float dx = static_cast<float>(x) - kCentreX;
        const float dy = static_cast<float>(y) - kCentreY;
        const float distance = std::sqrt(dx * dx + dy * dy);
        if(x == 13 && y == 5)
        {
            return kGlint;
        }
        if(distance <= 1.3f)
        {
            return kPupil;
        }
        if(distance <= 3.4f)
        {
            return FromArray(EyeArt::kIris);
        }
        return FromArray(EyeArt::kWhite);
    }
}

Rgb EyeArt::Paint(uint32_t x, uint32_t y, const Rgb& face, bool shut)
{
    if(y < kEyelidsY || y >= kEyelidsY + kEyelidsHeight)
    {
        return face;
    }
    if(shut)
    {
        return OnShutLash(x, y) ? kLash : InOpening(x, y) ? kLidSkin : face;
    }
    if(OnUpperLash(x, y))
    {
        return kLash;
    }
    if(InOpening(x, y))
    {
        const uint32_t eyeX = x >= kRightEyeX ? kRightEyeX : kLeftEyeX;
        return EyePixel(x - eyeX, y - kEyelidsY);
    }
    return face;
}

SampleFiles EyeArt::MakeAll(uint32_t faceWidth, const std::function<Rgb(uint32_t x, uint32_t y)>& face)
{
    SampleFiles files;
    files.emplace_back("EDD_EYE.BMP", PaintBmp(kEyeWidth, kEyeHeight, EyePixel));
    // Open, the eyes show through the keyed-out openings; shut, the lids cover them.
    files.emplace_back("EDD_EYELIDS.BMP", PaintBmp(faceWidth, kEyelidsHeight, [&face](uint32_t x, uint32_t y) {
                           const uint32_t row = y + kEyelidsY;
                           return InOpening(x, row) ? kMagenta : Paint(x, row, face(x, row), false);
                       }));
    files.emplace_back("EDD_EYELIDSSHUT.BMP", PaintBmp(faceWidth, kEyelidsHeight, [&face](uint32_t x, uint32_t y) {
                           const uint32_t row = y + kEyelidsY;
                           return Paint(x, row, face(x, row), true);
                       }));
    return files;
}
