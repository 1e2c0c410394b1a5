#pragma once
// Shared by the targets that read their input through the asset manager, as the game reads
// its files: the target's own folder as the working directory, with an "Assets" folder on
// the search path. Made once per process.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "AssetManager.h"
#include "FuzzWorkFolder.h"
#include "ThreadUtil.h"

// The "Assets" folder; empty when the folder could not be made. prepare runs before the
// asset manager starts, to put files of its own into the folder.
inline const std::string& FuzzAssetsFolder(const std::function<void(const std::string&)>& prepare = nullptr)
{
    static const std::string assets = [&prepare] {
        const std::string& folder = FuzzWorkFolder();
        if(folder.empty())
        {
            return std::string();
        }
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(folder) / "Assets", error);
        std::filesystem::current_path(folder, error);
        if(error)
        {
            return std::string();
        }
        // The per-user folder (preferences, saves) goes in there too.
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        QuietFuzzOutput();
        const std::string path = folder + "/Assets";
        if(prepare)
        {
            prepare(path);
        }
        ThreadUtil::Init();
        gAssetManager.Init();
        return path;
    }();
    return assets;
}

// Writes the input as a file of the assets folder.
inline bool WriteFuzzAsset(const std::string& assets, const std::string& name, const uint8_t* data, size_t size)
{
    return FuzzWriteFile(assets + "/" + name, data, size);
}
