#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>

#include "MinimalGL.h"
#include "GAPI.h"
#include "GLState.h"
#include "Window.h"

// The reference a frame benchmark measures the engine's frame beside: a minimal OpenGL
// program drawing the same geometry. One engine frame is recorded draw by draw (every
// vertex of each draw taken to clip space as the engine's shader places it), and the
// replay draws those vertices with one trivial program: the same draws in the same order
// with the same primitives and vertex counts, the same flushes (one after each 65536
// vertices, as the engine's back end does) and one clear and one swap a frame.

// Forwards every call to the engine's back end and, while recording, notes each draw.
class DrawRecordingGAPI : public GAPI
{
public:
    struct RecordedDraw
    {
        GLenum mode = GL_TRIANGLES;
        GLint first = 0;
        GLsizei count = 0;
    };

    explicit DrawRecordingGAPI(GAPI* inner) : mInner(inner) { }

    std::vector<float> clipPositions;
    std::vector<RecordedDraw> draws;

    bool Init() override { return mInner->Init(); }
    void Shutdown() override { mInner->Shutdown(); }
    void ImGuiNewFrame() override { mInner->ImGuiNewFrame(); }
    void ImGuiRenderDrawData() override { mInner->ImGuiRenderDrawData(); }
    void Clear(Color32 color) override { mInner->Clear(color); }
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
        mInner->Draw(primitive, vertexBuffer);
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
        RecordIndexed(primitive, indexBuffer != nullptr, 0, -1);
    }
    void Draw(Primitive primitive, void* vertexBuffer, void* indexBuffer, unsigned int first, unsigned int count) override
    {
        mInner->Draw(primitive, vertexBuffer, indexBuffer, first, count);
        RecordIndexed(primitive, indexBuffer != nullptr, static_cast<GLint>(first), static_cast<GLsizei>(count));
    }

private:
    GAPI* mInner = nullptr;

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

    // The matrix uniform of that name in the current program, identity when it has none.
    static void Uniform(GLint program, const char* name, float* matrix)
    {
        static const float identity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
        std::memcpy(matrix, identity, sizeof(identity));
        const GLint location = program != 0 ? glGetUniformLocation(static_cast<GLuint>(program), name) : -1;
        if(location >= 0)
        {
            glGetUniformfv(static_cast<GLuint>(program), location, matrix);
        }
    }

    // Column-major 4 x 4: out = a * b.
    static void Multiply(const float* a, const float* b, float* out)
    {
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

    // The positions of the bound vertex array (location 0, three floats) as the vertex
    // shader places them.
    static bool ReadPositions(std::vector<float>& positions, GLint& vertexCount)
    {
        GLint buffer = 0;
        GLint stride = 0;
        GLint size = 0;
        void* offset = nullptr;
        glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribPointerv(0, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
        if(buffer == 0 || size < 2)
        {
            return false;
        }
        const GLint elementSize = size * static_cast<GLint>(sizeof(float));
        if(stride == 0)
        {
            stride = elementSize;
        }
        GLint bytes = 0;
        GLint previous = 0;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previous);
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
        std::vector<uint8_t> data(static_cast<size_t>(bytes));
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data.data());
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previous));
        const size_t start = reinterpret_cast<uintptr_t>(offset);
        vertexCount = start + elementSize <= data.size() ? static_cast<GLint>((data.size() - start - elementSize) / stride + 1) : 0;

        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        // Projection times view times object, as the sky's variant computes it; for the
        // others the same as their world-to-clip matrix times object.
        float objectToWorld[16];
        float view[16];
        float projection[16];
        Uniform(program, "gObjectToWorldMatrix", objectToWorld);
        Uniform(program, "gViewMatrix", view);
        Uniform(program, "gProjMatrix", projection);
        float viewObject[16];
        float matrix[16];
        Multiply(view, objectToWorld, viewObject);
        Multiply(projection, viewObject, matrix);
        positions.resize(static_cast<size_t>(vertexCount) * 4);
        for(GLint v = 0; v < vertexCount; ++v)
        {
            float p[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
            std::memcpy(p, data.data() + start + static_cast<size_t>(v) * stride, static_cast<size_t>(std::min(size, 3)) * sizeof(float));
            for(int row = 0; row < 4; ++row)
            {
                positions[v * 4 + row] = matrix[row] * p[0] + matrix[4 + row] * p[1] + matrix[8 + row] * p[2] + matrix[12 + row] * p[3];
            }
        }
        return true;
    }

    void Record(Primitive primitive, GLint first, GLsizei count)
    {
        std::vector<float> positions;
        GLint vertexCount = 0;
        if(!ReadPositions(positions, vertexCount))
        {
            return;
        }
        if(first < 0)
        {
            first = 0;
            count = vertexCount;
        }
        if(first + count > vertexCount)
        {
            return;
        }
        RecordedDraw draw;
        draw.mode = Mode(primitive);
        draw.first = static_cast<GLint>(clipPositions.size() / 4);
        draw.count = count;
        clipPositions.insert(clipPositions.end(), positions.begin() + first * 4, positions.begin() + (first + count) * 4);
        draws.push_back(draw);
    }

    // Indexed draws are recorded with their vertices in index order.
    void RecordIndexed(Primitive primitive, bool indexed, GLint first, GLsizei count)
    {
        if(!indexed)
        {
            Record(primitive, count < 0 ? -1 : first, count);
            return;
        }
        std::vector<float> positions;
        GLint vertexCount = 0;
        GLint indexBuffer = 0;
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &indexBuffer);
        if(indexBuffer == 0 || !ReadPositions(positions, vertexCount))
        {
            return;
        }
        GLint bytes = 0;
        glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
        std::vector<uint16_t> indices(static_cast<size_t>(bytes) / 2);
        glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indices.size() * 2), indices.data());
        if(count < 0)
        {
            count = static_cast<GLsizei>(indices.size());
        }
        if(first < 0 || static_cast<size_t>(first) + static_cast<size_t>(count) > indices.size())
        {
            return;
        }
        RecordedDraw draw;
        draw.mode = Mode(primitive);
        draw.first = static_cast<GLint>(clipPositions.size() / 4);
        draw.count = count;
        for(GLsizei i = 0; i < count; ++i)
        {
            const GLint index = std::min<GLint>(indices[static_cast<size_t>(first + i)], std::max(vertexCount - 1, 0));
            clipPositions.insert(clipPositions.end(), positions.begin() + index * 4, positions.begin() + index * 4 + 4);
        }
        draws.push_back(draw);
    }
};

