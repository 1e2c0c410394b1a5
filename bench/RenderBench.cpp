#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>

#include "MinimalGL.h"
#include "AssetManager.h"
#include "BenchPair.h"
#include "BenchRenderer.h"
#include "GAPI_OpenGL.h"
#include "GLState.h"
#include "Material.h"
#include "Mesh.h"
#include "PresentedPicture.h"
#include "Shader.h"
#include "Texture.h"
#include "ThreadUtil.h"
#include "Window.h"

// Drawing through the engine's own path (material activation, lazy vertex arrays,
// binding cache) on whatever OpenGL the display offers: under Xvfb with
// LIBGL_ALWAYS_SOFTWARE=1 that is Mesa's llvmpipe, so the figures are relative ones.

namespace
{
// One window and context for the whole run; null back end when there is no display.
GAPI* StartGraphics()
{
    static GAPI* gapi = nullptr;
    static bool tried = false;
    if(tried)
    {
        return gapi;
    }
    tried = true;
    ThreadUtil::Init();
    Window::Create("RenderBench", 0, 0, 256, 256, SDL_WINDOW_OPENGL);
    if(Window::Get() == nullptr)
    {
        return nullptr;
    }
    Window::currentResolution = { 256, 256 };
    GAPI_OpenGL* openGL = new GAPI_OpenGL();
    GAPI::sCurrent = openGL;
    if(!openGL->Init())
    {
        GAPI::sCurrent = nullptr;
        return nullptr;
    }
    openGL->SetViewport(0, 0, 256, 256);
    openGL->SetViewSpaceHandedness(GAPI::Handedness::LeftHand);

    // The shader text lives in the source tree's asset folder.
    AddBenchAssetSearchPath();
    gapi = openGL;
    return gapi;
}

// A small quad somewhere on screen (clip space, identity view and projection).
Mesh* MakeSmallQuad(int i)
{
    const float x = static_cast<float>(i % 100) / 50.0f - 1.0f;
    const float y = static_cast<float>((i / 100) % 100) / 50.0f - 1.0f;
    const float s = 0.02f;
    MeshDefinition definition(MeshUsage::Static, 4);
    definition.vertexDefinition.layout = VertexDefinition::Layout::Packed;
    definition.AddVertexData(VertexAttribute::Position, new float[12] { x, y + s, 0, x + s, y + s, 0, x + s, y, 0, x, y, 0 });
    definition.AddVertexData(VertexAttribute::UV1, new float[8] { 0, 0, 1, 0, 1, 1, 0, 1 });
    definition.SetIndexData(6, new unsigned short[6] { 0, 1, 2, 2, 3, 0 });
    Mesh* mesh = new Mesh();
    mesh->AddSubmesh(definition);
    return mesh;
}
}

// The same quads drawn with OpenGL called directly: one vertex array per quad, the
// shader's uniform locations looked up once, only the colour written per draw.
struct RawQuads
{
    std::vector<GLuint> vertexArrays;
    std::vector<GLuint> buffers;
    GLint colorLocation = -1;

    RawQuads(GLuint program, int count)
    {
        vertexArrays.resize(count);
        buffers.resize(size_t(count) * 2);
        glGenVertexArrays(count, vertexArrays.data());
        glGenBuffers(count * 2, buffers.data());
        const unsigned short indices[6] = { 0, 1, 2, 2, 3, 0 };
        for(int i = 0; i < count; ++i)
        {
            const float x = static_cast<float>(i % 100) / 50.0f - 1.0f;
            const float y = static_cast<float>((i / 100) % 100) / 50.0f - 1.0f;
            const float s = 0.02f;
            const float vertices[20] = { x, y + s, 0, x + s, y + s, 0, x + s, y, 0, x, y, 0, 0, 0, 1, 0, 1, 1, 0, 1 };
            glBindVertexArray(vertexArrays[i]);
            glBindBuffer(GL_ARRAY_BUFFER, buffers[size_t(i) * 2]);
            glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(12 * sizeof(float)));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[size_t(i) * 2 + 1]);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
        }
        glBindVertexArray(0);
        colorLocation = glGetUniformLocation(program, "uColor");
    }

    ~RawQuads()
    {
        glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
        glDeleteVertexArrays(static_cast<GLsizei>(vertexArrays.size()), vertexArrays.data());
    }

    // The engine's material has set the program, matrices and texture already.
    void Draw()
    {
        for(size_t i = 0; i < vertexArrays.size(); ++i)
        {
            glUniform4f(colorLocation, float(i % 256) / 255.0f, float((i / 256) % 256) / 255.0f, 128.0f / 255.0f, 1.0f);
            glBindVertexArray(vertexArrays[i]);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        // The engine's binding cache must not believe in a vertex array bound before.
        glBindVertexArray(0);
        GLState::activeVertexArrayId = 0;
        GLState::activeIndexBufferId = 0;
    }
};

