#include "SampleArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "ActWriter.h"
#include "BspWriter.h"
#include "FaceArt.h"
#include "ImageWriters.h"
#include "ModelWriter.h"
#include "PaintBmp.h"
#include "WavWriter.h"

namespace
{
    using Vec3 = std::array<float, 3>;

    constexpr int kSampleRate = 22050;


    uint8_t Clamp255(float value)
    {
        return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
    }

    Rgb Scale(const Rgb& rgb, float factor)
    {
        return { Clamp255(rgb[0] * factor), Clamp255(rgb[1] * factor), Clamp255(rgb[2] * factor) };
    }

    // Small deterministic noise, so that surfaces are not flat colour.
    float Noise(uint32_t x, uint32_t y, uint32_t seed)
    {
        uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
    }

    std::vector<uint8_t> FloorTexture()
    {
        // Planks running along z, with dark seams.
        return PaintBmp(64, 64, [](uint32_t x, uint32_t y) {
            const Rgb wood { 150, 98, 52 };
            if(x % 16 == 0 || (y + (x / 16) * 24) % 64 == 0)
            {
                return Rgb { 70, 44, 24 };
            }
            return Scale(wood, 0.85f + 0.3f * Noise(x / 2, y / 8, x / 16));
        });
    }

    std::vector<uint8_t> WallTexture()
    {
        // Plaster over a band of wainscot at the bottom.
        return PaintBmp(64, 64, [](uint32_t x, uint32_t y) {
            if(y >= 56)
            {
                return Scale(Rgb { 110, 70, 40 }, 0.9f + 0.2f * Noise(x, y, 3));
            }
            return Scale(Rgb { 214, 200, 170 }, 0.92f + 0.08f * Noise(x, y, 5));
        });
    }

    std::vector<uint8_t> CeilingTexture()
    {
        return PaintBmp(32, 32, [](uint32_t x, uint32_t y) {
            return Scale(Rgb { 180, 180, 175 }, 0.9f + 0.1f * Noise(x, y, 7));
        });
    }

    std::vector<uint8_t> CrateTexture()
    {
        return PaintBmp(32, 32, [](uint32_t x, uint32_t y) {
            if(x < 3 || y < 3 || x > 28 || y > 28 || x == y || x + y == 31)
            {
                return Rgb { 96, 60, 28 };
            }
            return Scale(Rgb { 196, 140, 72 }, 0.9f + 0.15f * Noise(x, y / 4, 11));
        });
    }

    std::vector<uint8_t> PaintingTexture()
    {
        // A lighthouse on a headland under a blue sky, in a gilt frame; stored bottom up,
        // as the wall's texture coordinates run upward.
        return PaintBmp(64, 64, [](uint32_t x, uint32_t row) {
            const uint32_t y = 63 - row;
            if(x < 4 || y < 4 || x >= 60 || y >= 60)
            {
                return Rgb { 200, 160, 40 };
            }
            if(x >= 28 && x < 36 && y >= 14 && y < 44)
            {
                return ((y / 5) % 2 == 0) ? Rgb { 220, 40, 40 } : Rgb { 240, 240, 240 };
            }
            if(y >= 44)
            {
                return Rgb { 60, 120, 50 };
            }
            return Rgb { 90, 150, 220 };
        });
    }

    // The harbour store's own surfaces: a floor of grey flagstones, whitewashed rough stone
    // over a band of tarred planks, a ceiling of dark beams, an oilskin tarpaulin roped over
    // the crate and a notice board where the cellar has its painting.
    std::vector<uint8_t> FlagstoneTexture()
    {
        return PaintBmp(64, 64, [](uint32_t x, uint32_t y) {
            // Staggered slabs with dark joints.
            const uint32_t shifted = (x + ((y / 32) % 2) * 16) % 32;
            if(shifted == 0 || y % 32 == 0)
            {
                return Rgb { 60, 62, 64 };
            }
            return Scale(Rgb { 150, 152, 150 }, 0.85f + 0.25f * Noise(x / 3, y / 3, 21 + (x + ((y / 32) % 2) * 16) / 32));
        });
    }

    std::vector<uint8_t> StoneWallTexture()
    {
        return PaintBmp(64, 64, [](uint32_t x, uint32_t y) {
            if(y >= 52)
            {
                // Tarred planks along the bottom.
                return (x % 16 == 0) ? Rgb { 20, 16, 12 } : Scale(Rgb { 58, 44, 32 }, 0.9f + 0.2f * Noise(x, y / 4, 23));
            }
            // Whitewash over rough stones: the courses show through it.
            const bool course = y % 13 == 0 || (x + (y / 13) * 11) % 21 == 0;
            return course ? Rgb { 170, 172, 168 } : Scale(Rgb { 226, 228, 222 }, 0.9f + 0.1f * Noise(x / 2, y / 2, 25));
        });
    }

    std::vector<uint8_t> BeamCeilingTexture()
    {
        return PaintBmp(32, 32, [](uint32_t x, uint32_t y) {
            return (x % 16 < 5) ? Scale(Rgb { 70, 50, 34 }, 0.9f + 0.2f * Noise(x, y / 4, 27)) : Rgb { 150, 140, 120 };
        });
    }

    std::vector<uint8_t> TarpaulinTexture()
    {
        return PaintBmp(32, 32, [](uint32_t x, uint32_t y) {
            // Rope across the canvas, both ways.
            if(x % 16 == 7 || x % 16 == 8 || y % 16 == 7 || y % 16 == 8)
            {
                return Rgb { 190, 160, 100 };
            }
            return Scale(Rgb { 150, 118, 60 }, 0.85f + 0.2f * Noise(x / 2, y, 29));
        });
    }

    std::vector<uint8_t> NoticeBoardTexture()
    {
        // Cork in a wooden frame with three notices pinned up; stored bottom up, as the
        // wall's texture coordinates run upward.
        return PaintBmp(64, 64, [](uint32_t x, uint32_t row) {
            const uint32_t y = 63 - row;
            if(x < 4 || y < 4 || x >= 60 || y >= 60)
            {
                return Rgb { 90, 60, 36 };
            }
            const bool tides = x >= 8 && x < 30 && y >= 8 && y < 36;
            const bool warning = x >= 34 && x < 56 && y >= 10 && y < 26;
            const bool note = x >= 20 && x < 48 && y >= 40 && y < 56;
            if(tides || warning || note)
            {
                // Lines of writing on white paper; the warning is red.
                const bool writing = y % 4 == 2 && x % 5 != 0;
                if(writing)
                {
                    return warning ? Rgb { 190, 30, 30 } : Rgb { 40, 40, 60 };
                }
                return Rgb { 240, 238, 228 };
            }
            return Scale(Rgb { 176, 128, 76 }, 0.85f + 0.25f * Noise(x, y, 31));
        });
    }

