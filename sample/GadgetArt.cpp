#include "GadgetArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "BspWriter.h"
#include "FontWriter.h"
#include "GameScreenArt.h"
#include "ImageWriters.h"
#include "ModelWriter.h"
#include "PaintBmp.h"

namespace
{
    using Vec3 = std::array<float, 3>;

    Rgb FromArray(const uint8_t (&c)[3]) { return { c[0], c[1], c[2] }; }
    Rgb Scaled(const Rgb& c, float f)
    {
        return { static_cast<uint8_t>(std::min(255.0f, c[0] * f)), static_cast<uint8_t>(std::min(255.0f, c[1] * f)),
                 static_cast<uint8_t>(std::min(255.0f, c[2] * f)) };
    }
    // The noon sky's deep blue overhead, which it turns to from the pale horizon.
    constexpr Rgb kZenith { 70, 120, 210 };
    Rgb Mix(const Rgb& a, const Rgb& b, float t)
    {
        return { static_cast<uint8_t>(a[0] + (b[0] - a[0]) * t), static_cast<uint8_t>(a[1] + (b[1] - a[1]) * t),
                 static_cast<uint8_t>(a[2] + (b[2] - a[2]) * t) };
    }
    std::vector<uint8_t> Plate(uint32_t width, uint32_t height, const Rgb& colour)
    {
        return PaintBmp(width, height, [colour](uint32_t, uint32_t) { return colour; });
    }
    // Model colours are stored blue-green-red.
    uint32_t ModelColour(uint8_t r, uint8_t g, uint8_t b)
    {
        return 0xFF000000u | (static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(g) << 8) | r;
    }

    constexpr Rgb kMagenta { 255, 0, 255 };

    // A lighthouse of white and red bands with a lamp room on top, on a dark rock: x and y
    // in the picture's own units (0..1 across its width, 0 at its foot, 1 at its top).
    bool LighthouseAt(float x, float y, Rgb& out)
    {
        const float halfWidth = 0.5f - 0.18f * y;
        if(y >= 0.0f && y < 0.85f && std::fabs(x - 0.5f) < halfWidth * 0.4f)
        {
            out = static_cast<int>(y * 6.0f) % 2 == 0 ? FromArray(GadgetArt::kLighthouseRed) : Rgb { 240, 240, 235 };
            return true;
        }
        if(y >= 0.85f && y <= 1.0f && std::fabs(x - 0.5f) < 0.12f)
        {
            out = y > 0.95f ? Rgb { 40, 40, 40 } : Rgb { 255, 240, 150 };
            return true;
        }
        return false;
    }

    // A side of the sky box: the noon sky above the horizon (the middle row), the sea below.
    // One side carries the lighthouse on its rock, another a sail. The side spans 90 degrees
    // of bearing as the tangent of the angle from its middle: the lighthouse stands 13.5
    // degrees left of the middle of its side, at the bearing of 76.5 degrees in the middle of
    // the range the binoculars zoom to it from (73 to 80).
    constexpr float kLighthouseColumn = 64.0f - 64.0f * 0.2401f;
    std::vector<uint8_t> SkySide(int feature)
    {
        constexpr uint32_t kSize = 128;
        return PaintBmp(kSize, kSize, [feature](uint32_t x, uint32_t y) {
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            if(feature == 1)
            {
                // The point: a low rock on the horizon with the lighthouse standing on it.
                const float rockTop = 60.0f + 0.02f * (fx - kLighthouseColumn) * (fx - kLighthouseColumn);
                if(fy >= rockTop && fy < 66.0f)
                {
                    return FromArray(GadgetArt::kRock);
                }
                Rgb tower;
                if(fy < 62.0f && LighthouseAt((fx - kLighthouseColumn) / 12.0f + 0.5f, (62.0f - fy) / 22.0f, tower))
                {
                    return tower;
                }
            }
            if(feature == 2 && fx > 40.0f && fx < 56.0f && fy > 48.0f && fy < 64.0f && (fx - 40.0f) > (64.0f - fy) * 0.6f)
            {
                return Rgb { 245, 245, 240 };
            }
            if(fy < 64.0f)
            {
                const float up = (64.0f - fy) / 64.0f;
                return Mix(FromArray(GadgetArt::kSky), kZenith, up);
            }
            const float wave = static_cast<float>((x * 5 + y * 11) % 7) * 2.0f;
            return Rgb { static_cast<uint8_t>(GadgetArt::kSea[0] + wave), static_cast<uint8_t>(GadgetArt::kSea[1] + wave),
                         static_cast<uint8_t>(GadgetArt::kSea[2] + wave) };
        });
    }

