#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include "imgui.h"

#include "Actor.h"
#include "AssetManager.h"
#include "Camera.h"
#include "Config.h"
#include "Debug.h"
#include "GAPI.h"
#include "ImageWriters.h"
#include "Material.h"
#include "Mesh.h"
#include "Ray.h"
#include "MeshRenderer.h"
#include "Model.h"
#include "ModelWriter.h"
#include "Renderer.h"
#include "SaveManager.h"
#include "SceneManager.h"
#include "Shader.h"
#include "Skybox.h"
#include "Submesh.h"
#include "RendererWindowTest.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "Texture.h"
#include "ThreadUtil.h"
#include "Tools.h"
#include "Window.h"

namespace
{

// A 24-bit image from red, green, blue per pixel, top row first.
std::vector<uint8_t> Bmp24(uint32_t width, uint32_t height, const std::vector<Color32>& pixels)
{
    BmpImage image;
    image.width = width;
    image.height = height;
    for(const Color32& c : pixels)
    {
        image.pixels.insert(image.pixels.end(), { c.GetB(), c.GetG(), c.GetR() });
    }
    return WriteBmp(image);
}

std::vector<uint8_t> Solid(const Color32& color)
{
    return Bmp24(2, 2, { color, color, color, color });
}

// An 8-bit palette mask whose every texel holds the same index.
std::vector<uint8_t> UniformMask(uint8_t index)
{
    BmpImage image;
    image.width = 4;
    image.height = 4;
    image.bitsPerPixel = 8;
    image.colorsUsed = 256;
    image.palette.assign(256 * 4, 0);
    image.pixels.assign(16, index);
    return WriteBmp(image);
}

bool Near(const Color32& a, const Color32& b)
{
    return std::abs(a.GetR() - b.GetR()) <= 3 && std::abs(a.GetG() - b.GetG()) <= 3 && std::abs(a.GetB() - b.GetB()) <= 3;
}

std::string Describe(const Color32& c)
{
    return "(" + std::to_string(c.GetR()) + ", " + std::to_string(c.GetG()) + ", " + std::to_string(c.GetB()) + ")";
}

// The whole engine renderer on a real window under Xvfb (Mesa's software rasteriser), with
// the repository's "Uber" shader in a temporary game folder.
class RendererGLTest : public RendererWindowTest
{
protected:
    void SetUp() override
    {
        RendererWindowTest::SetUp();
        const Color32 yellow = Color32::Yellow;
        std::vector<uint8_t> quadrants = Bmp24(4, 4, {
            Color32::Red, Color32::Red, Color32::Green, Color32::Green,
            Color32::Red, Color32::Red, Color32::Green, Color32::Green,
            Color32::Blue, Color32::Blue, yellow, yellow,
            Color32::Blue, Color32::Blue, yellow, yellow });
        mFolder.Dir().Write("Assets/QUADS.BMP", quadrants.data(), quadrants.size());
        const std::pair<const char*, Color32> sides[] = {
            { "SKY_L", Color32(200, 0, 0) }, { "SKY_R", Color32(0, 200, 0) }, { "SKY_B", Color32(0, 0, 200) },
            { "SKY_F", Color32(200, 200, 0) }, { "SKY_D", Color32(0, 200, 200) }, { "SKY_U", Color32(200, 0, 200) } };
        uint8_t maskIndex = 10;
        for(const auto& [name, color] : sides)
        {
            std::vector<uint8_t> side = Solid(color);
            mFolder.Dir().Write(std::string("Assets/") + name + ".BMP", side.data(), side.size());
            // Masks: left 10, right 20, back 30, front 40, down 50, up 60.
            std::vector<uint8_t> mask = UniformMask(maskIndex);
            mFolder.Dir().Write(std::string("Assets/") + name + "_MASK.BMP", mask.data(), mask.size());
            maskIndex = static_cast<uint8_t>(maskIndex + 10);
        }
        mFolder.InitAssets();
    }

