/*
 * Checks the BSP scene class without drawing: parsing, object queries, ray casts, floor lookup,
 * lightmaps, ambient lights and saved state. Most tests describe a scene in a BspFile, turn it
 * into bytes with WriteBsp, and inspect the BSP parsed from those bytes. FullFile is the shared
 * reference scene; the damage tests change one thing in it, or in its bytes, and rely on its exact
 * counts and record sizes. Textures come from small bitmaps that the fixture writes into a
 * temporary game folder. Printed messages are captured and compared too, so their wording is part
 * of what is tested.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <random>

#include "AssetManager.h"
#include "BSP.h"
#include "BSPLightmap.h"
#include "BSPTestSupport.h"
#include "Debug.h"
#include "PersistState.h"
#include "RaycastHit.h"
#include "SceneManager.h"
#include "TestGameFolder.h"
#include "Texture.h"

using namespace BspTest;

namespace
{
// The distance a RaycastHit holds when nothing was hit.
constexpr float kNoHit = std::numeric_limits<float>::max();

// Returns the BSP even when parsing fails, so that a test can look at what a refused file left
// behind. The parse result goes to ok if the caller passes one; callers that leave it out find a
// failure only through their later checks.
std::unique_ptr<BSP> Parse(const std::vector<uint8_t>& bytes, const std::string& name = "TEST.BSP",
                           bool* ok = nullptr)
{
    auto bsp = std::make_unique<BSP>(name, AssetScope::Scene);
    const bool parsed = bsp->ParseFromData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if(ok != nullptr)
    {
        *ok = parsed;
    }
    return bsp;
}

std::unique_ptr<BSPLightmap> ParseLightmap(const std::vector<uint8_t>& bytes)
{
    auto lightmap = std::make_unique<BSPLightmap>("TEST.MUL", AssetScope::Scene);
    // The input is const, so Load is handed the writable buffer of a private copy.
    std::vector<uint8_t> copy = bytes;
    lightmap->Load(copy.data(), static_cast<uint32_t>(copy.size()));
    return lightmap;
}

// A refused file must not leave some blocks filled and others empty, because later queries use one
// block's values as indices into another.
void ExpectEmpty(const BSP& bsp)
{
    EXPECT_TRUE(bsp.GetObjectNames().empty());
    EXPECT_TRUE(bsp.GetSurfaces().empty());
    EXPECT_TRUE(bsp.GetPolygons().empty());
    EXPECT_TRUE(bsp.GetVertices().empty());
    EXPECT_TRUE(bsp.GetUVs().empty());
    EXPECT_TRUE(bsp.GetIndices().empty());
    EXPECT_TRUE(bsp.GetAmbientLights().empty());
}

// Every record kind with distinct values, so that a field read from the wrong place shows.
BspFile FullFile()
{
    // The tests count on these totals: 2 objects, 2 surfaces, 3 polygons, and 4 + 4 + 3 = 11
    // vertices, texture coordinates and indices. Changing the scene means changing the numbers in
    // the damage tables as well.
    BspFile file;
    file.headerValue = 0xA1B2C3D4;
    file.objectNames = { "wall", "DOOR" };
    BspFile::Surface s0;
    // Surface 0 names object 1 and surface 1 names object 0, so code that confuses a surface index
    // with an object index gives a visible error.
    s0.objectIndex = 1;
    s0.texture = "BRICK";
    s0.lightmapOffset[0] = 0.25f;
    s0.lightmapOffset[1] = 0.5f;
    s0.lightmapScale[0] = 2.0f;
    s0.lightmapScale[1] = 3.0f;
    s0.ignored = 99.0f;
    s0.flags = 0x48;
    BspFile::Surface s1;
    s1.objectIndex = 0;
    // The fixture writes no bitmap of this name, so this surface covers the case of a texture that
    // cannot be loaded.
    s1.texture = "MISSING";
    s1.flags = 8;
    file.surfaces = { s0, s1 };
    file.nodes = { { 1, 2, 3, 4, 5, 6, 7, 0xFFFF } };
    file.planes = { { 0.0f, 1.0f, 0.0f, -4.5f } };
    // Polygon 0 on surface 1, polygon 1 on surface 0, polygon 2 on surface 1 again.
    file.AddPolygon(1, QuadFacingViewer(0, 0, 1, 1, 5), { { 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 0 } });
    // No texture coordinates are given here, yet the parsed file is expected to hold one per
    // vertex, 11 in all.
    file.AddPolygon(0, QuadFacingViewer(2, 0, 3, 1, 5));
    file.AddPolygon(1, { { 4, 0, 5 }, { 4, 1, 5 }, { 5, 1, 5 } });
    // The values in the ignored and skipped fields are not zero, so a reader that takes one of
    // them for a neighbouring field does not pass by luck.
    file.polygons[1].ignored = 0x7777;
    file.skippedValues = { 9, 9, 9 };
    BspFile::Extras lit;
    lit.center[0] = 1.0f;
    lit.center[1] = 2.0f;
    lit.center[2] = 3.0f;
    lit.radius = 4.0f;
    // The M and N lists make this record longer than the other: 36 bytes plus 4 for the two values
    // plus 6 for the one record, 46 in all. A reader has to use the counts to find its way
    // through.
    lit.mValues = { 1, 2 };
    lit.nRecords = { { 1, 2, 3, 4, 5, 6 } };
    BspFile::Extras unlit;
    unlit.radius = 0.0f;
    // Extras are matched to surfaces by position, so surface 0 gets the record without a radius
    // and surface 1 the one that makes a light.
    file.extras = { unlit, lit };
    return file;
}

class BSPTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The two texels differ, as do the bitmaps' colours, so textures can be told apart by
        // content. BRICK, FLOOR, FLOOR2 and KEYED are the names the scenes below can load.
        mGame.Write("Assets/BRICK.BMP", AsString(Bmp24(2, 1, { Color32(10, 20, 30), Color32(40, 50, 60) })));
        mGame.Write("Assets/FLOOR.BMP", AsString(Bmp24(1, 1, { Color32(1, 2, 3) })));
        mGame.Write("Assets/FLOOR2.BMP", AsString(Bmp24(1, 1, { Color32(4, 5, 6) })));
        // Colour-keyed: the left column is magenta, the right column red.
        mGame.Write("Assets/KEYED.BMP", AsString(Bmp24(2, 2, { Color32::Magenta, Color32::Red,
                                                                Color32::Magenta, Color32::Red })));
        mGame.InitAssets();
    }

    void TearDown() override
    {
        gSceneManager.Shutdown();
    }

    TestGameFolder mGame;
};
}

TEST_F(BSPTest, ParsesEveryBlockByteForByte)
{
    // Starts as false, so that the assertion passes only if the parse reported success.
    bool ok = false;
    std::unique_ptr<BSP> bsp = Parse(WriteBsp(FullFile()), "TEST.BSP", &ok);
    ASSERT_TRUE(ok);

    EXPECT_EQ(bsp->GetHeaderValue(), 0xA1B2C3D4u);
    EXPECT_EQ(bsp->GetObjectNames(), (std::vector<std::string>{ "wall", "DOOR" }));

    const std::vector<BSPSurface>& surfaces = bsp->GetSurfaces();
    ASSERT_EQ(surfaces.size(), 2u);
    EXPECT_EQ(surfaces[0].objectIndex, 1u);
    ASSERT_NE(surfaces[0].texture, nullptr);
    // Asking again with the same name and scope must give the very same object, which shows that
    // the surface shares the asset manager's texture instead of owning one.
    EXPECT_EQ(surfaces[0].texture, gAssetManager.LoadTexture("BRICK", AssetScope::Scene));
    EXPECT_EQ(surfaces[0].lightmapOffset, Vector2(0.25f, 0.5f));
    EXPECT_EQ(surfaces[0].lightmapScale, Vector2(2.0f, 3.0f));
    EXPECT_EQ(surfaces[0].flags, 0x48u);
    EXPECT_EQ(surfaces[1].objectIndex, 0u);
    // A texture that cannot be found leaves the surface without one.
    EXPECT_EQ(surfaces[1].texture, nullptr);
    EXPECT_EQ(surfaces[1].flags, 8u);
    // None of these values comes from the file; they are the state in which every parsed surface
    // starts, whatever its flags say.
    for(const BSPSurface& surface : surfaces)
    {
        EXPECT_TRUE(surface.visible);
        EXPECT_TRUE(surface.interactive);
        EXPECT_FALSE(surface.hitTest);
        EXPECT_FALSE(surface.walkHitTest);
        EXPECT_EQ(surface.lightmapTexture, nullptr);
    }

    ASSERT_EQ(bsp->GetNodes().size(), 1u);
    for(int i = 0; i < 7; ++i)
    {
        // The record holds 1 to 7 and then 0xFFFF; the first seven are compared here.
        EXPECT_EQ(bsp->GetNodes()[0].values[i], i + 1);
    }
    ASSERT_EQ(bsp->GetPlanes().size(), 1u);
    EXPECT_EQ(bsp->GetPlanes()[0].normal, Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(bsp->GetPlanes()[0].distance, -4.5f);

    const std::vector<BSPPolygon>& polygons = bsp->GetPolygons();
    ASSERT_EQ(polygons.size(), 3u);
    EXPECT_EQ(polygons[0].surfaceIndex, 1);
    EXPECT_EQ(polygons[0].vertexIndex, 0);
    EXPECT_EQ(polygons[0].vertexCount, 4);
    EXPECT_EQ(polygons[1].surfaceIndex, 0);
    EXPECT_EQ(polygons[1].vertexIndex, 4);
    EXPECT_EQ(polygons[2].vertexIndex, 8);
    EXPECT_EQ(polygons[2].vertexCount, 3);
    // Each surface keeps copies of its own polygons in file order.
    ASSERT_EQ(surfaces[1].polygons.size(), 2u);
    EXPECT_EQ(surfaces[1].polygons[0].vertexIndex, 0);
    EXPECT_EQ(surfaces[1].polygons[1].vertexIndex, 8);
    ASSERT_EQ(surfaces[0].polygons.size(), 1u);
    EXPECT_EQ(surfaces[0].polygons[0].vertexIndex, 4);

    ASSERT_EQ(bsp->GetVertices().size(), 11u);
    EXPECT_EQ(bsp->GetVertices()[2], Vector3(1, 1, 5));
    ASSERT_EQ(bsp->GetUVs().size(), 11u);
    EXPECT_EQ(bsp->GetUVs()[1], Vector2(0, 1));
    ASSERT_EQ(bsp->GetIndices().size(), 11u);
    // Each polygon brings its own vertices, so the indices simply count up and the last of the 11
    // is 10.
    EXPECT_EQ(bsp->GetIndices()[10], 10);

    // Only the extras record with a radius makes a light, carrying its surface's index.
    ASSERT_EQ(bsp->GetAmbientLights().size(), 1u);
    const BSPAmbientLight& light = bsp->GetAmbientLights()[0];
    // The light is the first in its list but belongs to surface 1, so the two indices must not be
    // mixed up: the lightmap colour is later looked up through surfaceIndex.
    EXPECT_EQ(light.surfaceIndex, 1);
    EXPECT_EQ(light.position, Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(light.radius, 4.0f);
    EXPECT_EQ(light.color, Color32::Black);
    EXPECT_EQ(bsp->GetFloorObjectIndex(), -1);
}

TEST_F(BSPTest, NamesEndAtTheirFirstNul)
{
    BspFile file;
    // The length 9 is given because the constructor without it would stop at the embedded NUL and
    // the bytes after it would never reach the file.
    file.objectNames = { std::string("lamp\0junk", 9) };
    std::unique_ptr<BSP> bsp = Parse(WriteBsp(file));
    ASSERT_EQ(bsp->GetObjectNames().size(), 1u);
    EXPECT_EQ(bsp->GetObjectNames()[0], "lamp");
}

TEST_F(BSPTest, AmbientLightsComeOnlyFromExtrasWithARadius)
{
    BspFile file;
    file.AddObjectSurface("a", "");
    file.AddObjectSurface("b", "");
    // No extras at all.
    EXPECT_TRUE(Parse(WriteBsp(file))->GetAmbientLights().empty());
    // Extras whose radii are all zero.
    file.extras.resize(2);
    // Zero radii are ordinary data, so the parse must still succeed while making no lights.
    bool ok = false;
    EXPECT_TRUE(Parse(WriteBsp(file), "TEST.BSP", &ok)->GetAmbientLights().empty());
    EXPECT_TRUE(ok);
}

TEST_F(BSPTest, WrongTagIsReportedAndLeavesTheBSPEmpty)
{
    BspFile file = FullFile();
    file.tag = "SCEN";
    StdoutCapture capture;
    // Starts as true, so a parse that failed without reporting it would be noticed.
    bool ok = true;
    std::unique_ptr<BSP> bsp = Parse(WriteBsp(file), "TEST.BSP", &ok);
    EXPECT_EQ(capture.Stop(), "BSP file does not have SCEN identifier! Instead has SCEN\n");
    EXPECT_FALSE(ok);
    ExpectEmpty(*bsp);
}

TEST_F(BSPTest, FilesWhoseCountsOrIndicesDoNotFitAreRefused)
{
    // The damage function gets both the description and its bytes. Some cases patch or shorten the
    // finished bytes; the others change the description and write it again, which keeps the rest
    // of the file consistent.
    struct Case
    {
        const char* what;
        void (*damage)(BspFile& file, std::vector<uint8_t>& bytes);
        const char* message;
    };
    // The numbers show the limits. A vertex count of 0x40000000 at 12 bytes each (three floats)
    // wraps to 0 in 32 bits, so the size check has to be made in wider arithmetic. Polygon 2
    // starts at index 8, and with 4 corners it would end at 12, past the 11 that exist. A surface,
    // polygon or index value equal to the count is already one too many.
    const Case cases[] = {
        { "vertex count past the end", [](BspFile&, std::vector<uint8_t>& b) { PutU32At(b, kBspVertexCount, 0x40000000); },
          "is truncated" },
        { "every count huge", [](BspFile&, std::vector<uint8_t>& b) { for(uint32_t o = 16; o < 52; o += 4) { PutU32At(b, o, 0xFFFFFFFF); } },
          "is truncated" },
        { "cut in the index block", [](BspFile&, std::vector<uint8_t>& b) { b.resize(b.size() - 82 - 22 - 8); }, "is truncated" },
        { "header only", [](BspFile&, std::vector<uint8_t>& b) { b.resize(30); }, "truncated" },
        { "surface names a missing object", [](BspFile& f, std::vector<uint8_t>& b) { f.surfaces[0].objectIndex = 2; b = WriteBsp(f); },
          "surface 0 names object 2, but there are 2 objects" },
        { "polygon names a missing surface", [](BspFile& f, std::vector<uint8_t>& b) { f.polygons[2].surfaceIndex = 2; b = WriteBsp(f); },
          "polygon 2 names surface 2, but there are 2 surfaces" },
        { "polygon runs past the indices", [](BspFile& f, std::vector<uint8_t>& b) { f.polygons[2].indexCount = 4; b = WriteBsp(f); },
          "polygon 2 uses indices 8 to 12, but there are 11 indices" },
        { "index past the vertices", [](BspFile& f, std::vector<uint8_t>& b) { f.indices[3] = 11; b = WriteBsp(f); },
          "index 3 names vertex 11, but there are 11 vertices" },
        { "fewer texture coordinates than vertices", [](BspFile& f, std::vector<uint8_t>& b) { f.uvs.pop_back(); b = WriteBsp(f); },
          "10 texture coordinates for 11 vertices" },
    };
    for(const Case& c : cases)
    {
        // Each case starts from a new scene, since the damage functions change it in place.
        BspFile file = FullFile();
        std::vector<uint8_t> bytes = WriteBsp(file);
        c.damage(file, bytes);
        StdoutCapture capture;
        bool ok = true;
        std::unique_ptr<BSP> bsp = Parse(bytes, "TEST.BSP", &ok);
        const std::string printed = capture.Stop();
        EXPECT_FALSE(ok) << c.what;
        EXPECT_NE(printed.find(c.message), std::string::npos) << c.what << ": " << printed;
        EXPECT_FALSE(printed.empty()) << c.what;
        ExpectEmpty(*bsp);
        // In the undamaged scene this ray meets polygon 0 at z = 5. After a refusal it must miss,
        // and the search must cope with having no geometry at all.
        RaycastHit hit;
        EXPECT_FALSE(bsp->RaycastNearest(Ray(Vector3(0.5f, 0.5f, 0), Vector3::UnitZ), hit, true)) << c.what;
    }
}

TEST_F(BSPTest, DamagedSurfaceExtrasCostTheLightsNotTheGeometry)
{
    // Here the parse is expected to succeed: extras only feed the ambient lights, so damage to
    // them gives a message and no lights while surfaces and polygons stay.
    struct Case
    {
        const char* what;
        size_t cut;
        bool damageCounts;
        size_t lights;
        const char* message;
    };
    // The full file's extras: surface 0's record (no light) is 36 bytes, surface 1's
    // (a light) 36 + 4 + 6 bytes.
    const Case cases[] = {
        { "second record cut short", 20, false, 0, "the extra data of surface 1 is truncated" },
        { "second record missing", 46, false, 0, "the extra data of surface 1 is truncated" },
        { "counts past the end", 0, true, 0, "the extra data of surface 0 is truncated" },
    };
    for(const Case& c : cases)
    {
        BspFile file = FullFile();
        std::vector<uint8_t> bytes = WriteBsp(file);
        // The cut comes off surface 1's 46-byte record at the end of the file: 20 leaves 26 bytes,
        // less than the fixed 36, and 46 removes the record entirely.
        bytes.resize(bytes.size() - c.cut);
        if(c.damageCounts)
        {
            // Surface 0's M count.
            const uint32_t extrasStart = static_cast<uint32_t>(bytes.size()) - 36 - 46;
            // Records vary in length, so a false count in the first one also hides where the
            // second begins. That is why surface 1's intact light is lost in this case as well.
            PutU32At(bytes, extrasStart + 28, 0x7FFFFFFF);
        }
        StdoutCapture capture;
        bool ok = false;
        std::unique_ptr<BSP> bsp = Parse(bytes, "TEST.BSP", &ok);
        const std::string printed = capture.Stop();
        EXPECT_TRUE(ok) << c.what;
        EXPECT_NE(printed.find(c.message), std::string::npos) << c.what << ": " << printed;
        EXPECT_EQ(bsp->GetSurfaces().size(), 2u) << c.what;
        EXPECT_EQ(bsp->GetPolygons().size(), 3u) << c.what;
        EXPECT_EQ(bsp->GetAmbientLights().size(), c.lights) << c.what;
    }

    // A tail shorter than one record, such as the zero byte after a loose file, is no
    // extras at all, silently.
    BspFile file = FullFile();
    file.extras.clear();
    std::vector<uint8_t> bytes = WriteBsp(file);
    // One byte is far less than the 36 a record needs, so it is passed over without the message
    // that a cut record gets.
    bytes.push_back(0);
    StdoutCapture capture;
    bool ok = false;
    std::unique_ptr<BSP> bsp = Parse(bytes, "TEST.BSP", &ok);
    EXPECT_EQ(capture.Stop(), "");
    EXPECT_TRUE(ok);
    EXPECT_TRUE(bsp->GetAmbientLights().empty());
    EXPECT_EQ(bsp->GetSurfaces().size(), 2u);
}

// The rule depends on the name and the surface count together: the name must begin with RC3, and
// index 582 must exist. With 582 surfaces the last index is 581, so nothing may be touched.
TEST_F(BSPTest, OneSurfaceOfTheRC3SceneIsHidden)
{
    struct Case
    {
        const char* name;
        size_t surfaces;
        bool hidden;
    };
    const Case cases[] = {
        { "RC3.BSP", 583, true },
        { "RC3STREET.BSP", 600, true },
        { "RC3.BSP", 582, false },
        { "XRC3.BSP", 583, false },
    };
    for(const Case& c : cases)
    {
        BspFile file;
        file.objectNames = { "all" };
        // The surfaces keep their default values, and the single object above is enough for them
        // to pass the index checks.
        file.surfaces.resize(c.surfaces);
        std::unique_ptr<BSP> bsp = Parse(WriteBsp(file), c.name);
        ASSERT_EQ(bsp->GetSurfaces().size(), c.surfaces);
        // Every surface is looked at, not just number 582, so hiding a neighbour by an off-by-one
        // error would fail too.
        for(size_t i = 0; i < c.surfaces; ++i)
        {
            EXPECT_EQ(bsp->GetSurfaces()[i].visible, !(c.hidden && i == 582)) << c.name << " surface " << i;
        }
    }
}

TEST_F(BSPTest, LoadedThroughTheAssetManager)
{
    mGame.Write("Assets/ROOM.BSP", AsString(WriteBsp(FullFile())));
    // The name is given without an extension, and the manager adds it, as GetName shows. The
    // manager hands out a plain pointer, so the test does not delete it.
    BSP* bsp = gAssetManager.LoadBSP("ROOM", AssetScope::Scene);
    ASSERT_NE(bsp, nullptr);
    EXPECT_EQ(bsp->GetName(), "ROOM.BSP");
    EXPECT_EQ(bsp->GetSurfaces().size(), 2u);
    // The textures a BSP loads take over its scope.
    EXPECT_EQ(bsp->GetSurfaces()[0].texture->GetScope(), AssetScope::Scene);
}

TEST_F(BSPTest, LightmapHoldsOneTexturePerSurface)
{
    const std::vector<uint8_t> first = Bmp24(2, 1, { Color32(10, 0, 0), Color32(20, 0, 0) });
    const std::vector<uint8_t> second = Bmp24(1, 2, { Color32(0, 30, 0), Color32(0, 40, 0) });
    std::unique_ptr<BSPLightmap> lightmap = ParseLightmap(WriteMul({ first, second }));
    const std::vector<Texture*>& textures = lightmap->GetLightmapTextures();
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0]->GetWidth(), 2u);
    EXPECT_EQ(textures[1]->GetHeight(), 2u);
    // The second colour passed to Bmp24 comes back at y = 1, so the rows are not flipped between
    // the helper and the texture.
    EXPECT_EQ(textures[1]->GetPixelColor(0, 1), Color32(0, 40, 0));
    for(Texture* texture : textures)
    {
        // Lightmaps are stretched over whole surfaces, hence the smooth filter. Clamping keeps
        // that filter from blending in texels of the opposite edge.
        EXPECT_EQ(texture->GetFilterMode(), Texture::FilterMode::Bilinear);
        EXPECT_EQ(texture->GetWrapMode(), Texture::WrapMode::Clamp);
    }
}

// A lightmap is taken whole or not at all: even where texture 0 is readable, a bad texture 1
// leaves the list empty, so surfaces cannot be paired with a partial set.
TEST_F(BSPTest, BadLightmapsAreRefused)
{
    const std::vector<uint8_t> image = Bmp24(1, 1, { Color32::White });
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<uint8_t> hugeCount = WriteMul({ image });
    // The count follows the four-byte tag. At its largest value it must be checked against the
    // data before anything is allocated for it.
    PutU32At(hugeCount, 4, 0xFFFFFFFF);
    std::vector<uint8_t> oneMissing = WriteMul({ image, image });
    // Removes the second image while the count still says 2.
    oneMissing.resize(oneMissing.size() - image.size());
    std::vector<uint8_t> unknownImage = WriteMul({ image, { 'X', 'Y', 'Z', 'W' } });
    const Case cases[] = {
        { "wrong tag", WriteMul({ image }, "MULT"), "BSP lightmap asset does not have MULT identifier! Instead has MULT\n" },
        { "count beyond the data", hugeCount, "claims 4294967295 textures" },
        { "second texture missing", oneMissing, "texture 1 of 2 could not be read" },
        { "unknown image", unknownImage, "texture 1 of 2 could not be read" },
        { "tag only", { 'T', 'L', 'U', 'M' }, "claims 0 textures" },
    };
    for(const Case& c : cases)
    {
        StdoutCapture capture;
        std::unique_ptr<BSPLightmap> lightmap = ParseLightmap(c.bytes);
        const std::string printed = capture.Stop();
        EXPECT_TRUE(lightmap->GetLightmapTextures().empty()) << c.what;
        EXPECT_NE(printed.find(c.message), std::string::npos) << c.what << ": " << printed;
    }
}

TEST_F(BSPTest, ObjectQueriesAndChanges)
{
    BspFile file;
    // Two names differ only in case, one is empty, and "bare" gets no surface. The loop below
    // gives surfaces 0 and 2 to "Table", 1 to "chair", 3 to "TABLE" and 4 to the empty name.
    file.objectNames = { "Table", "chair", "TABLE", "", "bare" };
    BspFile::Surface surface;
    for(uint32_t object : { 0u, 1u, 0u, 2u, 3u })
    {
        surface.objectIndex = object;
        file.surfaces.push_back(surface);
    }
    file.AddPolygon(0, QuadFacingViewer(0, 0, 2, 2, 5));
    file.AddPolygon(2, { { 10, 0, 0 }, { 10, 3, 0 }, { 13, 0, 0 } });
    file.AddPolygon(1, QuadFacingViewer(0, 0, 1, 1, 9));
    std::unique_ptr<BSP> bsp = Parse(WriteBsp(file));

    // The first name that matches without regard to case.
    EXPECT_EQ(bsp->GetObjectIndex("table"), 0);
    EXPECT_EQ(bsp->GetObjectIndex("CHAIR"), 1);
    EXPECT_EQ(bsp->GetObjectIndex(""), 3);
    EXPECT_EQ(bsp->GetObjectIndex("tabl"), -1);
    EXPECT_TRUE(bsp->Exists("Chair"));
    EXPECT_FALSE(bsp->Exists("sofa"));

    // The lookup settles on object 0, the first match, and only that object's surfaces change.
    // Surface 3 belongs to object 2, whose name is spelt exactly like the argument, and still
    // stays visible.
    bsp->SetVisible("TABLE", false);
    EXPECT_FALSE(bsp->GetSurfaces()[0].visible);
    EXPECT_FALSE(bsp->GetSurfaces()[2].visible);
    EXPECT_TRUE(bsp->GetSurfaces()[3].visible);
    EXPECT_FALSE(bsp->IsVisible("table"));
    EXPECT_TRUE(bsp->IsVisible("chair"));
    // No such object, or an object without surfaces.
    EXPECT_FALSE(bsp->IsVisible("sofa"));
    EXPECT_FALSE(bsp->IsVisible("bare"));

    Texture* brick = gAssetManager.LoadTexture("BRICK", AssetScope::Scene);
    bsp->SetTexture("table", brick);
    EXPECT_EQ(bsp->GetSurfaces()[0].texture, brick);
    EXPECT_EQ(bsp->GetSurfaces()[2].texture, brick);
    EXPECT_EQ(bsp->GetSurfaces()[1].texture, nullptr);
    bsp->SetHitTest("chair", true);
    EXPECT_TRUE(bsp->GetSurfaces()[1].hitTest);
    EXPECT_FALSE(bsp->GetSurfaces()[0].hitTest);
    // An unknown name must change nothing; surface 4, whose object has an empty name, is the one
    // watched here.
    bsp->SetVisible("sofa", false);
    bsp->SetHitTest("sofa", true);
    EXPECT_TRUE(bsp->GetSurfaces()[4].visible);
    EXPECT_FALSE(bsp->GetSurfaces()[4].hitTest);

    // Seven corners over two polygons of two surfaces; a shared corner counts per polygon.
    const Vector3 expected = (Vector3(0, 0, 5) + Vector3(0, 2, 5) + Vector3(2, 2, 5) + Vector3(2, 0, 5) +
                              Vector3(10, 0, 0) + Vector3(10, 3, 0) + Vector3(13, 0, 0)) / 7.0f;
    // The mean covers surfaces 0 and 2 but not the chair's polygon: x is 37 / 7, y is 7 / 7 = 1
    // and z is 20 / 7.
    EXPECT_EQ(bsp->GetPosition("table"), expected);
    EXPECT_EQ(bsp->GetPosition("bare"), Vector3::Zero);
    EXPECT_EQ(bsp->GetPosition("sofa"), Vector3::Zero);
}

// Choosing a floor sets walkHitTest on its surfaces and stores its index. A later choice replaces
// the index but clears no flags, so surfaces of earlier floors remain hittable by walk rays.
TEST_F(BSPTest, FloorObjectMarksItsSurfacesForWalking)
{
    BspFile file;
    file.AddObjectSurface("floor", "");
    file.AddObjectSurface("rug", "");
    std::unique_ptr<BSP> bsp = Parse(WriteBsp(file));
    bsp->SetFloorObjectName("FLOOR");
    EXPECT_EQ(bsp->GetFloorObjectIndex(), 0);
    EXPECT_TRUE(bsp->GetSurfaces()[0].walkHitTest);
    bsp->SetFloorObjectName("rug");
    EXPECT_EQ(bsp->GetFloorObjectIndex(), 1);
    // The earlier floor keeps its flag.
    EXPECT_TRUE(bsp->GetSurfaces()[0].walkHitTest);
    // An unknown name resets the index to -1, after which there is no floor object.
    bsp->SetFloorObjectName("nothing");
    EXPECT_EQ(bsp->GetFloorObjectIndex(), -1);
    EXPECT_TRUE(bsp->GetSurfaces()[1].walkHitTest);
}

TEST_F(BSPTest, RaycastNearestTable)
{
    BspFile file;
    const uint16_t near = file.AddObjectSurface("near", "");
    const uint16_t far = file.AddObjectSurface("far", "");
    const uint16_t twinA = file.AddObjectSurface("twinA", "");
    const uint16_t twinB = file.AddObjectSurface("twinB", "");
    const uint16_t backface = file.AddObjectSurface("backface", "");
    const uint16_t hidden = file.AddObjectSurface("hidden", "");
    const uint16_t inert = file.AddObjectSurface("inert", "");
    const uint16_t walk = file.AddObjectSurface("walk", "");
    // The far wall is written before the near one, so picking the first polygon in the file
    // instead of the nearest would fail. It also lies behind all the others, so a ray that passes
    // one of them ends here.
    file.AddPolygon(far, QuadFacingViewer(0, 0, 10, 10, 20));
    file.AddPolygon(near, QuadFacingViewer(0, 0, 2, 2, 5));
    // Two polygons at the same distance: the first in the file wins.
    file.AddPolygon(twinA, QuadFacingViewer(4, 0, 6, 2, 8));
    file.AddPolygon(twinB, QuadFacingViewer(4, 0, 6, 2, 8));
    // Wound the other way: a ray along +Z meets its back and passes.
    file.AddPolygon(backface, QuadFacingAway(0, 4, 2, 6, 3));
    file.AddPolygon(hidden, QuadFacingViewer(4, 4, 6, 6, 3));
    file.AddPolygon(inert, QuadFacingViewer(7, 4, 9, 6, 3));
    file.AddPolygon(walk, QuadFacingViewer(7, 7, 9, 9, 3));
    // Fewer than three corners: never hit.
    file.AddPolygon(near, { { 0, 7, 1 }, { 3, 7, 1 } });
    std::unique_ptr<BSP> bsp = Parse(WriteBsp(file));
    bsp->SetVisible("hidden", false);
    // "inert" can be hit by no ray, while "walk" is hit only by rays that ask for walk surfaces.
    // Visibility plays no part, as "hidden" shows.
    bsp->GetSurfaces()[inert].interactive = false;
    bsp->GetSurfaces()[walk].interactive = false;
    bsp->GetSurfaces()[walk].walkHitTest = true;

    struct Case
    {
        Vector3 origin;
        Vector3 direction;
        bool includeWalk;
        bool hit;
        const char* name;
        float distance;
    };
    // A distance is the multiple of the direction at which the ray meets the plane: z = 20 is
    // reached from 0 with direction 2 after 10 steps, and from z = 10 with direction 1 after 10 as
    // well. A direction of zero reaches nothing and must count as a miss.
    const Case cases[] = {
        { { 1, 1, 0 }, { 0, 0, 1 }, false, true, "near", 5.0f },
        { { 3, 1, 0 }, { 0, 0, 1 }, false, true, "far", 20.0f },
        // The direction is not normalised: distances are in its units.
        { { 3, 1, 0 }, { 0, 0, 2 }, false, true, "far", 10.0f },
        { { 1, 1, 10 }, { 0, 0, 1 }, false, true, "far", 10.0f },
        // From behind the far wall, looking back: its back face lets the ray through.
        { { 1, 1, 30 }, { 0, 0, -1 }, false, false, "", kNoHit },
        { { 5, 1, 0 }, { 0, 0, 1 }, false, true, "twinA", 8.0f },
        { { 1, 5, 0 }, { 0, 0, 1 }, false, true, "far", 20.0f },
        // Hidden but interactive: still hit.
        { { 5, 5, 0 }, { 0, 0, 1 }, false, true, "hidden", 3.0f },
        // Visible but neither interactive nor walk-tested.
        { { 8, 5, 0 }, { 0, 0, 1 }, true, true, "far", 20.0f },
        { { 8, 8, 0 }, { 0, 0, 1 }, false, true, "far", 20.0f },
        { { 8, 8, 0 }, { 0, 0, 1 }, true, true, "walk", 3.0f },
        { { 20, 20, 0 }, { 0, 0, 1 }, true, false, "", kNoHit },
        { { 1, 1, 0 }, { 0, 0, 0 }, true, false, "", kNoHit },
    };
    for(const Case& c : cases)
    {
        RaycastHit hit;
        const bool result = bsp->RaycastNearest(Ray(c.origin, c.direction), hit, c.includeWalk);
        EXPECT_EQ(result, c.hit) << c.origin << " " << c.direction;
        // On a miss the new RaycastHit must show kNoHit and an empty name, so the misses are
        // checked through the same three lines as the hits.
        EXPECT_FLOAT_EQ(hit.distance, c.distance) << c.origin << " " << c.direction;
        EXPECT_EQ(hit.name, c.name) << c.origin << " " << c.direction;
        EXPECT_EQ(hit.actor, nullptr);

        RaycastHit slow;
        // The plain search over all polygons has to agree with the fast one, including which of
        // two equally distant polygons wins.
        EXPECT_EQ(bsp->RaycastNearestAllPolygons(Ray(c.origin, c.direction), slow, c.includeWalk), c.hit);
        EXPECT_EQ(slow.distance, hit.distance);
        EXPECT_EQ(slow.name, hit.name);
    }
}

TEST_F(BSPTest, RaycastOnAnEmptyBSPMisses)
{
    BSP empty("EMPTY.BSP", AssetScope::Scene);
    RaycastHit hit;
    // The hit is filled beforehand to show what a miss does to it: the distance is set to kNoHit,
    // but the name stays. A caller has to go by the return value, not by the name.
    hit.name = "before";
    hit.distance = 1.0f;
    EXPECT_FALSE(empty.RaycastNearest(Ray(Vector3::Zero, Vector3::UnitZ), hit, true));
    EXPECT_EQ(hit.distance, kNoHit);
    EXPECT_EQ(hit.name, "before");
}

TEST_F(BSPTest, HitTestSurfacesLetRaysThroughColourKeyedTexels)
{
    BspFile file;
    const uint16_t keyed = file.AddObjectSurface("fence", "KEYED");
    const uint16_t wall = file.AddObjectSurface("wall", "");
    // s runs 0 to 1 across x, t stays at -0.5 (the texture's lower row).
    file.AddPolygon(keyed, QuadFacingViewer(0, 0, 2, 2, 5), { { 0, -0.5f }, { 0, -0.5f }, { 1, -0.5f }, { 1, -0.5f } });
    file.AddPolygon(wall, QuadFacingViewer(-10, -10, 10, 10, 9));
    std::unique_ptr<BSP> bsp = Parse(WriteBsp(file));
    ASSERT_NE(bsp->GetSurfaces()[keyed].texture, nullptr);
    // The magenta texels make this an alpha-tested texture. The cases below depend on that, so it
    // is checked first.
    ASSERT_EQ(bsp->GetSurfaces()[keyed].texture->GetRenderType(), Texture::RenderType::AlphaTest);

    struct Case
    {
        bool hitTest;
        float x;
        const char* name;
    };
    // Across the fence s is x / 2 and the texture is 2 texels wide, so the column is x cut to a
    // whole number: 0.5 and 0.2 give column 0, magenta, and 1.5 gives column 1, red. With hitTest
    // off the texels do not matter and the whole polygon stops the ray.
    const Case cases[] = {
        { false, 0.5f, "fence" },
        { false, 1.5f, "fence" },
        { true, 0.5f, "wall" },
        { true, 0.2f, "wall" },
        { true, 1.5f, "fence" },
    };
    for(const Case& c : cases)
    {
        bsp->SetHitTest("fence", c.hitTest);
        // At x = 0.5 and 1.5 the two heights lie on either side of the diagonal from (0, 0) to (2,
        // 2), so the texture coordinates are worked out in both triangles of the quad.
        for(float y : { 0.3f, 1.7f })
        {
            RaycastHit hit;
            EXPECT_TRUE(bsp->RaycastNearest(Ray(Vector3(c.x, y, 0), Vector3::UnitZ), hit));
            EXPECT_EQ(hit.name, c.name) << c.hitTest << " " << c.x << " " << y;
        }
    }

    // Texture coordinates beyond the texture repeat instead of reading outside it.
    BspFile wide;
    const uint16_t tiled = wide.AddObjectSurface("tiled", "KEYED");
    // Here s is x / 2 - 1. At x = 0.5 that is -0.75, or -1.5 texels, which is cut to -1 and wraps
    // to column 1, red. At x = 1.5 it is -0.25, or -0.5 texels, cut to 0, magenta.
    wide.AddPolygon(tiled, QuadFacingViewer(0, 0, 4, 2, 5), { { -1, 0 }, { -1, 0 }, { 1, 0 }, { 1, 0 } });
    std::unique_ptr<BSP> tiledBsp = Parse(WriteBsp(wide));
    tiledBsp->SetHitTest("tiled", true);
    // Texels are truncated toward zero, then brought into the texture: x 0..1 gives
    // texel -1 (column 1, red), x 1..3 texel 0 (magenta), x 3..4 texel 1 (red).
    const std::pair<float, bool> tiledCases[] = { { 0.5f, true }, { 1.5f, false }, { 2.5f, false }, { 3.5f, true } };
    // There is no wall behind this polygon, so a ray let through by a magenta texel is a plain
    // miss.
    for(const auto& [x, expectHit] : tiledCases)
    {
        RaycastHit hit;
        EXPECT_EQ(tiledBsp->RaycastNearest(Ray(Vector3(x, 1, 0), Vector3::UnitZ), hit), expectHit) << x;
    }
}

TEST_F(BSPTest, FastRaycastAgreesWithTestingEveryPolygon)
{
    // The fixed seed repeats the same scene and rays from run to run, so the index printed by a
    // failure can be looked into again.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f);
    std::uniform_real_distribution<float> offset(-4.0f, 4.0f);
    BspFile file;
    for(int object = 0; object < 8; ++object)
    {
        file.AddObjectSurface("object" + std::to_string(object), "");
    }
    for(int i = 0; i < 1500; ++i)
    {
        const float x = coordinate(random);
        const float y = coordinate(random);
        const float z = coordinate(random);
        std::vector<std::array<float, 3>> corners;
        // Polygons have 3, 4 or 5 corners in turn. The corners are random, so the larger ones are
        // mostly neither flat nor convex, and both searches must still divide them into the same
        // triangles.
        const int count = 3 + i % 3;
        for(int k = 0; k < count; ++k)
        {
            corners.push_back({ x + offset(random), y + offset(random), z + offset(random) });
        }
        file.AddPolygon(static_cast<uint16_t>(i % 8), corners);
    }
    std::unique_ptr<BSP> bsp = Parse(WriteBsp(file));
    // Object and surface numbers are equal here. Surface 3 is out of reach for all rays, and
    // surface 5 counts only for the odd-numbered rays, which include walk surfaces.
    bsp->GetSurfaces()[3].interactive = false;
    bsp->GetSurfaces()[5].interactive = false;
    bsp->GetSurfaces()[5].walkHitTest = true;

    int hits = 0;
    for(int i = 0; i < 3000; ++i)
    {
        Vector3 origin(coordinate(random), coordinate(random), coordinate(random));
        Vector3 direction(offset(random), offset(random), offset(random));
        // Some rays along an axis, where the box test meets zero direction components.
        if(i % 5 == 0)
        {
            // Every fifth ray runs along z, forwards for even i and backwards for odd i. Its x and
            // y components are exactly zero, where a division by the direction gives infinity or
            // NaN.
            direction = Vector3(0, 0, i % 2 == 0 ? 1.0f : -1.0f);
        }
        const bool walk = i % 2 == 1;
        RaycastHit fast;
        RaycastHit slow;
        const bool fastResult = bsp->RaycastNearest(Ray(origin, direction), fast, walk);
        const bool slowResult = bsp->RaycastNearestAllPolygons(Ray(origin, direction), slow, walk);
        ASSERT_EQ(fastResult, slowResult) << i;
        // Compared exactly, without a tolerance: the fast search may skip polygons but must
        // compute the same distance for the one it finds.
        ASSERT_EQ(fast.distance, slow.distance) << i;
        ASSERT_EQ(fast.name, slow.name) << i;
        hits += fastResult ? 1 : 0;
    }
    // Enough of both outcomes for the comparison to mean something.
    EXPECT_GT(hits, 300);
    EXPECT_LT(hits, 2700);
}

TEST_F(BSPTest, FloorInfoTable)
{
    BspFile file;
    const uint16_t low = file.AddObjectSurface("floor", "FLOOR");
    BspFile::Surface high;
    // A second surface for the same object, so that the floor has two textures. It is pushed by
    // hand because AddObjectSurface would bring a new object with it; its index is the 1 used for
    // the raised quad below.
    high.objectIndex = 0;
    high.texture = "FLOOR2";
    high.flags = 0x40;
    file.surfaces.push_back(high);
    const uint16_t ceiling = file.AddObjectSurface("ceiling", "BRICK");
    file.AddPolygon(low, FloorQuad(0, 0, 10, 10, 0.0f));
    file.AddPolygon(1, FloorQuad(5, 0, 15, 10, 2.0f));
    // Wound facing down: the floor test counts both faces.
    const std::vector<std::array<float, 3>> up = FloorQuad(20, 0, 30, 10, 1.0f);
    // Taking the corners as 0, 3, 2, 1 reverses the winding.
    file.AddPolygon(low, { up[0], up[3], up[2], up[1] });
    // This quad spans all the test positions and lies above both floors, but it belongs to another
    // object, so the lookup must pass it over.
    file.AddPolygon(ceiling, FloorQuad(-100, -100, 100, 100, 50.0f));
    std::unique_ptr<BSP> bsp = Parse(WriteBsp(file));
    Texture* floorTexture = bsp->GetSurfaces()[0].texture;
    Texture* highTexture = bsp->GetSurfaces()[1].texture;
    ASSERT_NE(floorTexture, nullptr);
    ASSERT_NE(highTexture, nullptr);

    // Both outputs start with values that differ from the expected ones, so the test shows that a
    // failed lookup overwrites them with 0 and null.
    float height = -1.0f;
    Texture* texture = floorTexture;
    // Without a floor object.
    EXPECT_FALSE(bsp->GetFloorInfo(Vector3(2, 0, 2), height, texture));
    EXPECT_EQ(height, 0.0f);
    EXPECT_EQ(texture, nullptr);

    bsp->SetFloorObjectName("floor");
    struct Case
    {
        Vector3 position;
        bool found;
        float height;
        Texture* texture;
    };
    const Case cases[] = {
        { { 2, 0, 2 }, true, 0.0f, floorTexture },
        // The point's own height does not matter: the ray starts high above.
        { { 2, -30, 2 }, true, 0.0f, floorTexture },
        // Where the two overlap, the higher floor is met first.
        { { 7, 0, 5 }, true, 2.0f, highTexture },
        { { 12, 0, 5 }, true, 2.0f, highTexture },
        { { 25, 0, 5 }, true, 1.0f, floorTexture },
        { { 50, 0, 5 }, false, 0.0f, nullptr },
    };
    for(const Case& c : cases)
    {
        height = -1.0f;
        // An address that no texture has, used as a marker. It is only compared, never read
        // through, and shows that the lookup writes the texture in every case.
        texture = reinterpret_cast<Texture*>(0x1);
        EXPECT_EQ(bsp->GetFloorInfo(c.position, height, texture), c.found) << c.position;
        EXPECT_FLOAT_EQ(height, c.height) << c.position;
        EXPECT_EQ(texture, c.texture) << c.position;
    }
}

TEST_F(BSPTest, LightmapGivesSurfacesTexturesAndLightsTheirMeanColour)
{
    BspFile file;
    file.AddObjectSurface("a", "");
    file.AddObjectSurface("b", "");
    file.AddObjectSurface("c", "");
    file.extras.resize(3);
    // The lights sit 100 apart with a radius of 5, each tied to its own surface by position in the
    // extras.
    file.extras[0].radius = 5.0f;
    file.extras[1].radius = 5.0f;
    file.extras[1].center[0] = 100.0f;
    file.extras[2].radius = 5.0f;
    file.extras[2].center[0] = 200.0f;
    std::unique_ptr<BSP> bsp = Parse(WriteBsp(file));
    ASSERT_EQ(bsp->GetAmbientLights().size(), 3u);

    // Means: red (10 + 21) / 2 = 15.5 -> 15; green (0 + 255) / 2 = 127.5 -> 127; blue 7.
    const std::vector<uint8_t> first = Bmp24(2, 1, { Color32(10, 0, 7), Color32(21, 255, 7) });
    // The mean here is (3 + 3 + 4) / 3 = 3.33, which is cut to 3.
    const std::vector<uint8_t> second = Bmp24(1, 3, { Color32(3, 3, 3), Color32(3, 3, 3), Color32(4, 4, 4) });
    // Only two textures for three surfaces.
    std::unique_ptr<BSPLightmap> lightmap = ParseLightmap(WriteMul({ first, second }));
    ASSERT_EQ(lightmap->GetLightmapTextures().size(), 2u);
    // Surface 2 is given a lightmap in advance. The new set has no texture for it, so
    // ApplyLightmap must clear the old pointer instead of leaving it.
    bsp->GetSurfaces()[2].lightmapTexture = lightmap->GetLightmapTextures()[0];
    bsp->ApplyLightmap(*lightmap);

    EXPECT_EQ(bsp->GetSurfaces()[0].lightmapTexture, lightmap->GetLightmapTextures()[0]);
    EXPECT_EQ(bsp->GetSurfaces()[1].lightmapTexture, lightmap->GetLightmapTextures()[1]);
    EXPECT_EQ(bsp->GetSurfaces()[2].lightmapTexture, nullptr);
    EXPECT_EQ(bsp->GetAmbientLights()[0].color, Color32(15, 127, 7, 255));
    EXPECT_EQ(bsp->GetAmbientLights()[1].color, Color32(3, 3, 3, 255));
    // A light whose surface got no lightmap keeps its colour.
    EXPECT_EQ(bsp->GetAmbientLights()[2].color, Color32::Black);
}

TEST_F(BSPTest, AmbientLightColourTable)
{
    BspFile file;
    file.AddObjectSurface("a", "");
    file.AddObjectSurface("b", "");
    file.extras.resize(2);
    file.extras[0].radius = 8.0f;
    file.extras[1].radius = 8.0f;
    file.extras[1].center[0] = 4.0f;
    std::unique_ptr<BSP> bsp = Parse(WriteBsp(file));
    // With one texel per image the mean is that texel, so the lights take exactly these two
    // colours.
    std::unique_ptr<BSPLightmap> lightmap = ParseLightmap(
        WriteMul({ Bmp24(1, 1, { Color32(200, 100, 40) }), Bmp24(1, 1, { Color32(200, 0, 80) }) }));
    bsp->ApplyLightmap(*lightmap);

    // Light 0 at the origin, light 1 at x = 4, both of radius 8; a light adds its colour
    // faded towards black by d^2 / r^2, and the sum saturates.
    struct Case
    {
        Vector3 position;
        Color32 expected;
    };
    // In the first row light 1 is 4 away: 16 / 64 is a quarter, leaving three quarters of (200, 0,
    // 80), and red 200 + 150 stops at 255. In the third row both are 2 away, 4 / 64 = 1/16, and
    // 200 x 15/16 = 187.5 is cut to 187. The point (0, 8, 0) is exactly 8 from light 0 and about
    // 8.9 from light 1, so neither adds anything.
    const Case cases[] = {
        // Light 0 in full, light 1 at a quarter: (150, 0, 60).
        { { 0, 0, 0 }, Color32(255, 100, 100) },
        // Light 1 in full, light 0 at a quarter: (150, 75, 30).
        { { 4, 0, 0 }, Color32(255, 75, 110) },
        // Both at 1/16: (187, 93, 37) and (187, 0, 75).
        { { 2, 0, 0 }, Color32(255, 93, 112) },
        // Exactly at light 0's radius (black), beyond light 1's.
        { { -8, 0, 0 }, Color32::Black },
        { { 0, 8, 0 }, Color32::Black },
        { { 100, 0, 0 }, Color32::Black },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(bsp->CalculateAmbientLightColor(c.position), c.expected) << c.position;
    }
}

TEST_F(BSPTest, SurfaceStateIsSavedAndRestored)
{
    BspFile file;
    file.AddObjectSurface("a", "BRICK");
    file.AddObjectSurface("b", "");
    file.AddObjectSurface("c", "FLOOR");
    const std::vector<uint8_t> bytes = WriteBsp(file);
    std::unique_ptr<BSP> saved = Parse(bytes);
    // Between them the three surfaces change each saved field away from its starting value, so a
    // field left out of the save would show after loading.
    saved->GetSurfaces()[0].visible = false;
    saved->GetSurfaces()[1].hitTest = true;
    // This texture has another scope than the BSP's own, and the load must still find the same
    // object, since the check below compares pointers.
    saved->GetSurfaces()[1].texture = gAssetManager.LoadTexture("FLOOR2", AssetScope::Global);
    saved->GetSurfaces()[2].interactive = false;
    saved->GetSurfaces()[2].walkHitTest = true;
    // Parsing gives surface 2 the FLOOR texture again, so the saved null has to replace a texture
    // that is there.
    saved->GetSurfaces()[2].texture = nullptr;
    const std::string path = mGame.Path("surfaces.bin");
    {
        // The inner block ends the PersistState before the file is opened again for loading.
        PersistState state(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        saved->OnPersist(state);
    }

    std::unique_ptr<BSP> loaded = Parse(bytes);
    {
        PersistState state(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        loaded->OnPersist(state);
    }
    for(size_t i = 0; i < 3; ++i)
    {
        const BSPSurface& a = saved->GetSurfaces()[i];
        const BSPSurface& b = loaded->GetSurfaces()[i];
        EXPECT_EQ(a.texture, b.texture) << i;
        EXPECT_EQ(a.visible, b.visible) << i;
        EXPECT_EQ(a.interactive, b.interactive) << i;
        EXPECT_EQ(a.hitTest, b.hitTest) << i;
        EXPECT_EQ(a.walkHitTest, b.walkHitTest) << i;
    }
}

TEST_F(BSPTest, SavesWithMoreOrFewerSurfacesLoadSafely)
{
    BspFile small;
    small.AddObjectSurface("a", "");
    small.AddObjectSurface("b", "");
    // The larger scene starts as a copy, so the first two surfaces match in both and only "c" and
    // "d" are extra.
    BspFile large = small;
    large.AddObjectSurface("c", "BRICK");
    large.AddObjectSurface("d", "");

    // Four records into two surfaces: the two extra records are read past, not appended,
    // and what follows them in the save is still read in step.
    std::unique_ptr<BSP> four = Parse(WriteBsp(large));
    for(BSPSurface& surface : four->GetSurfaces())
    {
        surface.visible = false;
    }
    const std::string path = mGame.Path("four.bin");
    {
        PersistState state(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        four->OnPersist(state);
        // Written straight after the BSP's data. It comes back intact only if the load consumes
        // all four records, including the two it has no surface for.
        uint32_t marker = 0xC0FFEE;
        state.Xfer("marker", marker);
    }
    std::unique_ptr<BSP> two = Parse(WriteBsp(small));
    {
        PersistState state(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        two->OnPersist(state);
        uint32_t marker = 0;
        state.Xfer("marker", marker);
        EXPECT_EQ(marker, 0xC0FFEEu);
    }
    ASSERT_EQ(two->GetSurfaces().size(), 2u);
    EXPECT_FALSE(two->GetSurfaces()[0].visible);
    EXPECT_FALSE(two->GetSurfaces()[1].visible);

    // Two records into four surfaces: the rest stay as they are.
    const std::string twoPath = mGame.Path("two.bin");
    {
        // The two loaded surfaces are now hidden, so in the next load a hidden surface shows that
        // its record was applied.
        PersistState state(twoPath.c_str(), PersistFormat::Binary, PersistMode::Save);
        two->OnPersist(state);
    }
    std::unique_ptr<BSP> target = Parse(WriteBsp(large));
    {
        PersistState state(twoPath.c_str(), PersistFormat::Binary, PersistMode::Load);
        target->OnPersist(state);
    }
    ASSERT_EQ(target->GetSurfaces().size(), 4u);
    EXPECT_FALSE(target->GetSurfaces()[1].visible);
    // No record exists for surface 2, so it keeps the visibility and the BRICK texture it got from
    // parsing.
    EXPECT_TRUE(target->GetSurfaces()[2].visible);
    EXPECT_NE(target->GetSurfaces()[2].texture, nullptr);

    // A count far beyond the file ends the load without touching anything else.
    {
        // Starts from the good two-surface save and raises two bytes of its count; the records
        // after it stay as they were.
        std::string bytes = ReadFileBytes(twoPath);
        bytes[0] = '\xFF';
        bytes[5] = '\x7F';
        mGame.Write("huge.bin", bytes);
    }
    std::unique_ptr<BSP> untouched = Parse(WriteBsp(small));
    {
        PersistState state(mGame.Path("huge.bin").c_str(), PersistFormat::Binary, PersistMode::Load);
        untouched->OnPersist(state);
    }
    // The surface list must not be resized to the count read from the file.
    EXPECT_EQ(untouched->GetSurfaces().size(), 2u);
}

TEST_F(BSPTest, DebugSpheresForTheLightsThatReachAPoint)
{
    BspFile file;
    file.AddObjectSurface("a", "");
    file.AddObjectSurface("b", "");
    file.extras.resize(2);
    file.extras[0].radius = 2.0f;
    file.extras[1].radius = 3.0f;
    file.extras[1].center[0] = 10.0f;
    std::unique_ptr<BSP> bsp = Parse(WriteBsp(file));
    // The command list is shared by the whole program, so it is emptied before counting and again
    // at the end, leaving nothing for other tests.
    Debug::sDrawCommands.clear();

    // The point is 5 away from both lights, beyond their radii of 2 and 3.
    bsp->DebugDrawAmbientLights(Vector3(5, 0, 0));
    EXPECT_TRUE(Debug::sDrawCommands.empty());

    // Only light 0 reaches the point: a cross of three lines, in its colour, for one frame.
    bsp->DebugDrawAmbientLights(Vector3(0, 2, 0));
    ASSERT_EQ(Debug::sDrawCommands.size(), 3u);
    for(const DrawCommand& command : Debug::sDrawCommands)
    {
        EXPECT_EQ(command.color, Color32::Black);
        EXPECT_EQ(command.lifetime, 0.0f);
        // Every line starts on the sphere around light 0.
        const Vector3 start = command.transform.TransformPoint(Vector3::Zero);
        // The light sits at the origin, so the length of a line's starting point is its distance
        // from the light and must equal the radius.
        EXPECT_NEAR(start.GetLength(), 2.0f, 1e-4f);
    }
    Debug::sDrawCommands.clear();
}
