#include "SaveManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include <SDL.h>

#include "ActionManager.h"
#include "BinaryWriter.h"
#include "Config.h"
#include "Corvel.h"
#include "CorvelUtil.h"
#include "FileSystem.h"
#include "GameProgress.h"
#include "GameTimers.h"
#include "InputManager.h"
#include "InventoryManager.h"
#include "Kelvane.h"
#include "LayerManager.h"
#include "LocationManager.h"
#include "Paths.h"
#include "PersistState.h"
#include "Preferences.h"
#include "ProgressBar.h"
#include "RQ3UI.h"
#include "Renderer.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SheepManager.h"
#include "StringUtil.h"
#include "Texture.h"

SaveManager gSaveManager;

namespace
{
    const char* kPrefsFileName = "Prefs.ini";

    bool ReadsAsPosition(const std::string& text)
    {
        if(StringUtil::EqualsIgnoreCase(text, "center") || StringUtil::EqualsIgnoreCase(text, "default"))
        {
            return true;
        }
        const char* start = text.c_str();
        char* end = nullptr;
        std::strtol(start, &end, 10);
        return end != start && *end == '\0';
    }

    // Each preference the engine keeps is read once as the file is loaded, so that one that
    // does not read as its kind is named then and written back as its default, also where its
    // reader asks for it late or never.
    void CheckKnownPrefs(const Config& prefs)
    {
        for(const auto& pref : Preferences::kFlags)
        {
            prefs.Get(pref);
        }
        for(const auto& pref : Preferences::kWholeNumbers)
        {
            prefs.Get(pref);
        }
        for(const auto& pref : Preferences::kNumbers)
        {
            prefs.Get(pref);
        }
        for(const auto& pref : Preferences::kPositions)
        {
            prefs.GetString(pref.section, pref.key, pref.defaultValue, &ReadsAsPosition, "a whole number or center");
        }
    }

    // The save's number from its file name: the name without extension, less its first
    // four characters, read as strtol reads a base-10 number.
    int32_t SaveNumberFromFileName(const std::string& fileName)
    {
        std::string stem = fileName;
        size_t dot = stem.find_last_of('.');
        if(dot != std::string::npos)
        {
            stem.resize(dot);
        }
        stem = stem.size() > 4 ? stem.substr(4) : std::string();
        long number = std::strtol(stem.c_str(), nullptr, 10);
        return static_cast<int32_t>(std::clamp<long>(number, INT32_MIN, INT32_MAX));
    }

    // The layout of the engine's block, over values of its own: the default values, or what a
    // file holds, read without touching the engine.
    void PersistEngineLayout(PersistState& ps)
    {
        uint32_t frameNumber = 0;
        float timeMultiplier = 1.0f;
        bool demoMode = false;
        ps.Xfer("mFrameNumber", frameNumber);
        ps.Xfer("mTimeMultiplier", timeMultiplier);
        ps.Xfer("mDemoMode", demoMode);
    }

    // The engine's block; without an engine object, the same layout with default values.
    void PersistEngine(PersistState& ps)
    {
        if(Kelvane::sInstance != nullptr)
        {
            Kelvane::sInstance->OnPersist(ps);
            return;
        }
        PersistEngineLayout(ps);
    }
}

SaveManager::SaveManager() = default;

SaveManager::~SaveManager()
{
    if(mInitialized)
    {
        SavePrefs();
    }
}

void SaveManager::Init()
{
    if(mInitialized)
    {
        return;
    }
    mInitialized = true;

    uint32_t size = 0;
    // Kept: the destructor writes the file at exit, when the folder cache may be gone.
    mPrefsPath = Paths::GetUserDataPath(kPrefsFileName);
    unsigned char* bytes = mPrefsPath.empty() ? nullptr : File::ReadIntoBuffer(mPrefsPath, size);
    mPrefs = std::make_unique<Config>(kPrefsFileName, AssetScope::Manual);
    // The buffer ends in a NUL byte of its own.
    mPrefs->LoadChecked(bytes, size > 0 ? size - 1 : 0);
    delete[] bytes;
    CheckKnownPrefs(*mPrefs);

    // Saturating: a count at the top must not wrap round and make this run look like the first.
    int runCount = mPrefs->Get(Preferences::kRunCount);
    if(runCount < 0)
    {
        std::printf("Run Count %d in %s is negative; counting from 0.\n", runCount, kPrefsFileName);
        runCount = 0;
    }
    mPrefs->Set(Preferences::kRunCount, runCount < INT_MAX ? runCount + 1 : INT_MAX);
    SavePrefs();

    if(mSaves.empty())
    {
        RemoveLeftoverTemporaryFiles();
        RescanSaveDirectory();
    }
}

