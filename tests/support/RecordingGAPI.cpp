/*
 * Stands in for a graphics back end by appending a line of text to a log for each drawing or state
 * call: the method's name, then its arguments separated by spaces. Textures, cubemaps, buffers and
 * shaders draw their handles from one counter, and later calls print the same number, so a test
 * can follow an object through the log. Enums appear as integers, while pixel, vertex, index and
 * matrix contents are left out. ScopedRecordingGAPI installs such a back end through
 * GAPI::sCurrent and restores the previous one at the end of its scope.
 */
#include "RecordingGAPI.h"

#include <sstream>

#include "Color32.h"
#include "Matrix4.h"
#include "Rect.h"
#include "TestIsolation.h"
#include "Vector3.h"
#include "Vector4.h"

namespace
{
// Line("SetViewport", 0, 0, 640, 480) gives "SetViewport 0 0 640 480". Stream defaults apply:
// booleans print as 1 or 0, and floats with up to six significant digits, so 1.0f prints as "1".
// Expected strings in tests depend on this format.
template<typename... Args>
std::string Line(const char* name, const Args&... args)
{
    std::ostringstream out;
    out << name;
    ((out << ' ' << args), ...);
    return out.str();
}

// Returning int makes the stream print a number even if the channel is a byte, which it would
// print as a character. Any channel other than 0 to 2 gives alpha.
int ColorText(const Color32& c, int channel)
{
    switch(channel)
    {
    case 0: return c.GetR();
    case 1: return c.GetG();
    case 2: return c.GetB();
    default: return c.GetA();
    }
}
}

std::vector<std::string> RecordingGAPI::CallsStartingWith(const std::string& prefix) const
{
    return Filter({ prefix });
}

std::vector<std::string> RecordingGAPI::Filter(const std::vector<std::string>& prefixes) const
{
    std::vector<std::string> result;
    for(const std::string& call : calls)
    {
        for(const std::string& prefix : prefixes)
        {
            // Plain text comparison with no word boundary: "Draw" also finds "DrawIndexed", and
            // "DestroyTexture 1" also finds "DestroyTexture 12". An empty prefix matches every
            // call.
            if(call.compare(0, prefix.size(), prefix) == 0)
            {
                result.push_back(call);
                // A call that matches several prefixes is listed once.
                break;
            }
        }
    }
    return result;
}

ScopedRecordingGAPI::~ScopedRecordingGAPI()
{
    // With an earlier back end the shader cache is left alone. The recorder is still current while
    // the shaders are forgotten, and its member object outlives this body. Nested scopes must end
    // in reverse order, since each one restores the pointer it found.
    if(mPrevious == nullptr)
    {
        ForgetCachedShaders();
    }
    GAPI::sCurrent = mPrevious;
}

bool RecordingGAPI::Init() { Record("Init"); return true; }
void RecordingGAPI::Shutdown() { Record("Shutdown"); }
void RecordingGAPI::ImGuiNewFrame() { Record("ImGuiNewFrame"); }
void RecordingGAPI::ImGuiRenderDrawData() { Record("ImGuiRenderDrawData"); }

void RecordingGAPI::Clear(Color32 color)
{
    Record(Line("Clear", ColorText(color, 0), ColorText(color, 1), ColorText(color, 2), ColorText(color, 3)));
}

void RecordingGAPI::Present() { Record("Present"); }
void RecordingGAPI::SetPolygonCullMode(CullMode mode) { Record(Line("SetPolygonCullMode", static_cast<int>(mode))); }
void RecordingGAPI::SetPolygonWindingOrder(WindingOrder order) { Record(Line("SetPolygonWindingOrder", static_cast<int>(order))); }
void RecordingGAPI::SetPolygonFillMode(FillMode mode) { Record(Line("SetPolygonFillMode", static_cast<int>(mode))); }
void RecordingGAPI::SetViewSpaceHandedness(Handedness handedness) { Record(Line("SetViewSpaceHandedness", static_cast<int>(handedness))); }
void RecordingGAPI::SetViewport(int x, int y, unsigned int width, unsigned int height) { Record(Line("SetViewport", x, y, width, height)); }

void RecordingGAPI::SetScissorRect(bool enabled, const Rect& rect)
{
    Record(Line("SetScissorRect", enabled, rect.x, rect.y, rect.width, rect.height));
}

// Only the size is recorded; the caller's buffer is left as it was.
void RecordingGAPI::GetScreenPixels(unsigned int width, unsigned int height, unsigned char*)
{
    Record(Line("GetScreenPixels", width, height));
}