    // One face of the sky: blue darkening toward the top, with a few soft clouds.
    std::vector<uint8_t> SkyTexture(uint32_t seed, float top, float bottom)
    {
        return PaintBmp(64, 64, [seed, top, bottom](uint32_t x, uint32_t y) {
            const float t = static_cast<float>(y) / 63.0f;
            const float shade = top + (bottom - top) * t;
            Rgb sky { Clamp255(70 * shade), Clamp255(130 * shade), Clamp255(230 * shade) };
            const float cloud = Noise(x / 8, y / 6, seed);
            if(cloud > 0.8f)
            {
                const float mix = (cloud - 0.8f) * 4.0f;
                for(int c = 0; c < 3; ++c)
                {
                    sky[c] = Clamp255(sky[c] * (1.0f - mix) + 250.0f * mix);
                }
            }
            return sky;
        });
    }

    // A surface of the room: a rectangle on a plane spanned by two axes from an origin,
    // its texture tiled every 64 units and its lightmap stretched over the rectangle.
    struct RectSurface
    {
        std::string object;
        std::string texture;
        Vec3 origin;
        Vec3 axisA;
        Vec3 axisB;
        float extentA;
        float extentB;
        Vec3 normal;
        // Units of the surface one repeat of its texture covers; a picture is stretched
        // over its whole surface instead (0).
        float tile = 64.0f;
    };

    Vec3 At(const RectSurface& s, float a, float b)
    {
        return { s.origin[0] + s.axisA[0] * a + s.axisB[0] * b, s.origin[1] + s.axisA[1] * a + s.axisB[1] * b,
                 s.origin[2] + s.axisA[2] * a + s.axisB[2] * b };
    }

    // Adds the part a0..a1, b0..b1 of the rectangle as one polygon. The corners run
    // clockwise as seen from the front (the normal's side): the engine's front faces.
    void AddRectPart(BspFile& bsp, uint16_t surface, const RectSurface& s, float a0, float b0, float a1, float b1)
    {
        std::vector<Vec3> corners { At(s, a0, b0), At(s, a0, b1), At(s, a1, b1), At(s, a1, b0) };
        const float tileA = s.tile > 0.0f ? s.tile : s.extentA;
        const float tileB = s.tile > 0.0f ? s.tile : s.extentB;
        std::vector<std::array<float, 2>> uvs { { a0 / tileA, b0 / tileB }, { a0 / tileA, b1 / tileB },
                                                { a1 / tileA, b1 / tileB }, { a1 / tileA, b0 / tileB } };
        bsp.AddPolygon(surface, corners, uvs);
    }

    // Light at a point with a normal: the room's lamp hanging under the ceiling (its strength
    // 0 without one), daylight from the window and the room's ambient light. 1 leaves the
    // texture as it is.
    float LightAt(const Vec3& p, const Vec3& n, float lampStrength, float ambient)
    {
        auto contribution = [&p, &n](const Vec3& light, float strength, float reach) {
            Vec3 to { light[0] - p[0], light[1] - p[1], light[2] - p[2] };
            const float distance = std::sqrt(to[0] * to[0] + to[1] * to[1] + to[2] * to[2]) + 0.001f;
            const float facing = std::max(0.0f, (to[0] * n[0] + to[1] * n[1] + to[2] * n[2]) / distance);
            return strength * facing / (1.0f + (distance * distance) / (reach * reach));
        };
        const float lamp = contribution({ SampleArt::kLampX, SampleArt::kLampY, SampleArt::kLampZ }, lampStrength, 160.0f);
        const float window = contribution({ 0.0f, 120.0f, SampleArt::kRoomHalf + 60.0f }, 1.0f, 220.0f);
        return ambient + lamp + window;
    }

    // The light's colour, as a share of each channel, the strength of the room's lamp (none:
    // 0) and its ambient light.
    struct Tint
    {
        float r;
        float g;
        float b;
        float lamp;
        float ambient;
    };
    // Warm lamplight in the cellar.
    constexpr Tint kLamplight { 1.0f, 0.95f, 0.85f, 1.5f, 0.35f };
    // The harbour's store room has the cellar's shape and no lamp: it is lit by the cool noon
    // light off the sea.
    constexpr Tint kSeaLight { 0.92f, 0.96f, 1.0f, 0.0f, 0.75f };

    std::vector<uint8_t> Lightmap(const RectSurface& s, const Tint& tint)
    {
        constexpr uint32_t kSize = 16;
        return PaintBmp(kSize, kSize, [&s, &tint](uint32_t x, uint32_t y) {
            const float a = (static_cast<float>(x) + 0.5f) / kSize * s.extentA;
            const float b = (static_cast<float>(y) + 0.5f) / kSize * s.extentB;
            // 128 is full light: the shader doubles the lightmap.
            const float light = std::min(LightAt(At(s, a, b), s.normal, tint.lamp, tint.ambient), 1.9f) * 128.0f;
            return Rgb { Clamp255(light * tint.r), Clamp255(light * tint.g), Clamp255(light * tint.b) };
        });
    }

    // A room of the cellar's shape: its surfaces' textures, its lightmaps' tint and the name
    // its scene and lightmaps go by.
    struct RoomLook
    {
        const char* name;
        const char* floor;
        const char* ceiling;
        const char* wall;
        const char* painting;
        const char* crate;
        Tint tint;
    };