    // The lighthouse close up, as the binoculars show it: sky, the sea, its rock.
    std::vector<uint8_t> LighthouseView()
    {
        return PaintBmp(256, 128, [](uint32_t x, uint32_t y) {
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            Rgb tower;
            if(LighthouseAt((fx - 128.0f) / 44.0f + 0.5f, (80.0f - fy) / 42.0f, tower))
            {
                return tower;
            }
            if(fy >= 78.0f && fy < 92.0f && std::fabs(fx - 128.0f) < 50.0f - (92.0f - fy))
            {
                return FromArray(GadgetArt::kRock);
            }
            if(fy < 86.0f)
            {
                return Mix(FromArray(GadgetArt::kSky), kZenith, 0.5f - 0.5f * fy / 86.0f);
            }
            return FromArray(GadgetArt::kSea);
        });
    }

    std::vector<uint8_t> Stone()
    {
        return PaintBmp(64, 64, [](uint32_t x, uint32_t y) {
            const bool joint = x % 32 == 0 || y % 16 == 0;
            const uint8_t grain = static_cast<uint8_t>((x * 13 + y * 7) % 9);
            return joint ? Rgb { 70, 66, 60 } : Rgb { static_cast<uint8_t>(140 + grain), static_cast<uint8_t>(132 + grain),
                                                       static_cast<uint8_t>(118 + grain) };
        });
    }

    // A lightmap of one level for each surface: 128 leaves the texture as it is.
    std::vector<uint8_t> FlatLight(const Rgb& light)
    {
        return PaintBmp(16, 16, [light](uint32_t, uint32_t) { return light; });
    }

    // One rectangle facing -z at depth z (x0..x1, y0..y1), its picture upright (the top row
    // at y1), or the floor (y = 0), as polygons whose corners run clockwise from the side
    // they face.
    void AddWall(BspFile& bsp, uint16_t surface, float x0, float y0, float x1, float y1, float z)
    {
        bsp.AddPolygon(surface, { { x0, y0, z }, { x0, y1, z }, { x1, y1, z }, { x1, y0, z } },
                       { { 0, 1 }, { 0, 0 }, { 1, 0 }, { 1, 1 } });
    }
    void AddFloor(BspFile& bsp, uint16_t surface, float half)
    {
        const float tiles = 2.0f * half / 64.0f;
        bsp.AddPolygon(surface, { { -half, 0, -half }, { -half, 0, half }, { half, 0, half }, { half, 0, -half } },
                       { { 0, 0 }, { 0, tiles }, { tiles, tiles }, { tiles, 0 } });
    }

