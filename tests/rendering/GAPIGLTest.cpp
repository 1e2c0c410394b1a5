/*
 * Drives the graphics layer against a real GL context and judges it by pixels read back and by
 * GL's own state queries. A typical test builds a shader, a mesh and a material, clears, activates
 * the material, renders, and then calls PresentAndRead and checks chosen pixels. Activation has to
 * come before rendering, since it makes the program, matrix, colours and textures current for the
 * draw. Other tests compare the cached bindings in GLState with what GL reports, above all after
 * objects are deleted or bound directly. GL state outlives a single draw, so tests that change
 * blending, culling, fill mode or scissor put it back.
 */
#include <memory>

#include "GLState.h"
#include "GLTestFixture.h"
#include "ImageWriters.h"
#include "Material.h"
#include "Mesh.h"
#include "Rect.h"
#include "RenderTexture.h"
#include "Shader.h"
#include "TestSupport.h"
#include "Texture.h"

#include "imgui_impl_sdl.h"

namespace
{
// A quad over the whole viewport (identity matrices), top-left texture corner at the
// top-left of the screen, clockwise as seen by the viewer.
std::unique_ptr<Mesh> MakeScreenQuad()
{
    MeshDefinition definition(MeshUsage::Static, 4);
    definition.vertexDefinition.layout = VertexDefinition::Layout::Packed;
    // Four vertices of three floats, in the order top-left, top-right, bottom-right, bottom-left.
    // With identity matrices these are already clip coordinates, so -1..1 spans the viewport.
    definition.AddVertexData(VertexAttribute::Position, new float[12] { -1, 1, 0, 1, 1, 0, 1, -1, 0, -1, -1, 0 });
    definition.AddVertexData(VertexAttribute::UV1, new float[8] { 0, 0, 1, 0, 1, 1, 0, 1 });
    // Both triangles run clockwise and share the diagonal from vertex 0 (top-left) to vertex 2
    // (bottom-right). That diagonal passes through the centre of the screen, which matters when
    // the quad is drawn as a wireframe.
    definition.SetIndexData(6, new unsigned short[6] { 0, 1, 2, 2, 3, 0 });
    auto mesh = std::make_unique<Mesh>();
    mesh->AddSubmesh(definition);
    return mesh;
}

// Alpha is left out of the comparison. The tolerance absorbs rounding in shader and blend
// arithmetic, where a result such as 100.4 may be stored a step away from the expected byte.
bool Near(const Color32& a, const Color32& b, int tolerance = 2)
{
    return std::abs(a.GetR() - b.GetR()) <= tolerance && std::abs(a.GetG() - b.GetG()) <= tolerance &&
           std::abs(a.GetB() - b.GetB()) <= tolerance;
}

std::string Describe(const Color32& c)
{
    return "(" + std::to_string(c.GetR()) + ", " + std::to_string(c.GetG()) + ", " + std::to_string(c.GetB()) + ", " +
           std::to_string(c.GetA()) + ")";
}

// Asks GL itself and not the GLState cache, so a cache that disagrees with the driver shows up.
GLint CurrentProgram()
{
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

// Reports the binding of the texture unit that is active at the time of the call; other units are
// not looked at.
GLint BoundTexture2D()
{
    GLint texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    return texture;
}

// Texture and program handles carry the GL object name in the pointer value itself. Going through
// uintptr_t keeps the cast valid where pointers are wider than GLuint, and the result must not be
// dereferenced.
GLuint Name(void* handle)
{
    return static_cast<GLuint>(reinterpret_cast<uintptr_t>(handle));
}

class GAPIGLTest : public GLTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first. The view and projection matrices and the alpha test are then
        // set through static Material calls, not on one object, so each test starts from the same
        // values whatever an earlier one chose.
        GLTest::SetUp();
        Material::SetViewMatrix(Matrix4::Identity);
        Material::SetProjMatrix(Matrix4::Identity);
        Material::UseAlphaTest(false);
    }
};
}

TEST_F(GAPIGLTest, ClearIgnoresAlphaAndFillsTheWindow)
{
    // The colour has alpha 0 while the pixels are expected with alpha 255. Two opposite corners
    // and the centre stand for the whole window.
    mGapi->Clear(Color32(255, 0, 0, 0));
    const std::vector<unsigned char> pixels = PresentAndRead();
    for(const auto& point : { std::pair<int, int>(0, 0), { kSize / 2, kSize / 2 }, { kSize - 1, kSize - 1 } })
    {
        EXPECT_EQ(PixelAt(pixels, point.first, point.second), Color32(255, 0, 0, 255))
            << Describe(PixelAt(pixels, point.first, point.second));
    }
}