Config* SaveManager::GetPrefs()
{
    Init();
    return mPrefs.get();
}

void SaveManager::SavePrefs()
{
    Init();
    // Only what changed in this run goes into the file as it now is: another copy of the game
    // sharing the per-user folder keeps what it wrote there.
    if(!mPrefsPath.empty() && mPrefs->HasChanges())
    {
        mPrefs->SaveChanges(mPrefsPath);
    }
}

int SaveManager::GetRunCount()
{
    return GetPrefs()->Get(Preferences::kRunCount);
}

void SaveManager::Save(const std::string& description, int32_t index, bool quickSave)
{
    Init();
    mPendingSaveDescription = description;
    mPendingSaveIndex = index;
    mPendingSaveIsQuick = quickSave;
}

void SaveManager::Load(const std::string& saveNameOrPath)
{
    Init();
    for(const SaveSummary& save : mSaves)
    {
        if(!save.damaged && StringUtil::EqualsIgnoreCase(save.persistHeader.userDescription, saveNameOrPath))
        {
            mPendingLoadPath = save.filePath;
            return;
        }
    }

    // Anything else names a file of the save folder, by name or by a path into that folder.
    const std::string folder = GetSaveFolder();
    namespace fs = std::filesystem;
    const fs::path asked = fs::path(saveNameOrPath).lexically_normal();
    const std::string fileName = asked.filename().string();
    const bool bareName = saveNameOrPath.find('/') == std::string::npos;
    const bool insideFolder = !folder.empty() &&
        (bareName || asked.parent_path() == fs::path(folder).lexically_normal());
    if(!insideFolder || fileName.empty() || fileName == "." || fileName == "..")
    {
        std::printf("Can't load \"%s\": save games load only from the \"Save Games\" folder.\n", saveNameOrPath.c_str());
        return;
    }
    mPendingLoadPath = Path::Combine({ folder, fileName });
}

const std::vector<SaveSummary>& SaveManager::GetSaves()
{
    Init();
    if(mSaves.empty())
    {
        RescanSaveDirectory();
    }
    return mSaves;
}

std::string SaveManager::GetSaveFolder()
{
    return Paths::GetUserDataPath("Save Games");
}

bool SaveManager::ReadHeaders(PersistState& ps, const std::string& path, uint64_t fileSize, SaveFileHeader& header, PersistHeader& persistHeader,
                              std::string* why)
{
    header.OnPersist(ps);
    BinaryReader* reader = ps.GetBinaryReader();
    if(reader == nullptr || !reader->OK() || !header.IsValid())
    {
        std::printf("Not a save game of this engine: %s\n", path.c_str());
        if(why != nullptr)
        {
            // A file that begins as a save and then fails is a save cut short or damaged.
            const bool ours = std::memcmp(header.productId, "RQ3!", 4) == 0 && std::memcmp(header.saveId, "SAVE", 4) == 0;
            *why = ours ? "the file is damaged" : "it is not a saved game of this game";
        }
        return false;
    }
    ps.SetSaveVersion(header.saveVersion);
    persistHeader.OnPersist(ps);
    if(!reader->OK() || reader->GetPosition() > fileSize)
    {
        std::printf("Save file is damaged: %s\n", path.c_str());
        if(why != nullptr)
        {
            *why = "the file is damaged";
        }
        return false;
    }
    return true;
}

void SaveManager::TellPlayerSaveFailed(const std::string& why)
{
    // The game's one message box asks yes or no; either answer only closes it.
    gRQ3UI.ShowConfirmPopup("The game could not be saved: " + why + ". Your saved games are as they were.", nullptr);
}

