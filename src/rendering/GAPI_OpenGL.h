/*
 * Fulfils the general rendering interface with OpenGL, so callers deal in untyped void* handles: a
 * Create call hands one out, the setters and Activate calls take it, and the matching Destroy call
 * ends it. Since nothing in a handle tells its kind, passing a texture where a shader belongs
 * compiles without complaint. The object holds the context, the GUI flag and the vertex count,
 * while the record of current bindings sits in the GLState namespace.
 */
#pragma once
#include "GAPI.h"

// The OpenGL 3.3 core-profile back end, on the game window's context.
class GAPI_OpenGL : public GAPI
{
public:
    // OpenGL calls need a current context, so this has to succeed before any call that reaches the
    // driver.
    bool Init() override;
    void Shutdown() override;

    // Dear ImGui wants this before the frame's widgets are built; their draw data is rendered
    // afterwards, ahead of Present, or it misses the frame.
    void ImGuiNewFrame() override;
    void ImGuiRenderDrawData() override;

    void Clear(Color32 color) override;
    void Present() override;

    void SetPolygonCullMode(CullMode mode) override;
    void SetPolygonWindingOrder(WindingOrder order) override;
    void SetPolygonFillMode(FillMode mode) override;
    void SetViewSpaceHandedness(Handedness handedness) override;

    void SetViewport(int x, int y, unsigned int width, unsigned int height) override;
    // OpenGL's scissor test also limits glClear, so a rectangle left enabled confines a later
    // clear to that area.
    void SetScissorRect(bool enabled, const Rect& rect) override;
    void GetScreenPixels(unsigned int width, unsigned int height, unsigned char* pixels) override;

    // The depth mask applies to glClear as well: with writes off, a clear leaves the depth buffer
    // untouched.
    void SetDepthWriteEnabled(bool enabled) override;
    void SetDepthTestEnabled(bool enabled) override;
    void SetBlendEnabled(bool enabled) override;
    void SetBlendMode(BlendMode mode) override;

    void* CreateTexture(unsigned int width, unsigned int height, Texture::Format format, unsigned char* pixels) override;
    void DestroyTexture(void* texture) override;
    void SetTexturePixels(void* texture, unsigned int width, unsigned int height, Texture::Format format, unsigned char* pixels) override;
    void GenerateMipmaps(void* texture) override;
    void SetTextureWrapMode(void* texture, Texture::WrapMode wrapMode) override;
    // OpenGL treats a texture with a mipmapping filter but missing levels as incomplete, so
    // mipmaps need GenerateMipmaps too.
    void SetTextureFilterMode(void* texture, Texture::FilterMode filterMode, bool useMipmaps) override;
    // A texture binds to the selected unit, so this precedes ActivateTexture. GLState ignores
    // units from 8 up.
    void SetTextureUnit(unsigned char textureUnit) override;
    void ActivateTexture(void* texture) override;

    void* CreateCubemap(const CubemapParams& params) override;
    void DestroyCubemap(void* cubemap) override;
    void ActivateCubemap(void* cubemap) override;

    void* CreateVertexBuffer(unsigned int vertexCount, const VertexDefinition& vertexDefinition, void* data, MeshUsage usage) override;
    void DestroyVertexBuffer(void* vertexBuffer) override;
    void SetVertexBufferData(void* vertexBuffer, unsigned int offset, unsigned int size, void* data) override;

    // Indices are 16 bits wide, so one buffer can address vertices 0 to 65535.
    void* CreateIndexBuffer(unsigned int indexCount, unsigned short* indexData, MeshUsage usage) override;
    void DestroyIndexBuffer(void* indexBuffer) override;
    void SetIndexBufferData(void* indexBuffer, unsigned int indexCount, unsigned short* indexData) override;

    const char* GetShaderFileExtension() const override { return "glsl"; }
    void* CreateShader(const ShaderParams& params) override;
    void DestroyShader(void* shader) override;
    void ActivateShader(void* shader) override;

    void SetShaderUniformInt(void* shader, const char* name, int value) override;
    void SetShaderUniformFloat(void* shader, const char* name, float value) override;
    void SetShaderUniformVector3(void* shader, const char* name, const Vector3& value) override;
    void SetShaderUniformVector4(void* shader, const char* name, const Vector4& value) override;
    void SetShaderUniformMatrix4(void* shader, const char* name, const Matrix4& value) override;
    void SetShaderUniformColor(void* shader, const char* name, const Color32& value) override;
    // The result suits the two At setters, which spare a name lookup per write. It belongs to the
    // program it was asked from; another shader may number the same name differently.
    int GetShaderUniformLocation(void* shader, const char* name) override;
    void SetShaderUniformMatrix4At(void* shader, int location, const Matrix4& value) override;
    void SetShaderUniformColorAt(void* shader, int location, const Color32& value) override;

    void Draw(Primitive primitive, void* vertexBuffer) override;
    void Draw(Primitive primitive, void* vertexBuffer, unsigned int first, unsigned int count) override;
    void Draw(Primitive primitive, void* vertexBuffer, void* indexBuffer) override;
    void Draw(Primitive primitive, void* vertexBuffer, void* indexBuffer, unsigned int first, unsigned int count) override;

private:
    // Vertices drawn since the driver was last handed the queued work (a flush or the swap).
    unsigned int mQueuedVertices = 0;

    void QueueVertices(unsigned int count);

    // The SDL OpenGL context (SDL_GLContext).
    void* mContext = nullptr;
    // Whether the GUI back ends were started (they need the GUI context).
    bool mImGuiInitialized = false;
};

// Locations 0 to 4 bound to these vertex-input names when a program links.
extern const char* gAttributeNames[5];
