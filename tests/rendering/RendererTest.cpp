/*
 * Checks the renderer's own logic through the call log of a recording back end, so no window is
 * needed. A typical test builds actors, models or textures, drives the global renderer, and
 * compares the log or the objects' state with what is expected. The renderer, the preferences and
 * the window resolution are shared by the whole run, so tests put back what they change. The
 * fixture adds small images to the game folder and detaches any skybox before the scene is shut
 * down.
 */
#include <filesystem>

#include "Actor.h"
#include "Camera.h"
#include "Config.h"
#include "MeshRenderer.h"
#include "Paths.h"
#include "RenderTestSupport.h"
#include "Renderer.h"
#include "SaveManager.h"
#include "Skybox.h"
#include "Texture.h"
#include "Window.h"
#include "SceneManager.h"
#include "UIWidget.h"

namespace
{
    // "Draw" also lets DrawIndexed through, and calls that are not listed, such as uniform
    // uploads, drop out of the comparison.
    const std::vector<std::string> kStateCalls = { "SetDepthWriteEnabled", "SetPolygonCullMode", "SetBlendEnabled",
                                                   "SetDepthTestEnabled", "SetBlendMode", "ActivateCubemap", "Draw" };

    // One mesh of one quad, 50 units square.
    ModelWriter QuadModel()
    {
        ModelWriter writer;
        ModelWriter::Mesh mesh;
        mesh.groups.push_back(ModelWriter::MakeQuadGroup(1.0f, 50.0f));
        writer.meshes.push_back(mesh);
        return writer;
    }

    // The state changes and draws of a frame, with the handles cut off the draws.
    std::vector<std::string> FrameCalls(const RecordingGAPI& gapi)
    {
        std::vector<std::string> calls;
        for(const std::string& call : gapi.Filter(kStateCalls))
        {
            // State calls keep their arguments because the tests check them; draws lose theirs
            // because handles depend on what was created earlier. "DrawIndexed 7 6" would become
            // "DrawIndexed", and a bare "Draw" has no space, so substr keeps it whole.
            calls.push_back(call.rfind("Draw", 0) == 0 ? call.substr(0, call.find(' ')) : call);
        }
        return calls;
    }
}

class RendererTest : public RecordingRenderTest
{
protected:
    // Called from the base SetUp before the asset manager starts, so the tests can load these
    // images by name.
    void WriteAssets() override
    {
        BmpImage image;
        image.width = 2;
        image.height = 2;
        // 2 x 2 pixels of three bytes each make 12 bytes, all the same mid grey.
        image.pixels.assign(12, 0x80);
        std::vector<uint8_t> bytes = WriteBmp(image);
        for(const char* name : { "Assets/WALL.BMP", "Assets/PLAIN.BMP", "Assets/SKY.BMP" })
        {
            mFolder.Dir().Write(name, bytes.data(), bytes.size());
        }
    }

    void TearDown() override
    {
        // A failed ASSERT leaves a test before its own reset, and the renderer would then still
        // point at a destroyed local Skybox.
        gRenderer.SetSkybox(nullptr);
        RecordingRenderTest::TearDown();
    }
};

TEST_F(RendererTest, ClearResetsStateAndClearsToBlack)
{
    // Drops what the set-up recorded, since the whole log is compared below.
    mGapi.gapi.ClearCalls();
    gRenderer.Clear();
    // The order matters: in OpenGL a depth clear obeys the depth write mask, so writes must be on
    // before Clear.
    EXPECT_EQ(mGapi.gapi.calls, (std::vector<std::string> { "SetBlendEnabled 0", "SetDepthWriteEnabled 1",
                                                               "SetDepthTestEnabled 1", "Clear 0 0 0 255" }));
}

