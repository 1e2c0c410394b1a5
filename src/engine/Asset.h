#pragma once
#include <cstdint>
#include <string>

#include "TypeInfo.h"

// How long a loaded asset lives.
enum class AssetScope : int32_t
{
    Global = 0, // cached; freed only when everything is unloaded
    Scene = 1,  // cached; freed when the scene's assets are unloaded
    Manual = 2  // never cached; the caller owns and deletes it
};

// Base of every piece of game data loaded by name. Each asset class has its
// own non-virtual Load(data, size), called by the asset manager's loader.
class Asset
{
    TYPEINFO_BASE(Asset);
public:
    // An empty name at the global scope (what the type record's factory makes).
    Asset() = default;
    Asset(const std::string& name, AssetScope scope);
    virtual ~Asset() = default;

    const std::string& GetName() const { return mName; }
    AssetScope GetScope() const { return mScope; }
    void SetScope(AssetScope scope) { mScope = scope; }

    // The name cut before its last '.', when that '.' stands after the last '/'.
    std::string GetNameNoExtension() const;

protected:
    std::string mName;
    AssetScope mScope = AssetScope::Global;
};

// True when a name from data may be used as a path below a folder: not empty, not
// absolute, and without a ".." component ('/' and '\' both count as separators).
bool IsRelativePathInside(const std::string& name);
