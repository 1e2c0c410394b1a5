#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Texture.h"
#include "VertexDefinition.h"

class Color32;
class Matrix4;
class Rect;
class Vector3;
class Vector4;

// The graphics back end every GPU call goes through. Resources are opaque handles
// whose contents only the implementation knows; they are created, used and destroyed
// on the main thread.
class GAPI
{
public:
    enum class CullMode : uint32_t
    {
        None = 0,
        Back = 1,
        Front = 2,
        FrontAndBack = 3
    };

    enum class WindingOrder : uint32_t
    {
        CounterClockwise = 0,
        Clockwise = 1
    };

    enum class FillMode : uint32_t
    {
        Wireframe = 0,
        Fill = 1
    };

    enum class Handedness : uint32_t
    {
        // Depth cleared to 0, greater depth wins (reversed depth).
        LeftHand = 0,
        RightHand = 1
    };

    enum class BlendMode : uint32_t
    {
        AlphaBlend = 0,
        Multiply = 1
    };

    enum class Primitive : uint32_t
    {
        Points = 0,
        Lines = 1,
        LineLoop = 2,
        Triangles = 3,
        TriangleStrip = 4,
        TriangleFan = 5
    };

    struct ShaderParams
    {
        // Null-terminated; both may point at the same text.
        const char* vertexShaderText = nullptr;
        const char* fragmentShaderText = nullptr;
        std::vector<std::string> featureDefines;
    };

    struct CubemapFace
    {
        uint32_t width = 0;
        uint32_t height = 0;
        Texture::Format format = Texture::Format::RGB;
        uint8_t* pixels = nullptr;
    };

    struct CubemapParams
    {
        // In order: -X, +X, -Z, +Z, -Y, +Y.
        CubemapFace faces[6];
    };

    // The active back end; null until the renderer creates one.
    static GAPI* sCurrent;

    virtual ~GAPI() = default;

    virtual bool Init() = 0;
    virtual void Shutdown() = 0;

    virtual void ImGuiNewFrame() = 0;
    virtual void ImGuiRenderDrawData() = 0;

    virtual void Clear(Color32 color) = 0;
    virtual void Present() = 0;

    virtual void SetPolygonCullMode(CullMode mode) = 0;
    virtual void SetPolygonWindingOrder(WindingOrder order) = 0;
    virtual void SetPolygonFillMode(FillMode mode) = 0;
    virtual void SetViewSpaceHandedness(Handedness handedness) = 0;

    virtual void SetViewport(int x, int y, unsigned int width, unsigned int height) = 0;
    virtual void SetScissorRect(bool enabled, const Rect& rect) = 0;
    // Width x height RGBA pixels of the front buffer, bottom row first.
    virtual void GetScreenPixels(unsigned int width, unsigned int height, unsigned char* pixels) = 0;

    virtual void SetDepthWriteEnabled(bool enabled) = 0;
    virtual void SetDepthTestEnabled(bool enabled) = 0;
    virtual void SetBlendEnabled(bool enabled) = 0;
    virtual void SetBlendMode(BlendMode mode) = 0;

    virtual void* CreateTexture(unsigned int width, unsigned int height, Texture::Format format, unsigned char* pixels) = 0;
    virtual void DestroyTexture(void* texture) = 0;
    virtual void SetTexturePixels(void* texture, unsigned int width, unsigned int height, Texture::Format format, unsigned char* pixels) = 0;
    virtual void GenerateMipmaps(void* texture) = 0;
    virtual void SetTextureWrapMode(void* texture, Texture::WrapMode wrapMode) = 0;
    virtual void SetTextureFilterMode(void* texture, Texture::FilterMode filterMode, bool useMipmaps) = 0;
    virtual void SetTextureUnit(unsigned char textureUnit) = 0;
    virtual void ActivateTexture(void* texture) = 0;

    virtual void* CreateCubemap(const CubemapParams& params) = 0;
    virtual void DestroyCubemap(void* cubemap) = 0;
    virtual void ActivateCubemap(void* cubemap) = 0;

    virtual void* CreateVertexBuffer(unsigned int vertexCount, const VertexDefinition& vertexDefinition, void* data, MeshUsage usage) = 0;
    virtual void DestroyVertexBuffer(void* vertexBuffer) = 0;
    virtual void SetVertexBufferData(void* vertexBuffer, unsigned int offset, unsigned int size, void* data) = 0;

    virtual void* CreateIndexBuffer(unsigned int indexCount, unsigned short* indexData, MeshUsage usage) = 0;
    virtual void DestroyIndexBuffer(void* indexBuffer) = 0;
    virtual void SetIndexBufferData(void* indexBuffer, unsigned int indexCount, unsigned short* indexData) = 0;

    virtual const char* GetShaderFileExtension() const = 0;
    // The program handle, or null when a stage failed to compile or the program to link.
    virtual void* CreateShader(const ShaderParams& params) = 0;
    virtual void DestroyShader(void* shader) = 0;
    virtual void ActivateShader(void* shader) = 0;

    // Each writes into the current program; names that are not active uniforms are ignored.
    virtual void SetShaderUniformInt(void* shader, const char* name, int value) = 0;
    virtual void SetShaderUniformFloat(void* shader, const char* name, float value) = 0;
    virtual void SetShaderUniformVector3(void* shader, const char* name, const Vector3& value) = 0;
    virtual void SetShaderUniformVector4(void* shader, const char* name, const Vector4& value) = 0;
    virtual void SetShaderUniformMatrix4(void* shader, const char* name, const Matrix4& value) = 0;
    virtual void SetShaderUniformColor(void* shader, const char* name, const Color32& value) = 0;
    // Where a uniform lives in the program, so that what is written again and again can skip
    // the look-up by name; -1 when the program has no active uniform of that name.
    virtual int GetShaderUniformLocation(void* shader, const char* name) = 0;
    // As above, at a location from GetShaderUniformLocation; -1 is ignored.
    virtual void SetShaderUniformMatrix4At(void* shader, int location, const Matrix4& value) = 0;
    virtual void SetShaderUniformColorAt(void* shader, int location, const Color32& value) = 0;

    virtual void Draw(Primitive primitive, void* vertexBuffer) = 0;
    virtual void Draw(Primitive primitive, void* vertexBuffer, unsigned int first, unsigned int count) = 0;
    virtual void Draw(Primitive primitive, void* vertexBuffer, void* indexBuffer) = 0;
    virtual void Draw(Primitive primitive, void* vertexBuffer, void* indexBuffer, unsigned int first, unsigned int count) = 0;
};