TEST_F(RendererTest, FrameDrawsSkyOpaqueTranslucentUIAndDebugInOrder)
{
    Actor* cameraActor = new Actor();
    cameraActor->AddComponent<Camera>();
    ASSERT_NE(gRenderer.GetCamera(), nullptr);

    auto model = BuildModel(QuadModel());
    Actor* prop = new Actor();
    MeshRenderer* opaque = prop->AddComponent<MeshRenderer>();
    opaque->SetModel(model.get());
    // Both renderers sit on one actor and share one model, so only the material decides which pass
    // each is drawn in.
    MeshRenderer* glass = prop->AddComponent<MeshRenderer>();
    glass->SetModel(model.get());
    // Changes a copy and assigns it to this renderer alone; the first one must stay opaque for the
    // frame to hold one draw of each kind.
    Material translucent(*glass->GetMaterial(0));
    translucent.SetTranslucent(true);
    glass->SetMaterial(0, translucent);

    // The fixture loads only the "Texture" variant, so the sky's shader has to be loaded here.
    gAssetManager.LoadShader("Skybox", "Uber", { "FEATURE_SKYBOX" });
    SkyboxTextures sides;
    sides.front = gAssetManager.LoadTexture("SKY", AssetScope::Scene);
    Skybox sky(sides);
    gRenderer.SetSkybox(&sky);

    mGapi.gapi.ClearCalls();
    gRenderer.Render();
    // The expected list is built after the frame because it contains the cubemap's id, and the
    // cubemap must exist by then.
    ASSERT_NE(sky.GetCubemap(), nullptr);
    const std::string activateSky = "ActivateCubemap " + std::to_string(RecordingGAPI::Id(sky.GetCubemap()));
    // The sky is drawn without depth writes, so everything after it can cover it. Translucent
    // parts test depth but do not write it. The UI and debug passes show state changes only, as
    // the test creates no widgets or debug lines.
    const std::vector<std::string> expected = {
        "SetDepthWriteEnabled 0", activateSky, "Draw",                          // sky
        "SetDepthWriteEnabled 1", "SetPolygonCullMode 1", "DrawIndexed",        // opaque
        "SetPolygonCullMode 0", "SetBlendEnabled 1", "SetDepthWriteEnabled 0",  // translucent
        "SetDepthTestEnabled 1", "SetBlendMode 1", "DrawIndexed",
        "SetBlendEnabled 1", "SetDepthWriteEnabled 0", "SetDepthTestEnabled 0", // UI
        "SetBlendMode 0",
        "SetBlendEnabled 0", "SetDepthTestEnabled 1",                           // debug
    };
    EXPECT_EQ(FrameCalls(mGapi.gapi), expected);

    // Alpha testing is on while opaque parts draw and off for translucent ones.
    std::vector<std::string> alpha = mGapi.gapi.Filter({ "SetShaderUniformFloat 1 gAlphaTest", "DrawIndexed" });
    // Counted from the end, the last four entries are the opaque uniform, its draw, the
    // translucent uniform and its draw. With five entries the uniforms are at 1 and 3; the text
    // after the last space is the value.
    ASSERT_GE(alpha.size(), 4u);
    EXPECT_EQ(alpha[alpha.size() - 4].substr(alpha[alpha.size() - 4].rfind(' ') + 1), "0.1");
    EXPECT_EQ(alpha[alpha.size() - 2].substr(alpha[alpha.size() - 2].rfind(' ') + 1), "0");
    gRenderer.SetSkybox(nullptr);
}

TEST_F(RendererTest, FrameWithoutCameraDrawsOnlyUIAndDebug)
{
    // The prop below would be drawn if there were a camera; the expected list has no DrawIndexed.
    ASSERT_EQ(gRenderer.GetCamera(), nullptr);
    auto model = BuildModel(QuadModel());
    Actor* prop = new Actor();
    prop->AddComponent<MeshRenderer>()->SetModel(model.get());

    // This flag turns the final depth test call from 1 into 0; compare the debug part of the full
    // frame above.
    Debug::sDebugFlags.Set("DrawDebugShapesOverGeometry");
    gRenderer.Render();
    const std::vector<std::string> expected = {
        "SetBlendEnabled 1", "SetDepthWriteEnabled 0", "SetDepthTestEnabled 0", "SetBlendMode 0",
        "SetBlendEnabled 0", "SetDepthTestEnabled 0",
    };
    EXPECT_EQ(FrameCalls(mGapi.gapi), expected);
}