    void AddRoom(SampleFiles& files, const RoomLook& look)
    {
        using namespace SampleArt;
        const float h = kRoomHalf;
        const float top = kRoomHeight;
        std::vector<RectSurface> rects {
            // Seen from above: a along x, b along z.
            { "floor", look.floor, { -h, 0, -h }, { 1, 0, 0 }, { 0, 0, 1 }, 2 * h, 2 * h, { 0, 1, 0 } },
            // Seen from below: a along z, b along x.
            { "ceiling", look.ceiling, { -h, top, -h }, { 0, 0, 1 }, { 1, 0, 0 }, 2 * h, 2 * h, { 0, -1, 0 } },
            // Walls seen from inside: a along the wall, b upward, so clockwise runs up, across, down.
            { "wall_far", look.wall, { -h, 0, h }, { 1, 0, 0 }, { 0, 1, 0 }, 2 * h, top, { 0, 0, -1 } },
            { "wall_near", look.wall, { h, 0, -h }, { -1, 0, 0 }, { 0, 1, 0 }, 2 * h, top, { 0, 0, 1 } },
            { "wall_left", look.wall, { -h, 0, -h }, { 0, 0, 1 }, { 0, 1, 0 }, 2 * h, top, { 1, 0, 0 } },
            { "wall_right", look.wall, { h, 0, h }, { 0, 0, -1 }, { 0, 1, 0 }, 2 * h, top, { -1, 0, 0 } },
            // The painting hangs just off the left wall.
            { "painting", look.painting, { -h + 3.0f, 70, 95 }, { 0, 0, 1 }, { 0, 1, 0 }, 70, 70, { 1, 0, 0 }, 0.0f },
            // The crate's top and its four sides.
            { "crate", look.crate, { kCrateX0, kCrateHeight, kCrateZ0 }, { 1, 0, 0 }, { 0, 0, 1 },
              kCrateX1 - kCrateX0, kCrateZ1 - kCrateZ0, { 0, 1, 0 } },
            { "crate", look.crate, { kCrateX0, 0, kCrateZ0 }, { 1, 0, 0 }, { 0, 1, 0 }, kCrateX1 - kCrateX0, kCrateHeight, { 0, 0, -1 } },
            { "crate", look.crate, { kCrateX1, 0, kCrateZ1 }, { -1, 0, 0 }, { 0, 1, 0 }, kCrateX1 - kCrateX0, kCrateHeight, { 0, 0, 1 } },
            { "crate", look.crate, { kCrateX0, 0, kCrateZ1 }, { 0, 0, -1 }, { 0, 1, 0 }, kCrateZ1 - kCrateZ0, kCrateHeight, { -1, 0, 0 } },
            { "crate", look.crate, { kCrateX1, 0, kCrateZ0 }, { 0, 0, 1 }, { 0, 1, 0 }, kCrateZ1 - kCrateZ0, kCrateHeight, { 1, 0, 0 } },
        };

        BspFile bsp;
        std::vector<std::vector<uint8_t>> lightmaps;
        for(const RectSurface& rect : rects)
        {
            const uint16_t surface = bsp.AddObjectSurface(rect.object, rect.texture);
            // The lightmap covers the rectangle: texture coordinates run 0..extent/64.
            bsp.surfaces[surface].lightmapScale[0] = 64.0f / rect.extentA;
            bsp.surfaces[surface].lightmapScale[1] = 64.0f / rect.extentB;
            lightmaps.push_back(Lightmap(rect, look.tint));
            // The floor and the ceiling light the characters (by their lightmaps' colour).
            BspFile::Extras extras;
            if(rect.object == "floor" || rect.object == "ceiling")
            {
                const Vec3 center = At(rect, rect.extentA * 0.5f, rect.extentB * 0.5f);
                std::copy(center.begin(), center.end(), extras.center);
                extras.radius = 3.0f * kRoomHalf;
            }
            bsp.extras.push_back(extras);
            if(rect.object == "wall_far")
            {
                // Four pieces around the window.
                const float w0 = kWindowX0 + h;
                const float w1 = kWindowX1 + h;
                AddRectPart(bsp, surface, rect, 0, 0, w0, top);
                AddRectPart(bsp, surface, rect, w1, 0, rect.extentA, top);
                AddRectPart(bsp, surface, rect, w0, 0, w1, kWindowY0);
                AddRectPart(bsp, surface, rect, w0, kWindowY1, w1, top);
            }
            else
            {
                AddRectPart(bsp, surface, rect, 0, 0, rect.extentA, rect.extentB);
            }
        }
        files.emplace_back(std::string(look.name) + ".BSP", WriteBsp(bsp));
        // Lightmaps go by the scene's name.
        files.emplace_back(std::string(look.name) + ".MUL", WriteMul(lightmaps));
    }

    void AddRooms(SampleFiles& files)
    {
        AddRoom(files, { "CSE", "CSEFLOOR", "CSECEIL", "CSEWALL", "CSEPAINT", "CSECRATE", kLamplight });
        AddRoom(files, { "PLO", "PLOFLOOR", "PLOCEIL", "PLOWALL", "PLONOTICE", "PLOCRATE", kSeaLight });

        files.emplace_back("CSEFLOOR.BMP", FloorTexture());
        files.emplace_back("CSEWALL.BMP", WallTexture());
        files.emplace_back("CSECEIL.BMP", CeilingTexture());
        files.emplace_back("CSECRATE.BMP", CrateTexture());
        files.emplace_back("CSEPAINT.BMP", PaintingTexture());
        files.emplace_back("PLOFLOOR.BMP", FlagstoneTexture());
        files.emplace_back("PLOWALL.BMP", StoneWallTexture());
        files.emplace_back("PLOCEIL.BMP", BeamCeilingTexture());
        files.emplace_back("PLOCRATE.BMP", TarpaulinTexture());
        files.emplace_back("PLONOTICE.BMP", NoticeBoardTexture());

        files.emplace_back("CSESKYF.BMP", SkyTexture(1, 0.7f, 1.1f));
        files.emplace_back("CSESKYB.BMP", SkyTexture(2, 0.7f, 1.1f));
        files.emplace_back("CSESKYL.BMP", SkyTexture(3, 0.7f, 1.1f));
        files.emplace_back("CSESKYR.BMP", SkyTexture(4, 0.7f, 1.1f));
        files.emplace_back("CSESKYU.BMP", SkyTexture(5, 0.6f, 0.6f));
        files.emplace_back("CSESKYD.BMP", PaintBmp(8, 8, [](uint32_t, uint32_t) { return Rgb { 40, 70, 110 }; }));
    }

    // An area of the floor no walker enters, in x and z.
    struct Blocked
    {
        float x0;
        float z0;
        float x1;
        float z1;
    };

    // Walkable (region 1) inside the walls, blocked (region 255, which the engine never lets a
    // walker enter) along them and around the crate and what else stands on the floor, with
    // room for a walker's body and the curve it takes round a corner; one texel is 5 units,
    // row 0 at the far wall.
    std::vector<uint8_t> WalkMask(const std::vector<Blocked>& things)
    {
        using namespace SampleArt;
        constexpr uint32_t kCells = 80;
        constexpr float kCell = 2.0f * kRoomHalf / kCells;
        constexpr float kMargin = 20.0f;
        std::vector<uint8_t> mask(kCells * kCells, 1);
        for(uint32_t row = 0; row < kCells; ++row)
        {
            for(uint32_t column = 0; column < kCells; ++column)
            {
                const float x = (static_cast<float>(column) + 0.5f) * kCell - kRoomHalf;
                const float z = kRoomHalf - (static_cast<float>(row) + 0.5f) * kCell;
                bool blocked = std::fabs(x) > kRoomHalf - kMargin || std::fabs(z) > kRoomHalf - kMargin;
                for(const Blocked& thing : things)
                {
                    blocked = blocked || (x > thing.x0 - kMargin && x < thing.x1 + kMargin && z > thing.z0 - kMargin && z < thing.z1 + kMargin);
                }
                if(blocked)
                {
                    mask[row * kCells + column] = 255;
                }
            }
        }
        return WriteIndexedBmp(kCells, kCells, mask);
    }

