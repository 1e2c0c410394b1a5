// Feeds bytes to the save manager as a save file in "Save Games": the scan of the folder
// (both header blocks with the thumbnail) and a queued load, which checks the body before
// it touches the game and then spans the scene unload and load. Its seed corpus holds a
// valid save written by the engine, so mutations reach the body.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "FileSystem.h"
#include "Paths.h"
#include "SaveManager.h"
#include "SceneManager.h"
#include "ThreadUtil.h"

namespace
{
std::string SavePath()
{
    static std::string path = [] {
        char folder[] = "/tmp/save_fuzz_XXXXXX";
        if(mkdtemp(folder) == nullptr)
        {
            return std::string();
        }
        setenv("XDG_DATA_HOME", folder, 1);
        ThreadUtil::Init();
        // The manager's messages would drown the fuzzer's own output (on stderr).
        if(std::freopen("/dev/null", "w", stdout) == nullptr)
        {
            return std::string();
        }
        const std::string saves = Paths::GetUserDataPath("Save Games");
        Directory::CreateAll(saves);
        return saves + "/fuzz.rq3";
    }();
    return path;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = SavePath();
    if(path.empty())
    {
        return 0;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if(file == nullptr)
    {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    static SaveManager manager;
    manager.RescanSaveDirectory();
    manager.Load("fuzz.rq3");
    manager.HandlePendingSavesAndLoads();
    while(manager.IsLoading())
    {
        gSceneManager.UpdateLoading();
        ThreadUtil::RunFunctionsOnMainThread();
        usleep(100);
    }
    return 0;
}
