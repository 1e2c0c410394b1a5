#include "TravelArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "ImageWriters.h"
#include "PaintBmp.h"
#include "PicturePainter.h"
#include "WavWriter.h"

namespace
{
    Rgb FromArray(const uint8_t (&colour)[3])
    {
        return { colour[0], colour[1], colour[2] };
    }

    // The travel map's sixteen places: the button's name (its pictures are DM_NAME_UL.BMP and
    // DM_NAME.BMP), the word on it, the top-left corner of the button on the map (where the
    // travel map puts it), its colour, and the place a press rides to (the travel map's own
    // table; empty where the ride ends at another button's place).
    struct Place
    {
        const char* button;
        const char* word;
        int x;
        int y;
        Rgb colour;
        const char* destination;
    };
    const Place kPlaces[] = {
        { "ARM", "ARMS", 458, 225, { 170, 110, 60 }, "VGR" }, { "BEC", "BEACH", 94, 400, { 200, 170, 90 }, "BEC" },
        { "BMB", "ROCKS", 499, 137, { 140, 120, 100 }, "PL3" }, { "CSD", "CHAPEL", 396, 187, { 150, 120, 170 }, "PL2" },
        { "CSE", "INN", 520, 4, { 200, 120, 60 }, "CSE" }, { "LER", "CLIFFS", 387, 258, { 130, 130, 110 }, "PL4" },
        { "LHE", "LIGHT", 454, 65, { 200, 60, 60 }, "LHE" }, { "LHM", "MANOR", 442, 155, { 160, 100, 90 }, "PL1" },
        { "MCB", "COVE", 555, 72, { 80, 150, 160 }, "MCB" }, { "PLO", "HARBOUR", 447, 91, { 60, 120, 200 }, "PLO" },
        { "POU", "POOL", 578, 22, { 70, 130, 190 }, "POU" }, { "RL1", "RIDGE", 487, 174, { 120, 140, 80 }, "RL1" },
        { "RLC", "MOOR", 193, 119, { 120, 100, 70 }, "MOP" }, { "TR1", "TRAIL", 57, 131, { 150, 130, 70 }, "TR1" },
        { "TRE", "TREE", 506, 89, { 70, 130, 60 }, "" }, { "WOD", "WOODS", 44, 218, { 60, 110, 60 }, "PL5" },
    };
    // A button is wide enough for its word with a margin of at least 4 pixels inside the frame
    // on each side, and at least 40 wide.
    constexpr int kPlaceHeight = 20;
    constexpr int kFrame = 2;
    constexpr int kLabelMargin = 4;
    int WordWidth(const Place& place) { return static_cast<int>(std::string(place.word).size()) * 6 - 1; }
    int PlaceWidth(const Place& place) { return std::max(40, WordWidth(place) + 2 * (kFrame + kLabelMargin)); }

    // The buttons the travel map leaves out in the demo's time block (their places open only
    // later in the story, or after something the demo does not hold): no land is drawn for
    // them, which would stand as a nameless island.
    bool ShownInTheDemo(const Place& place)
    {
        for(const char* hidden : { "ARM", "BEC", "BMB", "MCB", "TRE", "WOD" })
        {
            if(std::string(place.button) == hidden)
            {
                return false;
            }
        }
        return true;
    }

    struct MapPoint
    {
        int x;
        int y;
    };
    // The road from the inn to the harbour, which the ride between them follows: from below the
    // inn's button, right of the lighthouse's, down between the harbour's and the tree's, to
    // below the harbour's button. The dots of those two places blink at its ends.
    constexpr MapPoint kInnDot { 540, 32 };
    constexpr MapPoint kHarbourDot { 470, 118 };
    const MapPoint kRoad[] = { kInnDot, { 500, 80 }, { 499, 112 }, kHarbourDot };

    // Where the player's dot blinks while he is at a place: beside its button, clear of its name.
    MapPoint DotAt(const Place& place)
    {
        const std::string destination = place.destination;
        if(destination == "CSE")
        {
            return kInnDot;
        }
        if(destination == "PLO")
        {
            return kHarbourDot;
        }
        return { place.x - 8, place.y + kPlaceHeight / 2 };
    }