    void AddWalkMasks(SampleFiles& files)
    {
        using namespace SampleArt;
        const Blocked crate { kCrateX0, kCrateZ0, kCrateX1, kCrateZ1 };
        files.emplace_back("CSEWALK.BMP", WalkMask({ crate }));
        // The store room's rope coil and lobster pot too.
        files.emplace_back("PLOWALK.BMP", WalkMask({ crate, { -172, 128, -128, 172 }, { -178, 20, -142, 60 } }));
    }

    ModelWriter::Mesh MeshOf(ModelWriter::Group group)
    {
        ModelWriter::Mesh mesh;
        mesh.groups.push_back(std::move(group));
        ModelWriter::FitBox(mesh);
        return mesh;
    }

    // The legs mesh carries the hip, from which the engine measures where a figure faces:
    // along the mesh's -y axis. Its y axis therefore points backward (-z of the figure),
    // its z axis upward; a point of the figure (x, y, z) lies at (x, -z, y) in the mesh.
    constexpr Vec3 kLegsX { 1, 0, 0 };
    constexpr Vec3 kLegsY { 0, 0, -1 };
    constexpr Vec3 kLegsZ { 0, 1, 0 };
    Vec3 InLegs(const Vec3& p) { return { p[0], -p[2], p[1] }; }

    // The legs: two boxes side by side, then three points no face uses: the hip, the left
    // shoe and the right shoe, which "CHARACTERS.TXT" names. A step swings each leg's
    // foot forward (positive) or back along z by its offset.
    ModelWriter::Group Legs(uint32_t color, float leftSwing, float rightSwing)
    {
        ModelWriter::Group group;
        group.color = color;
        const float swings[2] = { leftSwing, rightSwing };
        for(int leg = 0; leg < 2; ++leg)
        {
            const float x0 = leg == 0 ? -9.0f : 1.0f;
            // The box from (x0, 0, -5) to (x0 + 8, 28, 5) of the figure.
            ModelWriter::Group box = SampleArt::Box({ x0, -5, 0 }, { x0 + 8, 5, 28 }, color);
            const uint16_t base = static_cast<uint16_t>(group.positions.size());
            for(size_t i = 0; i < box.positions.size(); ++i)
            {
                Vec3 p = box.positions[i];
                // Corners at the foot (height 0, the mesh's z) move with the step.
                if(p[2] < 1.0f)
                {
                    p[1] -= swings[leg];
                }
                group.positions.push_back(p);
                group.normals.push_back(box.normals[i]);
                group.uvs.push_back(box.uvs[i]);
            }
            for(const auto& face : box.faces)
            {
                group.faces.push_back({ static_cast<uint16_t>(face[0] + base), static_cast<uint16_t>(face[1] + base),
                                        static_cast<uint16_t>(face[2] + base) });
            }
        }
        for(const Vec3& point : { Vec3 { 0, 28, 0 }, Vec3 { -5, 0, leftSwing }, Vec3 { 5, 0, rightSwing } })
        {
            group.positions.push_back(InLegs(point));
            group.normals.push_back({ 0, 0, 1 });
            group.uvs.push_back({ 0, 0 });
        }
        return group;
    }

    // A standing figure: legs, body and head (the head its own mesh, so that talking can
    // move it), about 70 units tall, facing +z.
    std::vector<uint8_t> Figure(uint32_t clothes, uint32_t legs, bool withFace = false)
    {
        const uint32_t skin = 0xFF7AA6E0; // red 0xE0, green 0xA6, blue 0x7A
        ModelWriter writer;
        ModelWriter::Mesh legMesh = MeshOf(Legs(legs, 0.0f, 0.0f));
        legMesh.xAxis = kLegsX;
        legMesh.yAxis = kLegsY;
        legMesh.zAxis = kLegsZ;
        writer.meshes.push_back(legMesh);
        writer.meshes.push_back(MeshOf(SampleArt::Box({ -6, 56, -6 }, { 6, 70, 6 }, skin)));
        if(withFace)
        {
            writer.meshes.back().groups.push_back(FaceArt::FaceGroup());
            ModelWriter::FitBox(writer.meshes.back());
        }
        writer.meshes.push_back(MeshOf(SampleArt::Box({ -11, 28, -6 }, { 11, 56, 6 }, clothes)));
        return writer.Build();
    }

    // A walk: per frame, how far the figure has moved forward and how far each foot swings.
    // The figure moves by its meshes' transforms (the engine lets a walk move the model and
    // the character follows it); the legs by their vertices.
    struct Stride
    {
        float forward;
        float leftSwing;
        float rightSwing;
    };

    std::vector<uint8_t> WalkAnimation(const std::string& model, const std::vector<Stride>& strides)
    {
        ActWriter writer;
        writer.modelName = model;
        for(const Stride& stride : strides)
        {
            ActWriter::Block legsAt = ActWriter::Transform({ 0, 0, stride.forward });
            legsAt.columns = { kLegsX, kLegsY, kLegsZ, Vec3 { 0, 0, stride.forward } };
            // Only the positions of the posed legs are kept, so their colour does not matter.
            const ModelWriter::Group legs = Legs(0, stride.leftSwing, stride.rightSwing);
            ActWriter::MeshRecord legRecord;
            legRecord.mesh = 0;
            legRecord.blocks = { ActWriter::Vertices(0, legs.positions), legsAt };
            std::vector<ActWriter::MeshRecord> frame { legRecord };
            for(uint16_t mesh = 1; mesh < 3; ++mesh)
            {
                ActWriter::MeshRecord record;
                record.mesh = mesh;
                record.blocks = { ActWriter::Transform({ 0, 0, stride.forward }) };
                frame.push_back(record);
            }
            writer.frames.push_back(frame);
        }
        return writer.Write();
    }

    // Starting off (frame 0 is the standing pose the engine samples), the loop (two strides:
    // its last frame's pose is its first one's, moved on), and coming to a stop.
    // Each ".ANM" runs two frames longer than its vertex animation: a walk that ends just
    // as the animation ends must find the model's motion finished, or the last pose would
    // carry the model a stride past the spot where the walk put it.
    constexpr float kStrideSwing = 7.0f;
    constexpr int kStrideFrames = 8;
    constexpr int kLoopFrames = 2 * kStrideFrames + 1;
    constexpr float kLoopStep = 6.0f;

