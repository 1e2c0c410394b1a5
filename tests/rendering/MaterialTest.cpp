/*
 * Pins down how Material, Shader and Texture turn their state into back-end calls, by comparing
 * the text log of a recording back end with expected lines. SetUp resets the static material
 * state, builds one shader and clears the log. Ids in the log count up across kinds of object: the
 * shader holds 1, and the next object made gets 2. Activating a material writes its uniforms and
 * binds its textures to units, and a texture uploads itself when it is first bound.
 */
#include <memory>

#include <gtest/gtest.h>

#include "AssetManager.h"
#include "Material.h"
#include "RecordingGAPI.h"
#include "Shader.h"
#include "TestSupport.h"
#include "Texture.h"
#include "ThreadUtil.h"

namespace
{
class MaterialTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ThreadUtil::Init();
        // The default shader, alpha test and matrices are static, so they outlive a test; the
        // default is put back in TearDown and the rest is set anew here.
        mSavedDefault = Material::sDefaultShader;
        Material::UseAlphaTest(false);
        Material::SetViewMatrix(Matrix4::Identity);
        Material::SetProjMatrix(Matrix4::Identity);
        // A shader with a program handle, built through the recording back end.
        mFolder.Write("Test.glsl", "// shader text");
        gAssetManager.AddSearchPath(mFolder.Str());
        // The text is read through the search path, so the file and the path must be in place
        // first. This shader takes id 1, which the expected lines below rely on.
        mShader = new Shader("TestShader", "Test", { "FEATURE_TEXTURING" });
        mGapi.ClearCalls();
    }

    void TearDown() override
    {
        // The fixture's members still live here, so the program is released through the recording
        // back end.
        delete mShader;
        Material::sDefaultShader = mSavedDefault;
        Material::UseAlphaTest(false);
    }

    std::vector<std::string> TextureCalls() const
    {
        return mGapi.Filter({ "SetShaderUniformInt", "SetTextureUnit", "ActivateTexture" });
    }

    ScopedRecordingGAPI mRecording;
    RecordingGAPI& mGapi = mRecording.gapi;
    TempDir mFolder;
    Shader* mShader = nullptr;
    Shader* mSavedDefault = nullptr;
};
}

TEST_F(MaterialTest, ShaderLoadsItsTextWithTheBackEndExtension)
{
    ASSERT_NE(mShader->GetProgram(), nullptr);
    EXPECT_EQ(mRecording.gapi.lastVertexText, "// shader text");
    EXPECT_EQ(mRecording.gapi.lastFragmentText, "// shader text");
    EXPECT_EQ(mRecording.gapi.lastDefines, std::vector<std::string>{ "FEATURE_TEXTURING" });

    // A missing file, or a failed build, leaves no program; the asset manager then hands out nothing.
    Shader missing("Missing", "NotThere", { });
    EXPECT_EQ(missing.GetProgram(), nullptr);
    mGapi.failShaders = true;
    EXPECT_EQ(gAssetManager.LoadShader("Broken", "Test", { }), nullptr);
    mGapi.failShaders = false;

    mGapi.ClearCalls();
    {
        // It gets id 2, as the two failures above used up none.
        Shader temporary("Temporary", "Test.txt", { });
        ASSERT_NE(temporary.GetProgram(), nullptr);
    }
    // The extension is replaced, and the program goes with the shader.
    EXPECT_EQ(mGapi.calls, (std::vector<std::string>{ "CreateShader 2", "DestroyShader 2" }));
}

TEST_F(MaterialTest, SeparateVertexAndFragmentFilesMustBothExist)
{
    mFolder.Write("Frag.glsl", "// fragment");
    Shader both("Both", "Test", "Frag", { "A", "B" });
    EXPECT_NE(both.GetProgram(), nullptr);
    EXPECT_EQ(mGapi.lastVertexText, "// shader text");
    EXPECT_EQ(mGapi.lastFragmentText, "// fragment");
    EXPECT_EQ(mGapi.lastDefines, (std::vector<std::string>{ "A", "B" }));

    // The vertex file exists, but one missing half is enough to leave no program.
    Shader half("Half", "Test", "NoFragment", { });
    EXPECT_EQ(half.GetProgram(), nullptr);
}