TEST_F(GAPIGLTest, EveryUberVariantCompiles)
{
    // Each entry is one combination of preprocessor defines for the same "Uber" source; the empty
    // list is the plain colour form.
    struct Variant
    {
        const char* name;
        std::vector<std::string> defines;
    };
    const Variant variants[] = {
        { "Texture", { "FEATURE_TEXTURING" } },
        { "LightmapTexture", { "FEATURE_TEXTURING", "FEATURE_LIGHTMAPS" } },
        { "LitTexture", { "FEATURE_TEXTURING", "FEATURE_LIGHTING" } },
        { "Skybox", { "FEATURE_SKYBOX" } },
        { "TextColorReplace", { "FEATURE_TEXTURING", "FEATURE_COLOR_REPLACE" } },
        { "PointsAsCircles", { "FEATURE_TEXTURING", "FEATURE_DRAW_POINTS_AS_CIRCLES" } },
        { "Color", { } },
    };
    for(const Variant& variant : variants)
    {
        // The capture has to begin before the constructor runs, because compile messages are
        // printed during construction. Its text then serves both as a check and as the failure
        // message.
        StdoutCapture capture;
        Shader shader(variant.name, "Uber", variant.defines);
        const std::string output = capture.Stop();
        EXPECT_NE(shader.GetProgram(), nullptr) << variant.name << ": " << output;
        EXPECT_EQ(output.find("Failed"), std::string::npos) << output;
        // The new program is current.
        EXPECT_EQ(static_cast<GLuint>(CurrentProgram()), Name(shader.GetProgram())) << variant.name;
    }
}

TEST_F(GAPIGLTest, SamplersAreNumberedInDriverOrder)
{
    Shader shader("LightmapTexture", "Uber", { "FEATURE_TEXTURING", "FEATURE_LIGHTMAPS" });
    ASSERT_NE(shader.GetProgram(), nullptr);
    const GLuint program = Name(shader.GetProgram());
    // Starting from -1 keeps a failed lookup from passing as unit 0: for an unknown uniform GL
    // raises an error and leaves the variable as it was.
    GLint diffuse = -1;
    GLint lightmap = -1;
    glGetUniformiv(program, glGetUniformLocation(program, "uDiffuse"), &diffuse);
    glGetUniformiv(program, glGetUniformLocation(program, "uLightmap"), &lightmap);
    EXPECT_EQ(diffuse, 0);
    EXPECT_EQ(lightmap, 1);
}

TEST_F(GAPIGLTest, BrokenShaderTextGivesNoProgramAndKeepsTheCurrentOne)
{
    Shader good("Color", "Uber", { });
    ASSERT_NE(good.GetProgram(), nullptr);

    GAPI::ShaderParams params;
    // The same invalid text goes to both stages, so the expected count of two also shows that the
    // fragment stage is still compiled after the vertex stage has failed.
    params.vertexShaderText = "void main() { this is not glsl }";
    params.fragmentShaderText = params.vertexShaderText;
    StdoutCapture capture;
    void* program = mGapi->CreateShader(params);
    const std::string output = capture.Stop();
    EXPECT_EQ(program, nullptr);
    // One message per failing stage.
    size_t count = 0;
    // Each search resumes one character past the last hit, so no message is counted twice.
    for(size_t at = output.find("Failed to compile shader: "); at != std::string::npos;
        at = output.find("Failed to compile shader: ", at + 1))
    {
        ++count;
    }
    EXPECT_EQ(count, 2u) << output;
    // The failed creation must not have switched programs; the good shader stays current for later
    // draws.
    EXPECT_EQ(static_cast<GLuint>(CurrentProgram()), Name(good.GetProgram()));

    // A missing file gives no program either, without a compile attempt.
    Shader missing("Missing", "NoSuchShader", { });
    EXPECT_EQ(missing.GetProgram(), nullptr);
}

