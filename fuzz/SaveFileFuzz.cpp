// Feeds bytes to the save manager as a save file in "Save Games": the scan of the folder
// (both header blocks with the thumbnail) and a queued load, which checks the managers'
// block before it touches the game, then spans the scene unload and load, reads the scene
// and script state, and rolls the game back when anything is damaged. The game folder holds
// the fixture location, so a save taken there (one of the seeds) loads its scene and
// mutations reach the scene's objects, geometry, walk mask and soundtracks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "FileSystem.h"
#include "FuzzGameFolder.h"
#include "SaveManager.h"
#include "SceneManager.h"
#include "SceneWriters.h"
#include "ThreadUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& assets = FuzzAssetsFolder([](const std::string& folder) { FixtureLocation::Write(folder); });
    static const std::string path = [&assets] {
        if(assets.empty())
        {
            return std::string();
        }
        Directory::CreateAll(SaveManager::GetSaveFolder());
        // A scene a load left current stays for the next input; at exit it goes, with its actors.
        std::atexit([] { gSceneManager.Shutdown(); });
        return SaveManager::GetSaveFolder() + "/fuzz.rq3";
    }();
    if(path.empty())
    {
        return 0;
    }
    if(!FuzzWriteFile(path, data, size))
    {
        return 0;
    }

    static SaveManager manager;
    manager.RescanSaveDirectory();
    manager.Load("fuzz.rq3");
    manager.HandlePendingSavesAndLoads();
    while(manager.IsLoading() || gSceneManager.IsLoading())
    {
        gSceneManager.UpdateLoading();
        ThreadUtil::RunFunctionsOnMainThread();
        usleep(100);
    }
    return 0;
}