void SaveManager::TellPlayerLoadRefused(const std::string& why)
{
    // Refused with no scene behind it, the load came from the title screen, which the load
    // had already put away: it comes back under the message, or the window would stay empty.
    if(gSceneManager.GetScene() == nullptr && !gSceneManager.IsLoading())
    {
        gRQ3UI.ShowTitleScreen();
    }
    gRQ3UI.ShowConfirmPopup("The saved game could not be loaded: " + why + ". The game goes on as it was.", nullptr);
}

void SaveManager::RemoveLeftoverTemporaryFiles()
{
    const std::string folder = GetSaveFolder();
    if(folder.empty())
    {
        return;
    }
    // What a save cut short by a crash or a kill left behind; the save it was to become,
    // if any, is still whole under its own name.
    for(const std::string& fileName : Directory::List(folder, "tmp"))
    {
        if(StringUtil::EndsWithIgnoreCase(fileName, ".rq3.tmp") || fileName == "load-check.tmp")
        {
            std::error_code error;
            std::filesystem::remove(Path::Combine({ folder, fileName }), error);
        }
    }
}

void SaveManager::RescanSaveDirectory()
{
    mSaves.clear();
    mNextSaveNumber = 1;
    const std::string folder = GetSaveFolder();
    if(folder.empty())
    {
        return;
    }
    for(const std::string& fileName : Directory::List(folder, "rq3"))
    {
        // Numbered files count even when unreadable, so no new save overwrites them.
        const int32_t number = SaveNumberFromFileName(fileName);
        if(number >= mNextSaveNumber && number < INT32_MAX)
        {
            mNextSaveNumber = number + 1;
        }

        SaveSummary summary;
        summary.filePath = Path::Combine({ folder, fileName });
        PersistState ps(summary.filePath.c_str(), PersistFormat::Binary, PersistMode::Load);
        if(!ReadHeaders(ps, summary.filePath, File::Size(summary.filePath), summary.header, summary.persistHeader, &summary.whyDamaged) ||
           !BodyBegins(ps, summary.filePath, summary.whyDamaged))
        {
            // Whatever was read of its headers means nothing: it sorts among the oldest.
            summary.damaged = true;
            summary.header = SaveFileHeader();
            summary.persistHeader = PersistHeader();
        }
        summary.isQuickSave = StringUtil::EqualsIgnoreCase(fileName, mQuickSaveFileName);
        mSaves.push_back(std::move(summary));
    }
    std::sort(mSaves.begin(), mSaves.end(), &SaveManager::SortSaves);
}

bool SaveManager::BodyBegins(PersistState& ps, const std::string& path, std::string& why)
{
    // The format holds no size or checksum of the body; its first block, the engine's, is
    // read apart from the engine, so that a file that ends in or right after its headers shows.
    PersistEngineLayout(ps);
    if(!ps.GetBinaryReader()->OK())
    {
        std::printf("Save file is damaged: %s\n", path.c_str());
        why = "the file is damaged";
        return false;
    }
    return true;
}

bool SaveManager::SortSaves(const SaveSummary& a, const SaveSummary& b)
{
    const SaveFileHeader& x = a.header;
    const SaveFileHeader& y = b.header;
    const uint16_t xs[] = { x.year, x.month, x.day, x.hour, x.minute, x.second, x.milliseconds };
    const uint16_t ys[] = { y.year, y.month, y.day, y.hour, y.minute, y.second, y.milliseconds };
    for(size_t i = 0; i < 7; ++i)
    {
        if(xs[i] != ys[i])
        {
            return xs[i] < ys[i];
        }
    }
    return a.filePath > b.filePath;
}

void SaveManager::HandleQuickSaveQuickLoad()
{
    if(gActionManager.IsActionPlaying() || gActionManager.IsActionBarShowing())
    {
        return;
    }
    if(gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_F5))
    {
        if(gLayerManager.IsTopLayer("SceneLayer"))
        {
            int32_t index = -1;
            for(size_t i = 0; i < mSaves.size(); ++i)
            {
                if(mSaves[i].isQuickSave)
                {
                    index = static_cast<int32_t>(i);
                    break;
                }
            }
            Save("(Quick Save)", index, true);
        }
    }
    else if(gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_F6))
    {
        for(const SaveSummary& save : mSaves)
        {
            if(save.isQuickSave)
            {
                Load(save.filePath);
                break;
            }
        }
    }
}