// The graphics context and the textured shader every texture benchmark draws with; null,
// with the benchmark skipped, without either.
static std::unique_ptr<Shader> StartTexturedShader(benchmark::State& state)
{
    if(StartGraphics() == nullptr)
    {
        state.SkipWithError("no display or OpenGL context");
        return nullptr;
    }
    auto shader = std::make_unique<Shader>("BenchTexture", "Uber", std::vector<std::string>{ "FEATURE_TEXTURING" });
    if(shader->GetProgram() == nullptr)
    {
        state.SkipWithError("Uber.glsl not found");
        return nullptr;
    }
    return shader;
}

// One draw call per mesh, each through its own material (colour) on a shared shader and
// texture, as scene objects draw. Items are draw calls.
static void BM_DrawSmallMeshesThroughMaterials(benchmark::State& state)
{
    const int meshCount = static_cast<int>(state.range(0));
    std::unique_ptr<Shader> shader = StartTexturedShader(state);
    if(shader == nullptr)
    {
        return;
    }
    Texture texture(8, 8, Color32::White, Texture::Format::RGBA);
    std::vector<std::unique_ptr<Mesh>> meshes;
    std::vector<Material> materials;
    for(int i = 0; i < meshCount; ++i)
    {
        meshes.emplace_back(MakeSmallQuad(i));
        materials.emplace_back(shader.get());
        materials.back().SetColor("uColor", Color32(i % 256, (i / 256) % 256, 128));
        materials.back().SetTexture("uDiffuse", &texture);
    }
    Material::SetViewMatrix(Matrix4::Identity);
    Material::SetProjMatrix(Matrix4::Identity);

    // The first frame creates every buffer; it is not timed.
    for(int i = 0; i < meshCount; ++i)
    {
        materials[static_cast<size_t>(i)].Activate(Matrix4::Identity);
        meshes[static_cast<size_t>(i)]->Render();
    }
    glFinish();

    RawQuads reference(static_cast<GLuint>(reinterpret_cast<uintptr_t>(shader->GetProgram())), meshCount);
    materials[0].Activate(Matrix4::Identity);
    reference.Draw();
    glFinish();

    // Units are draw calls.
    RunBesideReference(
        state, 1,
        [&] {
            GAPI::sCurrent->Clear(Color32::Black);
            for(int i = 0; i < meshCount; ++i)
            {
                materials[static_cast<size_t>(i)].Activate(Matrix4::Identity);
                meshes[static_cast<size_t>(i)]->Render();
            }
            glFinish();
        },
        [&] {
            GAPI::sCurrent->Clear(Color32::Black);
            materials[0].Activate(Matrix4::Identity);
            reference.Draw();
            glFinish();
        },
        meshCount);
    state.SetItemsProcessed(state.iterations() * meshCount);
}
BENCHMARK(BM_DrawSmallMeshesThroughMaterials)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Re-uploading a whole RGBA texture after an edit, as face compositing and video frames
// do; a tiny quad sampling it follows, so the driver cannot put the copy off. Bytes are
// the pixel data sent.
static void BM_TextureUpload(benchmark::State& state)
{
    std::unique_ptr<Shader> shader = StartTexturedShader(state);
    if(shader == nullptr)
    {
        return;
    }
    const uint32_t size = static_cast<uint32_t>(state.range(0));
    Texture texture(size, size, Color32::Gray, Texture::Format::RGBA);
    std::unique_ptr<Mesh> quad(MakeSmallQuad(0));
    Material material(shader.get());
    material.SetTexture("uDiffuse", &texture);
    Material::SetViewMatrix(Matrix4::Identity);
    Material::SetProjMatrix(Matrix4::Identity);
    material.Activate(Matrix4::Identity);
    quad->Render();
    glFinish();

    // The reference: the same pixels sent with glTexSubImage2D into a texture made with
    // OpenGL directly, then the same quad.
    std::vector<unsigned char> pixels(size_t(size) * size * 4, 128);
    GLuint raw = 0;
    glGenTextures(1, &raw);
    GLState::SetTextureUnit(0);
    GLState::BindTexture(raw);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(size), static_cast<GLsizei>(size), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);

    int value = 0;
    // Units are uploads.
    RunBesideReference(
        state, 1,
        [&] {
            texture.SetPixelColor(0, 0, Color32(value % 256, 0, 0));
            material.Activate(Matrix4::Identity);
            quad->Render();
            glFinish();
        },
        [&] {
            pixels[0] = static_cast<unsigned char>(value++ % 256);
            material.Activate(Matrix4::Identity);
            // Through the engine's binding cache, so that it keeps telling what is bound.
            GLState::SetTextureUnit(0);
            GLState::BindTexture(raw);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(size), static_cast<GLsizei>(size), GL_RGBA,
                            GL_UNSIGNED_BYTE, pixels.data());
            quad->Render();
            glFinish();
        });
    glDeleteTextures(1, &raw);
    GLState::OnTextureDeleted(raw);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size) * size * 4);
}
BENCHMARK(BM_TextureUpload)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference of the textured quad: a minimal OpenGL program with its own pass-through
// shader sampling its own texture of the same size and grey, and its own vertex array of
// the same quad (positions at location 0, texture coordinates at 3, six indices).
struct RawTexturedQuad
{
    GLuint program = 0;
    GLuint vertexArray = 0;
    GLuint buffers[2] = {};
    GLuint texture = 0;
    bool ready = false;

