/*
 * Implements the graphics back end on an OpenGL 3.3 core context that Init creates for the game
 * window, so Init comes before every other call. Textures, cubemaps and programs travel as GL
 * names inside pointers, while vertex and index buffers are heap records that the matching Destroy
 * method frees. Bindings of 2D textures, vertex arrays and index buffers go through GLState, which
 * must hear of deletions too. The draw overloads funnel into two that issue the GL call and then
 * count vertices, so that long frames are flushed in parts until Present starts a new count.
 */
#include "GAPI_OpenGL.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>

#include "imgui.h"
#include "imgui_impl_opengl3.h"
#include "imgui_impl_sdl.h"

#include "Color32.h"
#include "GLState.h"
#include "Matrix4.h"
#include "MipmapChain.h"
#include "Rect.h"
#include "Vector3.h"
#include "Vector4.h"
#include "Window.h"


// The index in this table is the attribute location: CreateShader binds each name to its index,
// and CreateVertexBuffer uses the numeric value of the semantic as the location. Both orders must
// agree, and entry 2 must stay the colour because Init sets the white default on location 2.
const char* gAttributeNames[5] = { "vPos", "vNormal", "vColor", "vUV1", "vUV2" };

namespace
{
// What a vertex buffer handle points at. CreateVertexBuffer allocates it and DestroyVertexBuffer
// deletes it together with its two GL objects.
struct VertexBufferRecord
{
    uint32_t bufferId;
    uint32_t vertexArrayId;
    // The count a draw without an explicit range uses.
    uint32_t vertexCount;
    // Size of the storage in bytes, which tells WriteBuffer whether an update covers the whole
    // buffer.
    GLsizeiptr size;
    GLenum usage;
};

// What an index buffer handle points at. Indices are 16 bits wide, so one can reach vertices 0 to
// 65535.
struct IndexBufferRecord
{
    uint32_t bufferId;
    uint32_t indexCount;
    GLenum usage;
};

// New contents for a whole buffer get new storage (the old one lives on for draws still
// pending); part of a buffer is written in place.
void WriteBuffer(GLenum target, GLsizeiptr bufferSize, GLenum usage, GLintptr offset, GLsizeiptr size, const void* data)
{
    // For a buffer of 1200 bytes, 1200 bytes at offset 0 replace the storage, while 600 bytes at
    // offset 0 are written in place. Since only an exact match reallocates, the size kept in the
    // record stays true.
    if(offset == 0 && size == bufferSize)
    {
        glBufferData(target, size, data, usage);
    }
    else
    {
        glBufferSubData(target, offset, size, data);
    }
}

// Handles of textures and programs carry the GL name in the pointer value.
void* NameToHandle(GLuint name)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(name));
}

// A null handle gives name 0, which OpenGL takes as no texture or no program, so binding a null
// handle unbinds.
GLuint HandleToName(void* handle)
{
    return static_cast<GLuint>(reinterpret_cast<uintptr_t>(handle));
}

// Describes the byte order of the caller's pixels, not how the texture is stored; OpenGL reorders
// the channels during the upload.
GLenum GetSourceFormat(Texture::Format format)
{
    switch(format)
    {
    case Texture::Format::BGR:
        return GL_BGR;
    case Texture::Format::RGB:
        return GL_RGB;
    case Texture::Format::BGRA:
        return GL_BGRA;
    default:
        return GL_RGBA;
    }
}

// BGR and BGRA exist only as source orders, so storage differs just in having alpha or not.
GLint GetInternalFormat(Texture::Format format)
{
    return format == Texture::Format::BGR || format == Texture::Format::RGB ? GL_RGB : GL_RGBA;
}

GLenum GetUsageHint(MeshUsage usage)
{
    return usage == MeshUsage::Static ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW;
}