    static bool Start() { return StartRenderer(); }

    static Actor* MakeCamera(const Quaternion& rotation)
    {
        Actor* actor = new Actor();
        actor->AddComponent<Camera>();
        actor->GetTransform()->SetRotation(rotation);
        return actor;
    }
};
}

TEST_F(RendererGLTest, InitializeCompilesTheVariantsAndBuildsTheSharedMeshes)
{
    gSaveManager.GetPrefs()->Set("Engine\\Hardware", "Mip Mapping", false);
    ASSERT_TRUE(Start());
    EXPECT_EQ(Window::GetResolution().width, static_cast<uint32_t>(kSize));
    for(const char* name : { "Texture", "LightmapTexture", "LitTexture", "Skybox", "TextColorReplace", "PointsAsCircles" })
    {
        EXPECT_NE(gAssetManager.GetShader(name), nullptr) << name;
    }
    EXPECT_EQ(Material::sDefaultShader, gAssetManager.GetShader("Texture"));
    EXPECT_FALSE(gRenderer.GetUseMipmaps());
    EXPECT_TRUE(gRenderer.GetUseTrilinearFiltering());

    struct Expected
    {
        Mesh* mesh;
        unsigned int vertices;
        unsigned int indices;
        RenderMode mode;
    };
    for(const Expected& e : { Expected { line, 2, 0, RenderMode::Lines }, Expected { axes, 6, 0, RenderMode::Lines },
                              Expected { quad, 4, 6, RenderMode::Triangles }, Expected { uiQuad, 4, 6, RenderMode::Triangles } })
    {
        ASSERT_NE(e.mesh, nullptr);
        ASSERT_EQ(e.mesh->GetSubmeshCount(), 1u);
        EXPECT_EQ(e.mesh->GetSubmesh(0)->GetVertexCount(), e.vertices);
        EXPECT_EQ(e.mesh->GetSubmesh(0)->GetIndexCount(), e.indices);
        EXPECT_EQ(e.mesh->GetSubmesh(0)->GetRenderMode(), e.mode);
    }
    EXPECT_EQ(line->GetSubmesh(0)->GetVertexPosition(1), Vector3(1, 1, 1));
    EXPECT_EQ(axes->GetSubmesh(0)->GetVertexPosition(3), Vector3(0, 5, 0));
    EXPECT_EQ(quad->GetSubmesh(0)->GetVertexPosition(0), Vector3(-0.5f, 0.5f, 0));
    EXPECT_EQ(quad->GetSubmesh(0)->GetVertexUV(2), Vector2(1, 1));
    EXPECT_EQ(uiQuad->GetSubmesh(0)->GetVertexPosition(3), Vector3(0, 0, 0));
    EXPECT_EQ(uiQuad->GetSubmesh(0)->GetVertexUV(0), Vector2(0, 0));
}

// The run-long white and black textures go with the renderer that uploaded them, and a
// second start draws with fresh ones.
TEST_F(RendererGLTest, ShutdownReleasesTheRunLongTexturesAndASecondStartUploadsThemAnew)
{
    // Video stays up between the two windows, as in a run of the engine: bringing it down
    // and up again in between makes Mesa under Xvfb lose the second window's first exposure now and then.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    struct VideoHold { ~VideoHold() { SDL_QuitSubSystem(SDL_INIT_VIDEO); } } hold;
    ASSERT_TRUE(Start());
    Texture::White.UploadToGPU();
    Texture::Black.UploadToGPU();
    ASSERT_NE(Texture::White.GetTextureHandle(), nullptr);
    ASSERT_NE(Texture::Black.GetTextureHandle(), nullptr);
    const GLuint white = static_cast<GLuint>(reinterpret_cast<uintptr_t>(Texture::White.GetTextureHandle()));
    ASSERT_TRUE(glIsTexture(white));
    gAssetManager.Shutdown();
    gRenderer.Shutdown();
    EXPECT_EQ(Texture::White.GetTextureHandle(), nullptr);
    EXPECT_EQ(Texture::Black.GetTextureHandle(), nullptr);

    ASSERT_TRUE(Start());
    EXPECT_EQ(Texture::White.GetTextureHandle(), nullptr);
    Texture::White.UploadToGPU();
    const GLuint again = static_cast<GLuint>(reinterpret_cast<uintptr_t>(Texture::White.GetTextureHandle()));
    ASSERT_NE(again, 0u);
    EXPECT_TRUE(glIsTexture(again));
}

