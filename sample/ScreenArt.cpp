/*
 * Paints the title, time block, quit, pause and progress screens with their buttons, and
 * synthesises a tune and ticking sounds. Pictures are computed pixel by pixel or built from fills,
 * discs and text, with colours derived through Mix and Scale. The sounds are sine waves under
 * fading envelopes. MakeAll runs every painter and collects the results as named files, and
 * nothing is random, so each run gives the same art.
 */
#include "ScreenArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "ImageWriters.h"
#include "PaintBmp.h"
#include "PicturePainter.h"
#include "WavWriter.h"

namespace
{
    constexpr int kSampleRate = 22050;

    Rgb FromArray(const uint8_t (&c)[3]) { return { c[0], c[1], c[2] }; }

    // Moves each channel from a towards b by t and drops the fraction: 200 towards 255 at 0.3
    // gives 216.5, stored as 216. A t outside 0 to 1 overshoots, and the clamp then keeps the
    // channel from wrapping round.
    Rgb Mix(const Rgb& a, const Rgb& b, float t)
    {
        Rgb out;
        for(int i = 0; i < 3; ++i)
        {
            out[i] = static_cast<uint8_t>(std::clamp(a[i] + (b[i] - a[i]) * t, 0.0f, 255.0f));
        }
        return out;
    }

    // A factor above 1 brightens: 240 at 1.1 would be 264 and is held at 255.
    Rgb Scale(const Rgb& rgb, float factor) { return Mix({ 0, 0, 0 }, rgb, factor); }


    // The symbols drawn on buttons, in a box of the button's height centred on (cx, cy).
    enum class Symbol { Triangle, Cross, Ring, Bars, Check, Disk, Arrow, None };

    // Within 2 pixels of the segment from (x0, y0) to (x1, y1).
    bool NearSegment(float x, float y, float x0, float y0, float x1, float y1)
    {
        const float dx = x1 - x0;
        const float dy = y1 - y0;
        // Projects the point onto the line and clamps to the ends, so strokes get rounded tips and
        // don't run on past them. The two ends must differ, since the squared length is the
        // divisor.
        const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        const float px = x0 + t * dx - x;
        const float py = y0 + t * dy - y;
        // Compares squared distances, 4 being 2 squared, which saves a square root.
        return px * px + py * py <= 4.0f;
    }

    // Shapes reach r / 2 from the centre. The worked numbers below use r = 20, which a button 28
    // pixels high passes, so they span 10 pixels each way. y grows downwards.
    bool InSymbol(Symbol symbol, int x, int y, int cx, int cy, int r)
    {
        const int dx = x - cx;
        const int dy = y - cy;
        switch(symbol)
        {
        // Points right: at dx = -10 the column reaches 10 pixels up and down, and at dx = 10 it
        // has shrunk to the tip.
        case Symbol::Triangle: return dx >= -r / 2 && dx <= r / 2 && std::abs(dy) * 2 <= (r / 2 - dx);
        case Symbol::Cross: return std::abs(dx) <= r / 2 && std::abs(dy) <= r / 2 && (std::abs(dx - dy) <= 2 || std::abs(dx + dy) <= 2);
        // Squared radii again: d from 44 to 100, a band between about 6.6 and 10 pixels from the
        // centre.
        case Symbol::Ring: { const int d = dx * dx + dy * dy; return d <= r * r / 4 && d >= r * r / 9; }
        case Symbol::Bars: return std::abs(dy) <= r / 2 && ((dx >= -r / 2 && dx <= -r / 6) || (dx >= r / 6 && dx <= r / 2));
        case Symbol::Check:
        {
            // A short stroke runs down from (-10, 0) to about (-3.3, 7), then a long one rises to
            // (10, -10). Both share the middle point, so the mark has no gap.
            const float h = static_cast<float>(r) / 2.0f;
            return NearSegment(static_cast<float>(dx), static_cast<float>(dy), -h, 0.0f, -h / 3.0f, h * 0.7f) ||
                   NearSegment(static_cast<float>(dx), static_cast<float>(dy), -h / 3.0f, h * 0.7f, h, -h);
        }
        case Symbol::Disk: return dx * dx + dy * dy <= r * r / 4;
        // The shaft covers dx -10 to 5 and the head starts at 4, so the two overlap. The head is 6
        // pixels high each way at dx = 4 and closes to a point at 10.
        case Symbol::Arrow: return (std::abs(dy) <= 2 && dx >= -r / 2 && dx <= r / 4) || (dx > r / 4 - 2 && std::abs(dy) * 2 <= (r / 2 - dx) * 2 && dx <= r / 2);
        case Symbol::None: return false;
        }
        return false;
    }