TEST_F(MaterialTest, FreshMaterialHoldsOnlyWhiteColour)
{
    Material::sDefaultShader = mShader;
    Material material;
    EXPECT_EQ(material.GetShader(), mShader);
    EXPECT_EQ(material.GetColorCount(), 1u);
    ASSERT_NE(material.GetColor("uColor"), nullptr);
    EXPECT_EQ(*material.GetColor("uColor"), Color32::White);
    EXPECT_EQ(material.GetTextureCount() + material.GetFloatCount() + material.GetVectorCount(), 0u);
    EXPECT_EQ(material.GetColor("uOther"), nullptr);
    EXPECT_FALSE(material.IsTranslucent());
}

TEST_F(MaterialTest, ActivationWritesUniformsInOrder)
{
    Material material(mShader);
    material.SetFloat("uLightmapMultiplier", 2.5f);
    material.SetVector4("uLightPos", Vector4(1, 2, 3, 4));
    // The log names the matrices without their values, so this translation does not show in the
    // expected lines.
    material.Activate(Matrix4::MakeTranslate(Vector3(1, 2, 3)));

    // Shared uniforms come before the material's own, which follow by kind: colours, floats, then
    // vectors. uColor is there unasked, as a new material starts with it in white.
    const std::vector<std::string> expected = {
        "ActivateShader 1",
        "SetShaderUniformMatrix4 1 gObjectToWorldMatrix",
        "SetShaderUniformMatrix4 1 gWorldToObjectMatrix",
        "SetShaderUniformMatrix4 1 gViewMatrix",
        "SetShaderUniformMatrix4 1 gProjMatrix",
        "SetShaderUniformMatrix4 1 gWorldToProjMatrix",
        "SetShaderUniformFloat 1 gAlphaTest 0",
        "SetShaderUniformColor 1 gDiscardColor 255 0 255 255",
        "SetShaderUniformColor 1 uColor 255 255 255 255",
        "SetShaderUniformFloat 1 uLightmapMultiplier 2.5",
        "SetShaderUniformVector4 1 uLightPos 1 2 3 4",
    };
    EXPECT_EQ(mGapi.calls, expected);
}

TEST_F(MaterialTest, OwnDiscardColourIsWrittenAfterTheDefault)
{
    Material material(mShader);
    material.SetColor("gDiscardColor", Color32(1, 2, 3));
    material.Activate(Matrix4::Identity);
    // Both writes are expected: the shared colour goes out first and the material's own replaces
    // it, since a uniform keeps its last value. Color32(1, 2, 3) has alpha 255 by default.
    EXPECT_EQ(mGapi.CallsStartingWith("SetShaderUniformColor 1 gDiscardColor"),
              (std::vector<std::string>{ "SetShaderUniformColor 1 gDiscardColor 255 0 255 255",
                                         "SetShaderUniformColor 1 gDiscardColor 1 2 3 255" }));
}

TEST_F(MaterialTest, TexturesTakeUnitsInNameOrder)
{
    Texture diffuse(1, 1, Color32::Red, Texture::Format::RGBA);
    Texture lightmap(1, 1, Color32::Green, Texture::Format::RGBA);
    // Uploaded now so that the textures have handles to read ids from.
    diffuse.UploadToGPU();
    lightmap.UploadToGPU();
    const uintptr_t diffuseId = RecordingGAPI::Id(diffuse.GetTextureHandle());
    const uintptr_t lightmapId = RecordingGAPI::Id(lightmap.GetTextureHandle());
    mGapi.ClearCalls();

    Material material(mShader);
    // Set in the opposite order of their names.
    material.SetTexture("uLightmap", &lightmap);
    material.SetTexture("uDiffuse", &diffuse);
    material.Activate(Matrix4::Identity);
    // uDiffuse was set last but takes unit 0, and its uniform gets that same unit number.
    EXPECT_EQ(TextureCalls(), (std::vector<std::string>{
                                  "SetShaderUniformInt 1 uDiffuse 0", "SetTextureUnit 0",
                                  "ActivateTexture " + std::to_string(diffuseId),
                                  "SetShaderUniformInt 1 uLightmap 1", "SetTextureUnit 1",
                                  "ActivateTexture " + std::to_string(lightmapId) }));

    // A null entry takes no unit and the later textures move down.
    mGapi.ClearCalls();
    material.SetTexture("uDiffuse", nullptr);
    EXPECT_EQ(material.GetTexture("uDiffuse"), nullptr);
    // The null stays as an entry and is counted, though binding skips it, so uLightmap goes from
    // unit 1 to unit 0.
    EXPECT_EQ(material.GetTextureCount(), 2u);
    material.Activate(Matrix4::Identity);
    EXPECT_EQ(TextureCalls(), (std::vector<std::string>{ "SetShaderUniformInt 1 uLightmap 0", "SetTextureUnit 0",
                                                         "ActivateTexture " + std::to_string(lightmapId) }));
}

