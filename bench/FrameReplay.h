/*
 * Captures a frame's draws by sitting between the engine and its GAPI back end, then plays them
 * back through plain OpenGL calls. DrawRecordingGAPI passes a draw or clear on first and then
 * queries the GL context for what it was made with, so it relies on the back end leaving its
 * program, vertex array and textures bound. The results pile up in its public vectors, with
 * positions already transformed on the processor. FrameReplay::Build copies the draws, uploads the
 * vertices and indices and links the programs; it has to succeed before DrawFrame runs. Textures
 * are kept by GL name and not copied, so they must still exist at replay, and both classes need
 * the engine's context current.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>

#include "MinimalGL.h"
#include "GAPI.h"
#include "GLState.h"
#include "Window.h"

// The reference a frame benchmark measures the engine's frame beside: a minimal OpenGL
// program doing the same drawing. One engine frame is recorded draw by draw: every vertex
// of each draw as the engine's vertex stage hands it on (clip-space position, colour, both
// texture coordinates and, for lit and sky draws, world position, normal and sky direction),
// the textures the draw samples, the values its fragments use and the blending, depth,
// culling, scissor and viewport state it was drawn with. The replay draws those vertices
// in the same order with the same primitives and vertex counts, each with a small program
// of the features the engine's draw used (diffuse texture with its colour key, lightmap,
// light, sky, colour replace, round points, alpha test) doing the same fragment work, the
// same flushes (one after each 65536 vertices, as the engine's back end does), the frame's
// clear and one swap. What the engine spends beyond it is its own overhead.

// The features of the engine's shader a draw used, as the program's uniforms show them.
enum ReplayFeature : unsigned
{
    // The values are separate bits, so a draw's features are an OR of them: a textured draw with a
    // lightmap is 1 | 2 = 3. FrameReplay uses the whole number as the key of a program, and
    // LinkProgram turns the set bits into #define lines.
    kReplayTexturing = 1,
    kReplayLightmaps = 2,
    kReplayLighting = 4,
    kReplaySkybox = 8,
    kReplayColorReplace = 16,
    kReplayPoints = 32
};

// The fixed-function state a draw or clear was made with.
struct ReplayState
{
    // The defaults are OpenGL's own initial values, except for the two boxes, which stay zero
    // until Current fills them.
    GLboolean blend = GL_FALSE;
    // Source RGB, destination RGB, source alpha, destination alpha: the order glBlendFuncSeparate
    // takes them in.
    GLint blendFunc[4] = { GL_ONE, GL_ZERO, GL_ONE, GL_ZERO };
    GLboolean depthTest = GL_FALSE;
    GLint depthFunc = GL_LESS;
    GLboolean depthMask = GL_TRUE;
    GLboolean cull = GL_FALSE;
    GLint cullFace = GL_BACK;
    GLint frontFace = GL_CCW;
    GLboolean scissor = GL_FALSE;
    // x, y, width and height, as GL returns them; the viewport has the same layout.
    GLint scissorBox[4] = {};
    GLint viewport[4] = {};

    // Asks the context itself, so the result is what GL really has, whatever the engine's own
    // bookkeeping says. State without a field here, such as the blend equation or the polygon
    // mode, is not carried over: a replay draws with whatever the context has for it at that time.
    static ReplayState Current()
    {
        ReplayState state;
        state.blend = glIsEnabled(GL_BLEND);
        glGetIntegerv(GL_BLEND_SRC_RGB, &state.blendFunc[0]);
        glGetIntegerv(GL_BLEND_DST_RGB, &state.blendFunc[1]);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &state.blendFunc[2]);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &state.blendFunc[3]);
        state.depthTest = glIsEnabled(GL_DEPTH_TEST);
        glGetIntegerv(GL_DEPTH_FUNC, &state.depthFunc);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &state.depthMask);
        state.cull = glIsEnabled(GL_CULL_FACE);
        glGetIntegerv(GL_CULL_FACE_MODE, &state.cullFace);
        glGetIntegerv(GL_FRONT_FACE, &state.frontFace);
        state.scissor = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_SCISSOR_BOX, state.scissorBox);
        glGetIntegerv(GL_VIEWPORT, state.viewport);
        return state;
    }

    // Sets what differs from `before` (everything without one).
    void Apply(const ReplayState* before) const
    {
        auto enable = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
        // With a `before`, the context must still hold exactly that state, because equal values
        // are not sent again. DrawFrame keeps to this by passing the state of the entry it applied
        // just before. A null `before` makes each of these tests true, which is the way to start
        // from an unknown state.
        if(before == nullptr || before->blend != blend) { enable(GL_BLEND, blend); }
        // The four factors go out in one call, so one that differs sends all of them.
        if(before == nullptr || !std::equal(blendFunc, blendFunc + 4, before->blendFunc))
        {
            glBlendFuncSeparate(static_cast<GLenum>(blendFunc[0]), static_cast<GLenum>(blendFunc[1]),
                                static_cast<GLenum>(blendFunc[2]), static_cast<GLenum>(blendFunc[3]));
        }
        if(before == nullptr || before->depthTest != depthTest) { enable(GL_DEPTH_TEST, depthTest); }
        if(before == nullptr || before->depthFunc != depthFunc) { glDepthFunc(static_cast<GLenum>(depthFunc)); }
        if(before == nullptr || before->depthMask != depthMask) { glDepthMask(depthMask); }
        if(before == nullptr || before->cull != cull) { enable(GL_CULL_FACE, cull); }
        if(before == nullptr || before->cullFace != cullFace) { glCullFace(static_cast<GLenum>(cullFace)); }
        if(before == nullptr || before->frontFace != frontFace) { glFrontFace(static_cast<GLenum>(frontFace)); }
        if(before == nullptr || before->scissor != scissor) { enable(GL_SCISSOR_TEST, scissor); }
        if(before == nullptr || !std::equal(scissorBox, scissorBox + 4, before->scissorBox))
        {
            glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
        }
        if(before == nullptr || !std::equal(viewport, viewport + 4, before->viewport))
        {
            glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        }
    }
};

// Forwards every call to the engine's back end and, while recording, notes each draw.
class DrawRecordingGAPI : public GAPI
{
public:
    // Floats a replayed vertex carries: clip position 4, colour 4, UV1 2, UV2 2, world
    // position 3, world normal 3, sky direction 3.
    static constexpr int kVertexFloats = 21;

    // A draw, or a clear of the colour and depth buffers. An indexed draw's first is its
    // first index, its indices counted from baseVertex.
    struct RecordedDraw
    {
        // A clear uses just its state, clearColor and clearDepth; the other fields keep their
        // defaults.
        bool clear = false;
        bool indexed = false;
        // Counted in vertices, not floats, and added by GL to each index of the draw.
        GLint baseVertex = 0;
        GLenum mode = GL_TRIANGLES;
        // For a draw without indices this is a vertex number within the whole recording, not
        // within the engine's buffer.
        GLint first = 0;
        GLsizei count = 0;
        ReplayState state;
        unsigned features = 0;
        // GL texture names, 0 when the program has no such sampler or nothing was bound to its
        // unit. DrawFrame leaves a unit alone when it finds 0.
        GLuint diffuse = 0;
        GLuint lightmap = 0;
        GLuint cubemap = 0;
        // This and the values below are what a draw replays with when the engine's program lacks
        // the uniform, since UniformFloats then writes nothing. They are chosen to have no effect
        // where that matters: a colour of 1 multiplies away to nothing.
        float color[4] = { 1, 1, 1, 1 };
        // The fragment stage discards alpha below this, so 0 lets all non-negative alpha through.
        float alphaTest = 0.0f;
        float discardColor[4] = {};
        // A negative tolerance switches the colour key off: the fragment stage compares with
        // discardColor just when this is 0 or more.
        float discardTolerance = -1.0f;
        // Scale in x and y, then offset in z and w; 1, 1, 0, 0 leaves the second texture
        // coordinates as they are.
        float lightmapScaleOffset[4] = { 1, 1, 0, 0 };
        float lightmapMultiplier = 1.0f;
        float ambient[4] = {};
        float lightColor[4] = {};
        float lightPos[4] = {};
        float replaceColor[4] = {};
        float pointSize = 1.0f;
        float clearColor[4] = {};
        double clearDepth = 1.0;
    };

    // The back end is borrowed: it is not deleted here and has to outlive this object.
    explicit DrawRecordingGAPI(GAPI* inner) : mInner(inner) { }

    // kVertexFloats a vertex, the draws' vertices one after the other; an indexed draw's
    // whole vertex buffer, and its indices into them.
    std::vector<float> vertices;
    // Indices stay relative to their own draw's vertex copy, so 16 bits are enough even when
    // `vertices` as a whole holds more than 65536 of them; baseVertex makes up the difference.
    std::vector<uint16_t> indices;
    // Draws and clears in the order they were made. The three vectors are only appended to here,
    // and mVertexCopies keeps offsets into `vertices`, so emptying that vector from outside would
    // leave those offsets pointing at nothing.
    std::vector<RecordedDraw> draws;

    bool Init() override { return mInner->Init(); }
    void Shutdown() override { mInner->Shutdown(); }
    void ImGuiNewFrame() override { mInner->ImGuiNewFrame(); }
    void ImGuiRenderDrawData() override { mInner->ImGuiRenderDrawData(); }
    void Clear(Color32 color) override
    {
        // Forwarding comes first so that the queries below see the clear values and state the back
        // end set. Reading the colour back also spares this class from knowing how a Color32 is
        // converted to floats.
        mInner->Clear(color);
        RecordedDraw clear;
        clear.clear = true;
        clear.state = ReplayState::Current();
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.clearColor);
        glGetDoublev(GL_DEPTH_CLEAR_VALUE, &clear.clearDepth);
        draws.push_back(clear);
    }
    void Present() override { mInner->Present(); }
    void SetPolygonCullMode(CullMode mode) override { mInner->SetPolygonCullMode(mode); }
    void SetPolygonWindingOrder(WindingOrder order) override { mInner->SetPolygonWindingOrder(order); }
    void SetPolygonFillMode(FillMode mode) override { mInner->SetPolygonFillMode(mode); }
    void SetViewSpaceHandedness(Handedness handedness) override { mInner->SetViewSpaceHandedness(handedness); }
    void SetViewport(int x, int y, unsigned int width, unsigned int height) override { mInner->SetViewport(x, y, width, height); }
    void SetScissorRect(bool enabled, const Rect& rect) override { mInner->SetScissorRect(enabled, rect); }
    void GetScreenPixels(unsigned int width, unsigned int height, unsigned char* pixels) override { mInner->GetScreenPixels(width, height, pixels); }
    void SetDepthWriteEnabled(bool enabled) override { mInner->SetDepthWriteEnabled(enabled); }
    void SetDepthTestEnabled(bool enabled) override { mInner->SetDepthTestEnabled(enabled); }
    void SetBlendEnabled(bool enabled) override { mInner->SetBlendEnabled(enabled); }
    void SetBlendMode(BlendMode mode) override { mInner->SetBlendMode(mode); }
    void* CreateTexture(unsigned int width, unsigned int height, Texture::Format format, unsigned char* pixels) override { return mInner->CreateTexture(width, height, format, pixels); }
    void DestroyTexture(void* texture) override { mInner->DestroyTexture(texture); }
    void SetTexturePixels(void* texture, unsigned int width, unsigned int height, Texture::Format format, unsigned char* pixels) override { mInner->SetTexturePixels(texture, width, height, format, pixels); }
    void GenerateMipmaps(void* texture) override { mInner->GenerateMipmaps(texture); }
    void SetTextureWrapMode(void* texture, Texture::WrapMode wrapMode) override { mInner->SetTextureWrapMode(texture, wrapMode); }
    void SetTextureFilterMode(void* texture, Texture::FilterMode filterMode, bool useMipmaps) override { mInner->SetTextureFilterMode(texture, filterMode, useMipmaps); }
    void SetTextureUnit(unsigned char textureUnit) override { mInner->SetTextureUnit(textureUnit); }
    void ActivateTexture(void* texture) override { mInner->ActivateTexture(texture); }
    void* CreateCubemap(const CubemapParams& params) override { return mInner->CreateCubemap(params); }
    void DestroyCubemap(void* cubemap) override { mInner->DestroyCubemap(cubemap); }
    void ActivateCubemap(void* cubemap) override { mInner->ActivateCubemap(cubemap); }
    void* CreateVertexBuffer(unsigned int vertexCount, const VertexDefinition& vertexDefinition, void* data, MeshUsage usage) override { return mInner->CreateVertexBuffer(vertexCount, vertexDefinition, data, usage); }
    void DestroyVertexBuffer(void* vertexBuffer) override { mInner->DestroyVertexBuffer(vertexBuffer); }
    void SetVertexBufferData(void* vertexBuffer, unsigned int offset, unsigned int size, void* data) override { mInner->SetVertexBufferData(vertexBuffer, offset, size, data); }
    void* CreateIndexBuffer(unsigned int indexCount, unsigned short* indexData, MeshUsage usage) override { return mInner->CreateIndexBuffer(indexCount, indexData, usage); }
    void DestroyIndexBuffer(void* indexBuffer) override { mInner->DestroyIndexBuffer(indexBuffer); }
    void SetIndexBufferData(void* indexBuffer, unsigned int indexCount, unsigned short* indexData) override { mInner->SetIndexBufferData(indexBuffer, indexCount, indexData); }
    const char* GetShaderFileExtension() const override { return mInner->GetShaderFileExtension(); }
    void* CreateShader(const ShaderParams& params) override { return mInner->CreateShader(params); }
    void DestroyShader(void* shader) override { mInner->DestroyShader(shader); }
    void ActivateShader(void* shader) override { mInner->ActivateShader(shader); }
    void SetShaderUniformInt(void* shader, const char* name, int value) override { mInner->SetShaderUniformInt(shader, name, value); }
    void SetShaderUniformFloat(void* shader, const char* name, float value) override { mInner->SetShaderUniformFloat(shader, name, value); }
    void SetShaderUniformVector3(void* shader, const char* name, const Vector3& value) override { mInner->SetShaderUniformVector3(shader, name, value); }
    void SetShaderUniformVector4(void* shader, const char* name, const Vector4& value) override { mInner->SetShaderUniformVector4(shader, name, value); }
    void SetShaderUniformMatrix4(void* shader, const char* name, const Matrix4& value) override { mInner->SetShaderUniformMatrix4(shader, name, value); }
    void SetShaderUniformColor(void* shader, const char* name, const Color32& value) override { mInner->SetShaderUniformColor(shader, name, value); }
    int GetShaderUniformLocation(void* shader, const char* name) override { return mInner->GetShaderUniformLocation(shader, name); }
    void SetShaderUniformMatrix4At(void* shader, int location, const Matrix4& value) override { mInner->SetShaderUniformMatrix4At(shader, location, value); }
    void SetShaderUniformColorAt(void* shader, int location, const Color32& value) override { mInner->SetShaderUniformColorAt(shader, location, value); }

    void Draw(Primitive primitive, void* vertexBuffer) override
    {
        // The back end draws first, and Record then reads the program, vertex array and state left
        // bound. Turning the two round would record what the previous draw had set up.
        mInner->Draw(primitive, vertexBuffer);
        // A first of -1 stands for the whole vertex buffer, whose length is not known until Record
        // has read it.
        Record(primitive, -1, 0);
    }
    void Draw(Primitive primitive, void* vertexBuffer, unsigned int first, unsigned int count) override
    {
        mInner->Draw(primitive, vertexBuffer, first, count);
        Record(primitive, static_cast<GLint>(first), static_cast<GLsizei>(count));
    }
    void Draw(Primitive primitive, void* vertexBuffer, void* indexBuffer) override
    {
        mInner->Draw(primitive, vertexBuffer, indexBuffer);
        // A count of -1 stands for all the indices. A null index buffer is passed on as a flag,
        // and RecordIndexed then treats the draw as a plain one.
        RecordIndexed(primitive, indexBuffer != nullptr, 0, -1);
    }
    void Draw(Primitive primitive, void* vertexBuffer, void* indexBuffer, unsigned int first, unsigned int count) override
    {
        mInner->Draw(primitive, vertexBuffer, indexBuffer, first, count);
        RecordIndexed(primitive, indexBuffer != nullptr, static_cast<GLint>(first), static_cast<GLsizei>(count));
    }

private:
    GAPI* mInner = nullptr;

    // What the recorder learnt of one of the engine's programs: its features and the
    // locations of its samplers (-1 without).
    struct ProgramInfo
    {
        unsigned features = 0;
        GLint diffuse = -1;
        GLint lightmap = -1;
        GLint cubemap = -1;
    };
    // Keyed by GL program name and filled on first use. This relies on a name standing for the
    // same program for as long as the recorder lives.
    std::map<GLint, ProgramInfo> mPrograms;
    // The start and size (in floats) of each copy of an indexed draw's vertices.
    std::vector<std::pair<size_t, size_t>> mVertexCopies;

    // One vertex attribute of the bound vertex array: its buffer's bytes, or the current
    // value when the array is off.
    struct Attribute
    {
        bool enabled = false;
        std::vector<uint8_t> data;
        // A byte offset into `data`, which holds the buffer from its first byte.
        size_t start = 0;
        // In bytes. ReadAttribute replaces GL's 0 (tightly packed), so an enabled attribute has a
        // stride VertexCount can divide by.
        GLint stride = 0;
        GLint size = 0;
        float current[4] = { 0, 0, 0, 1 };
    };

    // A value without a case of its own is replayed as GL_TRIANGLES, so a new kind of primitive
    // needs its case here or its vertices would be joined up differently from the engine's frame.
    static GLenum Mode(Primitive primitive)
    {
        switch(primitive)
        {
        case Primitive::Points: return GL_POINTS;
        case Primitive::Lines: return GL_LINES;
        case Primitive::LineLoop: return GL_LINE_LOOP;
        case Primitive::TriangleStrip: return GL_TRIANGLE_STRIP;
        case Primitive::TriangleFan: return GL_TRIANGLE_FAN;
        default: return GL_TRIANGLES;
        }
    }

    // Gives -1 for program 0, where asking GL would raise an error. GL also answers -1 for a
    // uniform the linked program does not use, and Info depends on that to tell features apart.
    static GLint Location(GLint program, const char* name)
    {
        return program != 0 ? glGetUniformLocation(static_cast<GLuint>(program), name) : -1;
    }

    // The matrix uniform of that name in the current program, identity when it has none.
    static void Uniform(GLint program, const char* name, float* matrix)
    {
        static const float identity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
        // Identity goes in before the query, so a matrix the program lacks drops out of the
        // products in ReadVertices. Elements are column by column, as GL hands them back.
        std::memcpy(matrix, identity, sizeof(identity));
        UniformFloats(program, name, matrix);
    }

    // A float uniform's components; left as they are when the program has none of that name.
    static void UniformFloats(GLint program, const char* name, float* values)
    {
        const GLint location = Location(program, name);
        if(location >= 0)
        {
            // GL writes as many floats as the uniform's type has, so `values` must have room for
            // them. A vec3 read into one of the four-float arrays leaves the fourth at its
            // default.
            glGetUniformfv(static_cast<GLuint>(program), location, values);
        }
    }

    // The texture bound (at `binding`) in the unit the sampler at that location reads.
    static GLuint SamplerTexture(GLint program, GLint location, GLenum binding)
    {
        // A sampler the program does not have gives 0, which DrawFrame takes as nothing to bind.
        if(location < 0)
        {
            return 0;
        }
        // A sampler uniform's value is the number of a texture unit, not a texture: with 2 in it,
        // the texture is the one bound at GL_TEXTURE0 + 2.
        GLint unit = 0;
        glGetUniformiv(static_cast<GLuint>(program), location, &unit);
        // Binding queries answer for the active unit, so it is switched for the query and put back
        // afterwards. Otherwise the engine's next bind could land in the wrong unit.
        GLint active = GL_TEXTURE0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        GLint texture = 0;
        glGetIntegerv(binding, &texture);
        glActiveTexture(static_cast<GLenum>(active));
        return static_cast<GLuint>(texture);
    }

    // Works out a program's features from the uniforms it has, once for each program name, and
    // keeps the answer for later draws.
    const ProgramInfo& Info(GLint program)
    {
        auto found = mPrograms.find(program);
        if(found != mPrograms.end())
        {
            return found->second;
        }
        ProgramInfo info;
        info.diffuse = Location(program, "uDiffuse");
        info.lightmap = Location(program, "uLightmap");
        info.cubemap = Location(program, "uCubeMap");
        // A program with uDiffuse and uLightmap but none of the others gets 1 | 2 = 3. The names
        // are those of the engine's shaders: renaming a uniform there without changing it here
        // would drop the feature from the replay with no error.
        info.features = (info.diffuse >= 0 ? kReplayTexturing : 0u) | (info.lightmap >= 0 ? kReplayLightmaps : 0u) |
                        (Location(program, "uLightPos") >= 0 ? kReplayLighting : 0u) |
                        (info.cubemap >= 0 ? kReplaySkybox : 0u) |
                        (Location(program, "uReplaceColor") >= 0 ? kReplayColorReplace : 0u) |
                        (Location(program, "gPointSize") >= 0 ? kReplayPoints : 0u);
        // The reference stays good while later programs are added, since inserting into a std::map
        // does not move its elements.
        return mPrograms[program] = info;
    }

    // Copies the attribute's whole buffer back from GL. That makes the driver wait for the
    // graphics card and happens for each enabled attribute of each recorded draw, so a frame being
    // recorded should not be timed.
    static Attribute ReadAttribute(GLuint location)
    {
        Attribute attribute;
        GLint enabled = 0;
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribfv(location, GL_CURRENT_VERTEX_ATTRIB, attribute.current);
        GLint buffer = 0;
        void* offset = nullptr;
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &attribute.stride);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &attribute.size);
        glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
        // With the array off or no buffer behind it, the returned attribute stays disabled and
        // Fetch gives its current value to each vertex.
        if(enabled == 0 || buffer == 0 || attribute.size < 1)
        {
            return attribute;
        }
        attribute.enabled = true;
        if(attribute.stride == 0)
        {
            // A stride of 0 means tightly packed, so it becomes the element's own size: 3 floats
            // give 12 bytes. Components are taken to be floats here, as in VertexCount and Fetch.
            attribute.stride = attribute.size * static_cast<GLint>(sizeof(float));
        }
        GLint bytes = 0;
        GLint previous = 0;
        // The array buffer binding is borrowed for the read and then restored, so the engine finds
        // its own buffer still bound.
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previous);
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
        attribute.data.resize(static_cast<size_t>(bytes));
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, bytes, attribute.data.data());
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previous));
        // While a buffer is bound, GL's attribute "pointer" is really a byte offset into it.
        attribute.start = reinterpret_cast<uintptr_t>(offset);
        return attribute;
    }

    // Counts the elements that fit between the start offset and the end of the buffer. The last
    // one needs room just for itself, not for a full stride: with 3 floats, a stride of 32, start
    // 0 and 320 bytes, (320 - 12) / 32 + 1 = 10. The test for room comes first because the
    // subtraction is unsigned and would wrap round; too little room gives 0.
    static GLint VertexCount(const Attribute& attribute)
    {
        const size_t elementSize = static_cast<size_t>(attribute.size) * sizeof(float);
        return attribute.start + elementSize <= attribute.data.size()
                   ? static_cast<GLint>((attribute.data.size() - attribute.start - elementSize) / static_cast<size_t>(attribute.stride) + 1)
                   : 0;
    }

    // Vertex v's value, its missing components 0 (w 1).
    static void Fetch(const Attribute& attribute, GLint v, float* out)
    {
        // `out` must have room for four floats on either path, however many components the
        // attribute has.
        if(!attribute.enabled)
        {
            std::memcpy(out, attribute.current, sizeof(attribute.current));
            return;
        }
        const float defaults[4] = { 0, 0, 0, 1 };
        std::memcpy(out, defaults, sizeof(defaults));
        // There is no check of v here. ReadVertices counts vertices from the position alone, so
        // the other enabled attributes are taken to be at least as long.
        const size_t at = attribute.start + static_cast<size_t>(v) * static_cast<size_t>(attribute.stride);
        std::memcpy(out, attribute.data.data() + at, static_cast<size_t>(std::min(attribute.size, 4)) * sizeof(float));
    }

    // Column-major 4 x 4: out = a * b.
    static void Multiply(const float* a, const float* b, float* out)
    {
        // Element (row, column) sits at column * 4 + row, so a translation is at 12, 13 and 14.
        // `out` must not be `a` or `b`, as its elements are written while both are still being
        // read.
        for(int column = 0; column < 4; ++column)
        {
            for(int row = 0; row < 4; ++row)
            {
                float sum = 0.0f;
                for(int k = 0; k < 4; ++k)
                {
                    sum += a[k * 4 + row] * b[column * 4 + k];
                }
                out[column * 4 + row] = sum;
            }
        }
    }

    // Every vertex of the bound vertex array as the current program's vertex stage hands it
    // on (kVertexFloats each), and the draw's program, features, textures, values and state.
    bool ReadVertices(std::vector<float>& out, GLint& vertexCount, RecordedDraw& draw)
    {
        // Attribute slots 0 to 4 are read as position, normal, colour, UV1 and UV2, which is not
        // the order they are stored in below. Without a position array of at least two components
        // the result is false and the caller leaves the draw out of the recording.
        const Attribute position = ReadAttribute(0);
        if(!position.enabled || position.size < 2)
        {
            return false;
        }
        const Attribute normal = ReadAttribute(1);
        const Attribute color = ReadAttribute(2);
        const Attribute uv1 = ReadAttribute(3);
        const Attribute uv2 = ReadAttribute(4);
        vertexCount = VertexCount(position);

        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        const ProgramInfo& info = Info(program);
        // World to clip times object, as the engine's vertex stage computes it; projection
        // times view times object for the sky's variant (a variant keeps only the matrices
        // it uses).
        const bool sky = (info.features & kReplaySkybox) != 0;
        float objectToWorld[16];
        float worldToObject[16];
        float worldToClip[16];
        float matrix[16];
        Uniform(program, "gObjectToWorldMatrix", objectToWorld);
        Uniform(program, "gWorldToObjectMatrix", worldToObject);
        if(sky)
        {
            float view[16];
            float projection[16];
            Uniform(program, "gViewMatrix", view);
            Uniform(program, "gProjMatrix", projection);
            Multiply(projection, view, worldToClip);
        }
        else
        {
            Uniform(program, "gWorldToProjMatrix", worldToClip);
        }
        // The object matrix is folded in here and the result applied to each vertex below, so a
        // replayed vertex needs no matrix at all. The price is that one mesh drawn with two object
        // matrices becomes two sets of vertices.
        Multiply(worldToClip, objectToWorld, matrix);
        out.resize(static_cast<size_t>(vertexCount) * kVertexFloats);
        for(GLint v = 0; v < vertexCount; ++v)
        {
            // Where things go within a vertex's 21 floats: clip position at 0, colour at 4, UV1 at
            // 8, UV2 at 10, world position at 12, world normal at 15, sky direction at 18. Build
            // splits vertices by the same layout through its sizes table, so the two must change
            // together.
            float* o = out.data() + static_cast<size_t>(v) * kVertexFloats;
            float p[4];
            Fetch(position, v, p);
            // Any fourth component in the buffer is overruled: w has to be 1 for the matrices'
            // translation to apply in full.
            p[3] = 1.0f;
            for(int row = 0; row < 4; ++row)
            {
                o[row] = matrix[row] * p[0] + matrix[4 + row] * p[1] + matrix[8 + row] * p[2] + matrix[12 + row] * p[3];
                // World position and sky direction have three components, so the w row is left
                // out. The sky direction is the untransformed object-space position, which the
                // fragment stage uses to look into the cube map.
                if(row < 3)
                {
                    o[12 + row] = objectToWorld[row] * p[0] + objectToWorld[4 + row] * p[1] + objectToWorld[8 + row] * p[2] + objectToWorld[12 + row];
                    o[18 + row] = p[row];
                }
            }
            // This depends on the clip w computed above. After the divide by w, each sky vertex
            // ends up at depth -0.9999, however far away its corner lies.
            if(sky)
            {
                // Just in front of the far plane, as the sky's vertex stage puts it.
                o[2] = -o[3] * 0.9999f;
            }
            // Fetch writes four floats, which fill exactly the colour's place at 4 to 7.
            Fetch(color, v, o + 4);
            // The texture coordinates go through a temporary because Fetch writes four floats
            // where just two belong; straight into place, UV1 would spill over UV2 and UV2 over
            // the world position.
            float uv[4];
            Fetch(uv1, v, uv);
            o[8] = uv[0];
            o[9] = uv[1];
            Fetch(uv2, v, uv);
            o[10] = uv[0];
            o[11] = uv[1];
            // The normal by the inverse transpose of the object matrix, normalised.
            float n[4];
            // Taking dot products with the columns of worldToObject is the same as multiplying by
            // its transpose. This keeps normals at right angles to the surface when an object is
            // scaled unevenly, which objectToWorld itself would not.
            Fetch(normal, v, n);
            float length = 0.0f;
            for(int j = 0; j < 3; ++j)
            {
                o[15 + j] = n[0] * worldToObject[j * 4] + n[1] * worldToObject[j * 4 + 1] + n[2] * worldToObject[j * 4 + 2];
                length += o[15 + j] * o[15 + j];
            }
            // `length` is the squared length, hence the square root below: (0, 3, 4) gives 25 and
            // is divided by 5 into (0, 0.6, 0.8). A zero normal is left at zero, as dividing it
            // would give NaN.
            if(length > 0.0f)
            {
                for(int j = 0; j < 3; ++j)
                {
                    o[15 + j] /= std::sqrt(length);
                }
            }
        }

        draw.state = ReplayState::Current();
        draw.features = info.features;
        // The names on the left are the engine's uniforms; LinkProgram's shaders use names of
        // their own for the same values. A uniform the program lacks leaves the field at the
        // default RecordedDraw gave it.
        UniformFloats(program, "uColor", draw.color);
        UniformFloats(program, "gAlphaTest", &draw.alphaTest);
        UniformFloats(program, "gDiscardColor", draw.discardColor);
        UniformFloats(program, "gDiscardColorTolerance", &draw.discardTolerance);
        UniformFloats(program, "uLightmapScaleOffset", draw.lightmapScaleOffset);
        UniformFloats(program, "uLightmapMultiplier", &draw.lightmapMultiplier);
        UniformFloats(program, "uAmbientColor", draw.ambient);
        UniformFloats(program, "uLightColor", draw.lightColor);
        UniformFloats(program, "uLightPos", draw.lightPos);
        UniformFloats(program, "uReplaceColor", draw.replaceColor);
        UniformFloats(program, "gPointSize", &draw.pointSize);
        draw.diffuse = SamplerTexture(program, info.diffuse, GL_TEXTURE_BINDING_2D);
        draw.lightmap = SamplerTexture(program, info.lightmap, GL_TEXTURE_BINDING_2D);
        draw.cubemap = SamplerTexture(program, info.cubemap, GL_TEXTURE_BINDING_CUBE_MAP);
        return true;
    }

    // Records a draw without indices by reading the whole vertex buffer and keeping the drawn
    // range. A negative `first` means the whole buffer.
    void Record(Primitive primitive, GLint first, GLsizei count)
    {
        std::vector<float> all;
        GLint vertexCount = 0;
        RecordedDraw draw;
        if(!ReadVertices(all, vertexCount, draw))
        {
            return;
        }
        if(first < 0)
        {
            first = 0;
            count = vertexCount;
        }
        // A range running past the buffer drops the draw, which also keeps the copy below within
        // `all`.
        if(first + count > vertexCount)
        {
            return;
        }
        draw.mode = Mode(primitive);
        // Taken before the insert, while the size still marks where the new vertices will start.
        // With 210 floats already there the draw starts at vertex 210 / 21 = 10, and a draw of 6
        // vertices from 4 copies the floats from 84 up to 210.
        draw.first = static_cast<GLint>(vertices.size() / kVertexFloats);
        draw.count = count;
        vertices.insert(vertices.end(), all.begin() + first * kVertexFloats, all.begin() + (first + count) * kVertexFloats);
        draws.push_back(draw);
    }

    // Where the vertices start in `vertices`: draws of one buffer with the same matrices
    // share one copy, as they share the engine's buffer.
    uint32_t AddVertices(const std::vector<float>& all)
    {
        // Compares the transformed vertices and not the buffer's name, so a buffer drawn again
        // with another matrix or changed contents gets a copy of its own. Sizes are compared
        // first, which keeps std::equal inside `vertices` and settles most mismatches cheaply.
        for(const std::pair<size_t, size_t>& copy : mVertexCopies)
        {
            if(copy.second == all.size() && std::equal(all.begin(), all.end(), vertices.begin() + static_cast<std::ptrdiff_t>(copy.first)))
            {
                // From floats to vertices: a copy starting at float 1260 has base vertex 1260 / 21
                // = 60.
                return static_cast<uint32_t>(copy.first / kVertexFloats);
            }
        }
        // The start is noted before the insert moves the end of `vertices`. Vertices that Record
        // adds are not listed here, so they are not shared even when they are equal.
        mVertexCopies.push_back({ vertices.size(), all.size() });
        vertices.insert(vertices.end(), all.begin(), all.end());
        return static_cast<uint32_t>(mVertexCopies.back().first / kVertexFloats);
    }

    // Indexed draws stay indexed, with the vertices of their buffer.
    void RecordIndexed(Primitive primitive, bool indexed, GLint first, GLsizei count)
    {
        if(!indexed)
        {
            // A count below 0 asked for everything, which Record expects as a negative `first`.
            Record(primitive, count < 0 ? -1 : first, count);
            return;
        }
        std::vector<float> all;
        GLint vertexCount = 0;
        GLint indexBuffer = 0;
        RecordedDraw draw;
        // This binding belongs to the bound vertex array, so it names the index buffer the back
        // end has just drawn with. The engine's own handle is of no use here, as this class does
        // not know what it points to.
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &indexBuffer);
        if(indexBuffer == 0 || !ReadVertices(all, vertexCount, draw))
        {
            return;
        }
        GLint bytes = 0;
        glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
        // Indices are taken as 16-bit, so the byte size is halved: 72 bytes make 36 indices.
        std::vector<uint16_t> drawIndices(static_cast<size_t>(bytes) / 2);
        glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(drawIndices.size() * 2), drawIndices.data());
        if(count < 0)
        {
            count = static_cast<GLsizei>(drawIndices.size());
        }
        // The sum is made in size_t so that it can't overflow an int. An empty vertex buffer has
        // to be turned away here because the clamp below uses vertexCount - 1.
        if(first < 0 || static_cast<size_t>(first) + static_cast<size_t>(count) > drawIndices.size() || vertexCount == 0)
        {
            return;
        }
        // Nothing is added to the recording until all the checks have passed, so a rejected draw
        // leaves no stray vertices or indices behind.
        const uint32_t base = AddVertices(all);
        draw.indexed = true;
        draw.baseVertex = static_cast<GLint>(base);
        draw.mode = Mode(primitive);
        // The start within the recording's joined index list, read before this draw's indices go
        // in. The `first` passed in counts within the engine's buffer.
        draw.first = static_cast<GLint>(indices.size());
        draw.count = count;
        for(GLsizei i = 0; i < count; ++i)
        {
            // An index past the last vertex is pulled back to it, so the replay can't reach into
            // another draw's vertices: with 4 vertices, index 9 becomes 3.
            indices.push_back(std::min<uint16_t>(drawIndices[static_cast<size_t>(first + i)], static_cast<uint16_t>(vertexCount - 1)));
        }
        draws.push_back(draw);
    }
};

// The recorded frame drawn by a minimal program: one buffer of the recorded vertices, a
// pass-through vertex stage and, for each set of features the frame used, a fragment stage
// doing what the engine's does for it.
class FrameReplay
{
public:
    // Prepares everything DrawFrame needs, so that no linking or uploading falls within a measured
    // frame. It is for one call on a fresh object, as the program lists are appended to and not
    // emptied. It returns false for a recording without draws or when a program fails to link, and
    // DrawFrame must not be called then.
    bool Build(const DrawRecordingGAPI& recording)
    {
        mDraws = recording.draws;
        if(std::none_of(mDraws.begin(), mDraws.end(), [](const DrawRecordingGAPI::RecordedDraw& draw) { return !draw.clear; }))
        {
            return false;
        }
        // What the engine leaves after a frame, set again after each replay.
        mEngineState = ReplayState::Current();
        // Gives each distinct feature set one program and each entry the index of its own. Draws
        // with features 3, 1, 3 make two programs and the indices 0, 1, 0. mDrawPrograms must stay
        // as long as mDraws, which is why clears get an entry too.
        for(const DrawRecordingGAPI::RecordedDraw& draw : mDraws)
        {
            size_t index = 0;
            while(index < mPrograms.size() && mPrograms[index].features != draw.features)
            {
                ++index;
            }
            // When the search ran off the end, `index` equals the old size, which is just where
            // the new program lands, so it is valid for the entry below.
            if(!draw.clear && index == mPrograms.size())
            {
                mPrograms.push_back(LinkProgram(draw.features));
                // The failed entry may stay in the list: its program is 0, which glDeleteProgram
                // ignores in the destructor. LinkProgram may have left an earlier program in use,
                // so the engine's state is restored first.
                if(mPrograms.back().program == 0)
                {
                    LeaveStateToTheEngine();
                    return false;
                }
            }
            mDrawPrograms.push_back(draw.clear ? 0 : index);
        }
        glGenVertexArrays(1, &mVertexArray);
        glGenBuffers(1, &mBuffer);
        glGenBuffers(1, &mIndexBuffer);
        // Bound before the buffers are set up, because the vertex array remembers the index buffer
        // and the attribute layout. DrawFrame then has just this one object to bind.
        glBindVertexArray(mVertexArray);
        // One block an attribute, as the engine's buffers lay them out: a variant's stage
        // reads only the blocks of the attributes it uses.
        const GLint sizes[] = { 4, 4, 2, 2, 3, 3, 3 };
        const size_t vertexCount = recording.vertices.size() / DrawRecordingGAPI::kVertexFloats;
        std::vector<float> blocks(recording.vertices.size());
        // `within` is the attribute's place inside a recorded vertex and `blockStart` its block's
        // place in the new buffer, both in floats. With 100 vertices, colour has within 4 and
        // blockStart 400, so vertex 2's colour moves from 2 * 21 + 4 = 46 to 400 + 2 * 4 = 408.
        size_t blockStart = 0;
        size_t within = 0;
        for(GLuint location = 0; location < 7; ++location)
        {
            const size_t size = static_cast<size_t>(sizes[location]);
            for(size_t v = 0; v < vertexCount; ++v)
            {
                std::copy_n(recording.vertices.begin() + static_cast<std::ptrdiff_t>(v * DrawRecordingGAPI::kVertexFloats + within), size,
                            blocks.begin() + static_cast<std::ptrdiff_t>(blockStart + v * size));
            }
            within += size;
            blockStart += vertexCount * size;
        }
        // The attribute pointers set below take their buffer from this binding, so it has to stay
        // in place until they are done.
        glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(blocks.size() * sizeof(float)), blocks.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(recording.indices.size() * sizeof(uint16_t)),
                     recording.indices.data(), GL_STATIC_DRAW);
        // Clip position, colour, UV1, UV2, world position, world normal, sky direction.
        size_t offset = 0;
        // Locations 0 to 6 match the inputs of LinkProgram's vertex shader. `offset` is in bytes
        // and follows the blocks: for 100 vertices it is 0, 1600, 3200, 4000 and so on. The stride
        // of 0 says that each block is tightly packed.
        for(GLuint location = 0; location < 7; ++location)
        {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, sizes[location], GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(offset));
            offset += vertexCount * static_cast<size_t>(sizes[location]) * sizeof(float);
        }
        LeaveStateToTheEngine();
        return true;
    }

    // Needs the context still current. GL ignores the name 0, so an object whose Build stopped
    // early can be destroyed too. The textures belong to the engine and are not deleted.
    ~FrameReplay()
    {
        glDeleteBuffers(1, &mBuffer);
        glDeleteBuffers(1, &mIndexBuffer);
        glDeleteVertexArrays(1, &mVertexArray);
        for(const Program& program : mPrograms)
        {
            glDeleteProgram(program.program);
        }
        LeaveStateToTheEngine();
    }

    size_t GetDrawCount() const
    {
        return static_cast<size_t>(std::count_if(mDraws.begin(), mDraws.end(), [](const DrawRecordingGAPI::RecordedDraw& draw) { return !draw.clear; }));
    }
    // The number of distinct feature sets among the draws, as Build links one program for each.
    size_t GetProgramCount() const { return mPrograms.size(); }


    // One whole frame: the clear, every draw, the flushes and, when `present`, the swap.
    void DrawFrame(bool present = true)
    {
        glBindVertexArray(mVertexArray);
        // These records of what is bound start afresh in each call, because LeaveStateToTheEngine
        // unbinds everything at the end of a frame. Keeping them from one frame to the next would
        // skip binds that are needed.
        const ReplayState* before = nullptr;
        GLuint current = 0;
        GLuint bound[3] = {};
        unsigned int queued = 0;
        for(size_t i = 0; i < mDraws.size(); ++i)
        {
            const DrawRecordingGAPI::RecordedDraw& draw = mDraws[i];
            // State goes in before a clear as well, since the scissor box and the depth mask limit
            // what glClear touches.
            draw.state.Apply(before);
            // Points into mDraws, which does not change while a frame is drawn, so no state has to
            // be copied.
            before = &draw.state;
            if(draw.clear)
            {
                glClearColor(draw.clearColor[0], draw.clearColor[1], draw.clearColor[2], draw.clearColor[3]);
                glClearDepth(draw.clearDepth);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                continue;
            }
            const Program& program = mPrograms[mDrawPrograms[i]];
            // A run of draws with the same features keeps its program. `current` starts at 0,
            // which no built program has, so the first draw sets one.
            if(program.program != current)
            {
                glUseProgram(program.program);
                current = program.program;
            }
            // Sent for each draw, since two draws may share a program and still differ in these
            // values. A variant that lacks one of the uniforms has -1 as its location, and GL
            // ignores the call without an error.
            glUniform4fv(program.color, 1, draw.color);
            glUniform1f(program.alphaTest, draw.alphaTest);
            glUniform4fv(program.discardColor, 1, draw.discardColor);
            glUniform1f(program.discardTolerance, draw.discardTolerance);
            glUniform4fv(program.lightmapScaleOffset, 1, draw.lightmapScaleOffset);
            glUniform1f(program.lightmapMultiplier, draw.lightmapMultiplier);
            glUniform4fv(program.ambient, 1, draw.ambient);
            glUniform4fv(program.lightColor, 1, draw.lightColor);
            glUniform4fv(program.lightPos, 1, draw.lightPos);
            glUniform4fv(program.replaceColor, 1, draw.replaceColor);
            glUniform1f(program.pointSize, draw.pointSize);
            // The place in the array is the texture unit, and LinkProgram points uDiffuse,
            // uLightmap and uCube at 0, 1 and 2 to match. Unit 2 is the one that takes a cube map.
            const GLuint textures[3] = { draw.diffuse, draw.lightmap, draw.cubemap };
            for(int unit = 0; unit < 3; ++unit)
            {
                if(textures[unit] != 0 && textures[unit] != bound[unit])
                {
                    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
                    glBindTexture(unit == 2 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, textures[unit]);
                    bound[unit] = textures[unit];
                }
            }
            if(draw.indexed)
            {
                // With an index buffer bound, the pointer argument is an offset in bytes: a draw
                // whose first index is 30 starts at byte 60.
                glDrawElementsBaseVertex(draw.mode, draw.count, GL_UNSIGNED_SHORT,
                                         reinterpret_cast<void*>(static_cast<uintptr_t>(draw.first) * sizeof(uint16_t)), draw.baseVertex);
            }
            else
            {
                glDrawArrays(draw.mode, draw.first, draw.count);
            }
            // An indexed draw counts its indices here, not its distinct vertices. Draws are not
            // split: 40000 and then 30000 make 70000, so one flush follows the second and the
            // count starts again from 0, not from the 4464 left over.
            queued += static_cast<unsigned int>(draw.count);
            if(queued >= 65536)
            {
                glFlush();
                queued = 0;
            }
        }
        // Without the swap the picture stays in the framebuffer that was drawn to.
        if(present)
        {
            SDL_GL_SwapWindow(Window::Get());
        }
        LeaveStateToTheEngine();
    }

private:
    // A linked program with the feature set it was made for and its uniform locations. A location
    // of -1 means this variant does not use the uniform.
    struct Program
    {
        unsigned features = 0;
        GLuint program = 0;
        GLint color = -1;
        GLint alphaTest = -1;
        GLint discardColor = -1;
        GLint discardTolerance = -1;
        GLint lightmapScaleOffset = -1;
        GLint lightmapMultiplier = -1;
        GLint ambient = -1;
        GLint lightColor = -1;
        GLint lightPos = -1;
        GLint replaceColor = -1;
        GLint pointSize = -1;
    };

    std::vector<DrawRecordingGAPI::RecordedDraw> mDraws;
    // The program of each entry of mDraws (0 for clears).
    std::vector<size_t> mDrawPrograms;
    std::vector<Program> mPrograms;
    // Taken in Build, so it is the state as it was then, not as it is before each DrawFrame.
    ReplayState mEngineState;
    GLuint mVertexArray = 0;
    GLuint mBuffer = 0;
    GLuint mIndexBuffer = 0;

    // Builds the variant for one set of features and looks up its uniforms once, so that DrawFrame
    // has no lookups by name to pay for. On failure the result has program 0 and Build gives up.
    static Program LinkProgram(unsigned features)
    {
        // The position is already in clip space, so the stage just copies it. gl_PointSize has an
        // effect only while GL_PROGRAM_POINT_SIZE is enabled, which this class leaves as the
        // context has it.
        static const char* vertex =
            "#version 330 core\n"
            "layout(location = 0) in vec4 vClip;\n"
            "layout(location = 1) in vec4 vColor;\n"
            "layout(location = 2) in vec2 vUV1;\n"
            "layout(location = 3) in vec2 vUV2;\n"
            "layout(location = 4) in vec3 vWorldPos;\n"
            "layout(location = 5) in vec3 vWorldNormal;\n"
            "layout(location = 6) in vec3 vSky;\n"
            "out vec4 fColor; out vec2 fUV1; out vec2 fUV2; out vec3 fWorldPos; out vec3 fWorldNormal; out vec3 fSky;\n"
            "uniform float uPointSize;\n"
            "void main()\n"
            "{\n"
            "    gl_Position = vClip;\n"
            "    fColor = vColor; fUV1 = vUV1; fUV2 = vUV2; fWorldPos = vWorldPos; fWorldNormal = vWorldNormal; fSky = vSky;\n"
            "    gl_PointSize = uPointSize;\n"
            "}\n";
        // Has no #version line because the defines have to come between it and this text. The
        // order of the steps matters: the colour key tests the raw texel, lightmap and light scale
        // what the texture gave, the sky replaces the colour altogether, and the alpha test sees
        // the final alpha. Vertex colour counts only without texturing. Colour comparisons allow
        // 0.002 of slack, under one step of an 8-bit channel (about 0.0039), so a tolerance of 0
        // still matches an equal colour.
        static const char* fragment =
            "in vec4 fColor; in vec2 fUV1; in vec2 fUV2; in vec3 fWorldPos; in vec3 fWorldNormal; in vec3 fSky;\n"
            "out vec4 outColor;\n"
            "uniform vec4 uColor; uniform float uAlphaTest; uniform vec4 uDiscardColor; uniform float uDiscardTolerance;\n"
            "uniform sampler2D uDiffuse; uniform sampler2D uLightmap; uniform samplerCube uCube;\n"
            "uniform vec4 uLightmapScaleOffset; uniform float uLightmapMultiplier;\n"
            "uniform vec4 uAmbient; uniform vec4 uLight; uniform vec4 uLightPos; uniform vec4 uReplace;\n"
            "void main()\n"
            "{\n"
            "#ifdef TEXTURING\n"
            "    vec4 color = uColor;\n"
            "    vec4 texel = texture(uDiffuse, fUV1);\n"
            "    if(uDiscardTolerance >= 0.0 && all(lessThanEqual(abs(texel.rgb - uDiscardColor.rgb), vec3(uDiscardTolerance + 0.002)))) discard;\n"
            "#ifdef COLOR_REPLACE\n"
            "    color = all(lessThanEqual(abs(texel.rgb - uReplace.rgb), vec3(0.002))) ? vec4(color.rgb, texel.a * color.a)\n"
            "                                                                        : vec4(texel.rgb, texel.a * color.a);\n"
            "#else\n"
            "    color *= texel;\n"
            "#endif\n"
            "#else\n"
            "    vec4 color = uColor * fColor;\n"
            "#endif\n"
            "#ifdef LIGHTMAPS\n"
            "    color.rgb *= texture(uLightmap, fUV2 * uLightmapScaleOffset.xy + uLightmapScaleOffset.zw).rgb * uLightmapMultiplier;\n"
            "#endif\n"
            "#ifdef LIGHTING\n"
            "    float diffuse = max(dot(normalize(fWorldNormal), normalize(uLightPos.xyz - fWorldPos)), 0.0);\n"
            "    color.rgb *= clamp(uAmbient.rgb + uLight.rgb * diffuse, 0.0, 1.0);\n"
            "#endif\n"
            "#ifdef SKYBOX\n"
            "    color = uColor * texture(uCube, fSky);\n"
            "#endif\n"
            "#ifdef POINTS\n"
            "    if(length(gl_PointCoord - vec2(0.5)) > 0.5) discard;\n"
            "#endif\n"
            "    if(color.a < uAlphaTest) discard;\n"
            "    outColor = color;\n"
            "}\n";
        // GLSL wants #version ahead of everything else but comments and blank space, so the source
        // starts with it. Features 3 then add the defines TEXTURING and LIGHTMAPS before the
        // shared text.
        std::string source = "#version 330 core\n";
        const std::pair<unsigned, const char*> defines[] = {
            { kReplayTexturing, "TEXTURING" }, { kReplayLightmaps, "LIGHTMAPS" }, { kReplayLighting, "LIGHTING" },
            { kReplaySkybox, "SKYBOX" }, { kReplayColorReplace, "COLOR_REPLACE" }, { kReplayPoints, "POINTS" }
        };
        for(const auto& define : defines)
        {
            if((features & define.first) != 0)
            {
                source += std::string("#define ") + define.second + "\n";
            }
        }
        source += fragment;

        Program program;
        program.features = features;
        program.program = LinkMinimalProgram(vertex, source.c_str());
        if(program.program == 0)
        {
            return program;
        }
        const GLuint p = program.program;
        // glUniform1i acts on the program in use, so this has to come before the sampler units are
        // set. They are stored in the program and need setting just once.
        glUseProgram(p);
        glUniform1i(glGetUniformLocation(p, "uDiffuse"), 0);
        glUniform1i(glGetUniformLocation(p, "uLightmap"), 1);
        glUniform1i(glGetUniformLocation(p, "uCube"), 2);
        program.color = glGetUniformLocation(p, "uColor");
        program.alphaTest = glGetUniformLocation(p, "uAlphaTest");
        program.discardColor = glGetUniformLocation(p, "uDiscardColor");
        program.discardTolerance = glGetUniformLocation(p, "uDiscardTolerance");
        program.lightmapScaleOffset = glGetUniformLocation(p, "uLightmapScaleOffset");
        program.lightmapMultiplier = glGetUniformLocation(p, "uLightmapMultiplier");
        program.ambient = glGetUniformLocation(p, "uAmbient");
        program.lightColor = glGetUniformLocation(p, "uLight");
        program.lightPos = glGetUniformLocation(p, "uLightPos");
        program.replaceColor = glGetUniformLocation(p, "uReplace");
        program.pointSize = glGetUniformLocation(p, "uPointSize");
        return program;
    }

    // Nothing bound, the engine's state as it left its frame, and its record of bindings
    // back to its start values to match.
    void LeaveStateToTheEngine() const
    {
        // Sends the whole state, since the caller may have left the context anywhere between two
        // draws' states.
        mEngineState.Apply(nullptr);
        glUseProgram(0);
        // The vertex array goes before the array buffer. The index buffer is not unbound by itself
        // because its binding belongs to the vertex array and goes with it.
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // Counts down so that unit 0 is the active one at the end, as in a fresh context. It goes
        // over more units than the replay's three, so the engine's own texture bindings are
        // cleared in these as well, which GLState::Reset below then has to be told about.
        for(int unit = 7; unit >= 0; --unit)
        {
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, 0);
            glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        }
        GLState::Reset();
    }
};
