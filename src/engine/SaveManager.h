#pragma once
#include <memory>

class Config;

// Saves, loads and the player's preferences.
// TODO: read "Prefs.ini" in the constructor, count the run and write the file back;
// SavePrefs; the save list, quick save and load, and the queued saves and loads.
class SaveManager
{
public:
    SaveManager();
    ~SaveManager();

    // The preferences ("Prefs.ini" of the per-user folder), read on first use; every
    // subsystem reads and changes its own keys here.
    Config* GetPrefs();

private:
    std::unique_ptr<Config> mPrefs;
};

extern SaveManager gSaveManager;