TEST_F(RendererTest, RemovingAMeshRendererKeepsTheOthersInOrder)
{
    // Positions are taken relative to this count, so renderers already registered do not disturb
    // the check.
    const size_t before = gRenderer.GetMeshRenderers().size();
    MeshRenderer a(TypeInfoNewTag {});
    MeshRenderer b(TypeInfoNewTag {});
    MeshRenderer c(TypeInfoNewTag {});
    gRenderer.AddMeshRenderer(&a);
    gRenderer.AddMeshRenderer(&b);
    gRenderer.AddMeshRenderer(&c);
    gRenderer.RemoveMeshRenderer(&b);
    // Removing one that is no longer listed must change nothing: a, b, c becomes a, c after the
    // first call and stays so.
    gRenderer.RemoveMeshRenderer(&b);
    std::vector<MeshRenderer*> rest(gRenderer.GetMeshRenderers().begin() + static_cast<std::ptrdiff_t>(before),
                                    gRenderer.GetMeshRenderers().end());
    EXPECT_EQ(rest, (std::vector<MeshRenderer*> { &a, &c }));
    // The list holds plain pointers to these locals, so they must be out of it before the test
    // returns.
    gRenderer.RemoveMeshRenderer(&a);
    gRenderer.RemoveMeshRenderer(&c);
    EXPECT_EQ(gRenderer.GetMeshRenderers().size(), before);
}

TEST_F(RendererTest, FilteringPreferencesChangeCachedTexturesAndThePreferences)
{
    Texture* wall = gAssetManager.LoadSceneTexture("WALL", AssetScope::Scene);
    Texture* plain = gAssetManager.LoadTexture("PLAIN", AssetScope::Scene);
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(wall->GetFilterMode(), Texture::FilterMode::Trilinear);
    ASSERT_EQ(plain->GetFilterMode(), Texture::FilterMode::Point);
    // Gives the plain texture mipmaps, so that it can be seen keeping them when the preference is
    // switched off for scene textures.
    plain->SetMipmaps(true);

    gRenderer.SetUseTrilinearFiltering(false);
    EXPECT_FALSE(gRenderer.GetUseTrilinearFiltering());
    EXPECT_EQ(wall->GetFilterMode(), Texture::FilterMode::Bilinear);
    EXPECT_EQ(plain->GetFilterMode(), Texture::FilterMode::Point);
    // The default passed is the opposite of the expected value, so a preference that was never
    // written fails the check.
    EXPECT_FALSE(gSaveManager.GetPrefs()->GetBool("Engine\\Hardware", "Trilinear Filtering", true));

    gRenderer.SetUseMipmaps(false);
    EXPECT_FALSE(wall->GetMipmaps());
    EXPECT_TRUE(plain->GetMipmaps());
    EXPECT_FALSE(gSaveManager.GetPrefs()->GetBool("Engine\\Hardware", "Mip Mapping", true));

    // Scene textures loaded afterwards take the new settings.
    Texture* sky = gAssetManager.LoadSceneTexture("SKY", AssetScope::Scene);
    EXPECT_EQ(sky->GetFilterMode(), Texture::FilterMode::Bilinear);
    EXPECT_FALSE(sky->GetMipmaps());

    // Besides testing the way back, this restores the global renderer's settings, which the first
    // assertions of this test rely on.
    gRenderer.SetUseTrilinearFiltering(true);
    gRenderer.SetUseMipmaps(true);
    EXPECT_EQ(wall->GetFilterMode(), Texture::FilterMode::Trilinear);
    EXPECT_TRUE(wall->GetMipmaps());
    EXPECT_TRUE(gSaveManager.GetPrefs()->GetBool("Engine\\Hardware", "Trilinear Filtering", false));
}

