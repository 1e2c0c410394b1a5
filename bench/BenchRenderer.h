#pragma once
#include <cstdlib>
#include <string>

#include <SDL.h>

#include "AssetManager.h"
#include "Config.h"
#include "Renderer.h"
#include "SaveManager.h"
#include "ThreadUtil.h"
#include "Tools.h"

// The engine's renderer on a real 640 x 480 window, started once per run; false without
// a display or the shader text. The run's preferences go to the given folder, never to
// the real per-user folder.
inline bool StartBenchRenderer(const char* userFolder)
{
    static int started = -1;
    if(started >= 0)
    {
        return started == 1;
    }
    started = 0;
    setenv("XDG_DATA_HOME", userFolder, 1);
    ThreadUtil::Init();
    Tools::Init();
    // The shader text is found beside the sources, seen from the benchmark's folder.
    char* basePath = SDL_GetBasePath();
    const std::string base = basePath != nullptr ? basePath : "";
    SDL_free(basePath);
    gAssetManager.AddSearchPath("Assets");
    gAssetManager.AddSearchPath(base + "../../Assets");
    gAssetManager.AddSearchPath(base + "../Assets");
    gSaveManager.GetPrefs()->Set("Engine", "Screen Width", 640);
    gSaveManager.GetPrefs()->Set("Engine", "Screen Height", 480);
    if(!gRenderer.Initialize())
    {
        return false;
    }
    started = 1;
    return true;
}
