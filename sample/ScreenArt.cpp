#include "ScreenArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "ImageWriters.h"
#include "PaintBmp.h"
#include "WavWriter.h"

namespace
{
    constexpr int kSampleRate = 22050;

    Rgb FromArray(const uint8_t (&c)[3]) { return { c[0], c[1], c[2] }; }

    Rgb Mix(const Rgb& a, const Rgb& b, float t)
    {
        Rgb out;
        for(int i = 0; i < 3; ++i)
        {
            out[i] = static_cast<uint8_t>(std::clamp(a[i] + (b[i] - a[i]) * t, 0.0f, 255.0f));
        }
        return out;
    }

    Rgb Scale(const Rgb& rgb, float factor) { return Mix({ 0, 0, 0 }, rgb, factor); }


    // The symbols drawn on buttons, in a box of the button's height centred on (cx, cy).
    enum class Symbol { Triangle, Cross, Ring, Bars, Check, Disk, Arrow };

    // Within 2 pixels of the segment from (x0, y0) to (x1, y1).
    bool NearSegment(float x, float y, float x0, float y0, float x1, float y1)
    {
        const float dx = x1 - x0;
        const float dy = y1 - y0;
        const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        const float px = x0 + t * dx - x;
        const float py = y0 + t * dy - y;
        return px * px + py * py <= 4.0f;
    }

    bool InSymbol(Symbol symbol, int x, int y, int cx, int cy, int r)
    {
        const int dx = x - cx;
        const int dy = y - cy;
        switch(symbol)
        {
        case Symbol::Triangle: return dx >= -r / 2 && dx <= r / 2 && std::abs(dy) * 2 <= (r / 2 - dx);
        case Symbol::Cross: return std::abs(dx) <= r / 2 && std::abs(dy) <= r / 2 && (std::abs(dx - dy) <= 2 || std::abs(dx + dy) <= 2);
        case Symbol::Ring: { const int d = dx * dx + dy * dy; return d <= r * r / 4 && d >= r * r / 9; }
        case Symbol::Bars: return std::abs(dy) <= r / 2 && ((dx >= -r / 2 && dx <= -r / 6) || (dx >= r / 6 && dx <= r / 2));
        case Symbol::Check:
        {
            const float h = static_cast<float>(r) / 2.0f;
            return NearSegment(static_cast<float>(dx), static_cast<float>(dy), -h, 0.0f, -h / 3.0f, h * 0.7f) ||
                   NearSegment(static_cast<float>(dx), static_cast<float>(dy), -h / 3.0f, h * 0.7f, h, -h);
        }
        case Symbol::Disk: return dx * dx + dy * dy <= r * r / 4;
        case Symbol::Arrow: return (std::abs(dy) <= 2 && dx >= -r / 2 && dx <= r / 4) || (dx > r / 4 - 2 && std::abs(dy) * 2 <= (r / 2 - dx) * 2 && dx <= r / 2);
        }
        return false;
    }

    // A framed button face: its colour, lighter at the top, with a symbol.
    std::vector<uint8_t> Button(uint32_t width, uint32_t height, const Rgb& face, Symbol symbol, const Rgb& ink)
    {
        return PaintBmp(width, height, [=](int x, int y) {
            const bool frame = x < 2 || y < 2 || x >= static_cast<int>(width) - 2 || y >= static_cast<int>(height) - 2;
            if(frame)
            {
                return Scale(face, 0.45f);
            }
            const int r = static_cast<int>(height) - 8;
            if(InSymbol(symbol, x, y, static_cast<int>(width) / 2, static_cast<int>(height) / 2, r))
            {
                return ink;
            }
            return Scale(face, 1.1f - 0.3f * static_cast<float>(y) / static_cast<float>(height));
        });
    }

