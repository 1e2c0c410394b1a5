#include "ComputerMoviesArt.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "ComputerArt.h"
#include "ComputerRecordsArt.h"
#include "MovieWriter.h"
#include "PicturePainter.h"

namespace
{
    Rgb FromArray(const uint8_t (&c)[3]) { return { c[0], c[1], c[2] }; }

    // ------------------------------------------------------------------ the key's mark

    const Rgb kBrass { 225, 185, 70 };
    const Rgb kShade = FromArray(ComputerMoviesArt::kCloseUpInk);

    // The key's photograph at a point of its 300 x 200 picture, as the scanner took it (the
    // velvet's weave left out: the enlargement blurs it).
    Rgb KeyPhotoAt(float x, float y)
    {
        if(x < 1.0f || y < 1.0f || x >= 299.0f || y >= 199.0f)
        {
            return { 230, 230, 230 };
        }
        // The mark across the top of the bow, two pixels high.
        if(x >= 52.0f && x < 88.0f && y >= 68.0f && y < 70.0f)
        {
            return kShade;
        }
        const float r2 = (x - 70.0f) * (x - 70.0f) + (y - 100.0f) * (y - 100.0f);
        if(r2 < 40.0f * 40.0f && r2 > 18.0f * 18.0f)
        {
            return r2 > 36.0f * 36.0f ? kShade : kBrass;
        }
        if(x >= 108.0f && x < 260.0f && y >= 92.0f && y < 108.0f)
        {
            return y >= 106.0f ? kShade : kBrass;
        }
        if((x >= 220.0f && x < 236.0f && y >= 108.0f && y < 140.0f) || (x >= 244.0f && x < 256.0f && y >= 108.0f && y < 130.0f))
        {
            return kBrass;
        }
        return FromArray(ComputerArt::kPhotoVelvet);
    }

    // The enlargement: from the whole photograph the view closes in on the mark, six times
    // as large at the end, under the sight of the scanner.
    void PaintZoom(int frame, int frames, uint8_t* rgb, int width, int height)
    {
        const float t = static_cast<float>(frame) / static_cast<float>(std::max(frames - 1, 1));
        const float ease = t * t * (3.0f - 2.0f * t);
        const float scale = 1.0f + 5.0f * ease;
        const float cx = 150.0f + (70.0f - 150.0f) * ease;
        const float cy = 100.0f + (69.0f - 100.0f) * ease;
        const Rgb sight = FromArray(ComputerMoviesArt::kZoomSight);
        for(int y = 0; y < height; ++y)
        {
            for(int x = 0; x < width; ++x)
            {
                // Where the sight is: a box round the middle of the picture and its cross.
                const int dx = std::abs(x - width / 2);
                const int dy = std::abs(y - height / 2);
                const bool box = (dx <= 40 && dy <= 26 && (dx >= 38 || dy >= 24));
                const bool cross = (dx < 2 && dy > 8 && dy < 20) || (dy < 2 && dx > 8 && dx < 30);
                const Rgb colour = box || cross ? sight
                                                : KeyPhotoAt(cx + (x + 0.5f - width * 0.5f) / scale, cy + (y + 0.5f - height * 0.5f) / scale);
                uint8_t* at = rgb + (static_cast<size_t>(y) * width + x) * 3;
                at[0] = colour[0];
                at[1] = colour[1];
                at[2] = colour[2];
            }
        }
    }

    // What the enlargement brings out: the maker's mark, and under it a line too fine for
    // the photograph.
    std::vector<uint8_t> CloseUp()
    {
        Picture picture(240, 70, kShade);
        picture.Fill(3, 3, 237, 67, FromArray(ComputerMoviesArt::kCloseUpBrass));
        auto centred = [&picture](int y, const std::string& text, int scale) {
            picture.Text(120 - static_cast<int>(text.size()) * 3 * scale, y, text, scale, kShade);
        };
        centred(10, "HALVERN LIGHT 1887", 2);
        picture.Fill(14, 31, 226, 32, kShade);
        // Under the rule the line is worn past reading: scratches, no letters. The analysis
        // brings it out only once the player asks for it.
        const Rgb worn { 196, 160, 62 };
        for(int row = 0; row < 5; ++row)
        {
            for(int x = 22 + (row * 37) % 23; x < 214; x += 29 + (row * 11) % 13)
            {
                picture.Fill(x, 40 + row * 4, x + 9 + (x * 7) % 8, 41 + row * 4, worn);
            }
        }
        return picture.Bmp();
    }

