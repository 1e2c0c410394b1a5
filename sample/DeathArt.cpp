/*
 * Paints the death screen's picture and its buttons and synthesises its sound, all in memory, and
 * returns them as named files. The picture is built up on a small canvas where a later shape
 * covers an earlier one, so the order of the fills matters. Both shapes and lettering end in the
 * same clipped rectangle fill. The buttons don't use that canvas: they come from the shared word
 * panel, once for each look.
 */
#include "DeathArt.h"

#include <array>
#include <cmath>
#include <string>

#include "GameScreenArt.h"
#include "ImageWriters.h"
#include "PaintBmp.h"
#include "WavWriter.h"

namespace
{
    Rgb FromArray(const uint8_t (&c)[3]) { return { c[0], c[1], c[2] }; }

    // A canvas of three bytes a pixel, its rows packed without padding.
    struct Picture
    {
        BmpImage image;

        Picture(uint32_t width, uint32_t height, const Rgb& fill)
        {
            // The size and the buffer must be set before the fill, which clips against the one and
            // writes into the other.
            image.width = width;
            image.height = height;
            image.pixels.resize(static_cast<size_t>(width) * height * 3);
            Fill(0, 0, static_cast<int>(width), static_cast<int>(height), fill);
        }

        // Paints from x0, y0 up to but not including x1, y1. Parts outside the image are clipped,
        // and an empty or reversed range paints nothing.
        void Fill(int x0, int y0, int x1, int y1, const Rgb& rgb)
        {
            for(int y = std::max(y0, 0); y < std::min(y1, static_cast<int>(image.height)); ++y)
            {
                for(int x = std::max(x0, 0); x < std::min(x1, static_cast<int>(image.width)); ++x)
                {
                    const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 3;
                    // The bytes are stored blue first, so the colour's channels are written in
                    // reverse.
                    image.pixels[at] = rgb[2];
                    image.pixels[at + 1] = rgb[1];
                    image.pixels[at + 2] = rgb[0];
                }
            }
        }

        // The words in the font, each dot a square of the given size, centred on the row.
        void Words(const std::string& words, int top, int scale, const Rgb& ink)
        {
            // A character takes 6 dots, 5 of glyph and 1 of gap, and the last gap is dropped. The
            // 23 characters of the first line at scale 4 make 23 * 24 - 4 = 548 pixels, so they
            // start at (640 - 548) / 2 = 46.
            const int width = static_cast<int>(words.size()) * 6 * scale - scale;
            int left = (static_cast<int>(image.width) - width) / 2;
            for(char c : words)
            {
                if(const std::array<const char*, 7>* rows = GameScreenArt::Glyph(c))
                {
                    for(int y = 0; y < 7; ++y)
                    {
                        for(int x = 0; x < 5; ++x)
                        {
                            if((*rows)[y][x] == '#')
                            {
                                Fill(left + x * scale, top + y * scale, left + (x + 1) * scale, top + (y + 1) * scale, ink);
                            }
                        }
                    }
                }
                // Moves on even when the character has no glyph, which leaves a blank cell and
                // keeps the centring right.
                left += 6 * scale;
            }
        }
    };

    // The crate tipped onto its side over Rowan's legs, his boots showing beside it.
    std::vector<uint8_t> DeathPicture()
    {
        Picture picture(640, 480, FromArray(DeathArt::kBackground));
        const Rgb wood { 150, 100, 50 };
        const Rgb plank { 100, 64, 30 };
        const Rgb boot { 40, 30, 25 };
        picture.Fill(0, 300, 640, 480, { 45, 30, 20 });
        picture.Fill(250, 220, 390, 320, wood);
        // The last plank starts at 316 and is 4 high, so it ends flush with the crate's bottom
        // edge at 320.
        for(int y : { 220, 252, 286, 316 })
        {
            picture.Fill(250, y, 390, y + 4, plank);
        }
        picture.Fill(250, 220, 256, 320, plank);
        picture.Fill(384, 220, 390, 320, plank);
        picture.Fill(390, 296, 420, 320, boot);
        picture.Fill(396, 288, 420, 300, boot);
        picture.Words("THE CRATE FELL ON ROWAN", 90, 4, { 230, 200, 150 });
        picture.Words("HEAVY THINGS ARE FOR STRONGER ARMS", 150, 2, { 200, 170, 130 });
        return WriteBmp(picture.image);
    }

    // Adds four pictures under one prefix. The _X look has the same greys whatever the fill.
    void AddButton(SampleFiles& files, const std::string& prefix, const Rgb& fill, const std::string& word)
    {
        const Rgb darker { static_cast<uint8_t>(fill[0] / 2), static_cast<uint8_t>(fill[1] / 2), static_cast<uint8_t>(fill[2] / 2) };
        // The sum is an int, capped at 255 before it is narrowed, so a bright channel can't wrap
        // round to a dark one. Retry's 60, 140, 70 becomes 110, 190, 120.
        const Rgb lighter { static_cast<uint8_t>(std::min(255, fill[0] + 50)), static_cast<uint8_t>(std::min(255, fill[1] + 50)),
                            static_cast<uint8_t>(std::min(255, fill[2] + 50)) };
        files.emplace_back(prefix + "_N.BMP", GameScreenArt::WordPanel(80, 24, fill, word));
        files.emplace_back(prefix + "_H.BMP", GameScreenArt::WordPanel(80, 24, lighter, word));
        files.emplace_back(prefix + "_D.BMP", GameScreenArt::WordPanel(80, 24, darker, word));
        files.emplace_back(prefix + "_X.BMP", GameScreenArt::WordPanel(80, 24, { 90, 90, 90 }, word, { 150, 150, 150 }));
    }

    // A slow fall of three low notes, each dying away.
    std::vector<uint8_t> DeathTag()
    {
        constexpr int kRate = 22050;
        constexpr float kNote = 0.6f;
        const float notes[] = { 220.0f, 196.0f, 146.83f };
        std::vector<int16_t> samples;
        for(float frequency : notes)
        {
            for(int i = 0; i < static_cast<int>(kNote * kRate); ++i)
            {
                // Time restarts with each note, so each begins at full loudness and has fallen to
                // about a sixth, exp(-1.8), after its 0.6 seconds.
                const float t = static_cast<float>(i) / kRate;
                const float value = std::sin(6.2831853f * frequency * t) + 0.3f * std::sin(6.2831853f * frequency * 2.0f * t);
                // The tone and its quieter octave sum to at most 1.3. Dividing by that and scaling
                // by 0.6 keeps samples within about 19660, inside the 16-bit range.
                samples.push_back(static_cast<int16_t>(value / 1.3f * std::exp(-3.0f * t) * 0.6f * 32767.0f));
            }
        }
        return WritePcm16Wav(samples, 1, kRate);
    }
}

SampleFiles DeathArt::MakeAll()
{
    SampleFiles files;
    files.emplace_back("DEATHSCREEN.BMP", DeathPicture());
    AddButton(files, "DS_RTRY", FromArray(kRetry), "RETRY");
    AddButton(files, "DS_REST", { 60, 100, 160 }, "RESTORE");
    AddButton(files, "DS_QUIT", { 150, 60, 60 }, "QUIT");
    files.emplace_back("TEMPLEDEATHTAG.WAV", DeathTag());
    return files;
}