    // Gathering or losing speed: the figure moves on by each speed in turn, its feet swinging
    // once, out to the peak and back.
    std::vector<Stride> SpeedChange(const std::vector<float>& speeds, float peakSwing)
    {
        std::vector<Stride> strides;
        float forward = 0.0f;
        const float last = static_cast<float>(speeds.size() - 1);
        for(size_t k = 0; k < speeds.size(); ++k)
        {
            forward += speeds[k];
            const float swing = peakSwing * std::sin(3.14159265f * static_cast<float>(k) / last);
            strides.push_back({ forward, swing, -swing });
        }
        return strides;
    }

    std::vector<Stride> WalkStart() { return SpeedChange({ 0.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f }, kStrideSwing); }

    std::vector<Stride> WalkLoop()
    {
        std::vector<Stride> strides;
        for(int k = 0; k < kLoopFrames; ++k)
        {
            const float swing = kStrideSwing * std::sin(6.2831853f * static_cast<float>(k) / kStrideFrames);
            strides.push_back({ kLoopStep * static_cast<float>(k), -swing, swing });
        }
        return strides;
    }

    std::vector<Stride> WalkStop() { return SpeedChange({ 0.0f, 5.0f, 4.0f, 3.0f, 2.0f }, 0.5f * kStrideSwing); }

    // The head mesh bobbing: a slow nod, or the quick beat of talking.
    std::vector<uint8_t> HeadAnimation(const std::string& model, int frames, int period)
    {
        ActWriter writer;
        writer.modelName = model;
        for(int frame = 0; frame < frames; ++frame)
        {
            const float lift = (frame % period < period / 2) ? 0.0f : 1.5f;
            ActWriter::MeshRecord record;
            record.mesh = 1;
            record.blocks = { ActWriter::Transform({ 0, lift, 0 }), ActWriter::Box({ -6, 56 + lift, -6 }, { 6, 70 + lift, 6 }) };
            writer.frames.push_back({ record });
        }
        return writer.Write();
    }

    // The camera's bounds, never drawn: the room (floor, walls and ceiling), the crate and
    // Edda, who stands still. Rowan walks, so no bound keeps his place.
    std::vector<uint8_t> CameraBounds()
    {
        using namespace SampleArt;
        ModelWriter writer;
        ModelWriter::Mesh mesh = MeshOf(ModelWriter::MakeBoundsBoxGroup({ -kRoomHalf, 0, -kRoomHalf }, { kRoomHalf, kRoomHeight, kRoomHalf }, true));
        mesh.groups.push_back(ModelWriter::MakeBoundsBoxGroup({ kCrateX0, 0, kCrateZ0 }, { kCrateX1, kCrateHeight, kCrateZ1 }, false));
        mesh.groups.push_back(ModelWriter::MakeBoundsBoxGroup({ kEddaX - 15, 0, kEddaZ - 15 }, { kEddaX + 15, 80, kEddaZ + 15 }, false));
        ModelWriter::FitBox(mesh);
        writer.meshes.push_back(mesh);
        return writer.Build();
    }

    // A prop's model: one mesh of the groups.
    std::vector<uint8_t> PropModel(std::vector<ModelWriter::Group> groups)
    {
        ModelWriter writer;
        ModelWriter::Mesh mesh;
        mesh.groups = std::move(groups);
        ModelWriter::FitBox(mesh);
        writer.meshes.push_back(mesh);
        return writer.Build();
    }

    // Boxes covering the ring between two radii round (cx, cz), a row of cells `cell` deep at
    // a time, each row's spans one box: a round bow or coil built of boxes.
    void AddRing(std::vector<ModelWriter::Group>& groups, float cx, float cz, float outer, float inner, float y0, float y1,
                 float cell, uint32_t colour)
    {
        for(float z = -outer; z < outer; z += cell)
        {
            const float mid = z + cell * 0.5f;
            const float half = std::sqrt(std::max(0.0f, outer * outer - mid * mid));
            const float hole = std::fabs(mid) < inner ? std::sqrt(inner * inner - mid * mid) : 0.0f;
            if(hole > 0.0f)
            {
                groups.push_back(SampleArt::Box({ cx - half, y0, cz + z }, { cx - hole, y1, cz + z + cell }, colour));
                groups.push_back(SampleArt::Box({ cx + hole, y0, cz + z }, { cx + half, y1, cz + z + cell }, colour));
            }
            else if(half > 0.0f)
            {
                groups.push_back(SampleArt::Box({ cx - half, y0, cz + z }, { cx + half, y1, cz + z + cell }, colour));
            }
        }
    }

    // A brass key lying flat on the floor as its close-up shows it: a round bow with its hole
    // towards -x, a collar, the shaft towards +x and its two teeth off the shaft towards +z;
    // a prop's mesh is placed in the room's own coordinates.
    std::vector<uint8_t> Key()
    {
        const float x = SampleArt::kKeyX;
        const float z = SampleArt::kKeyZ;
        const uint32_t brass = 0xFF48D8FF; // red 0xFF, green 0xD8, blue 0x48
        std::vector<ModelWriter::Group> groups;
        AddRing(groups, x - 14.0f, z, 8.5f, 3.6f, 0.0f, 3.0f, 1.0f, brass);
        const std::array<float, 6> parts[] = {
            // The collar, the shaft and its two teeth.
            { x - 6.5f, 0, z - 3.6f, x - 4.0f, 3, z + 3.6f }, { x - 6.5f, 0, z - 2.0f, x + 17.0f, 2.5f, z + 2.0f },
            { x + 7.5f, 0, z + 2.0f, x + 10.8f, 2.5f, z + 9.2f }, { x + 12.8f, 0, z + 2.0f, x + 16.6f, 2.5f, z + 9.2f },
        };
        for(const auto& p : parts)
        {
            groups.push_back(SampleArt::Box({ p[0], p[1], p[2] }, { p[3], p[4], p[5] }, brass));
        }
        return PropModel(std::move(groups));
    }

