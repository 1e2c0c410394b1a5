// Scene data resolution as the game does it: the fixture location's scene loaded through the
// scene manager on the background loader, with one of its scene init files replaced by the
// input (the first byte picks the general file or the time-block file). Conditions are
// compiled and evaluated, sections chosen, and the geometry, models, actors, cameras and
// action sets they name are looked up and built; then the scene is unloaded again.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "FuzzGameFolder.h"
#include "GameProgress.h"
#include "SceneManager.h"
#include "SceneWriters.h"
#include "ThreadUtil.h"
#include "Timeblock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& assets = FuzzAssetsFolder([](const std::string& folder) { FixtureLocation::Write(folder); });
    if(assets.empty() || size == 0)
    {
        return 0;
    }
    static const std::string general = [&assets] {
        std::string text;
        std::ifstream in(assets + "/FIX.SIF", std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return text;
    }();
    static const std::string timeblock = [&assets] {
        std::string text;
        std::ifstream in(assets + "/FIX110A.SIF", std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return text;
    }();
    const bool replaceGeneral = (data[0] & 1) == 0;
    // The other file as the fixture wrote it, every run.
    const std::string& kept = replaceGeneral ? timeblock : general;
    WriteFuzzAsset(assets, replaceGeneral ? "FIX110A.SIF" : "FIX.SIF", reinterpret_cast<const uint8_t*>(kept.data()), kept.size());
    WriteFuzzAsset(assets, replaceGeneral ? "FIX.SIF" : "FIX110A.SIF", data + 1, size - 1);

    gGameProgress.SetTimeblock(Timeblock("110A"));
    bool loaded = false;
    gSceneManager.LoadScene(FixtureLocation::kLocation, [&loaded] { loaded = true; }, true);
    while(!loaded)
    {
        gSceneManager.UpdateLoading();
        ThreadUtil::RunFunctionsOnMainThread();
        usleep(50);
    }
    gSceneManager.UnloadScene(nullptr);
    gSceneManager.UpdateLoading();
    return 0;
}