    float DistanceToSegment(float x, float y, const MapPoint& a, const MapPoint& b)
    {
        const float dx = static_cast<float>(b.x - a.x);
        const float dy = static_cast<float>(b.y - a.y);
        const float t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        const float px = a.x + t * dx - x;
        const float py = a.y + t * dy - y;
        return std::sqrt(px * px + py * py);
    }

    // The coast: land to the west of a wavy shore, the sea to the east, the road from the inn
    // (top right) down to the harbour; every place the map shows, with its dot, stands on a
    // patch of land. A note in the bottom-left corner says what the dot is and how to leave
    // without riding.
    std::vector<uint8_t> MapBase()
    {
        Picture picture(640, 480, FromArray(TravelArt::kMapSea));
        for(int y = 0; y < 480; ++y)
        {
            for(int x = 0; x < 640; ++x)
            {
                const float shore = 400.0f + 40.0f * std::sin(static_cast<float>(y) * 0.02f);
                bool land = static_cast<float>(x) < shore || (x > 430 && y < 140);
                for(const Place& place : kPlaces)
                {
                    land = land || (ShownInTheDemo(place) && x >= place.x - 14 && x < place.x + PlaceWidth(place) + 6 && y >= place.y - 6 &&
                                    y < place.y + kPlaceHeight + 6);
                }
                bool road = false;
                for(size_t i = 0; i + 1 < std::size(kRoad); ++i)
                {
                    road = road || DistanceToSegment(static_cast<float>(x), static_cast<float>(y), kRoad[i], kRoad[i + 1]) < 2.5f;
                }
                if(road)
                {
                    picture.Put(x, y, { 200, 180, 130 });
                }
                else if(land)
                {
                    picture.Put(x, y, FromArray(TravelArt::kMapLand));
                }
            }
        }
        using TravelArt::kNote;
        picture.Fill(kNote.x0, kNote.y0, kNote.x1, kNote.y1, { 60, 45, 30 });
        picture.Fill(kNote.x0 + 1, kNote.y0 + 1, kNote.x1 - 1, kNote.y1 - 1, FromArray(TravelArt::kNotePaper));
        // A dot like the player's beside the first line: the travel map draws his in green.
        picture.Fill(kNote.x0 + 6, kNote.y0 + 6, kNote.x0 + 12, kNote.y0 + 12, FromArray(TravelArt::kPlayerDot));
        const Rgb ink = FromArray(TravelArt::kNoteInk);
        picture.Text(kNote.x0 + 18, kNote.y0 + 6, "BLINKING: WHERE ROWAN IS", 1, ink);
        picture.Text(kNote.x0 + 6, kNote.y0 + 20, "BACK WITHOUT RIDING: RIGHT CLICK, THEN <", 1, ink);
        return picture.Bmp();
    }

    // "PATHDATA.TXT": a node for every place a button rides to, where the player's dot blinks
    // while he is there, and the road between the inn and the harbour.
    std::string PathData()
    {
        std::string text = "// The travel map's places and road, as the generator draws them on the map.\r\n";
        for(const Place& place : kPlaces)
        {
            const std::string destination = place.destination;
            if(destination.empty())
            {
                continue;
            }
            const MapPoint dot = DotAt(place);
            text += "NodeBegin " + destination + "\r\nLocation {" + std::to_string(dot.x) + "," + std::to_string(dot.y) + "}\r\nLinksBegin\r\n";
            if(destination == "CSE")
            {
                text += "PLO CSE_PLO on\r\n";
            }
            else if(destination == "PLO")
            {
                text += "CSE CSE_PLO off\r\n";
            }
            text += "LinksEnd\r\nNodeEnd\r\n";
        }
        // The segment's points lie between its two nodes.
        text += "SegmentBegin CSE_PLO\r\n";
        for(size_t i = 1; i + 1 < std::size(kRoad); ++i)
        {
            text += "Point {" + std::to_string(kRoad[i].x) + "," + std::to_string(kRoad[i].y) + "}\r\n";
        }
        return text + "SegmentEnd\r\n";
    }