    // ------------------------------------------------------------------ the key's geometry

    // The lines the geometry lays over the key's photograph, in steps: its outline, then the
    // shaft measured in thirds, then a grid over the bit. Each step is a picture the size of
    // the analysis's overlay, the photograph 20 pixels down in it, clear where `clear` is.
    Picture KeyGeometry(int steps, const Rgb& clear)
    {
        Picture picture(464, 350, clear);
        const Rgb line = FromArray(ComputerMoviesArt::kGeometryLine);
        const Rgb grid = FromArray(ComputerMoviesArt::kGeometryGrid);
        constexpr int top = 20;
        // The bow's ring and the shaft's box.
        picture.Disc(70.0f, 100.0f + top, 44.0f, 42.0f, line);
        picture.Fill(106, 90 + top, 262, 92 + top, line);
        picture.Fill(106, 108 + top, 262, 110 + top, line);
        picture.Fill(260, 90 + top, 262, 110 + top, line);
        if(steps >= 2)
        {
            // The shaft in thirds, and its length below the bit.
            for(const int x : { 108, 158, 209, 259 })
            {
                picture.Fill(x, 80 + top, x + 2, 120 + top, line);
            }
            picture.Fill(108, 156 + top, 261, 158 + top, line);
        }
        if(steps >= 3)
        {
            for(int x = 216; x <= 260; x += 8)
            {
                picture.Fill(x, 104 + top, x + 1, 146 + top, grid);
            }
            for(int y = 104; y <= 146; y += 7)
            {
                picture.Fill(216, y + top, 261, y + top + 1, grid);
            }
        }
        if(steps >= 4)
        {
            picture.Text(120, 170 + top, "ONE LOCK", 2, line);
        }
        return picture;
    }

    // ------------------------------------------------------------------ the door print

    // The ridges of the print on the lighthouse door: whose they are, the suspects' cards
    // will tell (they are not Denny's).
    struct Ridges
    {
        float coreX;
        float coreY;
        float spacing;
        float swirl;
    };
    const Ridges kDoorRidges { 0.50f, 0.50f, 3.0f, 0.0f };

    // True where a ridge of the print lies at (x, y) of a w x h fingertip.
    bool OnRidge(int x, int y, int w, int h, const Ridges& ridges)
    {
        const float u = (x + 0.5f - w * 0.5f) / (w * 0.46f);
        const float v = (y + 0.5f - h * 0.52f) / (h * 0.47f);
        if(u * u + v * v > 1.0f)
        {
            return false;
        }
        const float dx = x + 0.5f - ridges.coreX * w;
        const float dy = y + 0.5f - ridges.coreY * h;
        const float phase = std::sqrt(dx * dx + dy * dy) / ridges.spacing + ridges.swirl * std::atan2(dy, dx) / 6.2831853f;
        return phase - std::floor(phase) < 0.45f;
    }

    // The print on its card, w x h (the records' prints are 41 x 51).
    Picture DoorPrint(int w, int h, const Rgb& ink)
    {
        Picture card(w, h, FromArray(ComputerRecordsArt::kPrintCard));
        for(int y = 2; y < h - 2; ++y)
        {
            for(int x = 2; x < w - 2; ++x)
            {
                if(OnRidge(x - 2, y - 2, w - 4, h - 4, kDoorRidges))
                {
                    card.Put(x, y, ink);
                }
            }
        }
        return card;
    }

    // The points the comparison goes by, ringed on the print.
    std::vector<uint8_t> ComparePrint()
    {
        Picture picture = DoorPrint(41, 51, FromArray(ComputerMoviesArt::kDoorPrintInk));
        const Rgb mark = FromArray(ComputerMoviesArt::kCompareMark);
        for(const auto& [x, y] : { std::pair { 12.0f, 14.0f }, { 29.0f, 18.0f }, { 20.5f, 26.0f }, { 10.0f, 36.0f }, { 30.0f, 38.0f } })
        {
            picture.Disc(x, y, 4.0f, 2.6f, mark);
        }
        return picture.Bmp();
    }

