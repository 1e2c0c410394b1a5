#include "TravelArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "ImageWriters.h"
#include "PaintBmp.h"

namespace
{
    Rgb FromArray(const uint8_t (&colour)[3])
    {
        return { colour[0], colour[1], colour[2] };
    }

    // The coast: land to the west of a wavy shore, the sea to the east, a road from the inn
    // (top right) down to the harbour.
    std::vector<uint8_t> MapBase()
    {
        return PaintBmp(640, 480, [](uint32_t x, uint32_t y) {
            const float shore = 400.0f + 40.0f * std::sin(static_cast<float>(y) * 0.02f);
            const bool land = static_cast<float>(x) < shore || (x > 430 && y < 140);
            // The road, along the segment the blips walk: (540, 14) to (467, 101).
            const float t = std::clamp((static_cast<float>(y) - 14.0f) / 87.0f, 0.0f, 1.0f);
            const float roadX = 540.0f - 73.0f * t;
            const bool road = y >= 10 && y <= 105 && std::fabs(static_cast<float>(x) - roadX) < 2.5f;
            if(road)
            {
                return Rgb { 200, 180, 130 };
            }
            return land ? FromArray(TravelArt::kMapLand) : FromArray(TravelArt::kMapSea);
        });
    }

    // A place's button: a framed plate, dim normally and lit under the pointer.
    std::vector<uint8_t> PlaceButton(const Rgb& colour, bool lit)
    {
        return PaintBmp(40, 20, [colour, lit](uint32_t x, uint32_t y) {
            if(x < 2 || y < 2 || x > 37 || y > 17)
            {
                return lit ? Rgb { 255, 240, 160 } : Rgb { 40, 30, 20 };
            }
            const float factor = lit ? 1.0f : 0.6f;
            return Rgb { static_cast<uint8_t>(colour[0] * factor), static_cast<uint8_t>(colour[1] * factor),
                         static_cast<uint8_t>(colour[2] * factor) };
        });
    }

    // The harbour's evening: orange low down, violet above.
    std::vector<uint8_t> EveningSky(uint32_t seed)
    {
        return PaintBmp(32, 32, [seed](uint32_t x, uint32_t y) {
            const float up = 1.0f - static_cast<float>(y) / 31.0f;
            const float flicker = static_cast<float>((x * 7 + y * 13 + seed) % 5) * 2.0f;
            return Rgb { static_cast<uint8_t>(230 - 120 * up + flicker), static_cast<uint8_t>(120 - 60 * up),
                         static_cast<uint8_t>(60 + 100 * up) };
        });
    }

    // The kit: felt on the left with the brush's groove, the dust tin, the tape roll and the
    // cloth; the object panel on the right.
    std::vector<uint8_t> KitBase()
    {
        return PaintBmp(640, 480, [](uint32_t x, uint32_t row) {
            const uint32_t y = 479 - row;
            if(x >= 389)
            {
                return Rgb { 20, 20, 24 };
            }
            if(x >= 149 && x < 276 && y >= 143 && y < 251)
            {
                return Rgb { 150, 150, 160 };
            }
            if(x >= 278 && x < 384 && y >= 103 && y < 257)
            {
                return Rgb { 220, 210, 170 };
            }
            if(x < 140 && y >= 94 && y < 254)
            {
                return Rgb { 180, 60, 60 };
            }
            return FromArray(TravelArt::kKitFelt);
        });
    }

    std::vector<uint8_t> Plate(uint32_t width, uint32_t height, const Rgb& colour)
    {
        return PaintBmp(width, height, [colour](uint32_t, uint32_t) { return colour; });
    }

    // A hand mirror: a round silver glass, its dark handle pointing up.
    std::vector<uint8_t> MirrorCloseUp()
    {
        return PaintBmp(240, 300, [](uint32_t x, uint32_t y) {
            const float dx = static_cast<float>(x) - 140.0f;
            const float dy = static_cast<float>(y) - 200.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            if(r < 85.0f)
            {
                return Rgb { static_cast<uint8_t>(170 + 40 * (dx + dy) / 260.0f), 190, 205 };
            }
            if(r < 95.0f || (std::fabs(dx) < 14.0f && y < 110))
            {
                return Rgb { 70, 40, 30 };
            }
            return Rgb { 10, 10, 12 };
        });
    }

    // The print: pale whorls on black, which the kit leaves out.
    std::vector<uint8_t> Print()
    {
        return PaintBmp(40, 40, [](uint32_t x, uint32_t y) {
            const float dx = static_cast<float>(x) - 20.0f;
            const float dy = (static_cast<float>(y) - 20.0f) * 1.3f;
            const float r = std::sqrt(dx * dx + dy * dy);
            if(r < 18.0f && static_cast<int>(r) % 4 < 2)
            {
                return Rgb { 235, 235, 225 };
            }
            return Rgb { 0, 0, 0 };
        });
    }
}

SampleFiles TravelArt::MakeAll()
{
    SampleFiles files;
    files.emplace_back("DM_BASE.BMP", MapBase());
    files.emplace_back("DM_CSE_UL.BMP", PlaceButton(Rgb { 200, 120, 60 }, false));
    files.emplace_back("DM_CSE.BMP", PlaceButton(Rgb { 200, 120, 60 }, true));
    files.emplace_back("DM_PLO_UL.BMP", PlaceButton(Rgb { 60, 120, 200 }, false));
    files.emplace_back("DM_PLO.BMP", PlaceButton(Rgb { 60, 120, 200 }, true));
    const char* faces[] = { "F", "B", "L", "R", "U" };
    for(uint32_t i = 0; i < 5; ++i)
    {
        files.emplace_back(std::string("PLOSKY") + faces[i] + ".BMP", EveningSky(i));
    }
    files.emplace_back("PLOSKYD.BMP", Plate(8, 8, Rgb { 30, 40, 70 }));

    files.emplace_back("FP_BASE.BMP", KitBase());
    // Lying across the kit: the cloth covers its left end, so it is taken by the right.
    files.emplace_back("FP_BRUSH.BMP", Plate(60, 24, Rgb { 120, 80, 40 }));
    files.emplace_back("EXITN.BMP", Plate(60, 28, Rgb { 140, 40, 40 }));
    files.emplace_back("EXITHOV.BMP", Plate(60, 28, Rgb { 190, 60, 60 }));
    files.emplace_back("EXITD.BMP", Plate(60, 28, Rgb { 100, 30, 30 }));
    files.emplace_back("EXITDIS.BMP", Plate(60, 28, Rgb { 80, 80, 80 }));
    files.emplace_back("FP_LAHMIR.BMP", MirrorCloseUp());
    files.emplace_back("FP_LAHMIR_P1.BMP", Print());
    return files;
}
