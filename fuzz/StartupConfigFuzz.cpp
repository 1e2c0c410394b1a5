// Feeds the files read at start-up: "Prefs.ini" in the per-user folder (the input up to its
// first NUL) and "RQ3.ini" in the working folder (the rest). Runs the save manager's start
// (reading the preferences, counting the run, writing what changed), the asset manager's start
// (custom paths), the debug switches, and the preference values the program reads as it
// starts. Checks that the run is counted as promised: one more than the stored count,
// saturating at the top, from 0 when the stored count is negative; and that the file then
// holds it, or, where the folder could not take the file, is left as it was.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "AssetManager.h"
#include "Config.h"
#include "Debug.h"
#include "FuzzWorkFolder.h"
#include "Paths.h"
#include "SaveManager.h"
#include "UIUtil.h"

namespace
{
    std::string Folder()
    {
        static const std::string folder = [] {
            const std::string& path = FuzzWorkFolder();
            if(path.empty() || chdir(path.c_str()) != 0)
            {
                return std::string();
            }
            setenv("XDG_DATA_HOME", path.c_str(), 1);
            QuietFuzzOutput();
            return path;
        }();
        return folder;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if(Folder().empty())
    {
        return 0;
    }
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    std::string prefsText = input.substr(0, split);
    const std::string configText = split == std::string::npos ? std::string() : input.substr(split + 1);
    const std::string prefsPath = Paths::GetUserDataPath("Prefs.ini");
    if(prefsPath.empty())
    {
        return 0;
    }
    // A file left as an earlier input wrote it, or cut short, is not the file this input
    // asks for: nothing to check.
    if(!FuzzWriteFile(prefsPath, prefsText) || !FuzzWriteFile("RQ3.ini", configText))
    {
        return 0;
    }

    // What the file asks for, read the way the manager reads it.
    Config stored("Prefs.ini", AssetScope::Manual);
    stored.LoadChecked(reinterpret_cast<const uint8_t*>(prefsText.data()), static_cast<uint32_t>(prefsText.size()));
    const int storedCount = stored.GetInt("App", "Run Count", 0);
    const int expected = storedCount < 0 ? 1 : (storedCount == INT_MAX ? INT_MAX : storedCount + 1);
    // Whether the count's write was refused (said on standard output): the changes wait.
    bool refused = false;
    {
        SaveManager manager;
        manager.Init();
        if(manager.GetRunCount() != expected)
        {
            __builtin_trap();
        }
        Config* prefs = manager.GetPrefs();
        refused = prefs->HasChanges();
        volatile float scale = UI::GetScaleFactor(prefs);
        // Unsigned: the file may give any size, and the sum only keeps the calls.
        volatile unsigned sink = static_cast<unsigned>(prefs->GetInt("Engine", "Screen Width", 640)) +
                                 static_cast<unsigned>(prefs->GetInt("Engine", "Screen Height", 480)) +
                                 (prefs->GetBool("Engine", "Full Screen", false) ? 1u : 0u);
        sink = sink + static_cast<unsigned>(prefs->GetString("Engine", "Start X", "center").size());
        (void)scale;
        (void)sink;
    }
    // The file as written holds the count, read back the same way.
    const std::string written = FuzzReadFile(prefsPath);
    Config reread("Prefs.ini", AssetScope::Manual);
    reread.LoadChecked(reinterpret_cast<const uint8_t*>(written.data()), static_cast<uint32_t>(written.size()));
    if(reread.GetInt("App", "Run Count", 0) != expected)
    {
        // Unless the write was refused (and not made good as the manager closed): that leaves
        // the file as it was, and happens only where the folder cannot take the file, so a
        // larger one beside it does not fit either.
        const std::string probePath = prefsPath + ".probe";
        const bool probeFits = refused && FuzzWriteFile(probePath, std::string(prefsText.size() + 4096, '#'));
        std::remove(probePath.c_str());
        if(!refused || written != prefsText || probeFits)
        {
            __builtin_trap();
        }
    }

    gAssetManager.Init();
    Debug::Init();
    if(Config* config = gAssetManager.LoadConfig("RQ3.ini"))
    {
        volatile size_t sink = config->GetString("Custom Barns", "").size() + config->GetString("Custom Paths", "").size();
        (void)sink;
    }
    gAssetManager.Shutdown();
    return 0;
}
