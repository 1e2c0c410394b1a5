/*
 * Paints the message box's pictures in memory and returns them as named BMP files. Each button
 * word becomes three panels differing only in fill brightness, and the frame pieces take their
 * gold from the header's colour, so a change there recolours them together.
 */
#include "MessageBoxArt.h"

#include <algorithm>

#include "GameScreenArt.h"
#include "PaintBmp.h"

namespace
{
    Rgb FromArray(const uint8_t (&c)[3]) { return { c[0], c[1], c[2] }; }

    Rgb Scaled(const Rgb& rgb, float factor)
    {
        // Capped before the cast, since a float above 255 does not fit a byte: at 1.4, 182 gives
        // 254 but 183 would give 256. The factor must not be negative.
        auto channel = [factor](uint8_t c) { return static_cast<uint8_t>(std::min(255.0f, static_cast<float>(c) * factor)); };
        return { channel(rgb[0]), channel(rgb[1]), channel(rgb[2]) };
    }

    // A frame piece 6 pixels deep: a gold band with a darker line on its inner side. The
    // edges repeat along the sides; a corner is the band turning round.
    std::vector<uint8_t> Edge(bool vertical)
    {
        const Rgb gold = FromArray(MessageBoxArt::kFrame);
        const Rgb dark = Scaled(gold, 0.5f);
        return PaintBmp(6, 6, [&](uint32_t x, uint32_t y) {
            // Depth runs across the band, so the shade stays constant along the side and the piece
            // tiles without a seam.
            const uint32_t depth = vertical ? x : y;
            return depth == 2 || depth == 3 ? dark : gold;
        });
    }

    std::vector<uint8_t> Corner()
    {
        const Rgb gold = FromArray(MessageBoxArt::kFrame);
        return PaintBmp(6, 6, [&](uint32_t, uint32_t) { return gold; });
    }

    void AddButton(SampleFiles& files, const std::string& prefix, const Rgb& fill, const std::string& word)
    {
        files.emplace_back(prefix + "_U.BMP", GameScreenArt::WordPanel(56, 22, fill, word));
        files.emplace_back(prefix + "_H.BMP", GameScreenArt::WordPanel(56, 22, Scaled(fill, 1.4f), word));
        files.emplace_back(prefix + "_D.BMP", GameScreenArt::WordPanel(56, 22, Scaled(fill, 0.6f), word));
    }
}

SampleFiles MessageBoxArt::MakeAll()
{
    SampleFiles files;
    AddButton(files, "MB_YES", FromArray(kYes), "YES");
    AddButton(files, "MB_NO", { 150, 60, 60 }, "NO");
    files.emplace_back("MB_CORNER.BMP", Corner());
    files.emplace_back("MB_VERT.BMP", Edge(true));
    files.emplace_back("MB_HORIZ.BMP", Edge(false));
    return files;
}