    // A place's button: a framed plate with the place's name, dim normally and lit under the
    // pointer.
    std::vector<uint8_t> PlaceButton(const Place& place, bool lit)
    {
        const int width = PlaceWidth(place);
        Picture picture(width, kPlaceHeight, lit ? Rgb { 255, 240, 160 } : Rgb { 40, 30, 20 });
        const float factor = lit ? 1.0f : 0.6f;
        picture.Fill(kFrame, kFrame, width - kFrame, kPlaceHeight - kFrame, { static_cast<uint8_t>(place.colour[0] * factor),
                                                                             static_cast<uint8_t>(place.colour[1] * factor),
                                                                             static_cast<uint8_t>(place.colour[2] * factor) });
        const int wordWidth = WordWidth(place);
        picture.Text((width - wordWidth) / 2, (kPlaceHeight - 7) / 2, place.word, 1, lit ? Rgb { 255, 255, 255 } : Rgb { 230, 225, 210 });
        return picture.Bmp();
    }

    constexpr int kSampleRate = 22050;

    // The map's tune: a light walking melody over a bass (C major), four seconds that loop.
    std::vector<int16_t> MapTune()
    {
        const float melody[] = { 523.25f, 659.25f, 783.99f, 659.25f, 587.33f, 698.46f, 880.0f, 698.46f };
        const float bass[] = { 130.81f, 130.81f, 146.83f, 146.83f };
        const float noteSeconds = 0.5f;
        const size_t perNote = static_cast<size_t>(noteSeconds * kSampleRate);
        std::vector<int16_t> samples(perNote * 8);
        for(size_t i = 0; i < samples.size(); ++i)
        {
            const size_t note = i / perNote;
            const float t = static_cast<float>(i % perNote) / kSampleRate;
            const float envelope = std::min(t * 40.0f, 1.0f) * std::exp(-4.0f * t);
            const float tone = std::sin(6.2831853f * melody[note] * t) * envelope * 0.6f +
                               std::sin(6.2831853f * bass[note / 2] * (static_cast<float>(i) / kSampleRate)) * 0.25f;
            samples[i] = static_cast<int16_t>(tone * 0.45f * 32767.0f);
        }
        return samples;
    }

    // The moped: a two-stroke putter rising (away) or falling (arriving), a second and a half.
    std::vector<int16_t> Moped(bool away)
    {
        const size_t count = static_cast<size_t>(1.5f * kSampleRate);
        std::vector<int16_t> samples(count);
        float phase = 0.0f;
        for(size_t i = 0; i < count; ++i)
        {
            const float t = static_cast<float>(i) / kSampleRate;
            const float along = away ? t / 1.5f : 1.0f - t / 1.5f;
            const float pitch = 70.0f + 50.0f * along;
            phase += pitch / kSampleRate;
            // A pulse each turn of the engine, with its harmonics, fading at the far end.
            const float pulse = std::exp(-12.0f * (phase - std::floor(phase)));
            const float level = away ? 1.0f - 0.7f * along : 0.3f + 0.7f * (1.0f - along);
            samples[i] = static_cast<int16_t>((pulse - 0.1f) * level * 0.5f * 32767.0f);
        }
        return samples;
    }

    // The pointer passing over a place: a soft rising whoosh of filtered noise.
    std::vector<int16_t> Swoosh()
    {
        const size_t count = static_cast<size_t>(0.25f * kSampleRate);
        std::vector<int16_t> samples(count);
        uint32_t seed = 12345u;
        float low = 0.0f;
        for(size_t i = 0; i < count; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const float noise = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
            const float t = static_cast<float>(i) / static_cast<float>(count);
            low += (noise - low) * (0.05f + 0.3f * t);
            samples[i] = static_cast<int16_t>(low * std::sin(3.14159265f * t) * 0.6f * 32767.0f);
        }
        return samples;
    }

    // A place chosen: a short wooden click.
    std::vector<int16_t> Click()
    {
        const size_t count = static_cast<size_t>(0.08f * kSampleRate);
        std::vector<int16_t> samples(count);
        for(size_t i = 0; i < count; ++i)
        {
            const float t = static_cast<float>(i) / kSampleRate;
            samples[i] = static_cast<int16_t>((std::sin(6.2831853f * 900.0f * t) + 0.5f * std::sin(6.2831853f * 2300.0f * t)) *
                                              std::exp(-70.0f * t) * 0.5f * 32767.0f);
        }
        return samples;
    }

