#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GAPI.h"

// A back end that draws nothing and records every call as one line of text, such as
// "SetTextureUnit 1" or "SetShaderUniformInt 1 uDiffuse 0", so that tests can check call
// sequences. Handles are small distinct non-null numbers.
class RecordingGAPI : public GAPI
{
public:
    std::vector<std::string> calls;

    void ClearCalls() { calls.clear(); }
    // Calls whose line starts with the prefix.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
    size_t CountCalls(const std::string& prefix) const { return CallsStartingWith(prefix).size(); }
    // Every call whose line starts with one of the prefixes, in order.
    std::vector<std::string> Filter(const std::vector<std::string>& prefixes) const;

    // Makes CreateShader fail (return null).
    bool failShaders = false;
    // What CreateShader was last given.
    std::string lastVertexText;
    std::string lastFragmentText;
    std::vector<std::string> lastDefines;

    bool Init() override;
    void Shutdown() override;
    void ImGuiNewFrame() override;
    void ImGuiRenderDrawData() override;
    void Clear(Color32 color) override;
    void Present() override;
    void SetPolygonCullMode(CullMode mode) override;
    void SetPolygonWindingOrder(WindingOrder order) override;
    void SetPolygonFillMode(FillMode mode) override;
    void SetViewSpaceHandedness(Handedness handedness) override;
    void SetViewport(int x, int y, unsigned int width, unsigned int height) override;
    void SetScissorRect(bool enabled, const Rect& rect) override;
    void GetScreenPixels(unsigned int width, unsigned int height, unsigned char* pixels) override;
    void SetDepthWriteEnabled(bool enabled) override;
    void SetDepthTestEnabled(bool enabled) override;
    void SetBlendEnabled(bool enabled) override;
    void SetBlendMode(BlendMode mode) override;
    void* CreateTexture(unsigned int width, unsigned int height, Texture::Format format, unsigned char* pixels) override;
    void DestroyTexture(void* texture) override;
    void SetTexturePixels(void* texture, unsigned int width, unsigned int height, Texture::Format format, unsigned char* pixels) override;
    void GenerateMipmaps(void* texture) override;
    void SetTextureWrapMode(void* texture, Texture::WrapMode wrapMode) override;
    void SetTextureFilterMode(void* texture, Texture::FilterMode filterMode, bool useMipmaps) override;
    void SetTextureUnit(unsigned char textureUnit) override;
    void ActivateTexture(void* texture) override;
    void* CreateCubemap(const CubemapParams& params) override;
    void DestroyCubemap(void* cubemap) override;
    void ActivateCubemap(void* cubemap) override;
    void* CreateVertexBuffer(unsigned int vertexCount, const VertexDefinition& vertexDefinition, void* data, MeshUsage usage) override;
    void DestroyVertexBuffer(void* vertexBuffer) override;
    void SetVertexBufferData(void* vertexBuffer, unsigned int offset, unsigned int size, void* data) override;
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
    // Locations number the names in the order they are first asked for; writes at one are
    // recorded with its name, as the writes by name are.
    int GetShaderUniformLocation(void* shader, const char* name) override;
    void SetShaderUniformMatrix4At(void* shader, int location, const Matrix4& value) override;
    void SetShaderUniformColorAt(void* shader, int location, const Color32& value) override;
    void Draw(Primitive primitive, void* vertexBuffer) override;
    void Draw(Primitive primitive, void* vertexBuffer, unsigned int first, unsigned int count) override;
    void Draw(Primitive primitive, void* vertexBuffer, void* indexBuffer) override;
    void Draw(Primitive primitive, void* vertexBuffer, void* indexBuffer, unsigned int first, unsigned int count) override;

    // The number a handle carries (0 for null).
    static uintptr_t Id(void* handle) { return reinterpret_cast<uintptr_t>(handle); }

private:
    uintptr_t mNextHandle = 1;
    void* NewHandle() { return reinterpret_cast<void*>(mNextHandle++); }
    void Record(const std::string& line) { calls.push_back(line); }
    // The names GetShaderUniformLocation handed out, by location.
    std::vector<std::string> mUniformNames;
    const char* UniformName(int location) const;
};

// Makes a recording back end the current one for its lifetime. When there was none before
// it, the shaders cached meanwhile were made for it, and go with it.
class ScopedRecordingGAPI
{
public:
    ScopedRecordingGAPI() : mPrevious(GAPI::sCurrent) { GAPI::sCurrent = &gapi; }
    ~ScopedRecordingGAPI();
    ScopedRecordingGAPI(const ScopedRecordingGAPI&) = delete;
    ScopedRecordingGAPI& operator=(const ScopedRecordingGAPI&) = delete;

    RecordingGAPI gapi;

private:
    GAPI* mPrevious;
};
