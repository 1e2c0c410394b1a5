#include "CloseUpArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ComputerMoviesArt.h"
#include "ComputerPuzzlesArt.h"
#include "ComputerRecordsArt.h"
#include "ComputerScreensArt.h"
#include "PicturePainter.h"

namespace
{
    using CloseUpArt::kHeight;
    using CloseUpArt::kWidth;

    Rgb FromArray(const uint8_t (&c)[3]) { return { c[0], c[1], c[2] }; }
    Rgb Scaled(const Rgb& c, float f)
    {
        return { static_cast<uint8_t>(std::clamp(c[0] * f, 0.0f, 255.0f)), static_cast<uint8_t>(std::clamp(c[1] * f, 0.0f, 255.0f)),
                 static_cast<uint8_t>(std::clamp(c[2] * f, 0.0f, 255.0f)) };
    }

    // The dark velvet every close-up lies on, as the key's does.
    constexpr Rgb kVelvet { 45, 20, 35 };

    // A straight stroke of the given half-width from (x0, y0) to (x1, y1).
    void Stroke(Picture& picture, float x0, float y0, float x1, float y1, float half, const Rgb& rgb)
    {
        const float dx = x1 - x0;
        const float dy = y1 - y0;
        const float length2 = dx * dx + dy * dy;
        for(int y = static_cast<int>(std::min(y0, y1) - half) - 1; y <= static_cast<int>(std::max(y0, y1) + half) + 1; ++y)
        {
            for(int x = static_cast<int>(std::min(x0, x1) - half) - 1; x <= static_cast<int>(std::max(x0, x1) + half) + 1; ++x)
            {
                const float px = static_cast<float>(x) + 0.5f;
                const float py = static_cast<float>(y) + 0.5f;
                const float t = length2 > 0.0f ? std::clamp(((px - x0) * dx + (py - y0) * dy) / length2, 0.0f, 1.0f) : 0.0f;
                const float ex = x0 + t * dx - px;
                const float ey = y0 + t * dy - py;
                if(ex * ex + ey * ey <= half * half)
                {
                    picture.Put(x, y, rgb);
                }
            }
        }
    }