    // The view from the harbour's store at noon: the sea up to the horizon, across the
    // window's middle, under a pale blue sky with a sail on one side.
    std::vector<uint8_t> NoonSeaView(uint32_t seed)
    {
        return PaintBmp(32, 32, [seed](uint32_t x, uint32_t y) {
            const float flicker = static_cast<float>((x * 7 + y * 13 + seed) % 5) * 2.0f;
            if(y >= 16)
            {
                return FromArray(TravelArt::kHarbourSea);
            }
            if(seed == 0 && x >= 20 && x < 24 && y >= 11 && y < 16 && (x - 20) <= (y - 11))
            {
                return Rgb { 245, 245, 240 };
            }
            const float up = 1.0f - static_cast<float>(y) / 15.0f;
            const Rgb sky = FromArray(TravelArt::kHarbourSky);
            return Rgb { static_cast<uint8_t>(sky[0] - 40 * up + flicker), static_cast<uint8_t>(sky[1] - 30 * up),
                         static_cast<uint8_t>(sky[2]) };
        });
    }

    // The kit: on the felt the folded cleaning cloth (left), the round tin of dust, the roll
    // of lifting tape, each named above it; the object panel on the right. The tools lie
    // where the kit's invisible buttons take clicks (rows counted from the bottom).
    std::vector<uint8_t> KitBase()
    {
        Picture picture(640, 480, FromArray(TravelArt::kKitFelt));
        // Rows from the bottom, as the kit places its buttons.
        auto row = [](int fromBottom) { return 479 - fromBottom; };
        picture.Fill(389, 0, 640, 480, { 20, 20, 24 });
        // The cloth: a red check with a fringe along its top and its right, its folds darker.
        for(int y = row(253); y <= row(94); ++y)
        {
            for(int x = 0; x < 140; ++x)
            {
                const bool fringe = (y < row(253) + 6 || x >= 134) && (x + y) % 3 != 0;
                const bool check = ((x / 10) + (y / 10)) % 2 == 0;
                const bool fold = std::abs(x - 70) < 2 || std::abs(y - row(174)) < 2;
                Rgb cloth = check ? FromArray(TravelArt::kClothRed) : FromArray(TravelArt::kClothDarkRed);
                if(fold)
                {
                    cloth = { 110, 30, 30 };
                }
                picture.Put(x, y, fringe ? Rgb { 220, 200, 190 } : cloth);
            }
        }
        // The dust: a round tin seen from above, full of grey powder.
        const float tinX = 212.5f;
        const float tinY = static_cast<float>(row(197));
        picture.Disc(tinX, tinY, 53.0f, 0.0f, FromArray(TravelArt::kDustTinRim));
        picture.Disc(tinX, tinY, 46.0f, 0.0f, FromArray(TravelArt::kDust));
        for(int y = static_cast<int>(tinY) - 46; y < static_cast<int>(tinY) + 46; ++y)
        {
            for(int x = static_cast<int>(tinX) - 46; x < static_cast<int>(tinX) + 46; ++x)
            {
                const float dx = static_cast<float>(x) - tinX;
                const float dy = static_cast<float>(y) - tinY;
                if(dx * dx + dy * dy < 44.0f * 44.0f && (x * 7 + y * 13) % 11 == 0)
                {
                    picture.Put(x, y, { 200, 200, 205 });
                }
            }
        }
        // The tape: a cream roll with its hollow core, the loose end hanging down.
        const float rollX = 331.0f;
        const float rollY = static_cast<float>(row(205));
        picture.Fill(311, static_cast<int>(rollY), 351, row(105), { 225, 215, 175 });
        picture.Fill(311, row(112), 351, row(105), { 190, 180, 140 });
        picture.Disc(rollX, rollY, 50.0f, 0.0f, { 200, 190, 150 });
        picture.Disc(rollX, rollY, 46.0f, 0.0f, FromArray(TravelArt::kTape));
        picture.Disc(rollX, rollY, 22.0f, 0.0f, { 120, 90, 60 });
        picture.Disc(rollX, rollY, 16.0f, 0.0f, FromArray(TravelArt::kKitFelt));
        const Rgb label = { 240, 240, 230 };
        picture.Text(52, row(268), "CLOTH", 1, label);
        picture.Text(200, row(262), "DUST", 1, label);
        picture.Text(319, row(266), "TAPE", 1, label);
        picture.Text(146, row(84), "BRUSH", 1, label);
        return picture.Bmp();
    }