    // The quay of the harbour wall and the cliff path: a stone floor, open to the sky.
    void AddQuay(SampleFiles& files)
    {
        constexpr float kHalf = GadgetArt::kQuayHalf;
        BspFile bsp;
        const uint16_t floor = bsp.AddObjectSurface("floor", "CD1STONE");
        bsp.surfaces[floor].lightmapScale[0] = 64.0f / (2.0f * kHalf);
        bsp.surfaces[floor].lightmapScale[1] = 64.0f / (2.0f * kHalf);
        // The floor lights the characters by its lightmap's colour.
        BspFile::Extras extras;
        extras.radius = 3.0f * kHalf;
        bsp.extras.push_back(extras);
        AddFloor(bsp, floor, kHalf);
        files.emplace_back("CD1.BSP", WriteBsp(bsp));
        // Lightmaps go by the scene's name: the quay in the full light of noon.
        const std::vector<uint8_t> noon = FlatLight({ 160, 160, 156 });
        files.emplace_back("CD1.MUL", WriteMul({ noon }));
        files.emplace_back("LER.MUL", WriteMul({ noon }));
        files.emplace_back("CD1STONE.BMP", Stone());
        const char* faces[] = { "F", "B", "L", "R" };
        for(int i = 0; i < 4; ++i)
        {
            files.emplace_back(std::string("CD1SKY") + faces[i] + ".BMP", SkySide(i == 3 ? 1 : (i == 2 ? 2 : 0)));
        }
        files.emplace_back("CD1SKYU.BMP", Plate(8, 8, kZenith));
        files.emplace_back("CD1SKYD.BMP", Plate(8, 8, FromArray(GadgetArt::kSea)));
    }

    // What the binoculars show zoomed in: the lighthouse's picture, wide enough to fill the
    // narrow view however far it pans, in front of the zoomed camera at (0, 5000, 0), high
    // above the quay and its props, which would stand in the way.
    void AddLighthouseScene(SampleFiles& files)
    {
        BspFile bsp;
        const uint16_t view = bsp.AddObjectSurface("view", "PL3VIEW");
        bsp.extras.push_back(BspFile::Extras());
        AddWall(bsp, view, -450.0f, 4800.0f, 450.0f, 5200.0f, 400.0f);
        files.emplace_back("PL3VIEW.BSP", WriteBsp(bsp));
        files.emplace_back("PL3VIEW.MUL", WriteMul({ FlatLight({ 128, 128, 128 }) }));
        files.emplace_back("PL3VIEW.BMP", LighthouseView());
    }

    // The binoculars' mask: two round lenses (the colour key shows the scene through them)
    // in black, with the sight's marks above and below the middle of the view, between
    // which a place must stand for ZOOM IN to take it. The top-left pixel is the key, which
    // turns keying on for the picture.
    std::vector<uint8_t> BinocularMask()
    {
        return PaintBmp(640, 480, [](uint32_t x, uint32_t y) {
            if(x == 0 && y == 0)
            {
                return kMagenta;
            }
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            const bool mark = (x == GadgetArt::kSightLeft || x == GadgetArt::kSightRight || x + 1 == GadgetArt::kSightLeft ||
                               x == GadgetArt::kSightRight + 1) &&
                              ((y >= 40 && y < 70) || (y >= 320 && y < 350));
            if(mark)
            {
                return Rgb { 0, 0, 0 };
            }
            auto inLens = [fx, fy](float cx) { return (fx - cx) * (fx - cx) + (fy - 200.0f) * (fy - 200.0f) < 180.0f * 180.0f; };
            return inLens(215.0f) || inLens(425.0f) ? kMagenta : Rgb { 0, 0, 0 };
        });
    }

    // An arrow button: a triangle pointing one way on a grey tile, darker while pressed.
    std::vector<uint8_t> ArrowButton(int dx, int dy, bool down)
    {
        return PaintBmp(20, 20, [dx, dy, down](uint32_t x, uint32_t y) {
            const float u = static_cast<float>(x) - 9.5f;
            const float v = static_cast<float>(y) - 9.5f;
            // Along the arrow and across it.
            const float along = u * static_cast<float>(dx) + v * static_cast<float>(dy);
            const float across = std::fabs(u * static_cast<float>(dy) - v * static_cast<float>(dx));
            const bool arrow = along > -6.0f && along < 6.0f && across < (6.0f - along) * 0.6f;
            if(arrow)
            {
                return down ? Rgb { 255, 220, 120 } : Rgb { 240, 240, 240 };
            }
            return down ? Rgb { 40, 40, 50 } : Rgb { 110, 110, 120 };
        });
    }