GLenum GetPrimitiveMode(GAPI::Primitive primitive)
{
    switch(primitive)
    {
    case GAPI::Primitive::Points:
        return GL_POINTS;
    case GAPI::Primitive::Lines:
        return GL_LINES;
    case GAPI::Primitive::LineLoop:
        return GL_LINE_LOOP;
    case GAPI::Primitive::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case GAPI::Primitive::TriangleFan:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

// A refused attribute is reported but does not stop start-up; whether the context is usable is
// decided when it is created.
void SetAttribute(SDL_GLattr attribute, int value)
{
    if(SDL_GL_SetAttribute(attribute, value) != 0)
    {
        printf("%s\n", SDL_GetError());
    }
}

// Returns the shader name, or 0 after printing the log. The caller owns the shader and deletes it
// once the program is linked.
GLuint CompileStage(GLenum stage, const std::string& header, const char* source)
{
    GLuint shader = glCreateShader(stage);
    // OpenGL joins the two strings into one source. The header goes first because a version
    // directive must precede all other code, so the shader text itself must not carry one.
    const char* sources[2] = { header.c_str(), source != nullptr ? source : "" };
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);

    GLint success = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &success);
    if(success != GL_TRUE)
    {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length includes the terminating null. A length of 0 still gives one
        // character, so there is a valid buffer to write to and print.
        std::string log(length > 0 ? static_cast<size_t>(length) : 1, '\0');
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        printf("Failed to compile shader: %s\n", log.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}

bool GAPI_OpenGL::Init()
{
    // Attributes only affect contexts created afterwards, so all of them are set before
    // SDL_GL_CreateContext.
    SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    // CreateShader puts this line at the top of each stage, so it has to match the context version
    // requested above.
    GLState::shaderVersionDefine = "#version 330 core";
    SetAttribute(SDL_GL_RED_SIZE, 8);
    SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    mContext = SDL_GL_CreateContext(Window::Get());
    if(mContext == nullptr)
    {
        printf("Failed to create OpenGL context: %s\n", SDL_GetError());
        return false;
    }
    // A new context starts with nothing bound, and without the GPU textures of the
    // textures that live for the whole run.
    GLState::Reset();
    Texture::White.ForgetGPUTexture();
    Texture::Black.ForgetGPUTexture();

    // In a core profile the old extension string is not available; this makes GLEW load entry
    // points even if it does not see them advertised.
    glewExperimental = GL_TRUE;
    GLenum glewResult = glewInit();
    // glewInit loads the GL entry points first and then probes GLX, which now and then
    // finds no GLX display although GL works (Mesa under Xvfb, on a second context).
    // Only the GL entry points are used, so that probe's failure does not count.
    if(glewResult != GLEW_OK && glewResult != GLEW_ERROR_NO_GLX_DISPLAY)
    {
        // The context stays in mContext on this path, so Shutdown can still delete it.
        printf("glewInit failed! Error: %s\n", reinterpret_cast<const char*>(glewGetErrorString(glewResult)));
        return false;
    }
    // Reading the error also clears it, so one left behind by glewInit is not blamed on a later
    // call. It is reported without failing the start.
    GLenum error = glGetError();
    if(error != GL_NO_ERROR)
    {
        printf("glewInit generated OpenGL error: %d\n", static_cast<int>(error));
    }

    // The developer tools create the GUI context before the renderer starts; without
    // one the GUI back ends cannot start, and drawing goes on without them.
    if(ImGui::GetCurrentContext() != nullptr)
    {
        ImGui_ImplSDL2_InitForOpenGL(Window::Get(), mContext);
        ImGui_ImplOpenGL3_Init("#version 150");
        // The other GUI methods and Shutdown test this flag, so they do nothing when the GUI back
        // ends were never started.
        mImGuiInitialized = true;
    }
    else
    {
        printf("No ImGui context: the developer tools will not draw.\n");
    }

    // Lets the vertex shader choose the size of points through gl_PointSize.
    glEnable(GL_PROGRAM_POINT_SIZE);
    glLineWidth(2.0f);
    // Pixel rows are read as tightly packed. With the default alignment of 4, an RGB row 5 pixels
    // wide would be taken as 16 bytes instead of 15, and each following row would be skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Vertex arrays without colours read white from the colour input.
    glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
    return true;
}

// The GUI back ends go first because they release GL objects, which needs the context to be alive.
// Flag and pointer are reset, so a second call does nothing.
void GAPI_OpenGL::Shutdown()
{
    if(mImGuiInitialized)
    {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        mImGuiInitialized = false;
    }
    if(mContext != nullptr)
    {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mContext));
        mContext = nullptr;
    }
}