    // The brush, lying across the kit: its bristles on the left, under the cloth's edge, a
    // metal band, and the wooden handle on the right, where it is taken.
    std::vector<uint8_t> Brush()
    {
        Picture picture(60, 24, FromArray(TravelArt::kKitFelt));
        for(int x = 0; x < 18; ++x)
        {
            // The bristles fan out towards their tips.
            const int half = 4 + (18 - x) / 3;
            for(int y = 12 - half; y < 12 + half; ++y)
            {
                picture.Put(x, y, (x + y) % 2 == 0 ? Rgb { 60, 45, 30 } : Rgb { 30, 22, 15 });
            }
        }
        picture.Fill(18, 7, 24, 17, { 180, 180, 190 });
        picture.Fill(24, 8, 58, 16, { 150, 95, 45 });
        picture.Fill(24, 8, 58, 10, { 190, 130, 70 });
        picture.Disc(57.0f, 12.0f, 4.0f, 0.0f, { 150, 95, 45 });
        return picture.Bmp();
    }

    // The kit's cursors, 32 square on the magenta of transparency, their hot spot at (4, 4):
    // the brush held by its handle (its bristles grey once dipped), the tape (with the lifted
    // print on it).
    std::vector<uint8_t> ToolCursor(bool brush, bool loaded)
    {
        Picture picture(32, 32, { 255, 0, 255 });
        for(int t = 0; t < 28; ++t)
        {
            for(int w = -3; w <= 3; ++w)
            {
                const int x = 3 + t + (w < 0 ? w : 0);
                const int y = 3 + t + (w > 0 ? w : 0);
                Rgb colour;
                if(brush)
                {
                    colour = t < 9 ? (loaded ? Rgb { 200, 200, 205 } : Rgb { 50, 38, 25 }) : t < 12 ? Rgb { 180, 180, 190 } : Rgb { 150, 95, 45 };
                }
                else
                {
                    colour = (loaded && t > 6 && t < 20 && (t + w) % 3 == 0) ? Rgb { 40, 40, 40 } : Rgb { 235, 225, 185 };
                }
                picture.Put(x, y, colour);
            }
        }
        return picture.Bmp();
    }