TEST_F(GAPIGLTest, UnknownUniformsAndNullProgramsAreIgnored)
{
    Shader shader("Color", "Uber", { });
    shader.Activate();
    // glGetError hands back one recorded error per call, so errors from earlier work are drained
    // first. Otherwise the check at the end could fail for something these calls did not cause.
    while(glGetError() != GL_NO_ERROR) { }
    shader.SetUniformFloat("NotAUniform", 1.0f);
    shader.SetUniformMatrix4("AlsoMissing", Matrix4::Identity);
    // A null program must be turned away before it reaches GL as well, leaving no error behind.
    mGapi->SetShaderUniformColor(nullptr, "uColor", Color32::Red);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GAPIGLTest, MaterialColourReachesThePixels)
{
    Shader shader("Color", "Uber", { });
    ASSERT_NE(shader.GetProgram(), nullptr);
    std::unique_ptr<Mesh> quad = MakeScreenQuad();
    // The material is given the address of the shader. Locals are destroyed in reverse order, so
    // declaring the shader first keeps it alive for as long as the material.
    Material material(&shader);
    material.SetColor("uColor", Color32(0, 128, 255));

    mGapi->Clear(Color32::Black);
    material.Activate(Matrix4::Identity);
    quad->Render();
    const std::vector<unsigned char> pixels = PresentAndRead();
    const Color32 centre = PixelAt(pixels, kSize / 2, kSize / 2);
    EXPECT_TRUE(Near(centre, Color32(0, 128, 255))) << Describe(centre);
}

TEST_F(GAPIGLTest, TexturedQuadShowsTheImageUpright)
{
    Shader shader("Texture", "Uber", { "FEATURE_TEXTURING" });
    ASSERT_NE(shader.GetProgram(), nullptr);
    // Memory holds the top row first.
    Texture texture(2, 2, Texture::Format::RGBA);
    texture.SetPixelColor(0, 0, Color32::Red);
    texture.SetPixelColor(1, 0, Color32::Green);
    texture.SetPixelColor(0, 1, Color32::Blue);
    texture.SetPixelColor(1, 1, Color32::Yellow);
    std::unique_ptr<Mesh> quad = MakeScreenQuad();
    Material material(&shader);
    material.SetTexture("uDiffuse", &texture);

    mGapi->Clear(Color32::Black);
    material.Activate(Matrix4::Identity);
    quad->Render();
    const std::vector<unsigned char> pixels = PresentAndRead();
    // Read-back rows count from the bottom, so the top-left texel is looked for at (low, high). A
    // quarter and three quarters of the width fall in the middle of a texel's area, well away from
    // the borders between colours.
    const int low = kSize / 4;
    const int high = kSize * 3 / 4;
    EXPECT_EQ(PixelAt(pixels, low, high), Color32::Red) << Describe(PixelAt(pixels, low, high));
    EXPECT_EQ(PixelAt(pixels, high, high), Color32::Green) << Describe(PixelAt(pixels, high, high));
    EXPECT_EQ(PixelAt(pixels, low, low), Color32::Blue) << Describe(PixelAt(pixels, low, low));
    EXPECT_EQ(PixelAt(pixels, high, low), Color32::Yellow) << Describe(PixelAt(pixels, high, low));

    // An edit after the first upload reaches the GPU at the next activation.
    texture.SetPixelColor(0, 0, Color32::White);
    mGapi->Clear(Color32::Black);
    material.Activate(Matrix4::Identity);
    quad->Render();
    const std::vector<unsigned char> edited = PresentAndRead();
    EXPECT_EQ(PixelAt(edited, low, high), Color32::White) << Describe(PixelAt(edited, low, high));
}

// A texture first drawn without alpha, then given an alpha channel (a font or image whose
// mask comes later) blends by that alpha at the next draw: the GPU texture must take the
// fourth byte too.
TEST_F(GAPIGLTest, AlphaChannelAddedAfterTheFirstUploadIsDrawn)
{
    Shader shader("Texture", "Uber", { "FEATURE_TEXTURING" });
    ASSERT_NE(shader.GetProgram(), nullptr);
    Texture texture(2, 1, Color32::White, Texture::Format::BGR);
    std::unique_ptr<Mesh> quad = MakeScreenQuad();
    Material material(&shader);
    material.SetTexture("uDiffuse", &texture);
    const Color32 background(200, 100, 50);
    // Blending is on from the first draw, so a white result there also shows that a texture
    // without alpha counts as opaque.
    mGapi->SetBlendEnabled(true);
    mGapi->SetBlendMode(GAPI::BlendMode::AlphaBlend);

    mGapi->Clear(background);
    material.Activate(Matrix4::Identity);
    quad->Render();
    const std::vector<unsigned char> before = PresentAndRead();
    const int left = kSize / 4;
    const int right = kSize * 3 / 4;
    EXPECT_TRUE(Near(PixelAt(before, left, kSize / 2), Color32::White)) << Describe(PixelAt(before, left, kSize / 2));

    // Grey mask: the left texel clear, the right one opaque.
    const std::vector<uint8_t> maskBytes = WriteIndexedBmp(2, 1, { 0, 255 });
    // The mask takes the route of a real image: an indexed BMP is built in memory and parsed by
    // Load. ApplyAlphaChannel then has to widen the texture from BGR to BGRA, which the assertion
    // confirms before anything is drawn.
    Texture mask("MASK.BMP", AssetScope::Manual);
    mask.Load(maskBytes.data(), static_cast<uint32_t>(maskBytes.size()));
    texture.ApplyAlphaChannel(mask);
    ASSERT_EQ(texture.GetFormat(), Texture::Format::BGRA);

    mGapi->Clear(background);
    material.Activate(Matrix4::Identity);
    quad->Render();
    const std::vector<unsigned char> after = PresentAndRead();
    // The left pixel is the telling one: if the GPU kept its three-channel image, alpha would read
    // as 1 and white would still cover the background. The right pixel shows that opaque texels
    // are still drawn.
    EXPECT_TRUE(Near(PixelAt(after, left, kSize / 2), background)) << Describe(PixelAt(after, left, kSize / 2));
    EXPECT_TRUE(Near(PixelAt(after, right, kSize / 2), Color32::White)) << Describe(PixelAt(after, right, kSize / 2));
    mGapi->SetBlendEnabled(false);
}