    // The four looks of a button: up, hover (lighter), down (darker) and disabled (grey).
    void AddButton(SampleFiles& files, const std::string& name, uint32_t width, uint32_t height, const Rgb& face, Symbol symbol)
    {
        const Rgb ink = { 250, 245, 230 };
        files.emplace_back(name + "_U.BMP", Button(width, height, face, symbol, ink));
        files.emplace_back(name + "_H.BMP", Button(width, height, Mix(face, { 255, 255, 255 }, 0.3f), symbol, ink));
        files.emplace_back(name + "_D.BMP", Button(width, height, Scale(face, 0.6f), symbol, ink));
        files.emplace_back(name + "_X.BMP", Button(width, height, { 90, 90, 90 }, symbol, { 140, 140, 140 }));
    }

    // Night sky with stars and a moon over a gold band: the title picture.
    std::vector<uint8_t> Title()
    {
        const Rgb top = FromArray(ScreenArt::kTitleSkyTop);
        const Rgb bottom = FromArray(ScreenArt::kTitleSkyBottom);
        const Rgb gold = FromArray(ScreenArt::kTitleGold);
        return PaintBmp(640, 480, [&](int x, int y) {
            if(y >= 150 && y < 170)
            {
                return gold;
            }
            const int mx = x - 480;
            const int my = y - 80;
            if(mx * mx + my * my < 40 * 40)
            {
                return Rgb { 235, 230, 200 };
            }
            if(((x * 7919 + y * 104729) % 997) == 0 && y < 140)
            {
                return Rgb { 255, 255, 240 };
            }
            return Mix(top, bottom, static_cast<float>(y) / 480.0f);
        });
    }

    // An evening card with a clock face: the card of day 2 at noon.
    std::vector<uint8_t> Card()
    {
        const Rgb orange = FromArray(ScreenArt::kCardOrange);
        return PaintBmp(640, 480, [&](int x, int y) {
            const int dx = x - 320;
            const int dy = y - 200;
            const int d = dx * dx + dy * dy;
            if(d < 110 * 110 && d > 100 * 100)
            {
                return Rgb { 60, 30, 10 };
            }
            if(d <= 100 * 100)
            {
                // Hands at noon and a quarter past.
                const bool hour = std::abs(dx) <= 3 && dy < 0 && dy > -60;
                const bool minute = std::abs(dy) <= 2 && dx > 0 && dx < 85;
                return (hour || minute) ? Rgb { 40, 20, 10 } : Rgb { 250, 235, 200 };
            }
            return Scale(orange, 1.0f - 0.4f * static_cast<float>(y) / 480.0f);
        });
    }

    // The title of the card: a bar that grows frame by frame.
    std::vector<uint8_t> CardTitle(int frame, int frames)
    {
        const int lit = 20 + 180 * (frame + 1) / frames;
        return PaintBmp(200, 24, [lit](int x, int) { return x < lit ? Rgb { 255, 245, 220 } : Rgb { 120, 60, 20 }; });
    }

    std::vector<uint8_t> QuitPanel()
    {
        const Rgb panel = FromArray(ScreenArt::kQuitPanel);
        return PaintBmp(540, 180, [&](int x, int y) {
            const bool frame = x < 4 || y < 4 || x >= 536 || y >= 176;
            // A closed door: the question the pop-up asks.
            const bool door = x >= 60 && x < 120 && y >= 30 && y < 140;
            const bool knob = (x - 110) * (x - 110) + (y - 90) * (y - 90) < 16;
            if(frame) { return Scale(panel, 0.5f); }
            if(knob) { return Rgb { 230, 200, 60 }; }
            if(door) { return Rgb { 120, 80, 40 }; }
            return panel;
        });
    }