void RecordingGAPI::SetDepthWriteEnabled(bool enabled) { Record(Line("SetDepthWriteEnabled", enabled)); }
void RecordingGAPI::SetDepthTestEnabled(bool enabled) { Record(Line("SetDepthTestEnabled", enabled)); }
void RecordingGAPI::SetBlendEnabled(bool enabled) { Record(Line("SetBlendEnabled", enabled)); }
void RecordingGAPI::SetBlendMode(BlendMode mode) { Record(Line("SetBlendMode", static_cast<int>(mode))); }

void* RecordingGAPI::CreateTexture(unsigned int width, unsigned int height, Texture::Format format, unsigned char* pixels)
{
    void* handle = NewHandle();
    // The pixels appear only as 1 or 0, for given or null.
    Record(Line("CreateTexture", Id(handle), width, height, static_cast<int>(format), pixels != nullptr));
    return handle;
}

// Nothing is released and the number is not handed out again, so a handle in the log refers to one
// object throughout.
void RecordingGAPI::DestroyTexture(void* texture) { Record(Line("DestroyTexture", Id(texture))); }

void RecordingGAPI::SetTexturePixels(void* texture, unsigned int width, unsigned int height, Texture::Format format, unsigned char*)
{
    Record(Line("SetTexturePixels", Id(texture), width, height, static_cast<int>(format)));
}

void RecordingGAPI::GenerateMipmaps(void* texture) { Record(Line("GenerateMipmaps", Id(texture))); }

void RecordingGAPI::SetTextureWrapMode(void* texture, Texture::WrapMode wrapMode)
{
    Record(Line("SetTextureWrapMode", Id(texture), static_cast<int>(wrapMode)));
}

void RecordingGAPI::SetTextureFilterMode(void* texture, Texture::FilterMode filterMode, bool useMipmaps)
{
    Record(Line("SetTextureFilterMode", Id(texture), static_cast<int>(filterMode), useMipmaps));
}

// Without the cast the stream would print the unit as a character, not as a number.
void RecordingGAPI::SetTextureUnit(unsigned char textureUnit) { Record(Line("SetTextureUnit", static_cast<int>(textureUnit))); }
void RecordingGAPI::ActivateTexture(void* texture) { Record(Line("ActivateTexture", Id(texture))); }

// The parameters are not recorded, so a test can see that a cubemap was made but not from what.
void* RecordingGAPI::CreateCubemap(const CubemapParams&)
{
    void* handle = NewHandle();
    Record(Line("CreateCubemap", Id(handle)));
    return handle;
}

void RecordingGAPI::DestroyCubemap(void* cubemap) { Record(Line("DestroyCubemap", Id(cubemap))); }
void RecordingGAPI::ActivateCubemap(void* cubemap) { Record(Line("ActivateCubemap", Id(cubemap))); }

void* RecordingGAPI::CreateVertexBuffer(unsigned int vertexCount, const VertexDefinition& vertexDefinition, void* data, MeshUsage usage)
{
    void* handle = NewHandle();
    // "CreateVertexBuffer 3 4 2 1 0" reads as handle 3, four vertices, two attributes, data given,
    // usage 0.
    Record(Line("CreateVertexBuffer", Id(handle), vertexCount, vertexDefinition.attributes.size(), data != nullptr,
                static_cast<int>(usage)));
    return handle;
}

void RecordingGAPI::DestroyVertexBuffer(void* vertexBuffer) { Record(Line("DestroyVertexBuffer", Id(vertexBuffer))); }

void RecordingGAPI::SetVertexBufferData(void* vertexBuffer, unsigned int offset, unsigned int size, void*)
{
    Record(Line("SetVertexBufferData", Id(vertexBuffer), offset, size));
}

// Unlike the vertex buffer's line, this one does not tell whether data was given.
void* RecordingGAPI::CreateIndexBuffer(unsigned int indexCount, unsigned short*, MeshUsage usage)
{
    void* handle = NewHandle();
    Record(Line("CreateIndexBuffer", Id(handle), indexCount, static_cast<int>(usage)));
    return handle;
}

void RecordingGAPI::DestroyIndexBuffer(void* indexBuffer) { Record(Line("DestroyIndexBuffer", Id(indexBuffer))); }

void RecordingGAPI::SetIndexBufferData(void* indexBuffer, unsigned int indexCount, unsigned short*)
{
    Record(Line("SetIndexBufferData", Id(indexBuffer), indexCount));
}