TEST_F(GAPIGLTest, TheColourKeyIsDiscarded)
{
    Shader shader("Texture", "Uber", { "FEATURE_TEXTURING" });
    Texture texture(2, 1, Texture::Format::RGB);
    texture.SetPixelColor(0, 0, Color32::Magenta);
    texture.SetPixelColor(1, 0, Color32::White);
    std::unique_ptr<Mesh> quad = MakeScreenQuad();
    Material material(&shader);
    material.SetTexture("uDiffuse", &texture);
    // The green tint shows that the key is tested on the texel and not on the tinted result:
    // magenta times green is black, which would no longer match the key and would be drawn over
    // the blue. The white texel simply takes the tint.
    material.SetColor("uColor", Color32(0, 255, 0));

    mGapi->Clear(Color32::Blue);
    material.Activate(Matrix4::Identity);
    quad->Render();
    const std::vector<unsigned char> pixels = PresentAndRead();
    EXPECT_EQ(PixelAt(pixels, kSize / 4, kSize / 2), Color32::Blue);
    EXPECT_EQ(PixelAt(pixels, kSize * 3 / 4, kSize / 2), Color32(0, 255, 0));
}

TEST_F(GAPIGLTest, IndexedDrawStartsAtTheGivenIndex)
{
    Shader shader("Color", "Uber", { });
    MeshDefinition definition(MeshUsage::Static, 4);
    definition.vertexDefinition.layout = VertexDefinition::Layout::Packed;
    // Vertices are bottom-left, bottom-right, top-left, top-right here, unlike the order in
    // MakeScreenQuad. Indices 0, 2, 1 therefore cover the lower-left half.
    definition.AddVertexData(VertexAttribute::Position, new float[12] { -1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0 });
    // Two degenerate triangles, then one over the lower-left half.
    definition.SetIndexData(9, new unsigned short[9] { 0, 0, 0, 1, 1, 1, 0, 2, 1 });
    VertexArray array(definition);
    Material material(&shader);

    mGapi->Clear(Color32::Black);
    material.Activate(Matrix4::Identity);
    // The first six indices repeat a single vertex per triangle, so they cover no area and the
    // clear colour must remain.
    array.Draw(GAPI::Primitive::Triangles, 0, 6);
    std::vector<unsigned char> pixels = PresentAndRead();
    EXPECT_EQ(PixelAt(pixels, 8, 8), Color32::Black);

    mGapi->Clear(Color32::Black);
    material.Activate(Matrix4::Identity);
    // Starting at index 6 skips both degenerate triangles. If the start were ignored, the draw
    // would use 0, 0, 0 and the pixel near the lower-left corner would stay black.
    array.Draw(GAPI::Primitive::Triangles, 6, 3);
    pixels = PresentAndRead();
    EXPECT_EQ(PixelAt(pixels, 8, 8), Color32::White);
    EXPECT_EQ(PixelAt(pixels, kSize - 8, kSize - 8), Color32::Black);
}