TEST_F(RendererGLTest, StartFailsWithoutTheUberShader)
{
    std::filesystem::remove(mFolder.Path("Assets/Uber.glsl"));
    StdoutCapture quiet;
    EXPECT_FALSE(gRenderer.Initialize());
    quiet.Stop();
    EXPECT_EQ(Material::sDefaultShader, nullptr);
}

TEST_F(RendererGLTest, TexturedModelShowsItsTexelsWhereTheCameraLooks)
{
    ASSERT_TRUE(Start());
    std::unique_ptr<Model> model = MakeSignModel();

    MakeCamera(Quaternion::Identity);
    Actor* sign = new Actor();
    sign->AddComponent<MeshRenderer>()->SetModel(model.get());

    std::unique_ptr<Texture> frame = DrawFrame();
    // The square spans about 22 pixels either side of the centre; rows count from the top.
    const int c = kSize / 2;
    const std::vector<std::tuple<int, int, Color32>> samples = {
        { c - 10, c - 10, Color32::Red }, { c + 10, c - 10, Color32::Green },
        { c - 10, c + 10, Color32::Blue }, { c + 10, c + 10, Color32::Yellow },
        { 2, 2, Color32::Black }, { kSize - 3, kSize - 3, Color32::Black },
    };
    for(const auto& [x, y, color] : samples)
    {
        Color32 pixel = frame->GetPixelColor(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        EXPECT_TRUE(Near(pixel, color)) << x << ", " << y << ": " << Describe(pixel);
    }

    // Hiding the submesh leaves the frame black.
    sign->GetComponent<MeshRenderer>()->SetVisibility(0, 0, false);
    frame = DrawFrame();
    Color32 hidden = frame->GetPixelColor(c - 10, c - 10);
    EXPECT_TRUE(Near(hidden, Color32::Black)) << Describe(hidden);
}

// A turned sky shows, straight ahead, the side whose mask a click straight ahead reads.
// Checked on the X faces, where the drawn faces and the mask faces name the same side.
TEST_F(RendererGLTest, TurnedSkyShowsTheSideItsRayCastsRead)
{
    ASSERT_TRUE(Start());
    Skybox sky(LoadSkySides());
    sky.SetTransform(Matrix4::MakeRotateY(1.5707964f));
    gRenderer.SetSkybox(&sky);
    Actor* camera = MakeCamera(Quaternion::Identity);
    const Color32 colors[2] = { Color32(200, 0, 0), Color32(0, 200, 0) };
    int seen = 0;
    // After a quarter turn of the sky, the camera's +Z and -Z views meet its X faces.
    for(float heading : { 0.0f, 3.14159265f })
    {
        const Quaternion rotation(Vector3::UnitY, heading);
        camera->GetTransform()->SetRotation(rotation);
        std::unique_ptr<Texture> frame = DrawFrame();
        const int index = sky.Raycast(Ray(Vector3::Zero, rotation.Rotate(Vector3::UnitZ)));
        ASSERT_TRUE(index == 10 || index == 20) << heading << ": " << index;
        const int side = index / 10 - 1;
        seen |= 1 << side;
        Color32 centre = frame->GetPixelColor(kSize / 2, kSize / 2);
        EXPECT_TRUE(Near(centre, colors[side])) << heading << ": " << Describe(centre) << " instead of " << Describe(colors[side]);
    }
    EXPECT_EQ(seen, 0x3);
}

TEST_F(RendererGLTest, SkyboxShowsTheSideTheCameraFaces)
{
    ASSERT_TRUE(Start());
    SkyboxTextures textures = LoadSkySides();
    Skybox sky(textures);
    gRenderer.SetSkybox(&sky);
    Actor* camera = MakeCamera(Quaternion::Identity);

    const float halfTurn = 3.14159265f;
    // Front is the +Z face, back -Z, right +X, left -X, up +Y, down -Y.
    const std::vector<std::pair<Quaternion, Color32>> views = {
        { Quaternion::Identity, Color32(200, 200, 0) },
        { Quaternion(Vector3::UnitY, halfTurn), Color32(0, 0, 200) },
        { Quaternion(Vector3::UnitY, halfTurn / 2), Color32(0, 200, 0) },
        { Quaternion(Vector3::UnitY, -halfTurn / 2), Color32(200, 0, 0) },
        { Quaternion(Vector3(1, 0, 0), -halfTurn / 2), Color32(200, 0, 200) },
        { Quaternion(Vector3(1, 0, 0), halfTurn / 2), Color32(0, 200, 200) },
    };
    for(const auto& [rotation, color] : views)
    {
        camera->GetTransform()->SetRotation(rotation);
        std::unique_ptr<Texture> frame = DrawFrame();
        Color32 centre = frame->GetPixelColor(kSize / 2, kSize / 2);
        EXPECT_TRUE(Near(centre, color)) << Describe(centre) << " instead of " << Describe(color);
    }

    // The sky stays behind the scene: a model in front of it covers it.
    camera->GetTransform()->SetRotation(Quaternion::Identity);
    std::unique_ptr<Model> model = MakeSignModel();
    Actor* sign = new Actor();
    sign->AddComponent<MeshRenderer>()->SetModel(model.get());
    std::unique_ptr<Texture> frame = DrawFrame();
    EXPECT_TRUE(Near(frame->GetPixelColor(kSize / 2 - 10, kSize / 2 - 10), Color32::Red));
    EXPECT_TRUE(Near(frame->GetPixelColor(2, 2), Color32(200, 200, 0)));
    gSceneManager.Shutdown();
}

TEST_F(RendererGLTest, DebugLinesHideBehindGeometryUnlessDrawnOver)
{
    ASSERT_TRUE(Start());
    std::unique_ptr<Model> model = MakeSignModel();
    MakeCamera(Quaternion::Identity);
    (new Actor())->AddComponent<MeshRenderer>()->SetModel(model.get());

    // A cyan line behind the square, a little above the centre, wider than the view.
    auto cyanInColumn = [](const Texture& frame, uint32_t x) {
        for(uint32_t y = kSize / 2 - 8; y < kSize / 2; ++y)
        {
            if(Near(frame.GetPixelColor(x, y), Color32::Cyan))
            {
                return true;
            }
        }
        return false;
    };
    for(bool over : { false, true })
    {
        Debug::sDebugFlags = FlagSet();
        if(over)
        {
            Debug::sDebugFlags.Set("DrawDebugShapesOverGeometry");
        }
        Debug::DrawLine(Vector3(-80.0f, 5.0f, 80.0f), Vector3(80.0f, 5.0f, 80.0f), Color32::Cyan, 0.0f);
        std::unique_ptr<Texture> frame = DrawFrame();
        EXPECT_TRUE(cyanInColumn(*frame, 2)) << over;
        EXPECT_EQ(cyanInColumn(*frame, kSize / 2 - 10), over) << over;
        // A line of lifetime 0 is drawn for one frame only.
        EXPECT_TRUE(Debug::sDrawCommands.empty());
    }
    Debug::sDebugFlags = FlagSet();
}
