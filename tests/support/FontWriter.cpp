/*
 * Draws font and cursor bitmaps pixel by pixel and produces the text and mask that go with a font.
 * MakeFontBitmap fills in the background first, then lays markers and ink over it, and the
 * encoding to file bytes is left to the image writers. MakeMonoFontBitmap only prepares a
 * description for it. Pixels are held without row padding, in 3 or 4 bytes each.
 */
#include "FontWriter.h"

#include <algorithm>

namespace
{
    // Stores blue, green, red and, at 32 bits, alpha. In a 24-bit image 10 pixels wide, pixel (2,
    // 1) starts at byte (1 * 10 + 2) * 3 = 36. There is no bounds check: the caller keeps x and y
    // inside the image.
    void PutPixel(BmpImage& image, uint32_t x, uint32_t y, const Color32& color)
    {
        const uint32_t bytes = image.bitsPerPixel / 8;
        const size_t at = (static_cast<size_t>(y) * image.width + x) * bytes;
        image.pixels[at] = color.GetB();
        image.pixels[at + 1] = color.GetG();
        image.pixels[at + 2] = color.GetR();
        if(bytes == 4)
        {
            image.pixels[at + 3] = color.GetA();
        }
    }
}

BmpImage MakeFontBitmap(const FontBitmap& font)
{
    uint32_t widest = 0;
    for(const std::vector<int>& row : font.rows)
    {
        // Starts at 1 for the marker in column 0; the 1 added below leaves a column for the
        // closing marker. Widths 5 and 3 give 1 + 5 + 3 + 1 = 10 columns, with markers at 0, 6 and
        // 9. Negative widths count as 0.
        uint32_t rowWidth = 1;
        for(int w : row)
        {
            rowWidth += static_cast<uint32_t>(std::max(w, 0));
        }
        widest = std::max(widest, rowWidth + 1);
    }
    // One marker row on top of the glyph rows: a glyphHeight of 10 puts the second row's markers
    // at y = 11.
    const uint32_t rowHeight = static_cast<uint32_t>(font.glyphHeight) + 1;

    BmpImage image;
    image.width = font.width != 0 ? font.width : widest;
    image.height = rowHeight * static_cast<uint32_t>(font.rows.size()) + font.extraRows;
    image.bitsPerPixel = 24;
    image.pixels.assign(static_cast<size_t>(image.width) * image.height * 3, 0);
    for(uint32_t y = 0; y < image.height; ++y)
    {
        for(uint32_t x = 0; x < image.width; ++x)
        {
            PutPixel(image, x, y, font.background);
        }
    }

    for(size_t r = 0; r < font.rows.size(); ++r)
    {
        const uint32_t top = static_cast<uint32_t>(r) * rowHeight;
        PutPixel(image, 0, top, font.marker);
        uint32_t x = 1;
        const std::vector<int>& row = font.rows[r];
        for(size_t g = 0; g < row.size(); ++g)
        {
            const uint32_t end = x + static_cast<uint32_t>(std::max(row[g], 0));
            // A font.width smaller than the rows need cuts glyphs at the right edge, and markers
            // beyond it are left out.
            for(uint32_t px = x; px < end && px < image.width; ++px)
            {
                for(uint32_t py = top + 1; py < top + rowHeight; ++py)
                {
                    PutPixel(image, px, py, font.ink);
                }
            }
            const bool last = g + 1 == row.size();
            if((!last || font.closeRows) && end < image.width)
            {
                PutPixel(image, end, top, font.marker);
            }
            // The next glyph's ink begins in the column of this marker, not after it, since the
            // marker is in the row above the ink.
            x = end;
        }
    }
    // This comes after the background fill, which would otherwise cover the pixel; an image one
    // pixel high has no such row.
    if(image.height > 1)
    {
        PutPixel(image, 0, 1, font.ink);
    }
    return image;
}

std::vector<uint8_t> WriteFontBitmap(const FontBitmap& font)
{
    return WriteBmp(MakeFontBitmap(font));
}

// Colours, closing markers and automatic width keep their defaults. Three glyphs 8 wide start at
// columns 1, 9 and 17 in a bitmap 26 wide.
FontBitmap MakeMonoFontBitmap(int glyphCount, int glyphWidth, int glyphHeight)
{
    FontBitmap font;
    font.rows.push_back(std::vector<int>(static_cast<size_t>(glyphCount), glyphWidth));
    font.glyphHeight = glyphHeight;
    return font;
}

std::string WriteFontText(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string text;
    for(const auto& pair : pairs)
    {
        text += pair.first + " = " + pair.second + "\r\n";
    }
    return text;
}

BmpImage MakeCursorBitmap(int frameCount, int frameWidth, int height, const std::vector<Color32>& colors, bool withAlpha)
{
    BmpImage image;
    image.width = static_cast<uint32_t>(frameCount * frameWidth);
    image.height = static_cast<uint32_t>(height);
    image.bitsPerPixel = withAlpha ? 32 : 24;
    image.pixels.assign(static_cast<size_t>(image.width) * image.height * (image.bitsPerPixel / 8), 0);
    for(uint32_t y = 0; y < image.height; ++y)
    {
        for(uint32_t x = 0; x < image.width; ++x)
        {
            // With frames 16 wide, x = 40 is in frame 2, which takes colors[0] if there are two
            // colours. An empty list gives white, which also avoids a remainder by zero.
            const size_t frame = x / static_cast<uint32_t>(frameWidth);
            PutPixel(image, x, y, colors.empty() ? Color32::White : colors[frame % colors.size()]);
        }
    }
    return image;
}

std::vector<uint8_t> WriteFontAlphaMask(const BmpImage& image)
{
    const size_t bytesPerPixel = image.bitsPerPixel / 8;
    std::vector<uint8_t> grey(size_t(image.width) * image.height, 0);
    // Images under 24 bits, and pixels past the end of a short buffer, stay 0.
    for(size_t i = 0; bytesPerPixel >= 3 && i < grey.size() && (i + 1) * bytesPerPixel <= image.pixels.size(); ++i)
    {
        const uint8_t* pixel = image.pixels.data() + i * bytesPerPixel;
        // Any non-zero colour channel makes the pixel 255, so coloured markers count as well as
        // ink; a fourth byte is ignored.
        grey[i] = (pixel[0] | pixel[1] | pixel[2]) == 0 ? 0 : 255;
    }
    return WriteIndexedBmp(image.width, image.height, grey);
}