TEST_F(MaterialTest, AtMostEightTexturesAreBound)
{
    // The material is given plain pointers, so the textures are owned here; growing the vector
    // moves the unique_ptrs but not the textures.
    std::vector<std::unique_ptr<Texture>> textures;
    Material material(mShader);
    for(int i = 0; i < 10; ++i)
    {
        textures.push_back(std::make_unique<Texture>(1, 1, Color32::White, Texture::Format::RGBA));
        material.SetTexture("uTex" + std::to_string(i), textures.back().get());
    }
    material.Activate(Matrix4::Identity);
    // Ten textures were set, but only units 0 to 7 are used, so two stay unbound.
    EXPECT_EQ(mGapi.CountCalls("SetTextureUnit"), 8u);
    EXPECT_EQ(mGapi.CountCalls("SetTextureUnit 7"), 1u);
}

TEST_F(MaterialTest, AlphaTestStaysOnUntilSwitchedOff)
{
    Material material(mShader);
    // The switch is static and read at each activation, so it holds for two activations in a row
    // until it is turned off. On writes a threshold of 0.1, off writes 0.
    Material::UseAlphaTest(true);
    material.Activate(Matrix4::Identity);
    material.Activate(Matrix4::Identity);
    Material::UseAlphaTest(false);
    material.Activate(Matrix4::Identity);
    EXPECT_EQ(mGapi.CallsStartingWith("SetShaderUniformFloat 1 gAlphaTest"),
              (std::vector<std::string>{ "SetShaderUniformFloat 1 gAlphaTest 0.1",
                                         "SetShaderUniformFloat 1 gAlphaTest 0.1",
                                         "SetShaderUniformFloat 1 gAlphaTest 0" }));
}

TEST_F(MaterialTest, CopiesChangeIndependentlyButShareShaderAndTextures)
{
    Texture texture(1, 1, Color32::Red, Texture::Format::RGBA);
    Material original(mShader);
    original.SetTexture("uDiffuse", &texture);
    original.SetTranslucent(true);
    Material copy(original);
    // The values were copied, so these edits must not show in the original, while the shader and
    // the texture are the same objects in both.
    copy.SetColor("uColor", Color32::Blue);
    copy.SetFloat("uLightmapMultiplier", 1.0f);
    EXPECT_EQ(*original.GetColor("uColor"), Color32::White);
    EXPECT_EQ(original.GetFloatCount(), 0u);
    EXPECT_EQ(copy.GetShader(), original.GetShader());
    EXPECT_EQ(copy.GetTexture("uDiffuse"), &texture);
    EXPECT_TRUE(copy.IsTranslucent());
}

TEST_F(MaterialTest, MaterialWithoutShaderWritesNothing)
{
    // With no default to fall back on, the material has no shader, and activation ends before its
    // first call.
    Material::sDefaultShader = nullptr;
    Material material;
    material.Activate(Matrix4::Identity);
    EXPECT_TRUE(mGapi.calls.empty());
}

TEST_F(MaterialTest, FirstUploadCreatesTheTextureAndSendsSampling)
{
    Texture texture(2, 2, Color32::Red, Texture::Format::RGB);
    texture.SetFilterMode(Texture::FilterMode::Bilinear);
    texture.SetWrapMode(Texture::WrapMode::Clamp);
    // The unit is selected before the upload; creation, wrap and filter follow, and the bind comes
    // last. The new texture has id 2, after the shader.
    texture.Activate(2);
    EXPECT_EQ(mGapi.calls, (std::vector<std::string>{ "SetTextureUnit 2", "CreateTexture 2 2 2 1 1",
                                                      "SetTextureWrapMode 2 1", "SetTextureFilterMode 2 1 0",
                                                      "ActivateTexture 2" }));

    // Unchanged: only the bind.
    mGapi.ClearCalls();
    texture.Activate(2);
    EXPECT_EQ(mGapi.calls, (std::vector<std::string>{ "SetTextureUnit 2", "ActivateTexture 2" }));

    // Many edits cost one upload.
    mGapi.ClearCalls();
    texture.SetPixelColor(0, 0, Color32::Blue);
    texture.SetPixelColor(1, 1, Color32::Blue);
    texture.UploadToGPU();
    texture.UploadToGPU();
    // The size is unchanged, so texture 2 is kept and its pixels are replaced. The second upload
    // finds nothing pending.
    EXPECT_EQ(mGapi.calls, std::vector<std::string>{ "SetTexturePixels 2 2 2 1" });
}