    // A fingerprint's ridges: rings round a core, squeezed into an oval and bent into a loop
    // on one side, inside the ellipse of the given half-axes.
    void Fingerprint(Picture& picture, float cx, float cy, float rx, float ry, const Rgb& ink)
    {
        for(int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry); ++y)
        {
            for(int x = static_cast<int>(cx - rx); x <= static_cast<int>(cx + rx); ++x)
            {
                const float u = (static_cast<float>(x) - cx) / rx;
                const float v = (static_cast<float>(y) - cy) / ry;
                if(u * u + v * v > 1.0f)
                {
                    continue;
                }
                const float r = std::sqrt(u * u + (v + 0.15f * u * u) * (v + 0.15f * u * u)) * 11.0f + 0.8f * std::sin(3.0f * u);
                if(static_cast<int>(std::floor(r)) % 2 == 0)
                {
                    picture.Put(x, y, ink);
                }
            }
        }
    }

    // The chart of the coast: a sheet of parchment with the coast and the old places drawn
    // from the analysis map's own chart (the sea down the west, north up), each name on a
    // patch of parchment so that the shore never runs through it; a compass rose in the corner.
    Picture Chart()
    {
        Picture picture(kWidth, kHeight, kVelvet);
        const Rgb land = FromArray(ComputerScreensArt::kMapLand);
        const Rgb sea = FromArray(CloseUpArt::kChartSea);
        const Rgb ink { 70, 45, 25 };
        picture.Fill(8, 8, kWidth - 8, kHeight - 8, Scaled(land, 0.8f));
        // The part of the map the sheet shows: its left edge and top, in fractions of the
        // map's side, and pixels per map side.
        constexpr int kInset = 10;
        constexpr float kLeft = 0.0f;
        constexpr float kTop = 0.89f;
        constexpr float kScale = 220.0f;
        const auto toSheet = [](float u, float v) {
            return std::pair<float, float> { kInset + (u - kLeft) * kScale, kInset + (kTop - v) * kScale };
        };
        for(int y = kInset; y < kHeight - kInset; ++y)
        {
            const float v = kTop - (static_cast<float>(y - kInset) + 0.5f) / kScale;
            const float shore = kInset + (ComputerScreensArt::CoastAt(v) - kLeft) * kScale;
            for(int x = kInset; x < kWidth - kInset; ++x)
            {
                const float px = static_cast<float>(x) + 0.5f;
                picture.Put(x, y, px < shore ? sea : px < shore + 1.5f ? ink : land);
            }
        }
        // Marks first, then the names over everything.
        for(const ComputerScreensArt::ChartPlace& place : ComputerScreensArt::ChartPlaces())
        {
            const auto [x, y] = toSheet(place.u, place.v);
            if(place.islet)
            {
                picture.Disc(x, y, 6.0f, 0.0f, land);
                picture.Disc(x, y, 6.0f, 5.0f, ink);
            }
            const bool light = std::string(place.name) == "HALVERN LIGHT";
            picture.Disc(x, y, 3.0f, 0.0f, light ? Rgb { 200, 40, 40 } : ink);
        }
        for(const ComputerScreensArt::ChartPlace& place : ComputerScreensArt::ChartPlaces())
        {
            const auto [x, y] = toSheet(place.u, place.v);
            const int width = static_cast<int>(std::string(place.name).size()) * 6 - 1;
            const int left = std::clamp(static_cast<int>(x) - width / 2, kInset + 2, kWidth - kInset - 2 - width);
            // Chapel Rock's name goes above it, clear of the standing stone's.
            const bool above = std::string(place.name) == "CHAPEL ROCK";
            const int top = above ? static_cast<int>(y) - 15 : static_cast<int>(y) + 7;
            picture.Fill(left - 2, top - 2, left + width + 2, top + 9, land);
            picture.Text(left, top, place.name, 1, ink);
        }
        picture.Fill(148, 12, 148 + 9 * 6 + 3, 23, land);
        picture.Text(150, 14, "THE COAST", 1, ink);
        // The rose: its north arm and an N above it.
        Stroke(picture, 214.0f, 40.0f, 214.0f, 22.0f, 1.2f, ink);
        Stroke(picture, 206.0f, 32.0f, 222.0f, 32.0f, 0.8f, ink);
        picture.Text(212, 12, "N", 1, ink);
        return picture;
    }

    // Edda's drawing compasses, open: a knurled handle on the hinge, a steel leg with its
    // needle and one with its pencil lead.
    Picture Compasses()
    {
        Picture picture(kWidth, kHeight, kVelvet);
        const Rgb steel { 190, 195, 205 };
        const Rgb shade { 120, 125, 135 };
        Stroke(picture, 120.0f, 40.0f, 70.0f, 158.0f, 5.0f, shade);
        Stroke(picture, 120.0f, 40.0f, 70.0f, 158.0f, 3.5f, steel);
        Stroke(picture, 120.0f, 40.0f, 166.0f, 150.0f, 5.0f, shade);
        Stroke(picture, 120.0f, 40.0f, 166.0f, 150.0f, 3.5f, steel);
        // The needle and the lead.
        Stroke(picture, 70.0f, 158.0f, 66.0f, 172.0f, 1.0f, { 230, 230, 235 });
        Stroke(picture, 166.0f, 150.0f, 171.0f, 166.0f, 2.5f, { 40, 40, 45 });
        // The hinge and the handle.
        picture.Disc(120.0f, 40.0f, 10.0f, 0.0f, shade);
        picture.Disc(120.0f, 40.0f, 7.0f, 0.0f, steel);
        picture.Fill(116, 10, 124, 32, steel);
        for(int y = 12; y < 30; y += 3)
        {
            picture.Fill(116, y, 124, y + 1, shade);
        }
        return picture;
    }

    // A white card with a fingerprint in ink and a line naming it.
    Picture PrintCard(const Rgb& card, const Rgb& ink, const std::string& label)
    {
        Picture picture(kWidth, kHeight, kVelvet);
        picture.Fill(50, 8, 190, 172, Scaled(card, 0.8f));
        picture.Fill(52, 10, 188, 170, card);
        Fingerprint(picture, 120.0f, 76.0f, 44.0f, 56.0f, ink);
        picture.Fill(62, 140, 178, 141, { 120, 110, 100 });
        picture.Text(120 - (static_cast<int>(label.size()) * 6 - 1) / 2, 148, label, 1, { 60, 55, 50 });
        return picture;
    }

    // The rubbing of the standing stone: grey paper blackened with charcoal, its words left
    // pale where the stone's letters are cut.
    Picture Rubbing()
    {
        Picture picture(kWidth, kHeight, kVelvet);
        picture.Fill(8, 8, kWidth - 8, kHeight - 8, { 200, 198, 190 });
        const Rgb charcoal = FromArray(CloseUpArt::kCharcoal);
        for(int y = 14; y < kHeight - 14; ++y)
        {
            for(int x = 14; x < kWidth - 14; ++x)
            {
                // The stone's grain shows through the charcoal.
                const int grain = ((x * 7 + y * 13) % 11 == 0) ? 14 : 0;
                picture.Put(x, y, { static_cast<uint8_t>(charcoal[0] + grain), static_cast<uint8_t>(charcoal[1] + grain),
                                    static_cast<uint8_t>(charcoal[2] + grain) });
            }
        }
        const char* const lines[] = { "ET IN ARCADIA", "EGO . . .", "HIC SOL", "AESTIVUS ORITUR" };
        int y = CloseUpArt::kRubbingTextTop;
        for(const char* line : lines)
        {
            picture.Text(CloseUpArt::kRubbingTextLeft, y, line, CloseUpArt::kRubbingScale, FromArray(CloseUpArt::kRubbedLetter));
            y += 7 * CloseUpArt::kRubbingScale + 12;
        }
        return picture;
    }

    // The harbour master's tape: a cassette with its label, the two reels behind their
    // windows and the tape between them.
    Picture Tape()
    {
        Picture picture(kWidth, kHeight, kVelvet);
        const Rgb body = FromArray(ComputerPuzzlesArt::kTapeCase);
        picture.Fill(16, 34, 224, 150, Scaled(body, 1.4f));
        picture.Fill(18, 36, 222, 148, body);
        picture.Fill(34, 44, 206, 84, { 230, 220, 190 });
        picture.Text(44, 50, "HARBOUR MASTER", 1, { 50, 40, 90 });
        picture.Text(44, 62, "FOR EDDA - FRENCH", 1, { 50, 40, 90 });
        picture.Fill(44, 74, 196, 75, { 150, 140, 120 });
        picture.Fill(60, 94, 180, 130, { 20, 20, 24 });
        for(const float cx : { 86.0f, 154.0f })
        {
            picture.Disc(cx, 112.0f, 16.0f, 0.0f, { 110, 70, 40 });
            picture.Disc(cx, 112.0f, 8.0f, 0.0f, { 210, 210, 215 });
            picture.Disc(cx, 112.0f, 3.0f, 0.0f, { 20, 20, 24 });
        }
        picture.Fill(86, 126, 154, 129, { 110, 70, 40 });
        for(const int x : { 24, 212 })
        {
            picture.Disc(static_cast<float>(x), 42.0f, 2.5f, 0.0f, { 150, 150, 155 });
            picture.Disc(static_cast<float>(x), 142.0f, 2.5f, 0.0f, { 150, 150, 155 });
        }
        return picture;
    }

    // The paper Edda wrote the circle's centre on: a square sheet, the circle through the
    // three old places with its centre marked, her note under it.
    Picture CirclePaper()
    {
        Picture picture(kWidth, kHeight, kVelvet);
        const Rgb paper { 236, 230, 210 };
        const Rgb mark = FromArray(ComputerPuzzlesArt::kCircleMark);
        picture.Fill(42, 4, 198, 176, Scaled(paper, 0.8f));
        picture.Fill(44, 6, 196, 174, paper);
        picture.Disc(120.0f, 70.0f, 48.0f, 45.0f, mark);
        Stroke(picture, 112.0f, 70.0f, 128.0f, 70.0f, 1.0f, mark);
        Stroke(picture, 120.0f, 62.0f, 120.0f, 78.0f, 1.0f, mark);
        const Rgb ink { 60, 60, 70 };
        picture.Text(56, 124, "CENTRE OF THE CIRCLE", 1, ink);
        // The position the analysis gives for the circle's centre, as its status line reads.
        picture.Text(56, 134, "2\xB0" " 18' 48\" E", 1, ink);
        picture.Text(56, 144, "42\xB0" " 54' 56\" N", 1, ink);
        picture.Text(56, 156, "CHAPEL ROCK - GULL ISLE", 1, ink);
        picture.Text(56, 165, "- BEACON HILL", 1, ink);
        return picture;
    }
}

SampleFiles CloseUpArt::MakeAll()
{
    SampleFiles files;
    files.emplace_back("COASTCHART6.BMP", Chart().Bmp());
    files.emplace_back("COMPASSES6.BMP", Compasses().Bmp());
    files.emplace_back("DENNYPRINT6.BMP",
                       PrintCard(FromArray(ComputerRecordsArt::kPrintCard), FromArray(ComputerRecordsArt::kPrintInk), "DENNY - HIS GLASS").Bmp());
    files.emplace_back("DOORPRINT6.BMP", PrintCard(FromArray(ComputerRecordsArt::kPrintCard), FromArray(ComputerMoviesArt::kDoorPrintInk),
                                                   "LIGHTHOUSE DOOR").Bmp());
    files.emplace_back("RUBBING6.BMP", Rubbing().Bmp());
    files.emplace_back("HARBOURTAPE6.BMP", Tape().Bmp());
    files.emplace_back("CIRCLEPAPER6.BMP", CirclePaper().Bmp());
    return files;
}