    void AddBinoculars(SampleFiles& files)
    {
        using GameScreenArt::WordPanel;
        files.emplace_back("BINOCMASK.BMP", BinocularMask());
        files.emplace_back("BINOCBTNAREA.BMP", Plate(88, 90, FromArray(GadgetArt::kArrowPad)));
        const struct
        {
            const char* name;
            int dx;
            int dy;
        } arrows[] = { { "UP", 0, -1 }, { "DOWN", 0, 1 }, { "LEFT", -1, 0 }, { "RIGHT", 1, 0 } };
        for(const auto& arrow : arrows)
        {
            files.emplace_back(std::string("BINOCBTN") + arrow.name + "U.BMP", ArrowButton(arrow.dx, arrow.dy, false));
            files.emplace_back(std::string("BINOCBTN") + arrow.name + "D.BMP", ArrowButton(arrow.dx, arrow.dy, true));
        }
        const struct
        {
            const char* name;
            const char* word;
            const uint8_t (&colour)[3];
        } buttons[] = { { "EXIT", "EXIT", GadgetArt::kExitButton },
                        { "ZOOMIN", "ZOOM IN", GadgetArt::kZoomButton },
                        { "ZOOMOUT", "ZOOM OUT", GadgetArt::kZoomButton } };
        for(const auto& button : buttons)
        {
            const Rgb fill = FromArray(button.colour);
            const std::string base = std::string("BINOCBTN") + button.name;
            files.emplace_back(base + "U.BMP", WordPanel(64, 24, fill, button.word));
            files.emplace_back(base + "HOV.BMP", WordPanel(64, 24, Scaled(fill, 1.3f), button.word));
            files.emplace_back(base + "D.BMP", WordPanel(64, 24, Scaled(fill, 0.6f), button.word));
            files.emplace_back(base + "DIS.BMP", WordPanel(64, 24, { 80, 80, 80 }, button.word, { 140, 140, 140 }));
        }
    }

    // The GPS device: a yellow case, its dark display with the readouts on top (below the
    // status line, which shares the window's top-left corner), the map of
    // the cliff path below (land to the west, the sea to the east, the path along the
    // shore), and room for its power button at the bottom.
    constexpr uint32_t kGpsWidth = 200;
    constexpr uint32_t kGpsHeight = 182;
    constexpr float kMapLeft = 10.0f;
    constexpr float kMapTop = 52.0f;
    constexpr float kMapWidth = 180.0f;
    constexpr float kMapHeight = 100.0f;

    std::vector<uint8_t> GpsDevice()
    {
        return PaintBmp(kGpsWidth, kGpsHeight, [](uint32_t x, uint32_t y) {
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            if(fx >= 8 && fx < 192 && fy >= 18 && fy < 48)
            {
                return Rgb { 20, 30, 24 };
            }
            if(fx >= kMapLeft && fx < kMapLeft + kMapWidth && fy >= kMapTop && fy < kMapTop + kMapHeight)
            {
                const float shore = kMapLeft + 120.0f + 12.0f * std::sin(fy * 0.08f);
                if(std::fabs(fx - shore + 10.0f) < 1.5f)
                {
                    return Rgb { 210, 190, 140 };
                }
                return fx < shore ? FromArray(GadgetArt::kGpsLand) : FromArray(GadgetArt::kSea);
            }
            return FromArray(GadgetArt::kGpsCase);
        });
    }

