#include "Shader.h"

TYPEINFO_INIT(Shader, Asset, 0);

void Shader::InitTypeInfo()
{
}

Shader::Shader(const std::string& name, const std::string&, const std::vector<std::string>&) :
    Asset(name, AssetScope::Manual)
{
}

Shader::Shader(const std::string& name, const std::string&, const std::string&, const std::vector<std::string>&) :
    Asset(name, AssetScope::Manual)
{
}