// Starts only the OpenGL half of a GUI frame; the SDL back end and ImGui itself are not advanced
// here.
void GAPI_OpenGL::ImGuiNewFrame()
{
    if(mImGuiInitialized)
    {
        ImGui_ImplOpenGL3_NewFrame();
    }
}

// Draws what ImGui::Render has prepared, so that call has to come first in the frame.
void GAPI_OpenGL::ImGuiRenderDrawData()
{
    if(mImGuiInitialized)
    {
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }
}

// The alpha of the colour is ignored and 1 is written. OpenGL clears depth only while depth writes
// are enabled, and an enabled scissor test confines the clear to its rectangle.
void GAPI_OpenGL::Clear(Color32 color)
{
    glClearColor(color.GetR() / 255.0f, color.GetG() / 255.0f, color.GetB() / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GAPI_OpenGL::Present()
{
    SDL_GL_SwapWindow(Window::Get());
    // The swap hands over whatever is still pending, so the next frame counts towards a flush from
    // zero.
    mQueuedVertices = 0;
}

void GAPI_OpenGL::SetPolygonCullMode(CullMode mode)
{
    switch(mode)
    {
    case CullMode::None:
        // The face chosen earlier stays set in OpenGL but has no effect while culling is off.
        glDisable(GL_CULL_FACE);
        break;
    case CullMode::Back:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    case CullMode::Front:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    case CullMode::FrontAndBack:
        glEnable(GL_CULL_FACE);
        // Drops all polygons; points and lines are still drawn.
        glCullFace(GL_FRONT_AND_BACK);
        break;
    }
}

// Decides which side counts as the front, and so which triangles the cull mode removes.
void GAPI_OpenGL::SetPolygonWindingOrder(WindingOrder order)
{
    glFrontFace(order == WindingOrder::Clockwise ? GL_CW : GL_CCW);
}

void GAPI_OpenGL::SetPolygonFillMode(FillMode mode)
{
    if(mode == FillMode::Wireframe)
    {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
    else if(mode == FillMode::Fill)
    {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
}

// Clear value and comparison have to change together. For LeftHand the buffer starts at 0 and a
// fragment at 0.9 replaces one at 0.4; for RightHand it starts at 1 and 0.4 replaces 0.9. The new
// clear value takes effect at the next Clear, so existing depths do not fit the new comparison
// until then.
void GAPI_OpenGL::SetViewSpaceHandedness(Handedness handedness)
{
    if(handedness == Handedness::LeftHand)
    {
        glClearDepth(0.0);
        glDepthFunc(GL_GREATER);
    }
    else if(handedness == Handedness::RightHand)
    {
        glClearDepth(1.0);
        glDepthFunc(GL_LESS);
    }
}

void GAPI_OpenGL::SetViewport(int x, int y, unsigned int width, unsigned int height)
{
    glViewport(x, y, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
}

// The rectangle is measured from the lower left corner of the window, as OpenGL does, and is read
// only when enabled is true.
void GAPI_OpenGL::SetScissorRect(bool enabled, const Rect& rect)
{
    if(enabled)
    {
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(rect.x), static_cast<GLint>(rect.y),
                  static_cast<GLsizei>(rect.width), static_cast<GLsizei>(rect.height));
    }
    else
    {
        glDisable(GL_SCISSOR_TEST);
    }
}

void GAPI_OpenGL::GetScreenPixels(unsigned int width, unsigned int height, unsigned char* pixels)
{
    // The back buffer: it still holds the frame just presented, while the front buffer of a
    // window under Mesa's software rasteriser on X reads back as black.
    glReadBuffer(GL_BACK);
    // Rows are written without padding, so pixels must have room for width * height * 4 bytes: 320
    // x 200 needs 256000.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

void GAPI_OpenGL::SetDepthWriteEnabled(bool enabled)
{
    glDepthMask(enabled ? GL_TRUE : GL_FALSE);
}

// With the test off OpenGL writes no depth either, whatever SetDepthWriteEnabled has set.
void GAPI_OpenGL::SetDepthTestEnabled(bool enabled)
{
    if(enabled)
    {
        glEnable(GL_DEPTH_TEST);
    }
    else
    {
        glDisable(GL_DEPTH_TEST);
    }
}

void GAPI_OpenGL::SetBlendEnabled(bool enabled)
{
    if(enabled)
    {
        glEnable(GL_BLEND);
    }
    else
    {
        glDisable(GL_BLEND);
    }
}

// Only selects the formula; it shows once SetBlendEnabled has turned blending on.
void GAPI_OpenGL::SetBlendMode(BlendMode mode)
{
    if(mode == BlendMode::AlphaBlend)
    {
        // A source alpha of 0.25 gives a quarter of the new colour plus three quarters of the old
        // one.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    else if(mode == BlendMode::Multiply)
    {
        // The result is source times destination: 0.5 over 0.8 gives 0.4, and white leaves the
        // picture unchanged.
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
    }
}

// Null pixels reserve storage with undefined contents. The texture stays bound on the current
// unit. OpenGL's default minifying filter expects mip levels, so SetTextureFilterMode has to be
// called before a texture with only level 0 can be sampled.
void* GAPI_OpenGL::CreateTexture(unsigned int width, unsigned int height, Texture::Format format, unsigned char* pixels)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    GLState::BindTexture(texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GetInternalFormat(format), static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                 GetSourceFormat(format), GL_UNSIGNED_BYTE, pixels);
    return NameToHandle(texture);
}

void GAPI_OpenGL::DestroyTexture(void* texture)
{
    GLuint name = HandleToName(texture);
    if(name == 0)
    {
        return;
    }
    glDeleteTextures(1, &name);
    // OpenGL unbinds a deleted texture and may give its name to the next one, so a cached binding
    // would make a later bind look redundant.
    GLState::OnTextureDeleted(name);
}

// Overwrites from corner 0, 0 within the existing storage, so the given size must not exceed that
// of the texture. Only level 0 changes; smaller levels keep the old picture until GenerateMipmaps
// runs again.
void GAPI_OpenGL::SetTexturePixels(void* texture, unsigned int width, unsigned int height, Texture::Format format, unsigned char* pixels)
{
    GLState::BindTexture(HandleToName(texture));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
                    GetSourceFormat(format), GL_UNSIGNED_BYTE, pixels);
}

// Reads level 0 back from the GPU, so it must hold its final pixels by now. Afterwards the texture
// is left bound on the current unit.
void GAPI_OpenGL::GenerateMipmaps(void* texture)
{
    GLState::BindTexture(HandleToName(texture));
    GLint width = 0;
    GLint height = 0;
    GLint internalFormat = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    // A driver may report the generic format it was asked for or the sized one it chose, so both
    // count.
    const bool rgb = internalFormat == GL_RGB || internalFormat == GL_RGB8;
    const bool rgba = internalFormat == GL_RGBA || internalFormat == GL_RGBA8;
    if(width <= 0 || height <= 0 || (!rgb && !rgba))
    {
        // Other formats, and a texture without a level 0, are left to the driver, because the code
        // below handles only 3 or 4 bytes per pixel.
        glGenerateMipmap(GL_TEXTURE_2D);
        return;
    }

    // Built on the CPU: a software driver compiles shaders for its first mip-map blit,
    // which costs more than the whole chain of this game's small textures.
    const GLenum format = rgb ? GL_RGB : GL_RGBA;
    const uint32_t bytesPerPixel = rgb ? 3 : 4;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * bytesPerPixel);
    GLint packAlignment = 4;
    GLint unpackAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    // The buffer has no room for row padding. A 5 x 5 RGB image takes 75 bytes, but with an
    // alignment of 4 its rows would start 16 bytes apart and the last would end at byte 79.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels.data());
    const std::vector<MipmapChain::Level> levels =
        MipmapChain::Build(pixels.data(), static_cast<uint32_t>(width), static_cast<uint32_t>(height), bytesPerPixel);
    for(size_t i = 0; i < levels.size(); ++i)
    {
        const MipmapChain::Level& level = levels[i];
        // The levels are the reduced images without the base, so entry 0 becomes level 1.
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), internalFormat, static_cast<GLsizei>(level.width),
                     static_cast<GLsizei>(level.height), 0, format, GL_UNSIGNED_BYTE, level.pixels.data());
    }
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
}

void GAPI_OpenGL::SetTextureWrapMode(void* texture, Texture::WrapMode wrapMode)
{
    GLState::BindTexture(HandleToName(texture));
    const GLint mode = wrapMode == Texture::WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

// useMipmaps counts only for Bilinear and Trilinear, and needs the levels to exist. Bilinear then
// samples the nearest level, while Trilinear blends the two nearest.
void GAPI_OpenGL::SetTextureFilterMode(void* texture, Texture::FilterMode filterMode, bool useMipmaps)
{
    GLState::BindTexture(HandleToName(texture));
    GLint minFilter = GL_NEAREST;
    GLint magFilter = GL_NEAREST;
    if(filterMode == Texture::FilterMode::Bilinear)
    {
        // Magnification has no mip-map modes in OpenGL, so this filter does not depend on
        // useMipmaps.
        magFilter = GL_LINEAR;
        minFilter = useMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
    }
    else if(filterMode == Texture::FilterMode::Trilinear)
    {
        magFilter = GL_LINEAR;
        minFilter = useMipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
}

// Later texture binds go to this unit, including those made by the methods that create or change a
// texture.
void GAPI_OpenGL::SetTextureUnit(unsigned char textureUnit)
{
    GLState::SetTextureUnit(textureUnit);
}

void GAPI_OpenGL::ActivateTexture(void* texture)
{
    GLState::BindTexture(HandleToName(texture));
}

void* GAPI_OpenGL::CreateCubemap(const CubemapParams& params)
{
    // Follows the face order of CubemapParams, which differs from OpenGL's own positive-first
    // order, so the targets cannot be counted up from the first.
    static const GLenum kTargets[6] = {
        GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
        GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
        GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Y
    };
    GLuint cubemap = 0;
    glGenTextures(1, &cubemap);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubemap);
    for(int i = 0; i < 6; ++i)
    {
        const CubemapFace& face = params.faces[i];
        // Stored without alpha, whatever the source format. OpenGL requires all six faces to be
        // square and of equal size before the cubemap can be sampled.
        glTexImage2D(kTargets[i], 0, GL_RGB, static_cast<GLsizei>(face.width), static_cast<GLsizei>(face.height), 0,
                     GetSourceFormat(face.format), GL_UNSIGNED_BYTE, face.pixels);
    }
    // No smaller levels are uploaded, so the minifying filter must be one that does not use them.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    return NameToHandle(cubemap);
}

// Cubemaps and 2D textures share one set of GL names, so the same deletion and cache update serve
// both.
void GAPI_OpenGL::DestroyCubemap(void* cubemap)
{
    DestroyTexture(cubemap);
}

void GAPI_OpenGL::ActivateCubemap(void* cubemap)
{
    // The unit goes through the cache so that the next cached unit switch is not skipped;
    // the cube-map target itself is not cached.
    GLState::SetTextureUnit(0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, HandleToName(cubemap));
}

void* GAPI_OpenGL::CreateVertexBuffer(unsigned int vertexCount, const VertexDefinition& vertexDefinition, void* data, MeshUsage usage)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    // glVertexAttribPointer records the buffer bound here in the vertex array, so this binding
    // must still be in place when the attributes are described below.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizeiptr size = static_cast<GLsizeiptr>(vertexCount) * vertexDefinition.CalculateSize();
    glBufferData(GL_ARRAY_BUFFER, size, data, GetUsageHint(usage));

    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    GLState::BindVertexArray(vertexArray);

    const int stride = vertexDefinition.CalculateStride();
    // Attributes left out of the definition stay disabled in this vertex array and read the
    // constant value of their location, which for colour is the white set in Init.
    for(size_t i = 0; i < vertexDefinition.attributes.size(); ++i)
    {
        const VertexAttribute& attribute = vertexDefinition.attributes[i];
        const GLuint location = static_cast<GLuint>(attribute.semantic);
        const intptr_t offset = vertexDefinition.CalculateAttributeOffset(static_cast<int>(i), static_cast<int>(vertexCount));
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, static_cast<GLint>(attribute.count), GL_FLOAT,
                              attribute.normalize ? GL_TRUE : GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    }
    return new VertexBufferRecord { buffer, vertexArray, vertexCount, size, GetUsageHint(usage) };
}

void GAPI_OpenGL::DestroyVertexBuffer(void* vertexBuffer)
{
    if(vertexBuffer == nullptr)
    {
        return;
    }
    VertexBufferRecord* record = static_cast<VertexBufferRecord*>(vertexBuffer);
    glDeleteBuffers(1, &record->bufferId);
    glDeleteVertexArrays(1, &record->vertexArrayId);
    // The name may be reused for a new vertex array, so the cache has to drop it. The record is
    // read here and therefore deleted last.
    GLState::OnVertexArrayDeleted(record->vertexArrayId);
    delete record;
}

// offset and size are in bytes, and together they must stay within the size given at creation.
void GAPI_OpenGL::SetVertexBufferData(void* vertexBuffer, unsigned int offset, unsigned int size, void* data)
{
    if(vertexBuffer == nullptr)
    {
        return;
    }
    VertexBufferRecord* record = static_cast<VertexBufferRecord*>(vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, record->bufferId);
    WriteBuffer(GL_ARRAY_BUFFER, record->size, record->usage, offset, size, data);
}

void* GAPI_OpenGL::CreateIndexBuffer(unsigned int indexCount, unsigned short* indexData, MeshUsage usage)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    GLState::BindIndexBuffer(buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount) * sizeof(unsigned short), indexData,
                 GetUsageHint(usage));
    return new IndexBufferRecord { buffer, indexCount, GetUsageHint(usage) };
}

