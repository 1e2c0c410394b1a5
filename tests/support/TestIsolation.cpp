#include "TestIsolation.h"

#include <cstdio>
#include <mutex>
#include <new>

#include <SDL.h>

#include "ActionManager.h"
#include "AssetManager.h"
#include "Color32.h"
#include "Console.h"
#include "Debug.h"
#include "DialogueManager.h"
#include "GAPI.h"
#include "GLState.h"
#include "GameProgress.h"
#include "GameTimers.h"
#include "InventoryManager.h"
#include "LocationManager.h"
#include "Material.h"
#include "Shader.h"
#include "RQ3UI.h"
#include "SaveManager.h"
#include "SceneManager.h"
#include "Texture.h"
#include "ThreadUtil.h"
#include "Tools.h"

void ForgetSharedTextureGpuObjects()
{
    // Without a back end the destructor releases nothing; the texture is built again as at start-up.
    if(GAPI::sCurrent != nullptr)
    {
        return;
    }
    for(auto [texture, color] : { std::pair{ &Texture::White, Color32::White }, std::pair{ &Texture::Black, Color32::Black } })
    {
        if(texture->GetTextureHandle() != nullptr)
        {
            texture->~Texture();
            new(texture) Texture(1, 1, color, Texture::Format::RGBA);
        }
    }
}

void TestIsolationListener::OnTestEnd(const testing::TestInfo& test)
{
    if(!gSceneManager.GetActors().empty() || gSceneManager.GetScene() != nullptr)
    {
        std::printf("[isolation] %s.%s left actors or a scene behind; deleted.\n", test.test_suite_name(), test.name());
        gSceneManager.Shutdown();
        gRQ3UI.ForgetActors();
    }
    // A save or load asked for and never handled would run in the next test's frame.
    gSaveManager.DropPendingRequests();
    // The story state and the action system are global; the next test starts a new story.
    gActionManager.ClearActionSets();
    gActionManager.ResetPlayState();
    gGameProgress = GameProgress();
    gLocationManager = LocationManager();
    gInventoryManager = InventoryManager();
    gDialogueManager = DialogueManager();
    GameTimers::Clear();
    gConsole.Reset();
    Debug::Reset();
    Tools::Reset();
    {
        std::lock_guard<std::mutex> lock(ThreadUtil::sMutex);
        ThreadUtil::sMainThreadFuncs.clear();
    }
    if(SDL_WasInit(SDL_INIT_EVENTS) != 0)
    {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    ForgetSharedTextureGpuObjects();
    if(GAPI::sCurrent == nullptr)
    {
        GLState::Reset();
        // A shader cached under a back end that has gone (a recording one, or a closed
        // context) would be handed to the next test.
        if(ForgetCachedShaders())
        {
            std::printf("[isolation] %s.%s left shaders behind; deleted.\n", test.test_suite_name(), test.name());
        }
    }
}

bool ForgetCachedShaders()
{
    {
        std::lock_guard<std::mutex> lock(gAssetManager.mShaderCache.mMutex);
        if(gAssetManager.mShaderCache.mCache.empty())
        {
            return false;
        }
    }
    gAssetManager.mShaderCache.Unload(AssetScope::Global);
    Material::sDefaultShader = nullptr;
    return true;
}
