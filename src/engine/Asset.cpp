/*
 * Registers the name of the asset base class with the type system and supplies two string helpers,
 * one that strips an extension and one that checks relative paths.
 */
#include "Asset.h"

TYPEINFO_INIT(Asset, NoBaseClass, 100);

void Asset::InitTypeInfo()
{
    TYPEINFO_VAR(Asset, VariableType::String, mName);
}

Asset::Asset(const std::string& name, AssetScope scope) :
    mName(name),
    mScope(scope)
{
}

std::string Asset::GetNameNoExtension() const
{
    std::size_t dot = mName.find_last_of('.');
    if(dot == std::string::npos)
    {
        return mName;
    }
    // A dot before the last slash belongs to a folder: "a.b/c" comes back whole.
    std::size_t slash = mName.find_last_of('/');
    if(slash != std::string::npos && slash > dot)
    {
        return mName;
    }
    return mName.substr(0, dot);
}

bool IsRelativePathInside(const std::string& name)
{
    if(name.empty() || name[0] == '/' || name[0] == '\\')
    {
        return false;
    }
    std::size_t start = 0;
    // Each pass takes one component: "a/../b" fails at its second, while "a..b" passes.
    while(start <= name.size())
    {
        std::size_t end = name.find_first_of("/\\", start);
        if(end == std::string::npos)
        {
            end = name.size();
        }
        if(end - start == 2 && name.compare(start, 2, "..") == 0)
        {
            return false;
        }
        start = end + 1;
    }
    return true;
}
