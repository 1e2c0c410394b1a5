/*
 * Loads shader text, has the current back end build a program from it, and forwards activation and
 * uniform writes to that back end under the stored handle. The constructors do the building and
 * report failure only through a null handle, so GetProgram has to be checked afterwards.
 * Activation and the uniform methods use the back end unchecked and need one to exist.
 */
#include "Shader.h"

#include "AssetManager.h"
#include "FileSystem.h"
#include "GAPI.h"
#include "TextAsset.h"

TYPEINFO_INIT(Shader, Asset, 0);

void Shader::InitTypeInfo()
{
}

namespace
{
// Not cached: the text is only needed while the program is built.
TextAsset* LoadShaderText(const std::string& fileName)
{
    // The back end decides the file extension, so without one there is no file to look for.
    if(GAPI::sCurrent == nullptr)
    {
        return nullptr;
    }
    // The given extension is replaced by the back end's. As the asset is not cached, the caller
    // owns it and must delete it.
    return gAssetManager.LoadText(Path::SetExtension(fileName, GAPI::sCurrent->GetShaderFileExtension()),
                                  AssetScope::Manual);
}
}

Shader::Shader(const std::string& name, const std::string& shaderFile, const std::vector<std::string>& featureDefines) :
    Asset(name, AssetScope::Manual)
{
    TextAsset* text = LoadShaderText(shaderFile);
    if(text != nullptr)
    {
        // One text serves as both stages, so it is passed twice but deleted once.
        CreateShader(text, text, featureDefines);
        delete text;
    }
}

Shader::Shader(const std::string& name, const std::string& vertexShaderFile, const std::string& fragmentShaderFile,
               const std::vector<std::string>& featureDefines) :
    Asset(name, AssetScope::Manual)
{
    TextAsset* vertexText = LoadShaderText(vertexShaderFile);
    TextAsset* fragmentText = LoadShaderText(fragmentShaderFile);
    if(vertexText != nullptr && fragmentText != nullptr)
    {
        CreateShader(vertexText, fragmentText, featureDefines);
    }
    // Runs even if just one text was found; deleting the null one does nothing.
    delete vertexText;
    delete fragmentText;
}

Shader::~Shader()
{
    // A shader may outlive the back end. Its program is then already gone with the context and
    // there is nothing to call.
    if(mShaderHandle != nullptr && GAPI::sCurrent != nullptr)
    {
        GAPI::sCurrent->DestroyShader(mShaderHandle);
    }
}

void Shader::CreateShader(TextAsset* vertexShader, TextAsset* fragmentShader, std::vector<std::string> featureDefines)
{
    GAPI::ShaderParams params;
    // Asset buffers always end in a zero byte, so the texts are terminated.
    params.vertexShaderText = reinterpret_cast<const char*>(vertexShader->GetText());
    // These pointers are borrowed from the assets, which the constructors delete right after this
    // call, so the back end may use them only during CreateShader.
    params.fragmentShaderText = reinterpret_cast<const char*>(fragmentShader->GetText());
    params.featureDefines = std::move(featureDefines);
    mShaderHandle = GAPI::sCurrent->CreateShader(params);
}

void Shader::Activate()
{
    GAPI::sCurrent->ActivateShader(mShaderHandle);
}

void Shader::SetUniformInt(const char* name, int value)
{
    GAPI::sCurrent->SetShaderUniformInt(mShaderHandle, name, value);
}

void Shader::SetUniformFloat(const char* name, float value)
{
    GAPI::sCurrent->SetShaderUniformFloat(mShaderHandle, name, value);
}

void Shader::SetUniformVector3(const char* name, const Vector3& value)
{
    GAPI::sCurrent->SetShaderUniformVector3(mShaderHandle, name, value);
}

void Shader::SetUniformVector4(const char* name, const Vector4& value)
{
    GAPI::sCurrent->SetShaderUniformVector4(mShaderHandle, name, value);
}

void Shader::SetUniformMatrix4(const char* name, const Matrix4& value)
{
    GAPI::sCurrent->SetShaderUniformMatrix4(mShaderHandle, name, value);
}

void Shader::SetUniformColor(const char* name, const Color32& value)
{
    GAPI::sCurrent->SetShaderUniformColor(mShaderHandle, name, value);
}

int Shader::GetUniformLocation(const char* name) const
{
    // The location belongs to this program alone and must not be used with another shader.
    return GAPI::sCurrent->GetShaderUniformLocation(mShaderHandle, name);
}

void Shader::SetUniformMatrix4(int location, const Matrix4& value)
{
    GAPI::sCurrent->SetShaderUniformMatrix4At(mShaderHandle, location, value);
}

void Shader::SetUniformColor(int location, const Color32& value)
{
    GAPI::sCurrent->SetShaderUniformColorAt(mShaderHandle, location, value);
}
