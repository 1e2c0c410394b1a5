/*
 * Builds the folder tree and shuts the asset manager down first on teardown; the members then
 * leave the folder before deleting it.
 */
#include "TestGameFolder.h"

#include <filesystem>

#include "AssetManager.h"

TestGameFolder::TestGameFolder() :
    mCwd(mDir.Path())
{
    std::filesystem::create_directories(mDir.Path() / "Assets");
    std::filesystem::create_directories(mDir.Path() / "Data");
}

TestGameFolder::~TestGameFolder()
{
    gAssetManager.Shutdown();
}

void TestGameFolder::InitAssets() const
{
    StdoutCapture quiet;
    gAssetManager.Init();
}