    // The readouts' font: digits and the signs of degrees, minutes and seconds, pale green
    // on the display's dark. The degree sign is the single byte 0xB0.
    std::string GpsCharacters() { return std::string("0123456789.-' ") + static_cast<char>(0xB0) + "\""; }
    std::vector<uint8_t> GpsFontBitmap()
    {
        const std::string characters = GpsCharacters();
        constexpr int kWidth = 6;
        constexpr int kHeight = 9;
        FontBitmap font = MakeMonoFontBitmap(static_cast<int>(characters.size()), kWidth, kHeight);
        BmpImage image = MakeFontBitmap(font);
        static const std::array<const char*, 7> degree { " ##  ", "#  # ", " ##  ", "     ", "     ", "     ", "     " };
        static const std::array<const char*, 7> seconds { " # # ", " # # ", "     ", "     ", "     ", "     ", "     " };
        for(size_t g = 0; g < characters.size(); ++g)
        {
            const char c = characters[g];
            const std::array<const char*, 7>* rows = c == static_cast<char>(0xB0) ? &degree : (c == '"' ? &seconds : GameScreenArt::Glyph(c));
            const uint32_t left = 1 + static_cast<uint32_t>(g) * kWidth;
            for(int y = 0; y < kHeight; ++y)
            {
                for(int x = 0; x < kWidth; ++x)
                {
                    const bool ink = rows != nullptr && y >= 1 && y <= 7 && x < 5 && (*rows)[y - 1][x] == '#';
                    PutPixel(image, left + static_cast<uint32_t>(x), 1 + static_cast<uint32_t>(y), ink ? Rgb { 255, 255, 255 } : Rgb { 0, 0, 0 });
                }
            }
        }
        PutPixel(image, 0, 1, { 255, 255, 255 });
        return WriteBmp(image);
    }

    void AddGps(SampleFiles& files)
    {
        files.emplace_back("LERGPSS.BMP", GpsDevice());
        const Rgb cross = FromArray(GadgetArt::kGpsCross);
        files.emplace_back("GPSVLINE.BMP", Plate(1, static_cast<uint32_t>(kMapHeight), cross));
        files.emplace_back("GPSHLINE.BMP", Plate(static_cast<uint32_t>(kMapWidth), 1, cross));
        files.emplace_back("GPSTARGET.BMP", PaintBmp(8, 8, [cross](uint32_t x, uint32_t y) {
            return x == 0 || y == 0 || x == 7 || y == 7 ? cross : kMagenta;
        }));
        using GameScreenArt::WordPanel;
        files.emplace_back("GPSPWRU.BMP", WordPanel(36, 18, { 60, 60, 60 }, "OFF"));
        files.emplace_back("GPSPWRD.BMP", WordPanel(36, 18, { 30, 30, 30 }, "OFF"));
        files.emplace_back("GPSPWRH.BMP", WordPanel(36, 18, { 100, 100, 100 }, "OFF"));
        files.emplace_back("GPSPWRX.BMP", WordPanel(36, 18, { 110, 100, 60 }, "OFF", { 150, 140, 90 }));
        files.emplace_back("GPSFONT.BMP", GpsFontBitmap());
        const std::string fon = WriteFontText({ { "font", GpsCharacters() } });
        files.emplace_back("GPSFONT.FON", std::vector<uint8_t>(fon.begin(), fon.end()));
    }

    std::vector<uint8_t> Model(const std::vector<ModelWriter::Group>& groups)
    {
        ModelWriter writer;
        ModelWriter::Mesh mesh;
        mesh.groups = groups;
        ModelWriter::FitBox(mesh);
        writer.meshes.push_back(mesh);
        return writer.Build();
    }

    // The solid parts of the props on the quay, which the camera's bounds keep it out of too.
    struct Solid
    {
        Vec3 min;
        Vec3 max;
    };
    constexpr Solid kWallDoor { { -20, 0, 180 }, { 40, 130, 186 } };
    constexpr Solid kBinocularsPost { { 60, 0, 40 }, { 70, 45, 50 } };
    // The steps stand right of the binoculars and of the GPS unit, rising toward the quay's
    // edge, where the room's view finds them on the harbour wall and on the cliff path alike.
    constexpr Solid kLowerStep { { 130, 0, -50 }, { 190, 12, 10 } };
    constexpr Solid kUpperStep { { 160, 12, -50 }, { 190, 24, 10 } };
    constexpr Solid kGpsPost { { 60, 0, 40 }, { 70, 40, 50 } };
    constexpr Solid kGpsCase { { 56, 40, 40 }, { 74, 52, 50 } };