void GAPI_OpenGL::DestroyIndexBuffer(void* indexBuffer)
{
    if(indexBuffer == nullptr)
    {
        return;
    }
    IndexBufferRecord* record = static_cast<IndexBufferRecord*>(indexBuffer);
    glDeleteBuffers(1, &record->bufferId);
    GLState::OnIndexBufferDeleted(record->bufferId);
    delete record;
}

// Writes from the first index on. A smaller count than at creation leaves the remaining indices
// and the recorded count as they were, so a draw without a range still covers them all.
void GAPI_OpenGL::SetIndexBufferData(void* indexBuffer, unsigned int indexCount, unsigned short* indexData)
{
    if(indexBuffer == nullptr)
    {
        return;
    }
    IndexBufferRecord* record = static_cast<IndexBufferRecord*>(indexBuffer);
    GLState::BindIndexBuffer(record->bufferId);
    WriteBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(record->indexCount) * sizeof(unsigned short),
                record->usage, 0, static_cast<GLsizeiptr>(indexCount) * sizeof(unsigned short), indexData);
}

void* GAPI_OpenGL::CreateShader(const ShaderParams& params)
{
    std::string defines;
    for(const std::string& define : params.featureDefines)
    {
        // A feature named FOG becomes "#define FOG 1", which works with both #ifdef and #if.
        defines += "#define " + define + " 1\n";
    }
    const std::string vertexHeader = GLState::shaderVersionDefine + "\n#define VERTEX_SHADER 1\n" + defines;
    const std::string fragmentHeader = GLState::shaderVersionDefine + "\n#define FRAGMENT_SHADER 1\n" + defines;

    // Both stages are compiled before either result is checked, so one run prints the errors of
    // both.
    GLuint vertexShader = CompileStage(GL_VERTEX_SHADER, vertexHeader, params.vertexShaderText);
    GLuint fragmentShader = CompileStage(GL_FRAGMENT_SHADER, fragmentHeader, params.fragmentShaderText);
    if(vertexShader == 0 || fragmentShader == 0)
    {
        // Deleting name 0 is ignored by OpenGL.
        glDeleteShader(vertexShader);
        glDeleteShader(fragmentShader);
        return nullptr;
    }

    GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    for(GLuint i = 0; i < 5; ++i)
    {
        // Locations bound by name take effect at the next link, so this has to happen before
        // glLinkProgram.
        glBindAttribLocation(program, i, gAttributeNames[i]);
    }
    glLinkProgram(program);

    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if(linked != GL_TRUE)
    {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(length > 0 ? static_cast<size_t>(length) : 1, '\0');
        glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        printf("Failed to link shader program: %s\n", log.c_str());
    }
    // A linked program no longer needs its shaders; once detached, they are freed as soon as they
    // are deleted below.
    glDetachShader(program, vertexShader);
    glDetachShader(program, fragmentShader);
    if(linked != GL_TRUE)
    {
        glDeleteProgram(program);
        program = 0;
    }
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);

    // The sampler units below are written into the current program, so it must be in use first.
    // The new program stays active after the call; after a failed link none is.
    glUseProgram(program);
    if(program == 0)
    {
        return nullptr;
    }

    // 2D samplers take units 0, 1, 2... in the order the driver lists them.
    GLint uniformCount = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniformCount);
    int textureUnit = 0;
    for(GLint i = 0; i < uniformCount; ++i)
    {
        char name[256] = { };
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(name), nullptr, &size, &type, name);
        // Cube samplers are passed over and keep OpenGL's initial value 0, the unit
        // ActivateCubemap binds to.
        if(type == GL_SAMPLER_2D)
        {
            SetShaderUniformInt(NameToHandle(program), name, textureUnit);
            ++textureUnit;
        }
    }
    return NameToHandle(program);
}