    // A framed button face: its colour, lighter at the top, with a symbol or a word (twice
    // the font's size, centred).
    std::vector<uint8_t> Button(uint32_t width, uint32_t height, const Rgb& face, Symbol symbol, const Rgb& ink,
                                const std::string& word = "")
    {
        const int w = static_cast<int>(width);
        const int h = static_cast<int>(height);
        Picture picture(w, h, face);
        for(int y = 0; y < h; ++y)
        {
            for(int x = 0; x < w; ++x)
            {
                const bool frame = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
                // Taking 8 off the height keeps the symbol 4 pixels from the top and bottom edges,
                // clear of the 2 pixel frame.
                const bool mark = InSymbol(symbol, x, y, w / 2, h / 2, h - 8);
                // The frame wins over the symbol and the symbol over the face, whose brightness
                // falls from 1.1 at the top to about 0.8 at the bottom.
                picture.Put(x, y, frame ? Scale(face, 0.45f) : mark ? ink : Scale(face, 1.1f - 0.3f * static_cast<float>(y) / static_cast<float>(h)));
            }
        }
        // At twice the size a letter advances 12 pixels, and the last one needs no 2 pixel gap.
        // "YES" is 34 wide, so on a 64 by 32 button it starts at x = 15, y = 9.
        const int wordWidth = static_cast<int>(word.size()) * 12 - 2;
        picture.Text((w - wordWidth) / 2, (h - 14) / 2, word, 2, ink);
        return picture.Bmp();
    }

    // The four looks of a button: up, hover (lighter), down (darker) and disabled (grey).
    void AddButton(SampleFiles& files, const std::string& name, uint32_t width, uint32_t height, const Rgb& face, Symbol symbol,
                   const std::string& word = "")
    {
        // The up, hover and down looks share this ink and differ in the face alone. The disabled
        // look ignores the face passed in, so all disabled buttons share one grey.
        const Rgb ink = { 250, 245, 230 };
        files.emplace_back(name + "_U.BMP", Button(width, height, face, symbol, ink, word));
        files.emplace_back(name + "_H.BMP", Button(width, height, Mix(face, { 255, 255, 255 }, 0.3f), symbol, ink, word));
        files.emplace_back(name + "_D.BMP", Button(width, height, Scale(face, 0.6f), symbol, ink, word));
        files.emplace_back(name + "_X.BMP", Button(width, height, { 90, 90, 90 }, symbol, { 140, 140, 140 }, word));
    }

    // Words in the font at a scale, centred on a column, with a dark shadow a pixel down and
    // right of each stroke so that they stand out from any ground.
    void Caption(Picture& picture, int centreX, int top, const std::string& text, int scale, const Rgb& ink)
    {
        // Each letter advances 6 * scale, less the gap after the last. "DEMO" at scale 3 is 69
        // wide, so centred on 320 it starts at 286.
        const int left = centreX - (static_cast<int>(text.size()) * 6 * scale - scale) / 2;
        // The shadow must be drawn first so that the ink covers it where they overlap. Its shift
        // grows with the scale and is 2 pixels at scales 2 and 3.
        picture.Text(left + scale / 2 + 1, top + scale / 2 + 1, text, scale, { 20, 12, 6 });
        picture.Text(left, top, text, scale, ink);
    }

