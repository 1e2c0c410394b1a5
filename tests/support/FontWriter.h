#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Color32.h"
#include "ImageWriters.h"

// A font bitmap as fonts read it: glyph rows one above the other, each a marker row
// followed by the glyph pixels. A marker pixel stands at column 0 and where each glyph
// ends (which is where the next one begins); every other pixel of the marker row is
// background. Glyph pixels are ink, as is pixel (0, 1), where colour-replacement fonts
// find the colour to replace.
struct FontBitmap
{
    // The widths of each glyph row's glyphs, left to right.
    std::vector<std::vector<int>> rows;
    // Pixel rows of a glyph, under the marker row.
    int glyphHeight = 10;
    // 0: just wide enough for the widest row, plus one background column.
    uint32_t width = 0;
    // Extra pixel rows at the bottom of the bitmap.
    uint32_t extraRows = 0;
    // When false, the last glyph of each row has no closing marker (it runs to the edge).
    bool closeRows = true;
    Color32 marker = Color32(255, 0, 0);
    Color32 background = Color32(0, 0, 0);
    Color32 ink = Color32(255, 255, 255);
};

// 24-bit BMP of the bitmap.
BmpImage MakeFontBitmap(const FontBitmap& font);
std::vector<uint8_t> WriteFontBitmap(const FontBitmap& font);

// The "alpha channel" bitmap of a 24-bit font bitmap: an 8-bit grey image, clear where the
// bitmap is black and opaque elsewhere, so that only the ink of its glyphs shows.
std::vector<uint8_t> WriteFontAlphaMask(const BmpImage& image);

// One row of glyphCount glyphs of equal width.
FontBitmap MakeMonoFontBitmap(int glyphCount, int glyphWidth, int glyphHeight);

// ".FON" text: one "key = value" line per pair, in order.
std::string WriteFontText(const std::vector<std::pair<std::string, std::string>>& pairs);

// A cursor texture: frameCount frames of frameWidth x height side by side, frame i filled
// with colors[i % colors.size()]; 32-bit (with alpha) or 24-bit.
BmpImage MakeCursorBitmap(int frameCount, int frameWidth, int height, const std::vector<Color32>& colors, bool withAlpha);