// A null handle is ignored, and a program still in use is freed only when another one replaces it.
void GAPI_OpenGL::DestroyShader(void* shader)
{
    glDeleteProgram(HandleToName(shader));
}

void GAPI_OpenGL::ActivateShader(void* shader)
{
    glUseProgram(HandleToName(shader));
}

// The handle serves only to find the location, while the value goes to the program in use. The
// same shader must therefore have been made active first, which holds for the other uniform
// setters too.
void GAPI_OpenGL::SetShaderUniformInt(void* shader, const char* name, int value)
{
    if(shader == nullptr)
    {
        return;
    }
    GLint location = glGetUniformLocation(HandleToName(shader), name);
    if(location >= 0)
    {
        glUniform1i(location, value);
    }
}

void GAPI_OpenGL::SetShaderUniformFloat(void* shader, const char* name, float value)
{
    if(shader == nullptr)
    {
        return;
    }
    GLint location = glGetUniformLocation(HandleToName(shader), name);
    if(location >= 0)
    {
        glUniform1f(location, value);
    }
}

void GAPI_OpenGL::SetShaderUniformVector3(void* shader, const char* name, const Vector3& value)
{
    if(shader == nullptr)
    {
        return;
    }
    GLint location = glGetUniformLocation(HandleToName(shader), name);
    if(location >= 0)
    {
        glUniform3f(location, value.x, value.y, value.z);
    }
}