void* RecordingGAPI::CreateShader(const ShaderParams& params)
{
    // Stored before the failure check, so tests can inspect the sources of a failed creation too.
    // A null text becomes an empty string, because a std::string cannot be assigned from a null
    // pointer.
    lastVertexText = params.vertexShaderText != nullptr ? params.vertexShaderText : "";
    lastFragmentText = params.fragmentShaderText != nullptr ? params.fragmentShaderText : "";
    lastDefines = params.featureDefines;
    if(failShaders)
    {
        // The 0 is what Id gives for null. No handle number is used up, so the next successful
        // creation gets the number this one would have had.
        Record("CreateShader 0");
        return nullptr;
    }
    void* handle = NewHandle();
    Record(Line("CreateShader", Id(handle)));
    return handle;
}

void RecordingGAPI::DestroyShader(void* shader) { Record(Line("DestroyShader", Id(shader))); }
void RecordingGAPI::ActivateShader(void* shader) { Record(Line("ActivateShader", Id(shader))); }

void RecordingGAPI::SetShaderUniformInt(void* shader, const char* name, int value)
{
    Record(Line("SetShaderUniformInt", Id(shader), name, value));
}

void RecordingGAPI::SetShaderUniformFloat(void* shader, const char* name, float value)
{
    Record(Line("SetShaderUniformFloat", Id(shader), name, value));
}

void RecordingGAPI::SetShaderUniformVector3(void* shader, const char* name, const Vector3& value)
{
    Record(Line("SetShaderUniformVector3", Id(shader), name, value.x, value.y, value.z));
}

void RecordingGAPI::SetShaderUniformVector4(void* shader, const char* name, const Vector4& value)
{
    Record(Line("SetShaderUniformVector4", Id(shader), name, value.x, value.y, value.z, value.w));
}

// Only the name is logged; a test cannot check the matrix values from this line.
void RecordingGAPI::SetShaderUniformMatrix4(void* shader, const char* name, const Matrix4&)
{
    Record(Line("SetShaderUniformMatrix4", Id(shader), name));
}

void RecordingGAPI::SetShaderUniformColor(void* shader, const char* name, const Color32& value)
{
    Record(Line("SetShaderUniformColor", Id(shader), name, ColorText(value, 0), ColorText(value, 1),
                ColorText(value, 2), ColorText(value, 3)));
}

// Numbers are shared by all shaders: the first name asked for gets 0, the next new one 1, and
// asking for a known name again returns its old number, whichever shader is passed. No name is
// reported as absent.
int RecordingGAPI::GetShaderUniformLocation(void* shader, const char* name)
{
    Record(Line("GetShaderUniformLocation", Id(shader), name));
    for(size_t i = 0; i < mUniformNames.size(); ++i)
    {
        if(mUniformNames[i] == name)
        {
            return static_cast<int>(i);
        }
    }
    mUniformNames.push_back(name);
    return static_cast<int>(mUniformNames.size() - 1);
}

// An unknown location yields the text "-1" in place of a name. The pointer refers into
// mUniformNames, so it must be used before another name is added.
const char* RecordingGAPI::UniformName(int location) const
{
    return location >= 0 && static_cast<size_t>(location) < mUniformNames.size() ? mUniformNames[static_cast<size_t>(location)].c_str() : "-1";
}

// Logged as "SetShaderUniformMatrix4" without the "At", so a test's expected lines are the same
// whether the caller writes by name or by location.
void RecordingGAPI::SetShaderUniformMatrix4At(void* shader, int location, const Matrix4& value)
{
    SetShaderUniformMatrix4(shader, UniformName(location), value);
}

void RecordingGAPI::SetShaderUniformColorAt(void* shader, int location, const Color32& value)
{
    SetShaderUniformColor(shader, UniformName(location), value);
}

void RecordingGAPI::Draw(Primitive primitive, void* vertexBuffer)
{
    Record(Line("Draw", static_cast<int>(primitive), Id(vertexBuffer)));
}

void RecordingGAPI::Draw(Primitive primitive, void* vertexBuffer, unsigned int first, unsigned int count)
{
    Record(Line("Draw", static_cast<int>(primitive), Id(vertexBuffer), first, count));
}

// The indexed overloads log a different name, since otherwise an index buffer's number could be
// mistaken for the first vertex.
void RecordingGAPI::Draw(Primitive primitive, void* vertexBuffer, void* indexBuffer)
{
    Record(Line("DrawIndexed", static_cast<int>(primitive), Id(vertexBuffer), Id(indexBuffer)));
}

void RecordingGAPI::Draw(Primitive primitive, void* vertexBuffer, void* indexBuffer, unsigned int first, unsigned int count)
{
    // "DrawIndexed 0 3 4 6 12" reads as primitive 0, vertex buffer 3, index buffer 4, first 6,
    // count 12.
    Record(Line("DrawIndexed", static_cast<int>(primitive), Id(vertexBuffer), Id(indexBuffer), first, count));
}