    // Night sky with stars and a moon over a gold band, the game's name below it: the title
    // picture.
    std::vector<uint8_t> Title()
    {
        const Rgb top = FromArray(ScreenArt::kTitleSkyTop);
        const Rgb bottom = FromArray(ScreenArt::kTitleSkyBottom);
        const Rgb gold = FromArray(ScreenArt::kTitleGold);
        Picture picture(640, 480, top);
        for(int y = 0; y < 480; ++y)
        {
            for(int x = 0; x < 640; ++x)
            {
                // Offsets from the moon's centre at (480, 80). The radius is 40, so the moon ends
                // well above the band at row 150.
                const int mx = x - 480;
                const int my = y - 80;
                Rgb sky = Mix(top, bottom, static_cast<float>(y) / 480.0f);
                if(y >= 150 && y < 170)
                {
                    sky = gold;
                }
                else if(mx * mx + my * my < 40 * 40)
                {
                    sky = { 235, 230, 200 };
                }
                else if(((x * 7919 + y * 104729) % 997) == 0 && y < 140)
                {
                    // The remainder test picks roughly one pixel in 997 in a fixed scatter. The
                    // moon is tested before it, so no star shows on its disc.
                    sky = { 255, 255, 240 };
                }
                picture.Put(x, y, sky);
            }
        }
        Caption(picture, 320, ScreenArt::kTitleNameTop, ScreenArt::kTitleName, ScreenArt::kTitleNameScale, gold);
        // Letters are 7 * scale high, so this line starts 16 pixels below the name whatever scale
        // the name has.
        Caption(picture, 320, ScreenArt::kTitleNameTop + 7 * ScreenArt::kTitleNameScale + 16, "DEMO", 3, { 235, 230, 200 });
        return picture.Bmp();
    }

    // An orange card with a clock face: the card of day 2 at noon.
    std::vector<uint8_t> Card()
    {
        const Rgb orange = FromArray(ScreenArt::kCardOrange);
        return PaintBmp(640, 480, [&](int x, int y) {
            const int dx = x - 320;
            const int dy = y - 200;
            const int d = dx * dx + dy * dy;
            // The rim lies strictly between radius 100 and 110, and the face below takes exactly
            // 100 and less, so no ring of background shows between them.
            if(d < 110 * 110 && d > 100 * 100)
            {
                return Rgb { 60, 30, 10 };
            }
            if(d <= 100 * 100)
            {
                // Both hands at twelve: noon.
                const bool hour = std::abs(dx) <= 3 && dy < 0 && dy > -60;
                // The minute hand is thinner but longer: it lies within the hour hand for 59
                // pixels and shows alone from there to 84.
                const bool minute = std::abs(dx) <= 1 && dy < 0 && dy > -85;
                return (hour || minute) ? Rgb { 40, 20, 10 } : Rgb { 250, 235, 200 };
            }
            return Scale(orange, 1.0f - 0.4f * static_cast<float>(y) / 480.0f);
        });
    }

    // The title of the card: a cream banner with the day and the hour that unrolls frame by
    // frame from the left.
    std::vector<uint8_t> CardTitle(int frame, int frames)
    {
        // The width unrolled so far. With 8 frames, frame 0 gives 20 + 22 = 42 and frame 7 gives
        // 200. Multiplying before dividing matters, since (frame + 1) / frames alone would be 0
        // until the last frame.
        const int lit = 20 + 180 * (frame + 1) / frames;
        Picture picture(ScreenArt::kCardTitleWidth, ScreenArt::kCardTitleHeight, FromArray(ScreenArt::kCardTitleBanner));
        picture.Text(ScreenArt::kCardTitleTextLeft, (ScreenArt::kCardTitleHeight - 14) / 2, ScreenArt::kCardTitleText, 2,
                     FromArray(ScreenArt::kCardTitleInk));
        // Covers the part still rolled up. It must follow the text, so that letters are cut off at
        // the edge and appear as it moves right.
        picture.Fill(lit, 0, ScreenArt::kCardTitleWidth, ScreenArt::kCardTitleHeight, { 120, 60, 20 });
        return picture.Bmp();
    }