    std::vector<uint8_t> Paused()
    {
        return PaintBmp(160, 60, [](int x, int y) {
            const bool bars = y >= 10 && y < 50 && ((x >= 55 && x < 72) || (x >= 88 && x < 105));
            return bars ? Rgb { 250, 250, 250 } : Rgb { 40, 40, 40 };
        });
    }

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
        return PaintBmp(513, 200, [](int x, int y) { return ((x + y) / 12) % 2 == 0 ? Rgb { 240, 200, 60 } : Rgb { 200, 140, 30 }; });
    }

    // The title tune: a slow arpeggio (A, C, E, A) of soft plucked notes, four seconds that
    // loop.
    std::vector<int16_t> TitleTune()
    {
        const float notes[] = { 220.0f, 261.63f, 329.63f, 440.0f, 329.63f, 261.63f, 220.0f, 164.81f };
        const float noteSeconds = 0.5f;
        const size_t perNote = static_cast<size_t>(noteSeconds * kSampleRate);
        std::vector<int16_t> samples(perNote * 8);
        for(size_t note = 0; note < 8; ++note)
        {
            for(size_t i = 0; i < perNote; ++i)
            {
                const float t = static_cast<float>(i) / kSampleRate;
                const float envelope = std::min(t * 50.0f, 1.0f) * std::exp(-3.0f * t) * (1.0f - t / noteSeconds);
                const float value = std::sin(6.2831853f * notes[note] * t) + 0.3f * std::sin(6.2831853f * notes[note] * 2.0f * t);
                samples[note * perNote + i] = static_cast<int16_t>(value / 1.3f * envelope * 0.5f * 32767.0f);
            }
        }
        return samples;
    }

    // Short decaying bursts: the clock's ticks and the button's click.
    std::vector<int16_t> Ticks(int count, float spacing, float frequency)
    {
        const size_t total = static_cast<size_t>((spacing * static_cast<float>(count) + 0.1f) * kSampleRate);
        std::vector<int16_t> samples(total);
        for(int tick = 0; tick < count; ++tick)
        {
            const size_t start = static_cast<size_t>(spacing * static_cast<float>(tick) * kSampleRate);
            for(size_t i = 0; i < static_cast<size_t>(0.05f * kSampleRate) && start + i < total; ++i)
            {
                const float t = static_cast<float>(i) / kSampleRate;
                samples[start + i] = static_cast<int16_t>(std::sin(6.2831853f * frequency * t) * std::exp(-80.0f * t) * 0.7f * 32767.0f);
            }
        }
        return samples;
    }
}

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
        sequence += "Sprite List = " + name + "\n";
    }
    files.emplace_back("D212P.SEQ", std::vector<uint8_t>(sequence.begin(), sequence.end()));
    AddButton(files, "TB_CONT", 72, 28, FromArray(kCardOrange), Symbol::Arrow);
    AddButton(files, "TB_SAVE", 72, 28, FromArray(kCardOrange), Symbol::Disk);

    files.emplace_back("QUITGAME.BMP", QuitPanel());
    AddButton(files, "QG_YES", 64, 32, FromArray(kQuitYes), Symbol::Check);
    AddButton(files, "QG_NO", 64, 32, FromArray(kQuitNo), Symbol::Cross);

    files.emplace_back("PAUSED.BMP", Paused());
    files.emplace_back("PROGRESS_GENERIC.BMP", ProgressScreen({ 90, 90, 90 }));
    files.emplace_back("PROGRESS_SAVE_SCREEN.BMP", ProgressScreen({ 40, 90, 160 }));
    files.emplace_back("PROGRESS_LOAD_SCREEN.BMP", ProgressScreen({ 40, 140, 80 }));
    files.emplace_back("PROGRESS_SLIDER.BMP", Slider());

    files.emplace_back("TITLETUNE.WAV", WritePcm16Wav(TitleTune(), 1, kSampleRate));
    files.emplace_back("CLOCKTIMEBLOCK.WAV", WritePcm16Wav(Ticks(4, 0.5f, 1800.0f), 1, kSampleRate));
    files.emplace_back("CVLBUTN-1.WAV", WritePcm16Wav(Ticks(1, 0.05f, 1200.0f), 1, kSampleRate));
    return files;
}
