#pragma once
#include <string>
#include <vector>

#include "Asset.h"

class Color32;
class Matrix4;
class TextAsset;
class Vector3;
class Vector4;

// A GPU program built from one shader text (or a vertex and a fragment text) and a
// list of feature defines. Made at scope 2; the asset manager caches it all the same.
class Shader : public Asset
{
    TYPEINFO_SUB(Shader, Asset);
public:
    Shader() = default;
    // The text asset of that file name with the back end's shader extension; a missing
    // file or a failed build leaves no program.
    Shader(const std::string& name, const std::string& shaderFile, const std::vector<std::string>& featureDefines);
    Shader(const std::string& name, const std::string& vertexShaderFile, const std::string& fragmentShaderFile,
           const std::vector<std::string>& featureDefines);
    ~Shader() override;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    void CreateShader(TextAsset* vertexShader, TextAsset* fragmentShader, std::vector<std::string> featureDefines);

    void Activate();

    // Each writes into the current program: activate the shader first.
    void SetUniformInt(const char* name, int value);
    void SetUniformFloat(const char* name, float value);
    void SetUniformVector3(const char* name, const Vector3& value);
    void SetUniformVector4(const char* name, const Vector4& value);
    void SetUniformMatrix4(const char* name, const Matrix4& value);
    void SetUniformColor(const char* name, const Color32& value);
    // For values written many times: the location once (-1 when there is no such uniform),
    // then writes at it.
    int GetUniformLocation(const char* name) const;
    void SetUniformMatrix4(int location, const Matrix4& value);
    void SetUniformColor(int location, const Color32& value);

    // The back end's program handle; null exactly when no program was built.
    void* GetProgram() const { return mShaderHandle; }

private:
    void* mShaderHandle = nullptr;
};
