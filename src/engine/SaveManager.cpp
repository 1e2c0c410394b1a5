#include "SaveManager.h"

#include "Config.h"
#include "FileSystem.h"
#include "Paths.h"

SaveManager gSaveManager;

SaveManager::SaveManager() = default;

SaveManager::~SaveManager() = default;

Config* SaveManager::GetPrefs()
{
    if(mPrefs == nullptr)
    {
        // A missing file gives empty preferences: every key takes its reader's default.
        mPrefs = std::make_unique<Config>("Prefs.ini", AssetScope::Manual);
        uint32_t size = 0;
        unsigned char* bytes = File::ReadIntoBuffer(Paths::GetUserDataPath("Prefs.ini"), size);
        mPrefs->Load(bytes, size);
        delete[] bytes;
    }
    return mPrefs.get();
}