TEST_F(GAPIGLTest, DepthIsReversedUnderTheLeftHandConvention)
{
    Shader shader("Color", "Uber", { });
    std::unique_ptr<Mesh> quad = MakeScreenQuad();
    Material nearMaterial(&shader);
    nearMaterial.SetColor("uColor", Color32::Red);
    Material farMaterial(&shader);
    farMaterial.SetColor("uColor", Color32::Green);

    // Depth writes must be on so that the first quad leaves its depth for the second to be tested
    // against. A GL clear obeys the same write mask, so they are enabled before the clear too.
    mGapi->SetDepthTestEnabled(true);
    mGapi->SetDepthWriteEnabled(true);
    mGapi->Clear(Color32::Black);
    // NDC z 0.5 is nearer than z -0.5 when greater depth wins.
    nearMaterial.Activate(Matrix4::MakeTranslate(Vector3(0, 0, 0.5f)));
    quad->Render();
    // The far quad is drawn last on purpose: without a depth test, or with one where smaller depth
    // wins, green would cover the red.
    farMaterial.Activate(Matrix4::MakeTranslate(Vector3(0, 0, -0.5f)));
    quad->Render();
    const std::vector<unsigned char> pixels = PresentAndRead();
    EXPECT_EQ(PixelAt(pixels, kSize / 2, kSize / 2), Color32::Red);
}

TEST_F(GAPIGLTest, ScissorLimitsDrawing)
{
    mGapi->Clear(Color32::Black);
    // The fractions are dropped, giving a 16 by 16 area with pixels 0 to 15 inside. Rounding 16.7
    // up to 17 would let the white clear reach column 16.
    mGapi->SetScissorRect(true, Rect(0, 0, 16.7f, 16.2f));
    mGapi->Clear(Color32::White);
    // A clear is cut by the scissor just as a draw is, so leaving it on would limit later clears
    // as well.
    mGapi->SetScissorRect(false, Rect());
    const std::vector<unsigned char> pixels = PresentAndRead();
    EXPECT_EQ(PixelAt(pixels, 15, 15), Color32::White);
    EXPECT_EQ(PixelAt(pixels, 16, 16), Color32::Black);
}

TEST_F(GAPIGLTest, TextureBindsAreSkippedOnlyWhenTheCacheIsRight)
{
    Texture first(1, 1, Color32::Red, Texture::Format::RGBA);
    Texture second(1, 1, Color32::Green, Texture::Format::RGBA);
    first.UploadToGPU();
    second.UploadToGPU();
    const GLuint a = Name(first.GetTextureHandle());
    const GLuint b = Name(second.GetTextureHandle());

    // A unit other than 0 is used so that the later switch to unit 0 for the cube map is a visible
    // change.
    mGapi->SetTextureUnit(3);
    mGapi->ActivateTexture(first.GetTextureHandle());
    EXPECT_EQ(BoundTexture2D(), static_cast<GLint>(a));
    // Behind the cache's back: the cached bind is skipped, so GL keeps what it has.
    glBindTexture(GL_TEXTURE_2D, b);
    // The cache still names the first texture for this unit, so the call does nothing. Finding the
    // second texture bound afterwards is the proof that no GL call was made.
    mGapi->ActivateTexture(first.GetTextureHandle());
    EXPECT_EQ(BoundTexture2D(), static_cast<GLint>(b));
    // A forced bind always reaches GL.
    GLState::BindTexture(a, true);
    EXPECT_EQ(BoundTexture2D(), static_cast<GLint>(a));

    // Switching units and back does not rebind what the unit still holds.
    mGapi->SetTextureUnit(4);
    mGapi->ActivateTexture(second.GetTextureHandle());
    mGapi->SetTextureUnit(3);
    // The cache has one slot per texture unit; binding on unit 4 must leave the entry for unit 3
    // alone.
    EXPECT_EQ(GLState::activeTextureId[3], a);
    EXPECT_EQ(GLState::activeTextureId[4], b);
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE3);

    // The cube map goes to unit 0 and the unit cache follows.
    GAPI::CubemapParams params;
    // All faces point at this one pixel of four bytes, which has to stay alive until CreateCubemap
    // has been called.
    unsigned char pixel[4] = { 1, 2, 3, 4 };
    for(GAPI::CubemapFace& face : params.faces)
    {
        face = { 1, 1, Texture::Format::RGBA, pixel };
    }
    void* cubemap = mGapi->CreateCubemap(params);
    mGapi->ActivateCubemap(cubemap);
    // If the cache still said 3 here, the next SetTextureUnit(3) would be skipped and GL would be
    // left on unit 0. The query after it checks that the switch really happened.
    EXPECT_EQ(GLState::activeTextureUnit, 0);
    mGapi->SetTextureUnit(3);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE3);
    GLint internalFormat = 0;
    // The cube map target has its own binding on a unit, so this direct bind leaves the 2D texture
    // there in place. The faces came in as RGBA, yet the stored format is expected to be plain
    // RGB.
    glBindTexture(GL_TEXTURE_CUBE_MAP, Name(cubemap));
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    EXPECT_EQ(internalFormat, GL_RGB);
    mGapi->DestroyCubemap(cubemap);
}