    // The cellar's oil lamp on its chain from the ceiling: a brass cap and base round a glass
    // glowing yellow, dark bars at its corners, and its flame seen through the glass on every
    // side: an orange tongue round a white core over a dark wick. The room shows it in its
    // own full light.
    std::vector<uint8_t> Lamp()
    {
        using namespace SampleArt;
        const uint32_t brass = 0xFF3080B0;  // red 0xB0, green 0x80, blue 0x30
        const uint32_t glass = 0xFF96ECFF;  // red 0xFF, green 0xEC, blue 0x96
        const uint32_t iron = 0xFF202428;
        const uint32_t outer = 0xFF1C7CFF;  // red 0xFF, green 0x7C, blue 0x1C
        const uint32_t core = 0xFFE6FFFF;   // red 0xFF, green 0xFF, blue 0xE6
        const uint32_t wick = 0xFF101418;
        const float x = kLampX;
        const float y = kLampY;
        const float z = kLampZ;
        std::vector<ModelWriter::Group> groups {
            SampleArt::Box({ x - 0.6f, y + 10, z - 0.6f }, { x + 0.6f, kRoomHeight, z + 0.6f }, iron),
            SampleArt::Box({ x - 6, y + 8, z - 6 }, { x + 6, y + 10, z + 6 }, brass),
            SampleArt::Box({ x - 4.5f, y - 8, z - 4.5f }, { x + 4.5f, y + 8, z + 4.5f }, glass),
            SampleArt::Box({ x - 6, y - 10, z - 6 }, { x + 6, y - 8, z + 6 }, brass),
        };
        // The flame as rows of half-widths from the wick up, laid just proud of each face.
        struct Row
        {
            float y0, y1, outerHalf, coreHalf;
        };
        const Row rows[] = {
            { -6.0f, -4.5f, 1.2f, 0.0f }, { -4.5f, -2.0f, 2.2f, 1.0f }, { -2.0f, 1.0f, 2.6f, 1.4f },
            { 1.0f, 3.5f, 2.0f, 1.0f }, { 3.5f, 5.5f, 1.2f, 0.4f }, { 5.5f, 6.8f, 0.5f, 0.0f },
        };
        const float face = 4.5f;
        for(const float side : { -1.0f, 1.0f })
        {
            for(const bool alongX : { true, false })
            {
                // Three layers: the orange tongue on the glass, the core on the tongue, the wick.
                for(int layer = 0; layer < 3; ++layer)
                {
                    const float depth0 = face + 0.05f + layer * 0.1f;
                    const float depth1 = depth0 + 0.1f;
                    for(const Row& row : rows)
                    {
                        float half = row.outerHalf;
                        uint32_t colour = outer;
                        float y0 = row.y0;
                        float y1 = row.y1;
                        if(layer == 1)
                        {
                            half = row.coreHalf;
                            colour = core;
                        }
                        else if(layer == 2)
                        {
                            // The wick under the flame.
                            if(&row != &rows[0])
                            {
                                continue;
                            }
                            half = 0.5f;
                            colour = wick;
                            y0 = -7.5f;
                            y1 = -6.0f;
                        }
                        if(half <= 0.0f)
                        {
                            continue;
                        }
                        const float d0 = side * depth0;
                        const float d1 = side * depth1;
                        const float lo = std::min(d0, d1);
                        const float hi = std::max(d0, d1);
                        if(alongX)
                        {
                            groups.push_back(SampleArt::Box({ x - half, y + y0, z + lo }, { x + half, y + y1, z + hi }, colour));
                        }
                        else
                        {
                            groups.push_back(SampleArt::Box({ x + lo, y + y0, z - half }, { x + hi, y + y1, z + half }, colour));
                        }
                    }
                }
            }
        }
        for(const float dx : { -5.0f, 4.0f })
        {
            for(const float dz : { -5.0f, 4.0f })
            {
                groups.push_back(SampleArt::Box({ x + dx, y - 8, z + dz }, { x + dx + 1, y + 8, z + dz + 1 }, iron));
            }
        }
        return PropModel(std::move(groups));
    }

    // The harbour store's coil of tarred rope in the far left corner, and a lobster pot of
    // withies by the left wall.
    std::vector<uint8_t> RopeCoil()
    {
        std::vector<ModelWriter::Group> groups;
        const uint32_t rope = 0xFF305068;   // red 0x68, green 0x50, blue 0x30
        const uint32_t dark = 0xFF18283A;
        for(int turn = 0; turn < 4; ++turn)
        {
            const float y = static_cast<float>(turn) * 4.0f;
            AddRing(groups, -150.0f, 150.0f, 22.0f - static_cast<float>(turn), 12.0f, y, y + 4.0f, 2.0f, turn % 2 == 0 ? rope : dark);
        }
        return PropModel(std::move(groups));
    }

    std::vector<uint8_t> LobsterPot()
    {
        const uint32_t withy = 0xFF4080A0;  // red 0xA0, green 0x80, blue 0x40
        const uint32_t net = 0xFF306070;
        const float x0 = -178.0f;
        const float x1 = -142.0f;
        const float z0 = 20.0f;
        const float z1 = 60.0f;
        std::vector<ModelWriter::Group> groups { SampleArt::Box({ x0, 0, z0 }, { x1, 2, z1 }, withy) };
        // Hoops over the base, with the net between them.
        for(float z = z0; z <= z1; z += 10.0f)
        {
            groups.push_back(SampleArt::Box({ x0, 0, z - 1 }, { x0 + 2, 22, z + 1 }, withy));
            groups.push_back(SampleArt::Box({ x1 - 2, 0, z - 1 }, { x1, 22, z + 1 }, withy));
            groups.push_back(SampleArt::Box({ x0, 22, z - 1 }, { x1, 24, z + 1 }, withy));
        }
        groups.push_back(SampleArt::Box({ x0 + 2, 8, z0 }, { x1 - 2, 10, z1 }, net));
        groups.push_back(SampleArt::Box({ x0 + 2, 16, z0 }, { x1 - 2, 18, z1 }, net));
        return PropModel(std::move(groups));
    }

    // The harbour's hand mirror, where the key lies in the cellar: a round silver glass in a
    // dark rim, its handle towards +x.
    std::vector<uint8_t> HandMirror()
    {
        const float x = SampleArt::kKeyX;
        const float z = SampleArt::kKeyZ;
        const uint32_t rim = 0xFF1E2846;   // red 0x46, green 0x28, blue 0x1E
        const uint32_t glass = 0xFFE6D2BE; // red 0xBE, green 0xD2, blue 0xE6
        std::vector<ModelWriter::Group> groups;
        // The rim and the glass as three crossed slabs each, a rough disc.
        for(const auto& [half, height, colour] : { std::tuple { 10.0f, 2.0f, rim }, std::tuple { 8.0f, 2.5f, glass } })
        {
            const float cx = x + 3;
            groups.push_back(SampleArt::Box({ cx - half, 0, z - half * 0.45f }, { cx + half, height, z + half * 0.45f }, colour));
            groups.push_back(SampleArt::Box({ cx - half * 0.45f, 0, z - half }, { cx + half * 0.45f, height, z + half }, colour));
            groups.push_back(SampleArt::Box({ cx - half * 0.75f, 0, z - half * 0.75f }, { cx + half * 0.75f, height, z + half * 0.75f }, colour));
        }
        groups.push_back(SampleArt::Box({ x + 13, 0, z - 1.5f }, { x + 28, 2, z + 1.5f }, rim));
        return PropModel(std::move(groups));
    }