TEST_F(MaterialTest, MipmapChangesSendFiltersOnlyForTrilinear)
{
    struct Case
    {
        Texture::FilterMode filter;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        { Texture::FilterMode::Bilinear, { "GenerateMipmaps 1" } },
        { Texture::FilterMode::Trilinear, { "GenerateMipmaps 1", "SetTextureWrapMode 1 0", "SetTextureFilterMode 1 2 1" } },
    };
    for(const Case& c : cases)
    {
        // A recorder of its own starts the ids afresh, so the texture is 1 in both cases. Declared
        // before the texture, it also outlives it.
        ScopedRecordingGAPI recording;
        Texture texture(4, 4, Color32::Red, Texture::Format::RGBA);
        texture.SetFilterMode(c.filter);
        texture.UploadToGPU();
        recording.gapi.ClearCalls();
        // A bilinear texture only has its mipmaps generated; a trilinear one has wrap and filter
        // sent again, since its filtering blends between mipmaps.
        texture.SetMipmaps(true);
        texture.UploadToGPU();
        EXPECT_EQ(recording.gapi.calls, c.expected) << static_cast<int>(c.filter);
    }
}

TEST_F(MaterialTest, ResizedTextureGetsANewGpuTexture)
{
    Texture texture(4, 4, Color32::Red, Texture::Format::RGBA);
    texture.UploadToGPU();
    mGapi.ClearCalls();
    // The size differs, so texture 2 is destroyed before texture 3 is made at 2 by 2, and the
    // sampling modes are sent again for the new GPU texture.
    texture.Resize(2, 2);
    texture.UploadToGPU();
    EXPECT_EQ(mGapi.calls, (std::vector<std::string>{ "DestroyTexture 2", "CreateTexture 3 2 2 3 1",
                                                      "SetTextureWrapMode 3 0", "SetTextureFilterMode 3 0 0" }));
}

TEST_F(MaterialTest, PaletteTexturesUploadAsPixels)
{
    // An 8-bit BMP: palette data only until the upload makes BGR pixels.
    std::vector<uint8_t> bmp = {
        'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,
        40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0, 4, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,
        10, 20, 30, 0, 40, 50, 60, 0,
        1, 0, 0, 0,
    };
    Texture texture("PAL.BMP", AssetScope::Manual);
    texture.Load(bmp.data(), static_cast<uint32_t>(bmp.size()));
    ASSERT_TRUE(texture.HasPaletteData());
    ASSERT_EQ(texture.GetPixelData(), nullptr);
    texture.UploadToGPU();
    EXPECT_EQ(mGapi.CallsStartingWith("CreateTexture"), std::vector<std::string>{ "CreateTexture 2 1 1 0 1" });
    // The pixel uses the palette's second colour, stored as 40, 50, 60 in blue, green, red order,
    // so it reads back as red 60, green 50, blue 40.
    EXPECT_EQ(texture.GetPixelColor(0, 0), Color32(60, 50, 40));
}

TEST_F(MaterialTest, DeactivateBindsWhite)
{
    Texture::Deactivate(5);
    const std::vector<std::string> binds = mGapi.Filter({ "SetTextureUnit", "ActivateTexture" });
    // Calling front or back on an empty vector is undefined, so the test stops here if nothing was
    // bound.
    ASSERT_FALSE(binds.empty());
    EXPECT_EQ(binds.front(), "SetTextureUnit 5");
    EXPECT_EQ(binds.back(), "ActivateTexture " + std::to_string(RecordingGAPI::Id(Texture::White.GetTextureHandle())));
}