TEST_F(GAPIGLTest, DeletedTexturesLeaveNoStaleCacheEntry)
{
    Shader shader("Texture", "Uber", { "FEATURE_TEXTURING" });
    std::unique_ptr<Mesh> quad = MakeScreenQuad();
    GLuint oldName = 0;
    {
        // The inner scope ends the texture's life while it is still the cached binding of unit 0.
        Texture old(1, 1, Color32::Red, Texture::Format::RGBA);
        old.Activate(0);
        oldName = Name(old.GetTextureHandle());
        EXPECT_EQ(GLState::activeTextureId[0], oldName);
    }
    // The release ran at once on the main thread.
    EXPECT_EQ(GLState::activeTextureId[0], 0u);

    // The new texture may well get the old name back; it must still be bound and filled.
    Texture fresh(1, 1, Color32::Green, Texture::Format::RGBA);
    Material material(&shader);
    material.SetTexture("uDiffuse", &fresh);
    mGapi->Clear(Color32::Black);
    // GL resets a binding to 0 when the bound texture is deleted. With a stale cache entry and a
    // reused name, the bind would be skipped, and the quad would be drawn with no texture at all.
    material.Activate(Matrix4::Identity);
    EXPECT_EQ(BoundTexture2D(), static_cast<GLint>(Name(fresh.GetTextureHandle())));
    quad->Render();
    const std::vector<unsigned char> pixels = PresentAndRead();
    EXPECT_EQ(PixelAt(pixels, kSize / 2, kSize / 2), Color32::Green);
}

TEST_F(GAPIGLTest, DeletedBuffersLeaveNoStaleCacheEntry)
{
    Shader shader("Color", "Uber", { });
    Material material(&shader);
    {
        // The old quad has to be drawn once, so that its vertex array and index buffer are the
        // cached ones when it is destroyed.
        std::unique_ptr<Mesh> old = MakeScreenQuad();
        material.Activate(Matrix4::Identity);
        old->Render();
        EXPECT_NE(GLState::activeVertexArrayId, 0u);
        EXPECT_NE(GLState::activeIndexBufferId, 0u);
    }
    // The cached ids must fall back to 0 on deletion. A new object with a reused name would
    // otherwise look bound already and its bind would be skipped.
    EXPECT_EQ(GLState::activeVertexArrayId, 0u);
    EXPECT_EQ(GLState::activeIndexBufferId, 0u);

    // Names are likely reused; the new quad must draw all the same.
    std::unique_ptr<Mesh> fresh = MakeScreenQuad();
    mGapi->Clear(Color32::Black);
    material.Activate(Matrix4::Identity);
    fresh->Render();
    const std::vector<unsigned char> pixels = PresentAndRead();
    EXPECT_EQ(PixelAt(pixels, kSize / 2, kSize / 2), Color32::White);
}

TEST_F(GAPIGLTest, IndexBufferRecreatedWhileAnotherArrayIsBoundStillDraws)
{
    Shader shader("Color", "Uber", { });
    Material material(&shader);
    std::unique_ptr<Mesh> first = MakeScreenQuad();
    std::unique_ptr<Mesh> second = MakeScreenQuad();
    material.Activate(Matrix4::Identity);
    // The second quad is drawn first so that both are set up and the first quad's vertex array is
    // the one left bound.
    second->Render();
    first->Render();

    // The second quad gets a new index count while the first quad's array is bound.
    unsigned short lowerLeft[3] = { 3, 0, 2 };
    // The index buffer binding belongs to the bound vertex array in GL. Binding the new buffer
    // without care for this would attach it to the first quad's array, and leave the second
    // without it.
    second->GetSubmesh(0)->GetVertexArray().ChangeIndexData(lowerLeft, 3);
    mGapi->Clear(Color32::Black);
    second->Render();
    std::vector<unsigned char> pixels = PresentAndRead();
    EXPECT_EQ(PixelAt(pixels, 8, 8), Color32::White);
    EXPECT_EQ(PixelAt(pixels, kSize - 8, kSize - 8), Color32::Black);

    // The first quad still draws both of its triangles.
    mGapi->Clear(Color32::Black);
    first->Render();
    pixels = PresentAndRead();
    EXPECT_EQ(PixelAt(pixels, 8, 8), Color32::White);
    // This corner lies in the upper-right half and goes black if the first quad picked up the
    // three indices meant for the second.
    EXPECT_EQ(PixelAt(pixels, kSize - 8, kSize - 8), Color32::White);
}

