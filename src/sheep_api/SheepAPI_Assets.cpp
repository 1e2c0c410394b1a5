/*
 * Passes script requests for search paths and asset extraction on to the asset manager. Extract
 * adds a rule of its own: it tests a named folder before writing, and logs a refusal instead of
 * raising a script error.
 */
#include "SheepAPI.h"

#include "Asset.h"
#include "AssetManager.h"
#include "ReportManager.h"

// System functions for asset search paths and extraction.

static int AddPath(const std::string& path)
{
    gAssetManager.AddSearchPath(path);
    return 0;
}
static Value AddPath(const Value& path)
{
    return AddPath(path.GetString());
}
RegFunc1(AddPath, SheepVoid, SheepString, false, true);

static int Extract(const std::string& name, const std::string& directory)
{
    // An empty folder goes to the one-argument overload ahead of the path test, so that test sees
    // only non-empty folders.
    if(directory.empty())
    {
        gAssetManager.WriteBarnAssetToFile(name);
        return 0;
    }
    // A script chooses the folder, so it may only name one below the working folder.
    if(!IsRelativePathInside(directory))
    {
        gReportManager.Log("Warning", "Extract of " + name + " refused: the folder " + directory +
                                          " is not below the game folder.");
        return 0;
    }
    gAssetManager.WriteBarnAssetToFile(name, directory);
    return 0;
}
static Value Extract(const Value& name, const Value& directory)
{
    return Extract(name.GetString(), directory.GetString());
}
RegFunc2(Extract, SheepVoid, SheepString, SheepString, false, false);

static int NeedDiscResources(int)
{
    // The disc number is ignored, and scripts that ask go straight on.
    return 0;
}
static Value NeedDiscResources(const Value& disc)
{
    return NeedDiscResources(disc.GetInt());
}
RegFunc1(NeedDiscResources, SheepVoid, SheepInt, false, false);