    // The verb bar's icons: a symbol on a sea-green tile with a lighter rim; the tile is
    // lighter under the pointer, darker while pressed and grey while the verb cannot be used.
    constexpr uint32_t kIconSize = 40;
    enum class IconFace { Up, Down, Hover, Disable };

    template<typename Symbol>
    std::vector<uint8_t> VerbIcon(IconFace face, Symbol symbol)
    {
        return PaintBmp(kIconSize, kIconSize, [face, symbol](uint32_t column, uint32_t row) {
            const float x = static_cast<float>(column) - 19.5f;
            const float y = static_cast<float>(row) - 19.5f;
            const bool rim = column < 2 || row < 2 || column >= kIconSize - 2 || row >= kIconSize - 2;
            Rgb tile { 20, 140, 120 };
            Rgb ink { 250, 240, 210 };
            switch(face)
            {
            case IconFace::Up: break;
            case IconFace::Down: tile = { 10, 100, 85 }; break;
            case IconFace::Hover: tile = { 40, 175, 150 }; break;
            case IconFace::Disable: tile = { 110, 110, 110 }; ink = { 170, 170, 170 }; break;
            }
            if(rim)
            {
                return Scale(tile, 1.4f);
            }
            return symbol(x, y) ? ink : tile;
        });
    }

    // Symbols in pixels from the tile's centre, y downward.
    bool HandSymbol(float x, float y)
    {
        // A palm with four fingers and a thumb, reaching down to take something.
        const bool palm = x > -8 && x < 8 && y > -12 && y < 2;
        const bool fingers = y >= 2 && y < 12 && x > -8 && x < 8 && static_cast<int>(x + 8) % 4 < 3;
        const bool thumb = x >= 8 && x < 13 && y > -6 && y < 0;
        return palm || fingers || thumb;
    }

    bool EyeSymbol(float x, float y)
    {
        const float outline = (x * x) / 225.0f + (y * y) / 64.0f;
        const float pupil = x * x + y * y;
        return (outline < 1.0f && outline > 0.6f) || pupil < 16.0f;
    }

    bool LensSymbol(float x, float y)
    {
        const float ring = (x + 3) * (x + 3) + (y + 3) * (y + 3);
        const bool handle = x > 4 && y > 4 && x < 14 && y < 14 && std::fabs(x - y) < 2.5f;
        return (ring < 100.0f && ring > 56.0f) || handle;
    }

    // The way back from an inspection: a small lens, and an arrow turning back beneath it.
    bool UninspectSymbol(float x, float y)
    {
        const float ring = (x - 4) * (x - 4) + (y + 6) * (y + 6);
        const bool lens = (ring < 49.0f && ring > 25.0f) || (x > 9 && y > -1 && x < 14 && y < 4 && std::fabs((x - 9) - (y + 1)) < 2.0f);
        const bool shaft = y > 7 && y < 10 && x > -8 && x < 10;
        const bool head = x > -15 && x <= -8 && std::fabs(y - 8.5f) < (x + 15) * 0.8f;
        return lens || shaft || head;
    }

    bool CrossSymbol(float x, float y)
    {
        const bool inside = std::fabs(x) < 12 && std::fabs(y) < 12;
        return inside && (std::fabs(x - y) < 2.5f || std::fabs(x + y) < 2.5f);
    }

    bool QuestionSymbol(float x, float y)
    {
        const float r = std::sqrt(x * x + (y + 5) * (y + 5));
        const bool hook = r > 5.0f && r < 9.0f && !(x < 0 && y > -5);
        const bool stem = x > -2 && x < 2 && y >= 3 && y < 8;
        const bool dot = x > -2 && x < 2 && y >= 10 && y < 13;
        return hook || stem || dot;
    }

    // A speech balloon with its tail to the lower left.
    bool TalkSymbol(float x, float y)
    {
        const float balloon = (x * x) / 196.0f + ((y + 3) * (y + 3)) / 81.0f;
        const bool tail = y > 3 && y < 13 && x > -10 && x < -3 && (x + 10) > (y - 3) * 0.7f;
        return (balloon < 1.0f && balloon > 0.55f) || tail;
    }

    // Topics: three waves for the sea, a key for the key.
    bool WavesSymbol(float x, float y)
    {
        for(float row : { -8.0f, 0.0f, 8.0f })
        {
            if(std::fabs(x) < 13 && std::fabs(y - row - 2.5f * std::sin(x * 0.5f)) < 1.6f)
            {
                return true;
            }
        }
        return false;
    }

    bool KeySymbol(float x, float y)
    {
        const float bow = (x + 8) * (x + 8) + y * y;
        const bool ring = bow < 42.0f && bow > 12.0f;
        const bool shaft = x > -2 && x < 13 && std::fabs(y) < 1.6f;
        const bool bits = ((x > 6 && x < 8.5f) || (x > 10.5f && x < 13)) && y >= 1.6f && y < 6;
        return ring || shaft || bits;
    }

    // "VERBS.TXT" names each verb's four faces NAME_U, NAME_D, NAME_H and NAME_X.
    void AddVerbIcons(SampleFiles& files)
    {
        const std::pair<const char*, bool (*)(float, float)> verbs[] = {
            { "VPICKUP", HandSymbol }, { "VLOOK", EyeSymbol }, { "VINSPECT", LensSymbol }, { "VUNINSPECT", UninspectSymbol },
            { "VCANCEL", CrossSymbol }, { "VQUESTION", QuestionSymbol }, { "VTALK", TalkSymbol },
            { "TSEA", WavesSymbol }, { "TKEY", KeySymbol },
        };
        const std::pair<const char*, IconFace> faces[] = {
            { "_U", IconFace::Up }, { "_D", IconFace::Down }, { "_H", IconFace::Hover }, { "_X", IconFace::Disable },
        };
        for(const auto& [name, symbol] : verbs)
        {
            for(const auto& [suffix, face] : faces)
            {
                files.emplace_back(std::string(name) + suffix + ".BMP", VerbIcon(face, symbol));
            }
        }
    }

