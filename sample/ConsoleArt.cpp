#include "ConsoleArt.h"

#include <array>
#include <string>

#include "FontWriter.h"
#include "GameScreenArt.h"
#include "ImageWriters.h"
#include "PaintBmp.h"

namespace
{
    constexpr int kGlyphWidth = 6;
    constexpr int kGlyphHeight = 9;

    // One row of glyphs 6 wide and 9 high (a blank column at the right, a blank row above
    // and below, where an accent sits on its capital), in the given ink on black.
    BmpImage FontBitmapImage(const Rgb& ink)
    {
        const std::string characters = GameScreenArt::FontCharacters();
        FontBitmap font = MakeMonoFontBitmap(static_cast<int>(characters.size()), kGlyphWidth, kGlyphHeight);
        BmpImage image = MakeFontBitmap(font);
        for(size_t g = 0; g < characters.size(); ++g)
        {
            const uint32_t left = 1 + static_cast<uint32_t>(g) * kGlyphWidth;
            for(int y = 0; y < kGlyphHeight; ++y)
            {
                for(int x = 0; x < kGlyphWidth; ++x)
                {
                    PutPixel(image, left + static_cast<uint32_t>(x), 1 + static_cast<uint32_t>(y), { 0, 0, 0 });
                }
            }
            for(int row = GameScreenArt::kFirstGlyphRow; row <= GameScreenArt::kLastGlyphRow; ++row)
            {
                const char* dots = GameScreenArt::GlyphRow(characters[g], row);
                const int y = GameScreenArt::GlyphRowTop(row, 1, 1);
                for(int x = 0; dots != nullptr && y >= 0 && y < kGlyphHeight && x < 5; ++x)
                {
                    if(dots[x] == '#')
                    {
                        PutPixel(image, left + static_cast<uint32_t>(x), 1 + static_cast<uint32_t>(y), ink);
                    }
                }
            }
        }
        PutPixel(image, 0, 1, ink);
        return image;
    }

    // The fonts' alpha channel: an 8-bit grey image, opaque where the bitmap has ink. Only a
    // palette image's grey gives alpha; a 24-bit one would leave the black opaque.
    std::vector<uint8_t> FontAlphaBytes() { return WriteFontAlphaMask(FontBitmapImage({ 255, 255, 255 })); }

    // A dark green tile with a faint diagonal weave, so the tiling shows.
    Rgb Background(uint32_t x, uint32_t y)
    {
        const uint8_t (&c)[3] = ConsoleArt::kBackground;
        const bool weave = (x + y) % 8 == 0 || (x + 15 - (y % 16)) % 8 == 0;
        return weave ? Rgb { static_cast<uint8_t>(c[0] + 8), static_cast<uint8_t>(c[1] + 14), static_cast<uint8_t>(c[2] + 10) }
                     : Rgb { c[0], c[1], c[2] };
    }

    // The little figure: a round face with a grin; the alpha keeps only the disc.
    bool InDisc(uint32_t x, uint32_t y)
    {
        const int dx = static_cast<int>(x) - 16;
        const int dy = static_cast<int>(y) - 16;
        return dx * dx + dy * dy <= 15 * 15;
    }

    Rgb Tobin(uint32_t x, uint32_t y)
    {
        const int dx = static_cast<int>(x) - 16;
        const int dy = static_cast<int>(y) - 16;
        const bool eye = (dy >= -6 && dy <= -3) && ((dx >= -7 && dx <= -4) || (dx >= 4 && dx <= 7));
        const int r2 = dx * dx + dy * dy;
        const bool grin = dy > 2 && r2 >= 8 * 8 && r2 <= 10 * 10;
        return (eye || grin) ? Rgb { 40, 30, 20 } : Rgb { 240, 200, 80 };
    }
}

SampleFiles ConsoleArt::MakeAll()
{
    SampleFiles files;
    const std::string characters = GameScreenArt::FontCharacters();
    // Each font with an alpha channel of its ink alone, so its letters stand on the
    // background with nothing round them.
    const std::vector<uint8_t> alpha = FontAlphaBytes();
    for(const auto& [name, ink] : { std::pair<std::string, Rgb> { "F_CONSOLE_DISPLAY", { 190, 230, 200 } },
                                    std::pair<std::string, Rgb> { "F_CONSOLE_COMMAND", { kCommandInk[0], kCommandInk[1], kCommandInk[2] } } })
    {
        const std::string info = WriteFontText({ { "font", characters }, { "alpha channel", name + "_ALPHA" } });
        files.emplace_back(name + ".FON", std::vector<uint8_t>(info.begin(), info.end()));
        files.emplace_back(name + ".BMP", WriteBmp(FontBitmapImage(ink)));
        files.emplace_back(name + "_ALPHA.BMP", alpha);
    }
    files.emplace_back("SNAKY.BMP", PaintBmp(16, 16, Background));
    files.emplace_back("MINISNAKY.BMP", PaintBmp(8, 8, Background));
    files.emplace_back("TOBIN.BMP", PaintBmp(32, 32, Tobin));
    // Grey like the fonts' alpha channel: the disc opaque, its corners clear.
    std::vector<uint8_t> disc(32 * 32);
    for(uint32_t y = 0; y < 32; ++y)
    {
        for(uint32_t x = 0; x < 32; ++x)
        {
            disc[y * 32 + x] = InDisc(x, y) ? 255 : 0;
        }
    }
    files.emplace_back("TOBIN_ALPHA.BMP", WriteIndexedBmp(32, 32, disc));
    return files;
}
