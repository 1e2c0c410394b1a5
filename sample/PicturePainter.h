#pragma once
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "GameScreenArt.h"
#include "PaintBmp.h"
#include "SampleArt.h"

// A picture the computer screens' generators paint pixel by pixel, top row first, and
// write as a 24-bit BMP.
struct Picture
{
    int width;
    int height;
    std::vector<Rgb> pixels;

    Picture(int w, int h, const Rgb& fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) { }

    void Put(int x, int y, const Rgb& rgb)
    {
        if(x >= 0 && y >= 0 && x < width && y < height)
        {
            pixels[static_cast<size_t>(y) * width + x] = rgb;
        }
    }

    void Fill(int x0, int y0, int x1, int y1, const Rgb& rgb)
    {
        for(int y = y0; y < y1; ++y)
        {
            for(int x = x0; x < x1; ++x)
            {
                Put(x, y, rgb);
            }
        }
    }

    // A disc, or a ring when inner is above 0.
    void Disc(float cx, float cy, float outer, float inner, const Rgb& rgb)
    {
        for(int y = static_cast<int>(cy - outer) - 1; y <= static_cast<int>(cy + outer) + 1; ++y)
        {
            for(int x = static_cast<int>(cx - outer) - 1; x <= static_cast<int>(cx + outer) + 1; ++x)
            {
                const float dx = static_cast<float>(x) + 0.5f - cx;
                const float dy = static_cast<float>(y) + 0.5f - cy;
                const float d2 = dx * dx + dy * dy;
                if(d2 <= outer * outer && d2 >= inner * inner)
                {
                    Put(x, y, rgb);
                }
            }
        }
    }

    // Text in the 5 x 7 capitals, each pixel scale x scale, from the top-left (x, y).
    void Text(int x, int y, const std::string& text, int scale, const Rgb& ink)
    {
        for(char c : text)
        {
            if(const auto* glyph = GameScreenArt::Glyph(c))
            {
                for(int row = 0; row < 7; ++row)
                {
                    for(int column = 0; column < 5; ++column)
                    {
                        if((*glyph)[row][column] == '#')
                        {
                            Fill(x + column * scale, y + row * scale, x + (column + 1) * scale, y + (row + 1) * scale, ink);
                        }
                    }
                }
            }
            x += 6 * scale;
        }
    }

    // As a 32-bit BMP (opaque): a picture whose key colour the engine turns transparent
    // must come with an alpha channel.
    std::vector<uint8_t> Bmp32() const
    {
        BmpImage image;
        image.width = static_cast<uint32_t>(width);
        image.height = static_cast<uint32_t>(height);
        image.bitsPerPixel = 32;
        image.pixels.reserve(pixels.size() * 4);
        for(const Rgb& rgb : pixels)
        {
            image.pixels.insert(image.pixels.end(), { rgb[2], rgb[1], rgb[0], 255 });
        }
        return WriteBmp(image);
    }

    std::vector<uint8_t> Bmp() const
    {
        return PaintBmp(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                        [this](uint32_t x, uint32_t y) { return pixels[static_cast<size_t>(y) * width + x]; });
    }
};

// The held item's button on the verb bars: its icon framed on the 40-pixel verb tile, lighter
// under the pointer, darker while pressed, grey while it cannot be used. "VERBS.TXT" names
// the faces NAME_U, NAME_D, NAME_H and NAME_X.
inline void AddItemVerbFaces(SampleFiles& files, const std::string& name, const Picture& icon)
{
    constexpr int kSize = 40;
    const std::pair<const char*, Rgb> faces[] = {
        { "_U", { 20, 140, 120 } }, { "_D", { 10, 100, 85 } }, { "_H", { 40, 175, 150 } }, { "_X", { 110, 110, 110 } },
    };
    for(const auto& [suffix, tile] : faces)
    {
        const bool grey = std::string(suffix) == "_X";
        Picture face(kSize, kSize, tile);
        const Rgb rim { static_cast<uint8_t>(std::min(255, tile[0] * 14 / 10)), static_cast<uint8_t>(std::min(255, tile[1] * 14 / 10)),
                        static_cast<uint8_t>(std::min(255, tile[2] * 14 / 10)) };
        face.Fill(0, 0, kSize, 2, rim);
        face.Fill(0, kSize - 2, kSize, kSize, rim);
        face.Fill(0, 0, 2, kSize, rim);
        face.Fill(kSize - 2, 0, kSize, kSize, rim);
        const int offset = (kSize - icon.width) / 2;
        for(int y = 0; y < icon.height; ++y)
        {
            for(int x = 0; x < icon.width; ++x)
            {
                Rgb c = icon.pixels[static_cast<size_t>(y) * icon.width + x];
                if(grey)
                {
                    const uint8_t v = static_cast<uint8_t>((c[0] + c[1] + c[2]) / 3 / 2 + 60);
                    c = { v, v, v };
                }
                face.Put(offset + x, offset + y, c);
            }
        }
        files.emplace_back(name + suffix + ".BMP", face.Bmp());
    }
}

// An inventory item's pictures from its 32-pixel icon under the item's picture name: the
// icon ("3"), the list picture ("9") and its button on the verb bars. Its close-up ("6") is
// drawn of its own (CloseUpArt).
inline void AddItemPictures(SampleFiles& files, const std::string& name, const Picture& icon)
{
    files.emplace_back(name + "3.BMP", icon.Bmp());
    files.emplace_back(name + "9.BMP", icon.Bmp());
    AddItemVerbFaces(files, name, icon);
}
