#include <cmath>

#include "Actor.h"
#include "Camera.h"
#include "Mesh.h"
#include "Ray.h"
#include "RenderTestSupport.h"
#include "Renderer.h"
#include "Skybox.h"
#include "Submesh.h"
#include "Texture.h"

namespace
{
    // A 24-bit image of one colour.
    std::vector<uint8_t> Side(uint32_t width, uint32_t height)
    {
        BmpImage image;
        image.width = width;
        image.height = height;
        image.pixels.assign(size_t(width) * height * 3, 0x40);
        return WriteBmp(image);
    }

    // An 8-bit palette mask of 4 x 4 texels: the texel at (x, y) (y from the top) holds
    // base + y * 4 + x.
    std::vector<uint8_t> Mask(uint8_t base)
    {
        BmpImage image;
        image.width = 4;
        image.height = 4;
        image.bitsPerPixel = 8;
        image.colorsUsed = 256;
        image.palette.assign(256 * 4, 0);
        for(int i = 0; i < 256; ++i)
        {
            image.palette[i * 4] = static_cast<uint8_t>(i);
        }
        for(int i = 0; i < 16; ++i)
        {
            image.pixels.push_back(static_cast<uint8_t>(base + i));
        }
        return WriteBmp(image);
    }

    const char* kSides[6] = { "SKY_L", "SKY_R", "SKY_B", "SKY_F", "SKY_D", "SKY_U" };
    // Mask values start at 16 * (side + 1): left 16, right 32, back 48, front 64, down 80, up 96.
    uint8_t MaskBase(int side) { return static_cast<uint8_t>(16 * (side + 1)); }
}

class SkyboxTest : public RecordingRenderTest
{
protected:
    void WriteAssets() override
    {
        for(int i = 0; i < 6; ++i)
        {
            std::vector<uint8_t> side = Side(i == 3 ? 4 : 2, 2);
            mFolder.Dir().Write(std::string("Assets/") + kSides[i] + ".BMP", side.data(), side.size());
            std::vector<uint8_t> mask = Mask(MaskBase(i));
            mFolder.Dir().Write(std::string("Assets/") + kSides[i] + "_MASK.BMP", mask.data(), mask.size());
        }
        std::vector<uint8_t> lonely = Side(2, 2);
        mFolder.Dir().Write("Assets/LONELY.BMP", lonely.data(), lonely.size());
    }

    void SetUp() override
    {
        RecordingRenderTest::SetUp();
        gAssetManager.LoadShader("Skybox", "Uber", { "FEATURE_SKYBOX" });
    }

    static SkyboxTextures AllSides()
    {
        SkyboxTextures textures;
        Texture** fields[6] = { &textures.left, &textures.right, &textures.back, &textures.front, &textures.down, &textures.up };
        for(int i = 0; i < 6; ++i)
        {
            *fields[i] = gAssetManager.LoadTexture(kSides[i], AssetScope::Scene);
        }
        return textures;
    }
};

TEST_F(SkyboxTest, MasksAreLoadedBesideEachSideAtItsScope)
{
    SkyboxTextures textures;
    textures.left = gAssetManager.LoadTexture("SKY_L", AssetScope::Global);
    textures.up = gAssetManager.LoadTexture("LONELY", AssetScope::Scene);
    Skybox sky(textures);
    ASSERT_NE(sky.GetMask(0), nullptr);
    EXPECT_EQ(sky.GetMask(0)->GetName(), "SKY_L_MASK.BMP");
    EXPECT_EQ(sky.GetMask(0)->GetScope(), AssetScope::Global);
    EXPECT_TRUE(sky.GetMask(0)->HasPaletteData());
    for(int i = 1; i < 6; ++i)
    {
        EXPECT_EQ(sky.GetMask(i), nullptr) << i;
    }
    // Nothing reaches the GPU before the first draw.
    EXPECT_EQ(sky.GetMesh(), nullptr);
    EXPECT_EQ(mGapi.gapi.CountCalls("CreateCubemap"), 0u);
}

TEST_F(SkyboxTest, FirstDrawBuildsTheCubeAndResizesNarrowSides)
{
    Skybox sky(AllSides());
    sky.Render();
    ASSERT_NE(sky.GetMesh(), nullptr);
    ASSERT_EQ(sky.GetMesh()->GetSubmeshCount(), 1u);
    Submesh* cube = sky.GetMesh()->GetSubmesh(0);
    EXPECT_EQ(cube->GetVertexCount(), 36u);
    EXPECT_EQ(cube->GetVertexPosition(0), Vector3(-20, 20, -20));
    EXPECT_EQ(cube->GetVertexPosition(35), Vector3(20, -20, 20));
    EXPECT_EQ(mGapi.gapi.CountCalls("CreateCubemap"), 1u);
    EXPECT_NE(sky.GetCubemap(), nullptr);
    // The widest side is 4 texels: every other side becomes 4 x 4.
    for(int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(sky.GetSide(i)->GetWidth(), 4u) << i;
        EXPECT_EQ(sky.GetSide(i)->GetHeight(), i == 3 ? 2u : 4u) << i;
    }
    sky.Render();
    EXPECT_EQ(mGapi.gapi.CountCalls("CreateCubemap"), 1u);
    EXPECT_EQ(mGapi.gapi.CountCalls("ActivateCubemap"), 2u);
}

