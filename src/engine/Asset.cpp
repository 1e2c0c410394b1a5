#include "Asset.h"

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
    std::size_t slash = mName.find_last_of('/');
    if(slash != std::string::npos && slash > dot)
    {
        return mName;
    }
    return mName.substr(0, dot);
}
