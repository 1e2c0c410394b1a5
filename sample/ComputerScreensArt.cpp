#include "ComputerScreensArt.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ComputerPuzzlesArt.h"
#include "PicturePainter.h"

namespace
{
    Rgb FromArray(const uint8_t (&c)[3]) { return { c[0], c[1], c[2] }; }

    Rgb Scale(const Rgb& rgb, float factor)
    {
        auto channel = [factor](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * factor, 0.0f, 255.0f)); };
        return { channel(rgb[0]), channel(rgb[1]), channel(rgb[2]) };
    }

    // ------------------------------------------------------------------ the chart

    // Places on the chart, as fractions of its side from the bottom-left corner. The
    // lighthouse and the standing stone lie where the analysis looks for the first two
    // points of its puzzle: a line through them is the midsummer sunrise.
    constexpr float kLighthouse[2] = { 267.0f / 1368.0f, 953.0f / 1368.0f };
    constexpr float kStone[2] = { 652.0f / 1368.0f, 1061.0f / 1368.0f };
    constexpr float kInn[2] = { 0.62f, 0.40f };
    constexpr float kHarbour[2] = { 0.37f, 0.25f };

    float Gauss(float x, float width) { return std::exp(-(x * x) / (width * width)); }


    float SegmentDistance(float px, float py, const float (&a)[2], const float (&b)[2])
    {
        const float dx = b[0] - a[0];
        const float dy = b[1] - a[1];
        const float t = std::clamp(((px - a[0]) * dx + (py - a[1]) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        const float ex = px - (a[0] + t * dx);
        const float ey = py - (a[1] + t * dy);
        return std::sqrt(ex * ex + ey * ey);
    }

    // The chart at a side of size pixels: sea, shallows, land, a faint grid, the roads, the
    // places' marks and their names. Both map views show it, at 342 and at 1368.
    std::vector<uint8_t> Chart(int size)
    {
        const float side = static_cast<float>(size);
        const Rgb sea = FromArray(ComputerScreensArt::kMapSea);
        const Rgb land = FromArray(ComputerScreensArt::kMapLand);
        const Rgb shallows { 110, 160, 200 };
        const Rgb road { 170, 110, 70 };
        const Rgb ink { 96, 62, 36 };
        Picture chart(size, size, land);
        const float pixel = 1.0f / side;
        const int gridEvery = size / 8;
        const int gridWidth = std::max(1, size / 342);
        for(int y = 0; y < size; ++y)
        {
            const float v = 1.0f - (static_cast<float>(y) + 0.5f) * pixel;
            const float coast = ComputerScreensArt::CoastAt(v);
            for(int x = 0; x < size; ++x)
            {
                const float u = (static_cast<float>(x) + 0.5f) * pixel;
                Rgb rgb;
                if(u < coast)
                {
                    rgb = coast - u < 0.018f ? shallows : sea;
                }
                else
                {
                    // Low hills: the land a shade lighter and darker.
                    rgb = Scale(land, 0.96f + 0.04f * std::sin(u * 23.0f) * std::sin(v * 19.0f));
                }
                if(x % gridEvery < gridWidth || y % gridEvery < gridWidth)
                {
                    rgb = Scale(rgb, 1.1f);
                }
                const float roadWidth = 0.004f + 0.5f * pixel;
                if(u > coast && (SegmentDistance(u, v, kHarbour, kInn) < roadWidth || SegmentDistance(u, v, kInn, kStone) < roadWidth ||
                                 SegmentDistance(u, v, kStone, kLighthouse) < roadWidth))
                {
                    rgb = road;
                }
                chart.Put(x, y, rgb);
            }
        }

        ComputerPuzzlesArt::PaintCirclePlaces(chart, size);

        auto at = [side](const float (&place)[2]) { return std::pair<float, float> { place[0] * side, (1.0f - place[1]) * side }; };
        const float mark = side / 342.0f;
        // The lighthouse: a red light in a white ring; the stone: a grey block; the inn: a
        // brown house; the harbour: its quay.
        const auto [lx, ly] = at(kLighthouse);
        chart.Disc(lx, ly, 5.0f * mark, 0.0f, { 245, 245, 240 });
        chart.Disc(lx, ly, 3.0f * mark, 0.0f, { 200, 40, 40 });
        const auto [sx, sy] = at(kStone);
        chart.Fill(static_cast<int>(sx - 3.0f * mark), static_cast<int>(sy - 4.0f * mark), static_cast<int>(sx + 3.0f * mark),
                   static_cast<int>(sy + 4.0f * mark), { 110, 110, 115 });
        const auto [ix, iy] = at(kInn);
        chart.Fill(static_cast<int>(ix - 4.0f * mark), static_cast<int>(iy - 3.0f * mark), static_cast<int>(ix + 4.0f * mark),
                   static_cast<int>(iy + 4.0f * mark), { 130, 70, 40 });
        const auto [hx, hy] = at(kHarbour);
        chart.Fill(static_cast<int>(hx - 12.0f * mark), static_cast<int>(hy - 1.0f * mark), static_cast<int>(hx),
                   static_cast<int>(hy + 1.0f * mark), { 120, 110, 100 });

        // The names, larger on the detail map.
        const int scale = size >= 1000 ? 2 : 1;
        const int lineHeight = 9 * scale;
        auto label = [&chart, scale](float x, float y, const std::string& text, const Rgb& colour) {
            chart.Text(static_cast<int>(x), static_cast<int>(y), text, scale, colour);
        };
        label(lx + 8.0f * mark, ly - lineHeight / 2.0f, "HALVERN LIGHT", ink);
        label(sx + 7.0f * mark, sy - lineHeight / 2.0f, "STANDING STONE", ink);
        label(ix + 7.0f * mark, iy - lineHeight / 2.0f, "SEAHORSE INN", ink);
        label(hx + 4.0f * mark, hy + 4.0f * mark, "HARBOUR", ink);
        label(0.03f * side, 0.45f * side, "HALVERN", { 200, 225, 240 });
        label(0.03f * side, 0.45f * side + lineHeight, "BAY", { 200, 225, 240 });
        // A compass rose's north arrow in the top-right corner.
        const float nx = 0.92f * side;
        const float ny = 0.08f * side;
        for(int row = 0; row < static_cast<int>(12.0f * mark); ++row)
        {
            const int half = row * 4 / 12;
            chart.Fill(static_cast<int>(nx) - half, static_cast<int>(ny) + row, static_cast<int>(nx) + half + 1,
                       static_cast<int>(ny) + row + 1, ink);
        }
        label(nx - 2.5f * scale, ny + 14.0f * mark, "N", ink);
        return chart.Bmp();
    }

    // ------------------------------------------------------------------ shapes and items

    // The circle in the shapes window: a green ring on the screens' dark blue.
    std::vector<uint8_t> CirclePicture()
    {
        Picture picture(60, 60, { 12, 26, 38 });
        picture.Disc(30.0f, 30.0f, 26.0f, 23.0f, { 90, 235, 110 });
        return picture.Bmp();
    }

    // Edda's chart and compasses in the inventory, 32 square.
    Picture ChartIcon()
    {
        Picture icon(32, 32, { 30, 24, 20 });
        icon.Fill(3, 5, 29, 27, FromArray(ComputerScreensArt::kMapLand));
        icon.Fill(3, 5, 11, 27, FromArray(ComputerScreensArt::kMapSea));
        icon.Fill(11, 12, 13, 16, FromArray(ComputerScreensArt::kMapSea));
        icon.Disc(12.5f, 13.5f, 2.0f, 0.0f, { 200, 40, 40 });
        icon.Fill(14, 18, 24, 19, { 170, 110, 70 });
        return icon;
    }

    Picture CompassesIcon()
    {
        Picture icon(32, 32, { 30, 24, 20 });
        const Rgb steel { 190, 195, 205 };
        icon.Disc(16.0f, 6.0f, 3.0f, 0.0f, steel);
        for(int i = 0; i < 20; ++i)
        {
            icon.Fill(15 - i / 2, 8 + i, 17 - i / 2, 9 + i, steel);
            icon.Fill(15 + i / 2, 8 + i, 17 + i / 2, 9 + i, steel);
        }
        return icon;
    }
}

// The point reaches out to the lighthouse; the harbour's bay bites in at the bottom.
float ComputerScreensArt::CoastAt(float v)
{
    return 0.27f + 0.03f * std::sin(v * 17.0f) + 0.015f * std::sin(v * 41.0f) - 0.10f * Gauss(v - kLighthouse[1], 0.04f) +
           0.07f * Gauss(v - kHarbour[1], 0.05f);
}

const std::vector<ComputerScreensArt::ChartPlace>& ComputerScreensArt::ChartPlaces()
{
    static const std::vector<ChartPlace> places = [] {
        std::vector<ChartPlace> list = { { kLighthouse[0], kLighthouse[1], "HALVERN LIGHT", false },
                                         { kStone[0], kStone[1], "STANDING STONE", false } };
        for(const ComputerPuzzlesArt::CirclePlace& place : ComputerPuzzlesArt::kCirclePlaces)
        {
            list.push_back({ place.x / 1368.0f, place.y / 1368.0f, place.name, place.islet });
        }
        return list;
    }();
    return places;
}

SampleFiles ComputerScreensArt::MakeAll()
{
    SampleFiles files;
    files.emplace_back("CORVELLITTLEMAP.BMP", Chart(342));
    files.emplace_back("CORVELBIGMAP.BMP", Chart(1368));
    files.emplace_back("CIRCLE.BMP", CirclePicture());
    AddItemPictures(files, "COASTCHART", ChartIcon());
    AddItemPictures(files, "COMPASSES", CompassesIcon());
    return files;
}