TEST_F(GAPIGLTest, GuiBackEndsDrawThroughTheContext)
{
    mGapi->Clear(Color32::White);
    // The renderer and SDL back ends prepare their frame before ImGui::NewFrame, which uses what
    // they supply. ImGui::Render must then close the frame before its draw data can be drawn.
    mGapi->ImGuiNewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    // The window fills the whole viewport, so the centre pixel surely lies inside it. Over a white
    // clear, a dark centre can come only from the GUI drawing.
    ImGui::SetNextWindowSize(ImVec2(kSize, kSize));
    ImGui::Begin("Test");
    ImGui::End();
    ImGui::Render();
    mGapi->ImGuiRenderDrawData();
    const std::vector<unsigned char> pixels = PresentAndRead();
    const Color32 centre = PixelAt(pixels, kSize / 2, kSize / 2);
    // The window background is dark.
    EXPECT_LT(centre.GetR(), 100) << Describe(centre);
}

TEST_F(GAPIGLTest, RenderTextureTakesTheDrawing)
{
    // Width and height differ so that swapping them would show in the viewport check.
    RenderTexture target(16, 8);
    target.Activate();
    GLint viewport[4] = { };
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 16);
    EXPECT_EQ(viewport[3], 8);
    mGapi->Clear(Color32::Green);
    unsigned char pixel[4] = { };
    // Reads the last pixel of the 16 by 8 target. The read takes the framebuffer bound at the
    // moment, so it has to happen before the switch back to the window.
    glReadPixels(15, 7, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(Color32(pixel[0], pixel[1], pixel[2], pixel[3]), Color32::Green);

    // The window itself was not touched.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Binding framebuffer 0 does not bring back the old viewport, which still has the size of the
    // target.
    mGapi->SetViewport(0, 0, kSize, kSize);
    mGapi->Clear(Color32::Blue);
    const std::vector<unsigned char> pixels = PresentAndRead();
    EXPECT_EQ(PixelAt(pixels, 0, 0), Color32::Blue);
}

TEST_F(GAPIGLTest, CullingWindingFillAndBlendModes)
{
    Shader shader("Color", "Uber", { });
    std::unique_ptr<Mesh> quad = MakeScreenQuad();
    struct Case
    {
        const char* name;
        GAPI::CullMode cull;
        GAPI::WindingOrder winding;
        GAPI::FillMode fill;
        bool blend;
        GAPI::BlendMode blendMode;
        Color32 expected;
    };
    // The quad is drawn clockwise on screen, in half-grey over a (200, 100, 50) background.
    const Color32 background(200, 100, 50);
    // Half-grey is 128 / 255 = 0.502. Multiply scales the background by it: 200 gives 100.4, 100
    // gives 50.2 and 50 gives 25.1. Alpha blending uses the same value as alpha: red is 128 *
    // 0.502 + 200 * 0.498 = 163.9, green 114.1 and blue 89.2. Where the quad is culled, the
    // background itself is expected.
    const Case cases[] = {
        { "no culling", GAPI::CullMode::None, GAPI::WindingOrder::CounterClockwise, GAPI::FillMode::Fill, false,
          GAPI::BlendMode::AlphaBlend, Color32(128, 128, 128) },
        { "clockwise front, back culled", GAPI::CullMode::Back, GAPI::WindingOrder::Clockwise, GAPI::FillMode::Fill,
          false, GAPI::BlendMode::AlphaBlend, Color32(128, 128, 128) },
        { "clockwise front, front culled", GAPI::CullMode::Front, GAPI::WindingOrder::Clockwise, GAPI::FillMode::Fill,
          false, GAPI::BlendMode::AlphaBlend, background },
        { "counter-clockwise front, back culled", GAPI::CullMode::Back, GAPI::WindingOrder::CounterClockwise,
          GAPI::FillMode::Fill, false, GAPI::BlendMode::AlphaBlend, background },
        { "both culled", GAPI::CullMode::FrontAndBack, GAPI::WindingOrder::Clockwise, GAPI::FillMode::Fill, false,
          GAPI::BlendMode::AlphaBlend, background },
        { "wireframe leaves the middle", GAPI::CullMode::None, GAPI::WindingOrder::Clockwise,
          GAPI::FillMode::Wireframe, false, GAPI::BlendMode::AlphaBlend, background },
        { "multiply", GAPI::CullMode::None, GAPI::WindingOrder::Clockwise, GAPI::FillMode::Fill, true,
          GAPI::BlendMode::Multiply, Color32(100, 50, 25) },
        { "alpha blend", GAPI::CullMode::None, GAPI::WindingOrder::Clockwise, GAPI::FillMode::Fill, true,
          GAPI::BlendMode::AlphaBlend, Color32(164, 114, 89) },
    };
    for(const Case& c : cases)
    {
        // Every case sets all five states, including the blend mode when blending is off, so no
        // case depends on the one before it.
        mGapi->SetPolygonCullMode(c.cull);
        mGapi->SetPolygonWindingOrder(c.winding);
        mGapi->SetPolygonFillMode(c.fill);
        mGapi->SetBlendEnabled(c.blend);
        mGapi->SetBlendMode(c.blendMode);
        Material material(&shader);
        material.SetColor("uColor", Color32(128, 128, 128, 128));
        mGapi->Clear(background);
        material.Activate(Matrix4::Identity);
        quad->Render();
        const std::vector<unsigned char> pixels = PresentAndRead();
        // Five pixels off the centre avoids the shared diagonal of the two triangles. In wireframe
        // mode that edge is drawn through the centre and would hide the empty middle.
        const Color32 centre = PixelAt(pixels, kSize / 2, kSize / 2 + 5);
        EXPECT_TRUE(Near(centre, c.expected)) << c.name << ": " << Describe(centre);
    }
    // Fill mode, culling and blending stay in the GL context until changed, so they are put back
    // for whatever draws next.
    mGapi->SetPolygonFillMode(GAPI::FillMode::Fill);
    mGapi->SetPolygonCullMode(GAPI::CullMode::None);
    mGapi->SetBlendEnabled(false);
}