// The recorded frame drawn by a minimal program: one buffer of clip-space positions, a
// pass-through vertex shader and a constant colour.
class FrameReplay
{
public:
    bool Build(const DrawRecordingGAPI& recording)
    {
        mDraws = recording.draws;
        if(mDraws.empty())
        {
            return false;
        }
        const char* vertex = "#version 330 core\nlayout(location = 0) in vec4 vClip;\nvoid main() { gl_Position = vClip; }\n";
        const char* fragment = "#version 330 core\nout vec4 color;\nvoid main() { color = vec4(0.5, 0.5, 0.5, 1.0); }\n";
        mProgram = LinkMinimalProgram(vertex, fragment);
        glGenVertexArrays(1, &mVertexArray);
        glGenBuffers(1, &mBuffer);
        glBindVertexArray(mVertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(recording.clipPositions.size() * sizeof(float)),
                     recording.clipPositions.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
        LeaveStateToTheEngine();
        return mProgram != 0;
    }

    ~FrameReplay()
    {
        glDeleteBuffers(1, &mBuffer);
        glDeleteVertexArrays(1, &mVertexArray);
        glDeleteProgram(mProgram);
        LeaveStateToTheEngine();
    }

    size_t GetDrawCount() const { return mDraws.size(); }

    // One whole frame: clear, every draw, the flushes, the swap.
    void DrawFrame()
    {
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(mProgram);
        glBindVertexArray(mVertexArray);
        unsigned int queued = 0;
        for(const DrawRecordingGAPI::RecordedDraw& draw : mDraws)
        {
            glDrawArrays(draw.mode, draw.first, draw.count);
            queued += static_cast<unsigned int>(draw.count);
            if(queued >= 65536)
            {
                glFlush();
                queued = 0;
            }
        }
        SDL_GL_SwapWindow(Window::Get());
        LeaveStateToTheEngine();
    }

private:
    std::vector<DrawRecordingGAPI::RecordedDraw> mDraws;
    GLuint mProgram = 0;
    GLuint mVertexArray = 0;
    GLuint mBuffer = 0;

    // Nothing bound, and the engine's record of bindings back to its start values to match.
    static void LeaveStateToTheEngine()
    {
        glUseProgram(0);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        for(int unit = 7; unit >= 0; --unit)
        {
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        GLState::Reset();
    }
};
