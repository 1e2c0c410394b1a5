#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SaveSummary.h"

class Config;
class PersistState;
class Texture;

// The player's preferences ("Prefs.ini"), the list of save games in "Save Games" of the
// per-user folder, and the one queued save and load that the frame loop runs between
// frames, with the quick save and quick load keys.
//
// Reading the preferences, counting the run and scanning the save folder happen once, on
// first use of any member (the program does that at the top of main), not while globals are
// constructed: the per-user folder depends on SDL and the environment, which are not
// settled then.
class SaveManager
{
public:
    SaveManager();
    // Writes what changed of the preferences, when they were read.
    ~SaveManager();
    SaveManager(const SaveManager&) = delete;
    SaveManager& operator=(const SaveManager&) = delete;

    // Reads "Prefs.ini" (naming every line it leaves out and every preference that does not
    // read as its kind, which keeps its default), counts this run, writes the count to the
    // file and scans the save folder; does nothing after the first time.
    void Init();

    Config* GetPrefs();
    // Writes the preferences changed since the last write into "Prefs.ini" as it now is
    // (Config::SaveChanges); with nothing changed, the file is not touched.
    void SavePrefs();
    // "Run Count" of [App], counting the current run.
    int GetRunCount();

    // Queues a save (replacing a queued one); index -1 writes a new file, a valid position
    // of the save list overwrites that save. An empty description drops the queued save.
    void Save(const std::string& description, int32_t index = -1, bool quickSave = false);
    // Queues a load by a listed save's description (ignoring case), else by file name or
    // path inside the save folder; anything outside that folder is refused.
    void Load(const std::string& saveNameOrPath);

    // Sorted oldest first, damaged files among them (marked, before every readable save);
    // scans the folder again while the list is empty.
    const std::vector<SaveSummary>& GetSaves();
    // Reads the list afresh from the folder. A file is marked damaged when its headers cannot
    // be read, the thumbnail they promise is not all there, or it ends before the first block
    // of its body; damage further into the body shows only when it is loaded.
    void RescanSaveDirectory();

    // F5 and F6; once per frame.
    void HandleQuickSaveQuickLoad();
    // The queued save, then the queued load; once per frame. While a scene loads, both
    // stay queued.
    void HandlePendingSavesAndLoads();

    // The managers' block of a save body.
    void OnPersist(PersistState& ps);

    // A load, or the roll-back of a refused one, is under way (it spans the scene unload and load).
    bool IsLoading() const { return mLoadState != nullptr || mRollbackState != nullptr; }
    bool HasPendingSave() const { return !mPendingSaveDescription.empty(); }
    const std::string& GetPendingLoadPath() const { return mPendingLoadPath; }
    // Forgets a save or load asked for but not yet handled (tests).
    void DropPendingRequests()
    {
        mPendingSaveDescription.clear();
        mPendingLoadPath.clear();
    }
    int32_t GetNextSaveNumber() const { return mNextSaveNumber; }

    // "Save Games" of the per-user folder; empty without a per-user folder.
    static std::string GetSaveFolder();

    // The thumbnail of a screenshot: its central 4:3 part (clamped to the screenshot) at 160 by 120.
    static void MakeThumbnail(Texture& screenshot);

    // The order of the save list: oldest time stamp first, equal stamps larger path first.
    static bool SortSaves(const SaveSummary& a, const SaveSummary& b);

    static const int32_t kSaveVersion = 4;

private:
    const std::string mQuickSaveFileName = "fastsave.rq3";
    std::unique_ptr<Config> mPrefs;
    std::string mPrefsPath;
    std::string mPendingSaveDescription;
    int32_t mPendingSaveIndex = -1;
    std::string mPendingLoadPath;
    bool mPendingSaveIsQuick = false;
    std::vector<SaveSummary> mSaves;
    int32_t mNextSaveNumber = 1;
    std::unique_ptr<PersistState> mLoadState;
    std::string mLoadPath;
    // The whole file of the load in progress; mLoadState reads from it.
    std::string mLoadBytes;
    // The game as it was when the load began, as a save body in memory, and the location of
    // the scene that was current (empty without one): a refused load puts it all back.
    std::string mRollbackBytes;
    std::string mRollbackSceneLocation;
    std::unique_ptr<PersistState> mRollbackState;
    // Why the load that is being rolled back was refused, told to the player once the game is back.
    std::string mRollbackReason;
    bool mInitialized = false;

    bool SaveInternal(const std::string& description);
    void LoadInternal(const std::string& path);
    void OnLoadSceneUnloaded();
    void OnLoadSceneLoaded();
    void FinishLoad();
    // The scene and script state, when a scene is current.
    void PersistScene(PersistState& ps);
    // Refuses the load in progress after the game had begun to change, and restores the
    // game from mRollbackBytes over the following frames.
    void RollBack(const std::string& why);
    void OnRollbackSceneUnloaded();
    void OnRollbackSceneLoaded();
    void FinishRollBack();

    // A save that failed or a load that was refused: besides the log line, the player reads
    // why in the game's message box.
    static void TellPlayerSaveFailed(const std::string& why);
    static void TellPlayerLoadRefused(const std::string& why);

    // Reads both header blocks; false (with a message, and the reason in why) for a file that
    // is not a save of ours. fileSize is the size of the data the pass reads.
    static bool ReadHeaders(PersistState& ps, const std::string& path, uint64_t fileSize, SaveFileHeader& header, PersistHeader& persistHeader,
                            std::string* why = nullptr);
    // Reads the body's first block past the headers into values of its own; false (with a
    // message, and the reason in why) when the file ends before it.
    static bool BodyBegins(PersistState& ps, const std::string& path, std::string& why);
    // Removes what saves cut short by a crash or a kill left in the save folder; at start-up
    // only, since another copy of the game may be writing a save there while this one runs.
    static void RemoveLeftoverTemporaryFiles();
};

extern SaveManager gSaveManager;