void GAPI_OpenGL::SetShaderUniformVector4(void* shader, const char* name, const Vector4& value)
{
    if(shader == nullptr)
    {
        return;
    }
    GLint location = glGetUniformLocation(HandleToName(shader), name);
    if(location >= 0)
    {
        glUniform4f(location, value.x, value.y, value.z, value.w);
    }
}

void GAPI_OpenGL::SetShaderUniformMatrix4(void* shader, const char* name, const Matrix4& value)
{
    if(shader == nullptr)
    {
        return;
    }
    // Stored column by column, as OpenGL expects without transposing.
    SetShaderUniformMatrix4At(shader, glGetUniformLocation(HandleToName(shader), name), value);
}

void GAPI_OpenGL::SetShaderUniformColor(void* shader, const char* name, const Color32& value)
{
    if(shader == nullptr)
    {
        return;
    }
    // Lookup by name and a stored location meet in the same setter, which drops the -1 of an
    // unknown name.
    SetShaderUniformColorAt(shader, glGetUniformLocation(HandleToName(shader), name), value);
}

// The location belongs to this program alone and stays valid until it is destroyed, since
// CreateShader links it only once.
int GAPI_OpenGL::GetShaderUniformLocation(void* shader, const char* name)
{
    return shader != nullptr ? glGetUniformLocation(HandleToName(shader), name) : -1;
}