    // Sums of sines whose periods divide the length, so that the loop has no seam.
    std::vector<int16_t> Chord(const std::vector<float>& frequencies, float amplitude, float seconds, float tremolo)
    {
        const size_t count = static_cast<size_t>(seconds * kSampleRate);
        std::vector<int16_t> samples(count);
        for(size_t i = 0; i < count; ++i)
        {
            const float t = static_cast<float>(i) / kSampleRate;
            float value = 0.0f;
            for(float f : frequencies)
            {
                value += std::sin(6.2831853f * f * t);
            }
            value /= static_cast<float>(frequencies.size());
            value *= 1.0f - tremolo * 0.5f * (1.0f + std::sin(6.2831853f * t / seconds * 2.0f));
            samples[i] = static_cast<int16_t>(value * amplitude * 32767.0f);
        }
        return samples;
    }

    // A bell: a few partials dying away.
    std::vector<int16_t> Chime(float frequency, float seconds)
    {
        const size_t count = static_cast<size_t>(seconds * kSampleRate);
        std::vector<int16_t> samples(count);
        for(size_t i = 0; i < count; ++i)
        {
            const float t = static_cast<float>(i) / kSampleRate;
            const float value = std::sin(6.2831853f * frequency * t) + 0.5f * std::sin(6.2831853f * frequency * 2.76f * t) +
                                0.25f * std::sin(6.2831853f * frequency * 5.4f * t);
            samples[i] = static_cast<int16_t>(value / 1.75f * std::exp(-4.0f * t) * 0.8f * 32767.0f);
        }
        return samples;
    }
}

SampleFiles SampleArt::MakeAll(float talkSeconds)
{
    SampleFiles files;
    AddRooms(files);
    AddWalkMasks(files);
    AddVerbIcons(files);
    files.emplace_back("ROW.MOD", Figure(0xFF804020, 0xFF302818));
    files.emplace_back("EDD.MOD", Figure(0xFF3030C0, 0xFF202020, true));
    files.emplace_back("ROW_WALKSTART.ACT", WalkAnimation("ROW", WalkStart()));
    files.emplace_back("ROW_WALK.ACT", WalkAnimation("ROW", WalkLoop()));
    files.emplace_back("ROW_WALKSTOP.ACT", WalkAnimation("ROW", WalkStop()));
    files.emplace_back("EDD_NOD.ACT", HeadAnimation("EDD", 8, 4));
    // At 15 frames a second, for as long as she speaks.
    files.emplace_back("EDD_TALK.ACT", HeadAnimation("EDD", std::max(2, static_cast<int>(std::ceil(talkSeconds * 15.0f)) + 1), 2));
    files.emplace_back("KEY.MOD", Key());
    files.emplace_back("LAMP.MOD", Lamp());
    files.emplace_back("ROPECOIL.MOD", RopeCoil());
    files.emplace_back("LOBSTERPOT.MOD", LobsterPot());
    files.emplace_back("HANDMIRROR.MOD", HandMirror());
    files.emplace_back("CSEBOUNDS.MOD", CameraBounds());
    // The key's pictures in the inventory: its icon and its list picture.
    const auto keyPicture = [](uint32_t column, uint32_t row) {
        const int x = static_cast<int>(column);
        const int y = static_cast<int>(row);
        const int ring = (x - 10) * (x - 10) + (y - 16) * (y - 16);
        const bool bow = ring < 40 && ring > 8;
        const bool shaft = x > 14 && x < 28 && y > 14 && y < 18;
        const bool bit = x > 22 && x < 27 && y >= 18 && y < 23;
        return (bow || shaft || bit) ? Rgb { 230, 190, 60 } : Rgb { 30, 24, 20 };
    };
    files.emplace_back("BRASSKEY3.BMP", PaintBmp(32, 32, keyPicture));
    files.emplace_back("BRASSKEY9.BMP", PaintBmp(32, 32, keyPicture));
    // The patch of shade under a character, multiplied into the floor at twice its level
    // and a bit: grey 123 leaves the floor as it is, the darker middle halves it, and the
    // shade fades out well inside the square.
    files.emplace_back("SHADOW.BMP", PaintBmp(32, 32, [](uint32_t column, uint32_t row) {
        const float dx = (static_cast<float>(column) + 0.5f - 16.0f) / 16.0f;
        const float dy = (static_cast<float>(row) + 0.5f - 16.0f) / 16.0f;
        const float t = std::clamp((std::sqrt(dx * dx + dy * dy) - 0.35f) / 0.6f, 0.0f, 1.0f);
        const uint8_t level = static_cast<uint8_t>(std::lround(45.0f + 78.0f * t * t * (3.0f - 2.0f * t)));
        return Rgb { level, level, level };
    }));
    // The room's hum (A, E and A an octave up), four seconds that loop.
    files.emplace_back("CSEHUM.WAV", WritePcm16Wav(Chord({ 110.0f, 165.0f, 220.0f }, 0.25f, 4.0f, 0.4f), 1, kSampleRate));
    files.emplace_back("CSECHIME.WAV", WritePcm16Wav(Chime(880.0f, 1.0f), 1, kSampleRate));
    return files;
}

ModelWriter::Group SampleArt::Box(const std::array<float, 3>& min, const std::array<float, 3>& max, uint32_t color)
{
    std::vector<Vec3> corners;
    for(int i = 0; i < 8; ++i)
    {
        corners.push_back({ (i & 1) ? max[0] : min[0], (i & 2) ? max[1] : min[1], (i & 4) ? max[2] : min[2] });
    }
    const std::vector<std::array<uint16_t, 4>> quads { { 0, 1, 3, 2 }, { 4, 6, 7, 5 }, { 0, 4, 5, 1 },
                                                       { 2, 3, 7, 6 }, { 0, 2, 6, 4 }, { 1, 5, 7, 3 } };
    std::vector<std::array<uint16_t, 3>> faces;
    for(const auto& q : quads)
    {
        faces.push_back({ q[0], q[1], q[2] });
        faces.push_back({ q[2], q[3], q[0] });
        faces.push_back({ q[2], q[1], q[0] });
        faces.push_back({ q[0], q[3], q[2] });
    }
    ModelWriter::Group group = ModelWriter::MakeGroup(corners, faces);
    group.color = color;
    for(size_t i = 0; i < corners.size(); ++i)
    {
        const Vec3& c = corners[i];
        const float cx = (min[0] + max[0]) * 0.5f;
        const float cy = (min[1] + max[1]) * 0.5f;
        const float cz = (min[2] + max[2]) * 0.5f;
        Vec3 n { c[0] - cx, c[1] - cy, c[2] - cz };
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        group.normals[i] = { n[0] / length, n[1] / length, n[2] / length };
    }
    return group;
}