    RawTexturedQuad(uint32_t size, uint8_t grey)
    {
        const char* vertexSource = "#version 330 core\n"
                                   "layout(location = 0) in vec3 vPos;\n"
                                   "layout(location = 3) in vec2 vUV;\n"
                                   "out vec2 uv;\n"
                                   "void main() { uv = vUV; gl_Position = vec4(vPos, 1.0); }\n";
        const char* fragmentSource = "#version 330 core\n"
                                     "in vec2 uv;\n"
                                     "uniform sampler2D picture;\n"
                                     "out vec4 color;\n"
                                     "void main() { color = texture(picture, uv); }\n";
        program = LinkMinimalProgram(vertexSource, fragmentSource);
        ready = program != 0;
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "picture"), 0);

        const float x = -1.0f;
        const float y = -1.0f;
        const float s = 0.02f;
        const float vertices[20] = { x, y + s, 0, x + s, y + s, 0, x + s, y, 0, x, y, 0, 0, 0, 1, 0, 1, 1, 0, 1 };
        const unsigned short indices[6] = { 0, 1, 2, 2, 3, 0 };
        glGenVertexArrays(1, &vertexArray);
        glGenBuffers(2, buffers);
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(12 * sizeof(float)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);

        const std::vector<unsigned char> pixels(size_t(size) * size * 4, grey);
        glActiveTexture(GL_TEXTURE0);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(size), static_cast<GLsizei>(size), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        RestoreEngineBindings();
    }

    ~RawTexturedQuad()
    {
        glDeleteTextures(1, &texture);
        glDeleteBuffers(2, buffers);
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteProgram(program);
        RestoreEngineBindings();
    }

    void Draw()
    {
        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindVertexArray(vertexArray);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }

    // Puts back what the engine's binding cache believes is bound, so that the engine's next
    // draw binds exactly what it would have without the reference in between.
    static void RestoreEngineBindings()
    {
        glBindVertexArray(GLState::activeVertexArrayId);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, GLState::activeTextureId[0]);
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + GLState::activeTextureUnit));
    }
};

// The same draw without any upload, to tell the upload's share from the draw's, beside a
// minimal OpenGL program drawing the same quad with the same texture; one draw and a
// finish per call. Both must put the same pixels on a cleared window. The engine's bindings
// are put back between the two sides, outside the timing.
static void BM_TexturedQuadWithoutUpload(benchmark::State& state)
{
    std::unique_ptr<Shader> shader = StartTexturedShader(state);
    if(shader == nullptr)
    {
        return;
    }
    Texture texture(1024, 1024, Color32::Gray, Texture::Format::RGBA);
    std::unique_ptr<Mesh> quad(MakeSmallQuad(0));
    Material material(shader.get());
    material.SetTexture("uDiffuse", &texture);
    Material::SetViewMatrix(Matrix4::Identity);
    Material::SetProjMatrix(Matrix4::Identity);
    RawTexturedQuad reference(1024, Color32::Gray.GetR());
    if(!reference.ready)
    {
        state.SkipWithError("the reference shader did not link");
        return;
    }

    // The first draw uploads the texture; it is not timed. Both sides draw on a cleared
    // window once, and what they leave must be the same, and not nothing.
    GAPI::sCurrent->Clear(Color32::Black);
    material.Activate(Matrix4::Identity);
    quad->Render();
    glFinish();
    const std::vector<uint8_t> enginePixels = PresentedPicture::ReadBackBuffer(256, 256);
    GAPI::sCurrent->Clear(Color32::Black);
    reference.Draw();
    glFinish();
    RawTexturedQuad::RestoreEngineBindings();
    const std::vector<uint8_t> referencePixels = PresentedPicture::ReadBackBuffer(256, 256);
    size_t drawn = 0;
    for(size_t i = 0; i < enginePixels.size(); i += 4)
    {
        drawn += enginePixels[i] != 0 ? 1 : 0;
    }
    if(drawn == 0 || enginePixels != referencePixels)
    {
        state.SkipWithError("the engine and the reference do not draw the same pixels");
        return;
    }

    using Clock = std::chrono::steady_clock;
    double bestEngine = std::numeric_limits<double>::max();
    double bestReference = std::numeric_limits<double>::max();
    for(auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        material.Activate(Matrix4::Identity);
        quad->Render();
        glFinish();
        const Clock::time_point middle = Clock::now();
        reference.Draw();
        glFinish();
        const Clock::time_point end = Clock::now();
        RawTexturedQuad::RestoreEngineBindings();
        bestEngine = std::min(bestEngine, std::chrono::duration<double>(middle - start).count());
        bestReference = std::min(bestReference, std::chrono::duration<double>(end - middle).count());
    }
    if(state.iterations() == 0)
    {
        state.SkipWithError("nothing was measured");
        return;
    }
    ReportBesideReferenceAndBudget(state, bestEngine, bestReference);
    state.counters["pixels"] = static_cast<double>(drawn);
}
BENCHMARK(BM_TexturedQuadWithoutUpload)->Unit(benchmark::kMillisecond)->UseRealTime();