void GAPI_OpenGL::SetShaderUniformMatrix4At(void* shader, int location, const Matrix4& value)
{
    if(shader != nullptr && location >= 0)
    {
        glUniformMatrix4fv(location, 1, GL_FALSE, value.m);
    }
}

void GAPI_OpenGL::SetShaderUniformColorAt(void* shader, int location, const Color32& value)
{
    if(shader != nullptr && location >= 0)
    {
        // Bytes 0 to 255 become 0 to 1, so 51 arrives as 0.2. Alpha is passed on here, unlike in
        // Clear.
        glUniform4f(location, value.GetR() / 255.0f, value.GetG() / 255.0f, value.GetB() / 255.0f, value.GetA() / 255.0f);
    }
}

void GAPI_OpenGL::Draw(Primitive primitive, void* vertexBuffer)
{
    if(vertexBuffer == nullptr)
    {
        return;
    }
    Draw(primitive, vertexBuffer, 0, static_cast<VertexBufferRecord*>(vertexBuffer)->vertexCount);
}

// first and count are in vertices and are not checked against the recorded count, so the range
// must lie within the buffer.
void GAPI_OpenGL::Draw(Primitive primitive, void* vertexBuffer, unsigned int first, unsigned int count)
{
    if(vertexBuffer == nullptr)
    {
        return;
    }
    VertexBufferRecord* record = static_cast<VertexBufferRecord*>(vertexBuffer);
    GLState::BindVertexArray(record->vertexArrayId);
    glDrawArrays(GetPrimitiveMode(primitive), static_cast<GLint>(first), static_cast<GLsizei>(count));
    QueueVertices(count);
}