    // The pop-up's panel: a closed door, and the question over the yes and no buttons.
    std::vector<uint8_t> QuitPanel()
    {
        const Rgb panel = FromArray(ScreenArt::kQuitPanel);
        Picture picture(540, 180, panel);
        // The dark fill covers the whole panel and the lighter one starts 4 pixels in, which
        // leaves a border.
        picture.Fill(0, 0, 540, 180, Scale(panel, 0.5f));
        picture.Fill(4, 4, 536, 176, panel);
        picture.Fill(60, 30, 120, 140, { 120, 80, 40 });
        picture.Disc(110.5f, 90.5f, 4.0f, 0.0f, { 230, 200, 60 });
        // Centred on 371 instead of the panel's middle at 270, which moves the question right,
        // away from the door.
        Caption(picture, 371, 50, ScreenArt::kQuitQuestion, 2, { 250, 245, 230 });
        return picture.Bmp();
    }

    // The pause sign: two bars over the word.
    std::vector<uint8_t> Paused()
    {
        Picture picture(240, 100, { 40, 40, 40 });
        // Each bar is 17 pixels wide with 16 between them, so the pair is centred on 120, the
        // middle of the picture.
        picture.Fill(95, 30, 112, 70, { 250, 250, 250 });
        picture.Fill(128, 30, 145, 70, { 250, 250, 250 });
        // A six-letter word at scale 2 is 70 wide, so starting at 85 centres it on 120. A word of
        // another length needs another start.
        picture.Text(85, 77, ScreenArt::kPausedWord, 2, { 250, 250, 250 });
        return picture.Bmp();
    }

    // A tinted ground that brightens from left to right, with a dark window 517 by 54 pixels near
    // the bottom, 4 pixels wider than the Slider picture.
    std::vector<uint8_t> ProgressScreen(const Rgb& tint)
    {
        return PaintBmp(640, 480, [&](int x, int y) {
            const bool window = x >= 38 && x < 555 && y >= 376 && y < 430;
            return window ? Rgb { 20, 20, 20 } : Scale(tint, 0.6f + 0.4f * static_cast<float>(x) / 640.0f);
        });
    }

    // Diagonal stripes, so that each band shows a little differently.
    std::vector<uint8_t> Slider()
    {
        // Each stripe covers 12 steps of x + y, so the pattern repeats every 24 pixels along a
        // row.
        return PaintBmp(513, 200, [](int x, int y) { return ((x + y) / 12) % 2 == 0 ? Rgb { 240, 200, 60 } : Rgb { 200, 140, 30 }; });
    }

    // The title tune: a slow arpeggio (A, C, E, A) of soft plucked notes, four seconds that
    // loop.
    std::vector<int16_t> TitleTune()
    {
        const float notes[] = { 220.0f, 261.63f, 329.63f, 440.0f, 329.63f, 261.63f, 220.0f, 164.81f };
        const float noteSeconds = 0.5f;
        const size_t perNote = static_cast<size_t>(noteSeconds * kSampleRate);
        // Eight notes of 11025 samples each. The 8 here and in the loop must match the number of
        // entries in notes.
        std::vector<int16_t> samples(perNote * 8);
        for(size_t note = 0; note < 8; ++note)
        {
            for(size_t i = 0; i < perNote; ++i)
            {
                const float t = static_cast<float>(i) / kSampleRate;
                // Rises over the first 0.02 seconds, then decays. The last factor brings it to
                // zero at the note's end, so neither the next note nor the loop starts with a
                // click.
                const float envelope = std::min(t * 50.0f, 1.0f) * std::exp(-3.0f * t) * (1.0f - t / noteSeconds);
                const float value = std::sin(6.2831853f * notes[note] * t) + 0.3f * std::sin(6.2831853f * notes[note] * 2.0f * t);
                // The tone and its overtone at 0.3 add up to 1.3 at most, so dividing by that
                // keeps the value within 1. Half of full scale then fits in 16 bits.
                samples[note * perNote + i] = static_cast<int16_t>(value / 1.3f * envelope * 0.5f * 32767.0f);
            }
        }
        return samples;
    }