TEST_F(GAPIGLTest, LightmapVariantReadsTheSecondUnit)
{
    Shader shader("LightmapTexture", "Uber", { "FEATURE_TEXTURING", "FEATURE_LIGHTMAPS" });
    ASSERT_NE(shader.GetProgram(), nullptr);
    // Built by hand because MakeScreenQuad has no second UV set, which the lightmap is sampled
    // with.
    MeshDefinition definition(MeshUsage::Static, 4);
    definition.vertexDefinition.layout = VertexDefinition::Layout::Packed;
    definition.AddVertexData(VertexAttribute::Position, new float[12] { -1, 1, 0, 1, 1, 0, 1, -1, 0, -1, -1, 0 });
    definition.AddVertexData(VertexAttribute::UV1, new float[8] { 0, 0, 1, 0, 1, 1, 0, 1 });
    definition.AddVertexData(VertexAttribute::UV2, new float[8] { 0, 0, 1, 0, 1, 1, 0, 1 });
    definition.SetIndexData(6, new unsigned short[6] { 0, 1, 2, 2, 3, 0 });
    Mesh mesh;
    mesh.AddSubmesh(definition);

    // Single-texel textures give one colour wherever they are sampled, so the result depends on
    // which texture is read and not on the coordinates.
    Texture diffuse(1, 1, Color32(200, 200, 200), Texture::Format::RGBA);
    Texture lightmap(1, 1, Color32(128, 64, 255), Texture::Format::RGBA);
    Material material(&shader);
    material.SetTexture("uDiffuse", &diffuse);
    material.SetTexture("uLightmap", &lightmap);
    // A scale of 1 with an offset of 0, and a multiplier of 1 below, keep the lightmap values
    // unchanged so that the expected product stays simple.
    material.SetVector4("uLightmapScaleOffset", Vector4(1, 1, 0, 0));
    material.SetFloat("uLightmapMultiplier", 1.0f);

    mGapi->Clear(Color32::Black);
    material.Activate(Matrix4::Identity);
    mesh.Render();
    const std::vector<unsigned char> pixels = PresentAndRead();
    const Color32 centre = PixelAt(pixels, kSize / 2, kSize / 2);
    // The product per channel is 200 * 128 / 255 = 100.4, 200 * 64 / 255 = 50.2 and 200 * 255 /
    // 255 = 200. If both samplers read unit 0, each channel would be 200 * 200 / 255 = 157
    // instead.
    EXPECT_TRUE(Near(centre, Color32(100, 50, 200))) << Describe(centre);
}
