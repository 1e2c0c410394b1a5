/*
 * Paints the circle puzzle's marks onto a chart the caller supplies, and separately builds the
 * small pictures that go with the puzzle and its tape. MakeAll gathers only the square and the two
 * item icons; the chart marks go through PaintCirclePlaces, which changes the given picture in
 * place. The two paths share nothing but the colours from the header.
 */
#include "ComputerPuzzlesArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ComputerScreensArt.h"
#include "PicturePainter.h"

namespace
{
    Rgb FromArray(const uint8_t (&c)[3]) { return { c[0], c[1], c[2] }; }
}

// The size must be the chart's own side, as it is not checked against the picture, and the chart's
// background must be painted first or it would cover the marks.
void ComputerPuzzlesArt::PaintCirclePlaces(Picture& chart, int size)
{
    const float side = static_cast<float>(size);
    const float mark = side / 342.0f;
    const Rgb land = FromArray(ComputerScreensArt::kMapLand);
    const Rgb shallows { 110, 160, 200 };
    const Rgb ink { 96, 62, 36 };
    const Rgb sign = FromArray(kCircleMark);
    const int scale = size >= 1000 ? 2 : 1;
    const int lineHeight = 9 * scale;
    for(const CirclePlace& place : kCirclePlaces)
    {
        // Places count y from the bottom while rows count from the top, hence the flip: on a 342
        // chart, (404, 1095) lands at x 101, y 68.25.
        const float px = place.x / 1368.0f * side;
        const float py = (1.0f - place.y / 1368.0f) * side;
        if(place.islet)
        {
            // The larger disc goes first, so that the land leaves a rim of shallows around it.
            chart.Disc(px, py, 7.0f * mark, 0.0f, shallows);
            chart.Disc(px, py, 5.0f * mark, 0.0f, land);
        }
        // A cross in a ring: one of the old places.
        chart.Disc(px, py, 3.5f * mark, 2.0f * mark, sign);
        const int half = static_cast<int>(std::lround(2.5f * mark));
        // At 342 half a mark truncates to 0, so the floor of 1 keeps the cross visible; at 1368 it
        // is 2.
        const int thick = std::max(1, static_cast<int>(mark / 2.0f));
        const int cx = static_cast<int>(px);
        const int cy = static_cast<int>(py);
        chart.Fill(cx - half, cy - thick / 2, cx + half + 1, cy - thick / 2 + thick, sign);
        chart.Fill(cx - thick / 2, cy - half, cx - thick / 2 + thick, cy + half + 1, sign);
        // Starting 8 marks out keeps the name clear of the shallows, which reach 7.
        chart.Text(static_cast<int>(px + 8.0f * mark), static_cast<int>(py - lineHeight / 2.0f), place.name, scale, ink);
    }
}

namespace
{
    // The paper with the circle's centre written on it, 32 square.
    Picture PaperIcon()
    {
        Picture icon(32, 32, { 30, 24, 20 });
        icon.Fill(6, 3, 26, 29, { 236, 230, 210 });
        icon.Disc(16.0f, 12.0f, 7.0f, 5.5f, FromArray(ComputerPuzzlesArt::kCircleMark));
        icon.Fill(15, 11, 17, 13, FromArray(ComputerPuzzlesArt::kCircleMark));
        // Each line of writing ends three pixels sooner, at 23, 20 and 17.
        for(int row = 0; row < 3; ++row)
        {
            icon.Fill(9, 21 + row * 2, 23 - row * 3, 22 + row * 2, { 60, 60, 70 });
        }
        return icon;
    }

    // The tape: a cassette with its two reels and label, 32 square.
    Picture TapeIcon()
    {
        Picture icon(32, 32, { 30, 24, 20 });
        icon.Fill(3, 8, 29, 25, FromArray(ComputerPuzzlesArt::kTapeCase));
        icon.Fill(6, 10, 26, 15, { 230, 220, 190 });
        icon.Disc(11.0f, 19.0f, 3.0f, 1.5f, { 210, 210, 215 });
        icon.Disc(21.0f, 19.0f, 3.0f, 1.5f, { 210, 210, 215 });
        icon.Fill(13, 18, 19, 21, { 120, 80, 50 });
        return icon;
    }
}

namespace
{
    // The square in the shapes window, under the circle: a green outline on the screens'
    // dark blue.
    std::vector<uint8_t> SquarePicture()
    {
        Picture picture(60, 60, { 12, 26, 38 });
        const Rgb green { 90, 235, 110 };
        picture.Fill(6, 6, 54, 9, green);
        picture.Fill(6, 51, 54, 54, green);
        picture.Fill(6, 6, 9, 54, green);
        picture.Fill(51, 6, 54, 54, green);
        return picture.Bmp();
    }
}

SampleFiles ComputerPuzzlesArt::MakeAll()
{
    SampleFiles files;
    files.emplace_back("RECTANGLE.BMP", SquarePicture());
    AddItemPictures(files, "CIRCLEPAPER", PaperIcon());
    AddItemPictures(files, "HARBOURTAPE", TapeIcon());
    return files;
}