    // Short decaying bursts: the clock's ticks and the button's click.
    std::vector<int16_t> Ticks(int count, float spacing, float frequency)
    {
        // Leaves 0.1 seconds after the last interval: four ticks 0.5 apart make about 2.1 seconds.
        // The samples start at zero, so the gaps are silent.
        const size_t total = static_cast<size_t>((spacing * static_cast<float>(count) + 0.1f) * kSampleRate);
        std::vector<int16_t> samples(total);
        for(int tick = 0; tick < count; ++tick)
        {
            const size_t start = static_cast<size_t>(spacing * static_cast<float>(tick) * kSampleRate);
            // A tick lasts 0.05 seconds, by when it has faded to about 2 percent. It overwrites
            // samples instead of adding to them, so a closer spacing would cut ticks short. The
            // second test stops at the end of the buffer.
            for(size_t i = 0; i < static_cast<size_t>(0.05f * kSampleRate) && start + i < total; ++i)
            {
                const float t = static_cast<float>(i) / kSampleRate;
                samples[start + i] = static_cast<int16_t>(std::sin(6.2831853f * frequency * t) * std::exp(-80.0f * t) * 0.7f * 32767.0f);
            }
        }
        return samples;
    }
}

// Builds the list afresh on each call and returns it by value. Each AddButton call contributes
// four files, so TITLE_PLAY becomes TITLE_PLAY_U.BMP, _H, _D and _X.
SampleFiles ScreenArt::MakeAll()
{
    SampleFiles files;
    files.emplace_back("TITLE.BMP", Title());
    const Rgb gold = FromArray(kTitleGold);
    AddButton(files, "TITLE_INTRO", 72, 28, gold, Symbol::Disk);
    AddButton(files, "TITLE_PLAY", 72, 28, gold, Symbol::Triangle);
    AddButton(files, "TITLE_RESTORE", 72, 28, gold, Symbol::Ring);
    AddButton(files, "TITLE_QUIT", 72, 28, gold, Symbol::Cross);

    // The demo's one time block: day 2 at noon.
    files.emplace_back("TBT212P.BMP", Card());
    const int frames = 8;
    std::string sequence;
    for(int frame = 0; frame < frames; ++frame)
    {
        const std::string name = "D212P_" + std::to_string(frame);
        files.emplace_back(name + ".BMP", CardTitle(frame, frames));
        // Lists the frames in the order they unroll, by name without the extension. The same name
        // makes the picture's file name, so the two stay in step.
        sequence += "Sprite List = " + name + "\n";
    }
    files.emplace_back("D212P.SEQ", std::vector<uint8_t>(sequence.begin(), sequence.end()));
    AddButton(files, "TB_CONT", 72, 28, FromArray(kCardOrange), Symbol::Arrow);
    AddButton(files, "TB_SAVE", 72, 28, FromArray(kCardOrange), Symbol::Disk);

    files.emplace_back("QUITGAME.BMP", QuitPanel());
    AddButton(files, "QG_YES", 64, 32, FromArray(kQuitYes), Symbol::None, "YES");
    AddButton(files, "QG_NO", 64, 32, FromArray(kQuitNo), Symbol::None, "NO");

    files.emplace_back("PAUSED.BMP", Paused());
    files.emplace_back("PROGRESS_GENERIC.BMP", ProgressScreen({ 90, 90, 90 }));
    files.emplace_back("PROGRESS_SAVE_SCREEN.BMP", ProgressScreen({ 40, 90, 160 }));
    files.emplace_back("PROGRESS_LOAD_SCREEN.BMP", ProgressScreen({ 40, 140, 80 }));
    files.emplace_back("PROGRESS_SLIDER.BMP", Slider());

    files.emplace_back("TITLETUNE.WAV", WritePcm16Wav(TitleTune(), 1, kSampleRate));
    // Four ticks half a second apart for the clock. The button below gets a single, lower one in
    // about 0.15 seconds of sound.
    files.emplace_back("CLOCKTIMEBLOCK.WAV", WritePcm16Wav(Ticks(4, 0.5f, 1800.0f), 1, kSampleRate));
    files.emplace_back("CVLBUTN-1.WAV", WritePcm16Wav(Ticks(1, 0.05f, 1200.0f), 1, kSampleRate));
    return files;
}
