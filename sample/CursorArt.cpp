#include "CursorArt.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "PicturePainter.h"

namespace
{
    Rgb FromArray(const uint8_t (&c)[3]) { return { c[0], c[1], c[2] }; }

    const Rgb kKey { 255, 0, 255 };
    const Rgb kOutline { 10, 10, 10 };
    constexpr int kSide = 32;

    // The arrow, its tip at (1, 1): a filled wedge and a short tail, outlined in black.
    std::vector<uint8_t> Arrow()
    {
        Picture picture(kSide, kSide, kKey);
        auto inside = [](int x, int y) {
            // The wedge: rows 1..17, widening by one pixel a row, its right edge cut back
            // near the bottom; the tail runs down and right from its lower middle.
            if(y >= 1 && y <= 16 && x >= 1 && x <= y && x - 1 <= (y <= 12 ? y : 24 - y))
            {
                return true;
            }
            const int t = y - 12;
            return t >= 0 && t <= 9 && x >= 5 + t / 2 && x <= 7 + t / 2;
        };
        for(int y = 0; y < kSide; ++y)
        {
            for(int x = 0; x < kSide; ++x)
            {
                if(inside(x, y))
                {
                    picture.Put(x, y, FromArray(CursorArt::kArrow));
                }
                else if(inside(x - 1, y) || inside(x + 1, y) || inside(x, y - 1) || inside(x, y + 1))
                {
                    picture.Put(x, y, kOutline);
                }
            }
        }
        return picture.Bmp();
    }

    // The highlight: a ring with four ticks round a clear middle, the click point at its centre.
    std::vector<uint8_t> Highlight(const Rgb& colour)
    {
        Picture picture(kSide, kSide, kKey);
        const float c = kSide / 2.0f;
        picture.Disc(c, c, 12.0f, 7.0f, kOutline);
        picture.Disc(c, c, 11.0f, 8.0f, colour);
        for(int i = 0; i < 5; ++i)
        {
            const int d = 1 + i;
            // The ticks point inward from the ring at its four sides.
            picture.Fill(15, d - 1, 17, d, kOutline);
            picture.Fill(15, kSide - d, 17, kSide - d + 1, kOutline);
            picture.Fill(d - 1, 15, d, 17, kOutline);
            picture.Fill(kSide - d, 15, kSide - d + 1, 17, kOutline);
        }
        picture.Fill(15, 15, 17, 17, colour);
        return picture.Bmp();
    }

    // The hourglass in its frames: the sand runs from the top bulb to the bottom one.
    std::vector<uint8_t> Hourglass()
    {
        const int frames = CursorArt::kWaitFrames;
        Picture picture(kSide * frames, kSide, kKey);
        for(int frame = 0; frame < frames; ++frame)
        {
            const int left = frame * kSide;
            // Sand left in the top bulb, out of its 12 rows.
            const int topSand = 12 - frame * 4;
            for(int y = 2; y < 30; ++y)
            {
                // Half the glass's width at this row: wide at the ends, a neck in the middle.
                const int fromMiddle = std::abs(y - 16);
                const int half = 1 + fromMiddle * 10 / 14;
                for(int x = 16 - half - 1; x <= 16 + half; ++x)
                {
                    const bool edge = x == 16 - half - 1 || x == 16 + half || y == 2 || y == 29;
                    Rgb colour = edge ? kOutline : FromArray(CursorArt::kWaitGlass);
                    if(!edge)
                    {
                        const bool topBulb = y < 16;
                        if(topBulb && y >= 16 - topSand)
                        {
                            colour = FromArray(CursorArt::kWaitSand);
                        }
                        else if(!topBulb && y >= 29 - (12 - topSand))
                        {
                            colour = FromArray(CursorArt::kWaitSand);
                        }
                        else if(!topBulb && topSand > 0 && x >= 15 && x <= 16)
                        {
                            // The thread of sand falling through the neck.
                            colour = FromArray(CursorArt::kWaitSand);
                        }
                    }
                    picture.Put(left + x, y, colour);
                }
            }
            // The caps of the frame.
            picture.Fill(left + 4, 0, left + 28, 2, kOutline);
            picture.Fill(left + 4, 30, left + 28, 32, kOutline);
        }
        return picture.Bmp();
    }

    std::vector<uint8_t> Keys(const std::string& text)
    {
        return std::vector<uint8_t>(text.begin(), text.end());
    }
}

SampleFiles CursorArt::MakeAll()
{
    SampleFiles files;
    files.emplace_back("C_POINT.BMP", Arrow());
    files.emplace_back("C_POINT.CUR", Keys("hotspot = {1, 1}\r\n"));
    files.emplace_back("C_ZOOM.BMP", Highlight(FromArray(kHighlight)));
    files.emplace_back("C_ZOOM.CUR", Keys("hotspot = center\r\n"));
    files.emplace_back("C_ZOOM_2.BMP", Highlight(FromArray(kHighlightAlt)));
    files.emplace_back("C_ZOOM_2.CUR", Keys("hotspot = center\r\n"));
    files.emplace_back("C_WAIT.BMP", Hourglass());
    files.emplace_back("C_WAIT.CUR", Keys("hotspot = center\r\nframe count = " + std::to_string(kWaitFrames) + "\r\nframe rate = 4\r\n"));
    return files;
}