TEST_F(RendererTest, ScreenshotsTakeTheLowestFreeNumber)
{
    ScopedUserFolder user;
    const std::filesystem::path folder = Paths::GetUserDataPath("Screenshots");
    // Numbering depends on the files present, so the folder must start out empty.
    std::filesystem::remove_all(folder);
    const Window::Resolution saved = Window::currentResolution;
    // Unequal sides reveal a swapped width and height.
    Window::currentResolution = { 4, 2 };

    std::unique_ptr<Texture> texture(gRenderer.TakeScreenshotToTexture());
    EXPECT_EQ(texture->GetWidth(), 4u);
    EXPECT_EQ(texture->GetHeight(), 2u);
    EXPECT_EQ(texture->GetFormat(), Texture::Format::RGBA);
    EXPECT_EQ(mGapi.gapi.CountCalls("GetScreenPixels 4 2"), 1u);

    gRenderer.TakeScreenshotToFile();
    gRenderer.TakeScreenshotToFile();
    EXPECT_TRUE(std::filesystem::exists(folder / "screenshot_000.png"));
    EXPECT_TRUE(std::filesystem::exists(folder / "screenshot_001.png"));
    std::filesystem::remove(folder / "screenshot_000.png");
    // With 000 deleted and 001 still there, the next shot fills the gap at 000 instead of going on
    // to 002.
    gRenderer.TakeScreenshotToFile();
    EXPECT_TRUE(std::filesystem::exists(folder / "screenshot_000.png"));
    EXPECT_FALSE(std::filesystem::exists(folder / "screenshot_002.png"));

    // The player deleted the folder while the game ran: the next shot makes it again.
    std::filesystem::remove_all(folder);
    gRenderer.TakeScreenshotToFile();
    EXPECT_TRUE(std::filesystem::exists(folder / "screenshot_000.png"));
    // After the recreated 000 these become 001 and 002; 001 is read back below.
    gRenderer.TakeScreenshotToFile();
    gRenderer.TakeScreenshotToFile();

    // What was written is a PNG of the window's size.
    Texture read("SHOT.PNG", AssetScope::Manual);
    std::string bytes = ReadFileBytes(folder / "screenshot_001.png");
    read.Load(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(read.GetWidth(), 4u);
    EXPECT_EQ(read.GetHeight(), 2u);

    std::filesystem::remove_all(folder);
    Window::currentResolution = saved;
}

TEST_F(RendererTest, ChangeResolutionSetsTheViewport)
{
    const Window::Resolution saved = Window::currentResolution;
    gRenderer.ChangeResolution({ 320, 200 });
    EXPECT_EQ(mGapi.gapi.CountCalls("SetViewport 0 0 320 200"), 1u);
    EXPECT_EQ(Window::GetResolution().width, 320u);
    EXPECT_EQ(Window::GetResolution().height, 200u);
    Window::currentResolution = saved;
}

namespace
{
    // A widget that counts the times it is told to lay itself out again.
    class CountingWidget : public UIWidget
    {
    public:
        explicit CountingWidget(Actor* owner) : UIWidget(owner) { }
        // Only counts and does not call the base class, so the numbers below are exactly the calls
        // received.
        void SetDirty() override { ++dirtied; }
        int dirtied = 0;
    };
}

// A new window size lays out every widget of a screen again, down its whole hierarchy; a
// 3D actor's widgets are not a screen's.
TEST_F(RendererTest, ChangeResolutionTellsEveryWidgetOfAScreenToLayItselfOutAgain)
{
    const Window::Resolution saved = Window::currentResolution;
    Actor* screen = new Actor("Screen", TransformType::RectTransform);
    // Has no widget of its own, so the walk must go on through it to reach the grandchild.
    Actor* child = new Actor("Child", TransformType::RectTransform);
    Actor* grandchild = new Actor("Grandchild", TransformType::RectTransform);
    child->GetTransform()->SetParent(screen->GetTransform());
    grandchild->GetTransform()->SetParent(child->GetTransform());
    Actor* world = new Actor("World");
    CountingWidget* onScreen = screen->AddComponent<CountingWidget>();
    CountingWidget* deep = grandchild->AddComponent<CountingWidget>();
    CountingWidget* inWorld = world->AddComponent<CountingWidget>();

    gRenderer.ChangeResolution({ 320, 200 });
    // Exactly one call each: a nested widget must not be told again for every ancestor.
    EXPECT_EQ(onScreen->dirtied, 1);
    EXPECT_EQ(deep->dirtied, 1);
    EXPECT_EQ(inWorld->dirtied, 0);

    for(Actor* actor : { screen, child, grandchild, world })
    {
        actor->Destroy();
    }
    gSceneManager.DeleteDestroyedActors();
    Window::currentResolution = saved;
}