    // The lifted print: a strip of tape with the print's whorls on it, in the inventory at
    // scale 1 (32 x 32) and as its close-up at a larger scale.
    Picture PrintOnTape(int width, int height, int scale)
    {
        Picture picture(width, height, { 30, 24, 20 });
        const int cx = width / 2;
        const int cy = height / 2;
        picture.Fill(cx - 12 * scale, cy - 13 * scale, cx + 12 * scale, cy + 13 * scale, FromArray(TravelArt::kPrintTape));
        const float unit = static_cast<float>(scale);
        for(int y = 0; y < height; ++y)
        {
            for(int x = 0; x < width; ++x)
            {
                const float dx = static_cast<float>(x - cx) / unit;
                const float dy = static_cast<float>(y - cy) / unit * 0.8f;
                const float r = std::sqrt(dx * dx + dy * dy);
                if(r < 9.0f && static_cast<int>(r * 1.4f) % 2 == 0)
                {
                    picture.Put(x, y, FromArray(TravelArt::kPrintInk));
                }
            }
        }
        return picture;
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
    const std::string paths = PathData();
    files.emplace_back("PATHDATA.TXT", std::vector<uint8_t>(paths.begin(), paths.end()));
    // The map's tune, the moped riding off and arriving, the pointer over a place, a place chosen.
    files.emplace_back("MAPTUNE.WAV", WritePcm16Wav(MapTune(), 1, kSampleRate));
    files.emplace_back("MAPSCOOTERAWAY.WAV", WritePcm16Wav(Moped(true), 1, kSampleRate));
    files.emplace_back("MAPSCOOTERARRIVE.WAV", WritePcm16Wav(Moped(false), 1, kSampleRate));
    files.emplace_back("MAPSWOOSH.WAV", WritePcm16Wav(Swoosh(), 1, kSampleRate));
    files.emplace_back("MAPBUTTON.WAV", WritePcm16Wav(Click(), 1, kSampleRate));
    for(const Place& place : kPlaces)
    {
        const std::string name = std::string("DM_") + place.button;
        files.emplace_back(name + "_UL.BMP", PlaceButton(place, false));
        files.emplace_back(name + ".BMP", PlaceButton(place, true));
    }
    const char* faces[] = { "F", "B", "L", "R", "U" };
    for(uint32_t i = 0; i < 5; ++i)
    {
        files.emplace_back(std::string("PLOSKY") + faces[i] + ".BMP", NoonSeaView(i));
    }
    files.emplace_back("PLOSKYD.BMP", Plate(8, 8, FromArray(kHarbourSea)));

    files.emplace_back("FP_BASE.BMP", KitBase());
    // Lying across the kit: the cloth covers its left end, so it is taken by the right.
    files.emplace_back("FP_BRUSH.BMP", Brush());
    const struct
    {
        const char* name;
        bool brush;
        bool loaded;
    } cursors[] = { { "C_FPBRUSH", true, false }, { "C_FPBRUSH_WDUST", true, true }, { "C_FPTAPE_NOFP", false, false },
                    { "C_FPTAPE_FP", false, true } };
    for(const auto& cursor : cursors)
    {
        files.emplace_back(std::string(cursor.name) + ".BMP", ToolCursor(cursor.brush, cursor.loaded));
        const std::string keys = "hotspot = {4, 4}\r\n";
        files.emplace_back(std::string(cursor.name) + ".CUR", std::vector<uint8_t>(keys.begin(), keys.end()));
    }
    files.emplace_back("EXITN.BMP", Plate(60, 28, Rgb { 140, 40, 40 }));
    files.emplace_back("EXITHOV.BMP", Plate(60, 28, Rgb { 190, 60, 60 }));
    files.emplace_back("EXITD.BMP", Plate(60, 28, Rgb { 100, 30, 30 }));
    files.emplace_back("EXITDIS.BMP", Plate(60, 28, Rgb { 80, 80, 80 }));
    files.emplace_back("FP_LAHMIR.BMP", MirrorCloseUp());
    files.emplace_back("FP_LAHMIR_P1.BMP", Print());
    // The places the map's buttons ride to that the demo does not hold: each a stretch of the
    // harbour wall's quay, where Rowan finds nothing for him today and rides back to the map
    // ("DMO_ALL.NVC" among the sample's data).
    for(const char* destination : { "VGR", "BEC", "PL3", "PL2", "PL4", "LHE", "PL1", "MCB", "POU", "RL1", "MOP", "TR1", "PL5" })
    {
        const std::string sif = std::string("// A place the demo does not hold, on the travel map's button that rides to it.\r\n") +
                                "[GENERAL]\r\nscene=CD1\r\nfloor=floor\r\nboundary=CSEWALK, size={400, 400}, offset={200, 200}\r\n"
                                "globalLight=lamp, pos={-40, 185, -20}, ambient={0.6, 0.6, 0.62}\r\ncameraBounds=QUAYBOUNDS\r\n"
                                "[ROOM_CAMERAS]\r\nwall, pos={-190, 110, -60}, angle={76, 3}, fov=60, default\r\n"
                                "[POSITIONS]\r\nstart, pos={20, 0, 40}, heading=76, camera=wall\r\n"
                                "[ACTORS]\r\nmodel=ROW, noun=rowan, pos=start, ego\r\n[ACTIONS]\r\nDMO_ALL\r\n";
        files.emplace_back(std::string(destination) + ".SIF", std::vector<uint8_t>(sif.begin(), sif.end()));
    }
    // The print lifted off the mirror: its inventory icon, list picture and verb button.
    AddItemPictures(files, "MIRRORPRINT", PrintOnTape(32, 32, 1));
    // Its close-up, the size of the key's.
    files.emplace_back("MIRRORPRINT6.BMP", PrintOnTape(240, 180, 6).Bmp());
    return files;
}