TEST_F(SkyboxTest, OneSideStandsInForAllOthers)
{
    SkyboxTextures textures;
    textures.up = gAssetManager.LoadTexture("LONELY", AssetScope::Scene);
    Skybox sky(textures);
    sky.Render();
    for(int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(sky.GetSide(i), textures.up) << i;
    }
    EXPECT_NE(sky.GetCubemap(), nullptr);
}

TEST_F(SkyboxTest, NoSidesMeansNoCubemap)
{
    Skybox sky((SkyboxTextures()));
    StdoutCapture capture;
    sky.Render();
    EXPECT_EQ(capture.Stop(), "Can't create skybox - no textures were provided!\n");
    EXPECT_NE(sky.GetMesh(), nullptr);
    EXPECT_EQ(sky.GetCubemap(), nullptr);
    EXPECT_EQ(mGapi.gapi.CountCalls("CreateCubemap"), 0u);
}

TEST_F(SkyboxTest, RaysReadThePaletteIndexOfTheMaskTheyPointAt)
{
    Skybox sky(AllSides());
    // Before the first draw there is no cube to hit.
    EXPECT_EQ(sky.Raycast(Ray(Vector3::Zero, Vector3(0, 0, -1))), 0);
    sky.Render();

    struct Case
    {
        const char* what;
        Vector3 direction;
        int expected;
    };
    // Centre rays read texel (2, 2): base + 10. Off-centre rays check each face's axes.
    const std::vector<Case> cases = {
        { "-Z: front", Vector3(0, 0, -1), MaskBase(3) + 10 },
        { "+Z: back", Vector3(0, 0, 1), MaskBase(2) + 10 },
        { "+X: right", Vector3(1, 0, 0), MaskBase(1) + 10 },
        { "-X: left", Vector3(-2, 0, 0), MaskBase(0) + 10 },
        { "-Y: down", Vector3(0, -1, 0), MaskBase(4) + 10 },
        { "+Y: up", Vector3(0, 1, 0), MaskBase(5) + 10 },
        // Hits z = -20 at x = -10, y = 5: s = 1 - 0.25, t = 0.625, texel (3, 1).
        { "front, off centre", Vector3(-0.5f, 0.25f, -1.0f), MaskBase(3) + 7 },
        // Hits z = 20 at x = -10, y = -15: s = 0.25, t = 0.125, texel (1, 3).
        { "back, off centre", Vector3(-0.5f, -0.75f, 1.0f), MaskBase(2) + 13 },
        // Hits x = 20 at z = 10, y = 0: s = 1 - 0.75, t = 0.5, texel (1, 2).
        { "right, off centre", Vector3(1.0f, 0.0f, 0.5f), MaskBase(1) + 9 },
        // Hits y = -20 at x = 10, z = -10: s = 1 - 0.25, t = 0.75, texel (3, 1).
        { "down, off centre", Vector3(0.5f, -1.0f, -0.5f), MaskBase(4) + 7 },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(sky.Raycast(Ray(Vector3::Zero, c.direction)), c.expected) << c.what;
    }
}

TEST_F(SkyboxTest, RaysStartAtTheCameraAndTurnWithTheSky)
{
    Skybox sky(AllSides());
    sky.Render();

    // The ray's origin is taken relative to the camera's position.
    Actor* cameraActor = new Actor();
    cameraActor->AddComponent<Camera>();
    cameraActor->GetTransform()->SetPosition(Vector3(500.0f, 0.0f, 0.0f));
    EXPECT_EQ(sky.Raycast(Ray(Vector3(500.0f, 0.0f, 0.0f), Vector3(0, 0, -1))), MaskBase(3) + 10);

    // A quarter turn about Y brings a side face where the front was.
    sky.SetTransform(Matrix4::MakeRotateY(1.5707964f));
    int turned = sky.Raycast(Ray(Vector3(500.0f, 0.0f, 0.0f), Vector3(0, 0, -1)));
    // The texel within it sits on a boundary after the turn's rounding; the mask is what counts.
    const int mask = turned & 0xF0;
    EXPECT_TRUE(mask == MaskBase(0) || mask == MaskBase(1)) << turned;
}

TEST_F(SkyboxTest, FacesWithoutMasksAnswerZero)
{
    SkyboxTextures textures;
    textures.front = gAssetManager.LoadTexture("SKY_F", AssetScope::Scene);
    textures.up = gAssetManager.LoadTexture("LONELY", AssetScope::Scene);
    Skybox sky(textures);
    sky.Render();
    EXPECT_EQ(sky.Raycast(Ray(Vector3::Zero, Vector3(0, 0, -1))), MaskBase(3) + 10);
    EXPECT_EQ(sky.Raycast(Ray(Vector3::Zero, Vector3(0, 1, 0))), 0);

    SkyboxTextures unmasked;
    unmasked.up = textures.up;
    Skybox plain(unmasked);
    plain.Render();
    EXPECT_EQ(plain.Raycast(Ray(Vector3::Zero, Vector3(0, 1, 0))), 0);
}