void SaveManager::HandlePendingSavesAndLoads()
{
    // Both read the current scene's state, which the loader thread is still building while a
    // scene loads: they wait for it, queued.
    const bool sceneLoading = gSceneManager.IsLoading();
    if(!mPendingSaveDescription.empty() && (IsLoading() || !sceneLoading))
    {
        if(IsLoading())
        {
            std::printf("Can't save while a save game is loading.\n");
        }
        else
        {
            gRQ3UI.ShowSaveProgressBar()->ShowFakeProgress(0.25f);
            SaveInternal(mPendingSaveDescription);
        }
        mPendingSaveDescription.clear();
    }
    if(!mPendingLoadPath.empty() && (IsLoading() || !sceneLoading))
    {
        const std::string path = mPendingLoadPath;
        mPendingLoadPath.clear();
        if(IsLoading())
        {
            std::printf("Can't load %s while another save game is loading.\n", path.c_str());
        }
        else if(!File::Exists(path))
        {
            std::printf("Can't load %s: the file does not exist.\n", path.c_str());
            TellPlayerLoadRefused("the file does not exist");
        }
        else
        {
            gRQ3UI.HideAllScreens();
            gRQ3UI.ShowLoadProgressBar()->ShowFakeProgress(0.25f);
            LoadInternal(path);
        }
    }
}

void SaveManager::MakeThumbnail(Texture& screenshot)
{
    const uint32_t width = screenshot.GetWidth();
    const uint32_t height = screenshot.GetHeight();
    uint32_t unit = height / 3;
    // A window narrower than 4:3: the largest 4:3 part that fits.
    if(4 * unit > width)
    {
        unit = width / 4;
    }
    if(unit == 0)
    {
        return;
    }
    screenshot.Crop(4 * unit, 3 * unit, true);
    screenshot.Resize(160, 120);
}

void SaveManager::OnPersist(PersistState& ps)
{
    PersistEngine(ps);
    gLocationManager.OnPersist(ps);
    gInventoryManager.OnPersist(ps);
    gGameProgress.OnPersist(ps);
    gActionManager.OnPersist(ps);
    if(ps.GetSaveVersion() > 2)
    {
        GameTimers::OnPersist(ps);
    }
    gRQ3UI.GetCorvel()->OnPersist(ps);
}

bool SaveManager::SaveInternal(const std::string& description)
{
    SavePrefs();

    const std::string folder = GetSaveFolder();
    if(folder.empty() || !Directory::CreateAll(folder))
    {
        std::printf("Failed to save; could not create \"Save Games\" folder!\n");
        TellPlayerSaveFailed("the \"Save Games\" folder could not be created");
        return false;
    }

    const bool overwrite = mPendingSaveIndex >= 0 && static_cast<size_t>(mPendingSaveIndex) < mSaves.size();
    std::string fileName;
    if(mPendingSaveIsQuick)
    {
        fileName = mQuickSaveFileName;
    }
    else if(overwrite)
    {
        fileName = Path::GetFileName(mSaves[mPendingSaveIndex].filePath);
    }
    else
    {
        char name[32];
        std::snprintf(name, sizeof(name), "save%04i.rq3", static_cast<int>(mNextSaveNumber));
        fileName = name;
    }
    const std::string path = Path::Combine({ folder, fileName });

    SaveSummary summary;
    summary.filePath = path;
    summary.header = SaveFileHeader::MakeForSave();
    summary.persistHeader.userDescription = description;
    summary.persistHeader.location = gLocationManager.GetLocation();
    summary.persistHeader.timeblock = gGameProgress.GetTimeblock().ToString();
    summary.persistHeader.score = gGameProgress.GetScore();
    summary.persistHeader.maxScore = gGameProgress.GetMaxScore();

    Texture* screenshot = gRenderer.TakeScreenshotToTexture();
    if(screenshot != nullptr)
    {
        MakeThumbnail(*screenshot);
        summary.persistHeader.thumbnail.reset(screenshot);
    }

    // The whole save is made in memory and then replaces the file in one step, so a save
    // that fails at any point (a full disk, a size limit, a read-only folder) leaves the
    // save it was meant to replace as it was.
    // The computer's block brings the game variable that mirrors the map puzzle up to date
    // as it is written, after the game progress that holds it: done first, the save holds
    // the state it leaves behind, and the same game always saves to the same bytes.
    CorvelUtil::UpdateLSRState();
    PersistState ps;
    summary.header.OnPersist(ps);
    summary.persistHeader.OnPersist(ps);
    ps.SetSaveVersion(summary.header.saveVersion);
    OnPersist(ps);
    PersistScene(ps);
    std::string reason = "the game state could not be written";
    bool written = ps.GetBinaryWriter()->OK();
    if(written)
    {
        const std::string bytes = ps.GetSavedBytes();
        written = File::ReplaceContents(path, bytes.data(), bytes.size(), reason);
    }
    if(!written)
    {
        std::printf("Failed to save to file %s: %s.\n", path.c_str(), reason.c_str());
        TellPlayerSaveFailed(reason);
        return false;
    }
    std::printf("Saved to file %s.\n", path.c_str());

    if(overwrite)
    {
        SaveSummary& listed = mSaves[mPendingSaveIndex];
        summary.isQuickSave = listed.isQuickSave;
        listed = std::move(summary);
    }
    else
    {
        summary.isQuickSave = mPendingSaveIsQuick;
        mSaves.push_back(std::move(summary));
        if(!mPendingSaveIsQuick)
        {
            ++mNextSaveNumber;
        }
    }
    std::sort(mSaves.begin(), mSaves.end(), &SaveManager::SortSaves);
    return true;
}