    // The scan: a bar sweeps down the print and back up, leaving the ridges it has passed
    // brighter.
    void PaintScan(int frame, int frames, uint8_t* rgb, int width, int height)
    {
        const Picture print = DoorPrint(width, height, FromArray(ComputerMoviesArt::kDoorPrintInk));
        const float sweep = std::fmod(static_cast<float>(frame) / static_cast<float>(frames) * 2.0f, 1.0f);
        const int bar = static_cast<int>(sweep * static_cast<float>(height));
        const Rgb scan = FromArray(ComputerMoviesArt::kScanBar);
        for(int y = 0; y < height; ++y)
        {
            for(int x = 0; x < width; ++x)
            {
                Rgb colour = print.pixels[static_cast<size_t>(y) * width + x];
                if(std::abs(y - bar) <= 2)
                {
                    colour = scan;
                }
                uint8_t* at = rgb + (static_cast<size_t>(y) * width + x) * 3;
                at[0] = colour[0];
                at[1] = colour[1];
                at[2] = colour[2];
            }
        }
    }

    // The card in Edda's inventory, 32 square, like her card of Denny's print.
    Picture DoorPrintIcon()
    {
        Picture icon(32, 32, { 30, 24, 20 });
        const Picture print = DoorPrint(22, 26, FromArray(ComputerMoviesArt::kDoorPrintInk));
        for(int y = 0; y < print.height; ++y)
        {
            for(int x = 0; x < print.width; ++x)
            {
                icon.Put(5 + x, 3 + y, print.pixels[static_cast<size_t>(y) * print.width + x]);
            }
        }
        return icon;
    }

    bool Write(const std::filesystem::path& path, MovieOptions options)
    {
        // MPEG-4 in AVI, as the computer's movies come; nearly lossless at the writer's quality.
        options.videoCodec = "mpeg4";
        options.container = "avi";
        return WriteMovie(path.string(), options);
    }
}

SampleFiles ComputerMoviesArt::MakeAll()
{
    SampleFiles files;
    files.emplace_back("VELDRIN_ZOOM.BMP", CloseUp());
    // The geometry's steps keep their lines over the photograph, pure green around them, and
    // its end picture (on the second overlay) magenta.
    const Rgb green { 0, 255, 0 };
    files.emplace_back("VELDRIGEOA.BMP", KeyGeometry(1, green).Bmp32());
    files.emplace_back("VELDRIGEOB.BMP", KeyGeometry(2, green).Bmp32());
    files.emplace_back("VELDRIGEOC.BMP", KeyGeometry(3, green).Bmp32());
    files.emplace_back("GEOMVELLDRINFINAL.BMP", KeyGeometry(4, { 255, 0, 255 }).Bmp32());
    files.emplace_back("SORR_BLD_PRINT.BMP", DoorPrint(41, 51, FromArray(kDoorPrintInk)).Bmp());
    files.emplace_back("SORR_BLD_COMPARE.BMP", ComparePrint());
    files.emplace_back("SORR_RED_BLD_PRINT.BMP", DoorPrint(41, 51, { 220, 30, 30 }).Bmp());
    AddItemPictures(files, "DOORPRINT", DoorPrintIcon());
    return files;
}

bool ComputerMoviesArt::WriteMovies(const std::string& folder)
{
    const std::filesystem::path root(folder);
    // Four seconds each at 15 pictures a second: long enough to watch the sight close in
    // and the bar pass twice.
    MovieOptions zoom;
    zoom.width = 300;
    zoom.height = 200;
    zoom.frameRate = 15;
    zoom.frameCount = 60;
    zoom.paint = [frames = zoom.frameCount](int frame, uint8_t* rgb, int width, int height) { PaintZoom(frame, frames, rgb, width, height); };
    // The codec's pictures come in even sizes: the print's card is one pixel wider and taller
    // than the records' 41 x 51.
    MovieOptions scan;
    scan.width = 42;
    scan.height = 52;
    scan.frameRate = 15;
    scan.frameCount = 60;
    scan.paint = [frames = scan.frameCount](int frame, uint8_t* rgb, int width, int height) { PaintScan(frame, frames, rgb, width, height); };
    return Write(root / kZoomMovie, zoom) && Write(root / kScanMovie, scan);
}