    void AddProps(SampleFiles& files)
    {
        using SampleArt::Box;
        // The store room's door out to the harbour wall, in its far wall right of the window.
        files.emplace_back("PLODOOR.MOD", Model({ Box({ 115, 0, 194 }, { 175, 130, 199 }, ModelColour(90, 55, 30)),
                                                   Box({ 160, 60, 190 }, { 166, 68, 194 }, ModelColour(220, 190, 60)) }));
        // On the harbour wall: the door back into the store, and the binoculars on a post.
        files.emplace_back("CD1DOOR.MOD", Model({ Box(kWallDoor.min, kWallDoor.max, ModelColour(90, 55, 30)) }));
        files.emplace_back("BINOCS.MOD", Model({ Box(kBinocularsPost.min, kBinocularsPost.max, ModelColour(60, 50, 40)),
                                                  Box({ 56, 45, 38 }, { 64, 53, 52 }, ModelColour(25, 25, 30)),
                                                  Box({ 66, 45, 38 }, { 74, 53, 52 }, ModelColour(25, 25, 30)) }));
        // Steps up to the cliff path, and on the path the steps down again.
        files.emplace_back("CD1STEPS.MOD", Model({ Box(kLowerStep.min, kLowerStep.max, ModelColour(120, 110, 100)),
                                                    Box(kUpperStep.min, kUpperStep.max, ModelColour(120, 110, 100)) }));
        // The GPS unit on a post by the path.
        files.emplace_back("GPSUNIT.MOD", Model({ Box(kGpsPost.min, kGpsPost.max, ModelColour(60, 50, 40)),
                                                   Box(kGpsCase.min, kGpsCase.max, ModelColour(230, 200, 40)) }));
    }

    // The camera's bounds, never drawn: the space it may move in (faces looking inward) and
    // the solid things in it (faces looking outward).
    std::vector<uint8_t> Enclosure(const Solid& space, const std::vector<Solid>& solids)
    {
        std::vector<ModelWriter::Group> groups { ModelWriter::MakeBoundsBoxGroup(space.min, space.max, true) };
        for(const Solid& solid : solids)
        {
            groups.push_back(ModelWriter::MakeBoundsBoxGroup(solid.min, solid.max, false));
        }
        return Model(groups);
    }

    void AddCameraBounds(SampleFiles& files)
    {
        using namespace SampleArt;
        // The store room shares the cellar's walls and crate.
        const Solid crate { { kCrateX0, 0, kCrateZ0 }, { kCrateX1, kCrateHeight, kCrateZ1 } };
        files.emplace_back("PLOBOUNDS.MOD", Enclosure({ { -kRoomHalf, 0, -kRoomHalf }, { kRoomHalf, kRoomHeight, kRoomHalf } }, { crate }));
        // Out of doors, over the quay: a little wider than its floor, so that a camera placed
        // near the edge starts clear of the bounds, and no higher than the room, so that the
        // quay keeps filling the view. The places the demo does not hold stand on a bare quay.
        const Solid quay { { -GadgetArt::kQuayHalf - 10, 0, -GadgetArt::kQuayHalf - 10 }, { GadgetArt::kQuayHalf + 10, kRoomHeight, GadgetArt::kQuayHalf + 10 } };
        files.emplace_back("CD1BOUNDS.MOD", Enclosure(quay, { kWallDoor, kBinocularsPost, kLowerStep, kUpperStep }));
        files.emplace_back("LERBOUNDS.MOD", Enclosure(quay, { kGpsPost, kGpsCase, kLowerStep, kUpperStep }));
        files.emplace_back("QUAYBOUNDS.MOD", Enclosure(quay, {}));
    }
}

SampleFiles GadgetArt::MakeAll()
{
    SampleFiles files;
    AddQuay(files);
    AddLighthouseScene(files);
    AddBinoculars(files);
    AddGps(files);
    AddProps(files);
    AddCameraBounds(files);
    return files;
}