// Without an index buffer the vertices are drawn in stored order, and the two-argument overload
// also handles a null vertex buffer.
void GAPI_OpenGL::Draw(Primitive primitive, void* vertexBuffer, void* indexBuffer)
{
    if(vertexBuffer == nullptr || indexBuffer == nullptr)
    {
        Draw(primitive, vertexBuffer);
        return;
    }
    Draw(primitive, vertexBuffer, indexBuffer, 0, static_cast<IndexBufferRecord*>(indexBuffer)->indexCount);
}

void GAPI_OpenGL::Draw(Primitive primitive, void* vertexBuffer, void* indexBuffer, unsigned int first, unsigned int count)
{
    if(vertexBuffer == nullptr)
    {
        return;
    }
    if(indexBuffer == nullptr)
    {
        Draw(primitive, vertexBuffer, first, count);
        return;
    }
    VertexBufferRecord* vertexRecord = static_cast<VertexBufferRecord*>(vertexBuffer);
    IndexBufferRecord* indexRecord = static_cast<IndexBufferRecord*>(indexBuffer);
    GLState::BindVertexArray(vertexRecord->vertexArrayId);
    // The index buffer binding is part of the bound vertex array, so the vertex array has to be
    // bound first.
    GLState::BindIndexBuffer(indexRecord->bufferId);
    // The last argument is a byte offset into the index buffer, not an address: first = 6 gives
    // 12.
    glDrawElements(GetPrimitiveMode(primitive), static_cast<GLsizei>(count), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(unsigned short)));
    QueueVertices(count);
}

// Indexed draws pass their index count, so a shared vertex counts each time it is used.
void GAPI_OpenGL::QueueVertices(unsigned int count)
{
    // A software or tiling driver holds a frame's draws until a flush and only then
    // rasterises them; handing it the work in parts lets it rasterise one part while we
    // record the next, instead of after the last draw of the frame.
    constexpr unsigned int kFlushAfterVertices = 65536;
    mQueuedVertices += count;
    if(mQueuedVertices >= kFlushAfterVertices)
    {
        glFlush();
        // The excess is dropped: after draws of 40000 and 30000 the total of 70000 causes one
        // flush, and counting resumes at 0, not at 4464.
        mQueuedVertices = 0;
    }
}
