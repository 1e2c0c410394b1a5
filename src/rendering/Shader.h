#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Asset.h"

// A compiled shader program, made at scope 2 and cached by the asset manager all the same.
class Shader : public Asset
{
    TYPEINFO_SUB(Shader, Asset);
public:
    Shader() = default;
    // TODO: load the source file(s) as text assets with the back end's shader extension,
    // compile them with the feature defines, link the program and free the text.
    Shader(const std::string& name, const std::string& shaderFile, const std::vector<std::string>& featureDefines);
    Shader(const std::string& name, const std::string& vertexShaderFile, const std::string& fragmentShaderFile,
           const std::vector<std::string>& featureDefines);

    // Non-zero exactly when the program was built. TODO: no program is built yet, so this is 0.
    uint32_t GetProgram() const { return mProgram; }

private:
    uint32_t mProgram = 0;
};