void SaveManager::PersistScene(PersistState& ps)
{
    if(Scene* scene = gSceneManager.GetScene())
    {
        scene->OnPersist(ps);
        gSheepManager.OnPersist(ps);
    }
}

void SaveManager::LoadInternal(const std::string& path)
{
    // The whole file is read first: the load spans frames, and nothing written to the file
    // meanwhile can change what it reads.
    uint32_t size = 0;
    unsigned char* buffer = File::ReadIntoBuffer(path, size);
    if(buffer == nullptr)
    {
        std::printf("Can't load %s: the file could not be read.\n", path.c_str());
        TellPlayerLoadRefused("the file could not be read");
        return;
    }
    // The buffer ends in a NUL byte of its own.
    std::string bytes(reinterpret_cast<const char*>(buffer), size > 0 ? size - 1 : 0);
    delete[] buffer;

    auto state = std::make_unique<PersistState>(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    SaveFileHeader header;
    PersistHeader persistHeader;
    std::string why;
    if(!ReadHeaders(*state, path, bytes.size(), header, persistHeader, &why))
    {
        std::printf("Can't load %s.\n", path.c_str());
        TellPlayerLoadRefused(why);
        return;
    }
    if(!header.HasReadableLayout())
    {
        std::printf("Can't load %s: it was saved by another build of the game, with save layout %d; this build reads layout %d.\n",
                    path.c_str(), static_cast<int>(header.executableBuild), static_cast<int>(SaveFileHeader::kSaveLayout));
        TellPlayerLoadRefused("it was saved by another version of the game");
        return;
    }

    // The game as it is now, kept in memory: the managers' block is tried before anything
    // changes, and a load refused later, once the scene has gone, puts all of it back.
    PersistState keep;
    keep.SetSaveVersion(SaveManager::kSaveVersion);
    OnPersist(keep);
    PersistScene(keep);
    if(!keep.GetBinaryWriter()->OK())
    {
        std::printf("Can't load %s: could not keep the current state.\n", path.c_str());
        TellPlayerLoadRefused("the current game could not be kept to return to");
        return;
    }
    std::string rollbackBytes = keep.GetSavedBytes();
    Scene* current = gSceneManager.GetScene();
    std::string rollbackSceneLocation = current != nullptr ? current->GetLocation() : std::string();

    BinaryReader* reader = state->GetBinaryReader();
    const uint32_t bodyPosition = reader->GetPosition();
    OnPersist(*state);
    const bool bodyReadable = reader->OK() && !state->IsDamaged();
    {
        PersistState restore(reinterpret_cast<const unsigned char*>(rollbackBytes.data()), rollbackBytes.size());
        restore.SetSaveVersion(SaveManager::kSaveVersion);
        OnPersist(restore);
    }
    if(!bodyReadable)
    {
        std::printf("Can't load %s: the file is damaged.\n", path.c_str());
        TellPlayerLoadRefused("the file is damaged");
        return;
    }
    reader->Seek(bodyPosition);

    mLoadBytes = std::move(bytes);
    mLoadState = std::move(state);
    mLoadPath = path;
    mRollbackBytes = std::move(rollbackBytes);
    mRollbackSceneLocation = std::move(rollbackSceneLocation);
    gSceneManager.UnloadScene([this]() { OnLoadSceneUnloaded(); });
}

void SaveManager::OnLoadSceneUnloaded()
{
    if(mLoadState == nullptr)
    {
        return;
    }
    OnPersist(*mLoadState);
    if(!mLoadState->GetBinaryReader()->OK() || mLoadState->IsDamaged())
    {
        RollBack("the file is damaged");
        return;
    }
    if(gGameProgress.IsChangingTimeblock())
    {
        // Any scene and script state in the file belong to the block that is over: not read.
        gGameProgress.StartTimeblock(gGameProgress.GetTimeblock(), true, nullptr);
        FinishLoad();
        return;
    }
    gSceneManager.LoadScene(gLocationManager.GetLocation(), [this]() { OnLoadSceneLoaded(); }, false);
}

void SaveManager::OnLoadSceneLoaded()
{
    if(mLoadState == nullptr)
    {
        return;
    }
    Scene* scene = gSceneManager.GetScene();
    // A save taken with no scene current holds no scene or script state.
    if(scene != nullptr && mLoadState->GetBytesRemaining() > 0)
    {
        PersistScene(*mLoadState);
    }
    // Every byte of the file must have been read as what it was written as: a body cut
    // short, bytes left over, or an object whose state does not fit, and the scene would
    // stand in a world that contradicts the story state.
    const bool whole = mLoadState->GetBinaryReader()->OK() && !mLoadState->IsDamaged() &&
                       (scene == nullptr || mLoadState->GetBytesRemaining() == 0);
    if(!whole)
    {
        RollBack("the file is damaged after the game state");
        return;
    }
    if(scene != nullptr && mLoadState->GetSaveVersion() < 4)
    {
        scene->Enter();
    }
    FinishLoad();
}

void SaveManager::FinishLoad()
{
    mLoadState.reset();
    mLoadBytes.clear();
    mRollbackBytes.clear();
    mRollbackSceneLocation.clear();
    std::printf("Loaded save file %s.\n", mLoadPath.c_str());
    mLoadPath.clear();
}

void SaveManager::RollBack(const std::string& why)
{
    std::printf("Can't load %s: %s; the game goes on as it was before the load.\n", mLoadPath.c_str(), why.c_str());
    mLoadState.reset();
    mLoadBytes.clear();
    mLoadPath.clear();
    // Every roll-back is of a damaged file; where the damage lay means nothing to the player.
    mRollbackReason = "the file is damaged";
    mRollbackState = std::make_unique<PersistState>(reinterpret_cast<const unsigned char*>(mRollbackBytes.data()), mRollbackBytes.size());
    mRollbackState->SetSaveVersion(SaveManager::kSaveVersion);
    gSceneManager.UnloadScene([this]() { OnRollbackSceneUnloaded(); });
}

void SaveManager::OnRollbackSceneUnloaded()
{
    if(mRollbackState == nullptr)
    {
        return;
    }
    OnPersist(*mRollbackState);
    if(mRollbackSceneLocation.empty())
    {
        FinishRollBack();
        return;
    }
    // As a load does: the scene's restored state stands in for entering it.
    gSceneManager.LoadScene(mRollbackSceneLocation, [this]() { OnRollbackSceneLoaded(); }, false);
}

void SaveManager::OnRollbackSceneLoaded()
{
    if(mRollbackState == nullptr)
    {
        return;
    }
    PersistScene(*mRollbackState);
    FinishRollBack();
}

void SaveManager::FinishRollBack()
{
    mRollbackState.reset();
    mRollbackBytes.clear();
    mRollbackSceneLocation.clear();
    // Told only now: the scene unload and load of the roll-back would have hidden it.
    const std::string why = std::move(mRollbackReason);
    mRollbackReason.clear();
    TellPlayerLoadRefused(why);
}
