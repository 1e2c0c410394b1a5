/*
 * Brings the game up, runs its frame loop and takes it down again. Start-up and shutdown are lists
 * of named steps run in order, and start-up ends at the first one that returns false, with
 * shutdown meant to follow even then. Loading the archives settles whether this is the demo, which
 * later picks the title path and the first scene. A focused pass of the loop reads input, updates,
 * draws, then handles saves and loads, while an unfocused one sleeps on the event queue.
 * Loader::sLoadingCount is consulted throughout: above zero it stops the game world, holds the
 * pointer back and selects the load cursor.
 */
#include "Kelvane.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <SDL.h>

#include "ActionManager.h"
#include "AssetManager.h"
#include "AudioManager.h"
#include "BarnFile.h"
#include "CharacterManager.h"
#include "Config.h"
#include "Console.h"
#include "ReportManager.h"
#include "ConsoleUI.h"
#include "CursorManager.h"
#include "Debug.h"
#include "FileSystem.h"
#include "FootstepManager.h"
#include "GameProgress.h"
#include "InputManager.h"
#include "InventoryManager.h"
#include "Loader.h"
#include "Localizer.h"
#include "LocationManager.h"
#include "Paths.h"
#include "PersistState.h"
#include "ProcessControl.h"
#include "RQ3UI.h"
#include "Renderer.h"
#include "Sample.h"
#include "SaveManager.h"
#include "SceneManager.h"
#include "TextInput.h"
#include "ThreadPool.h"
#include "ThreadUtil.h"
#include "Timeblock.h"
#include "Timers.h"
#include "Tools.h"
#include "UICanvas.h"
#include "VerbManager.h"
#include "VideoPlayer.h"
#include "Window.h"

// Null until a Kelvane is constructed, and null again once that object is destroyed.
Kelvane* Kelvane::sInstance = nullptr;

namespace
{
    const char* kDemoBarn = "Rq3demo.brn";
    // The order here is the load order. Without the demo archive each of these is required:
    // LoadBarns gives up at the first that does not load whole.
    const char* kGameBarns[] = {
        "ambient.brn", "common.brn", "core.brn", "day1.brn", "day2.brn", "day3.brn", "day23.brn", "day123.brn"
    };
    // The demo archive is loaded with this priority too, since RefuseDamagedArchive passes it for
    // whatever it loads.
    const BarnSearchPriority kGameBarnPriority = 1;
    const BarnSearchPriority kOverrideBarnPriority = 2;

    // The divisor in AddFpsSample is derived from this count, so the two must change together.
    const int kFpsSampleCount = 60;
    // Slots not yet written hold zero and still carry weight, so the figure climbs from near zero
    // during the first 60 frames.
    float sFpsDataSet[kFpsSampleCount] = { };
    // The slot the next sample goes into, kept in the range 0 to 59.
    unsigned int sFpsDataSetIndex = 0;

    // SDL's drivers that show no window; left to itself, SDL falls back on its offscreen driver
    // when it finds no display.
    bool ShowsNoWindow(const char* driver)
    {
        // SDL_strcasecmp ignores case, so "Dummy" matches as well.
        for(const char* windowless : { "offscreen", "dummy", "evdev" })
        {
            if(SDL_strcasecmp(driver, windowless) == 0)
            {
                return true;
            }
        }
        return false;
    }

    // Standard error, the file descriptor, goes to an unnamed temporary file until Release,
    // which puts it back and gives what was written meanwhile. Without a temporary file
    // nothing is held.
    class StandardErrorHold
    {
    public:
        StandardErrorHold()
        {
            // Text buffered before the hold belongs to the real standard error, so it is flushed
            // before the descriptor is redirected.
            std::fflush(stderr);
            mFile = std::tmpfile();
            // A duplicate of the original descriptor is what Release restores. A value of -1 also
            // means that nothing is held.
            mSaved = mFile != nullptr ? dup(STDERR_FILENO) : -1;
            if(mSaved < 0 || dup2(fileno(mFile), STDERR_FILENO) < 0)
            {
                Close();
            }
        }
        // A hold that goes out of scope without an explicit Release still puts the descriptor
        // back, but its text is dropped. After an explicit Release this does nothing, because
        // mSaved is already -1.
        ~StandardErrorHold() { Release(); }
        StandardErrorHold(const StandardErrorHold&) = delete;
        StandardErrorHold& operator=(const StandardErrorHold&) = delete;

        std::string Release()
        {
            if(mSaved < 0)
            {
                return std::string();
            }
            // Flushing has to come before the descriptor is put back, or text still in the buffer
            // would go to the real standard error instead of the file.
            std::fflush(stderr);
            dup2(mSaved, STDERR_FILENO);
            std::string held;
            // Writes through the redirected descriptor moved the file offset it shares with mFile,
            // so reading has to begin again from the start.
            std::rewind(mFile);
            char buffer[4096];
            for(size_t got; (got = std::fread(buffer, 1, sizeof(buffer), mFile)) > 0;)
            {
                held.append(buffer, got);
            }
            Close();
            return held;
        }

    private:
        // Both members are reset once closed, so a second call finds nothing to do. The
        // constructor uses this when any part of the set-up fails, which leaves the object in its
        // "nothing held" state.
        void Close()
        {
            if(mSaved >= 0)
            {
                close(mSaved);
                mSaved = -1;
            }
            if(mFile != nullptr)
            {
                std::fclose(mFile);
                mFile = nullptr;
            }
        }

        std::FILE* mFile = nullptr;
        int mSaved = -1;
    };

    // An archive's path as the player would find it.
    std::string ShownArchivePath(const std::string& path)
    {
        // With an error code, absolute reports failure instead of throwing, and the path is then
        // shown as it was given. The normal form is worked out from the text alone:
        // "/game/./Data/../core.brn" becomes "/game/core.brn".
        std::error_code error;
        const std::string shown = std::filesystem::absolute(path, error).lexically_normal().string();
        return error ? path : shown;
    }

    // An archive the game runs without: one that is there but not whole is named with why on
    // standard error, and what could be read of it stays in use.
    void LoadOptionalBarn(const std::string& barnName, BarnSearchPriority priority)
    {
        // When LoadBarn returns false the pointer stays null and nothing is printed, so an
        // optional archive that does not load at all passes silently.
        const BarnFile* barn = gAssetManager.LoadBarn(barnName, priority) ? gAssetManager.GetBarn(barnName) : nullptr;
        if(barn != nullptr && !barn->GetError().empty())
        {
            std::fprintf(stderr, "Could not read all of archive %s: %s.\n", ShownArchivePath(barn->GetPath()).c_str(),
                         barn->GetError().c_str());
            std::fflush(stderr);
        }
    }

    // Splits at every ';': an empty piece between two separators counts, a separator at
    // the very end adds none, nothing is trimmed.
    std::vector<std::string> SplitBarnList(const std::string& text)
    {
        std::vector<std::string> pieces;
        size_t start = 0;
        // For "a.brn;;b.brn;" the pieces are "a.brn", "" and "b.brn". After the last separator
        // start equals the size, so the loop ends without a further piece, and an empty text gives
        // no pieces.
        while(start < text.size())
        {
            size_t end = text.find(';', start);
            if(end == std::string::npos)
            {
                // The last piece runs to the end of the text. Start then becomes size + 1, which
                // ends the loop.
                end = text.size();
            }
            pieces.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return pieces;
    }
}

Kelvane::Kelvane()
{
    sInstance = this;
}

Kelvane::~Kelvane()
{
    // An engine clears the pointer only when it is its own, so destroying an older object leaves a
    // newer one registered.
    if(sInstance == this)
    {
        sInstance = nullptr;
    }
}

bool Kelvane::RunSteps(const std::vector<Step>& steps)
{
    // Steps that already ran are not undone when a later one fails; that is left to Shutdown. An
    // empty list counts as success.
    for(const Step& step : steps)
    {
        if(!step.run())
        {
            return false;
        }
    }
    return true;
}

bool Kelvane::Initialize()
{
    Sample sample("Kelvane::Initialize");
    return RunSteps(MakeInitializeSteps());
}

// Building the list runs nothing. Some steps capture this, so the list must not outlive the
// engine. Order matters: Barns needs the asset manager, AlwaysActive reads the flags after
// Debug::Init, and Title depends on the demo mode that Barns found. Video, Paths, Barns, Renderer
// and Audio are the steps that can stop start-up.
std::vector<Kelvane::Step> Kelvane::MakeInitializeSteps()
{
    return {
        { "Signals", [] { ProcessControl::InstallQuitSignalHandlers(); return true; } },
        // A game without a window to show would run unseen until killed: it stops here, at once.
        { "Video", [] { return StartVideo(); } },
        { "ThreadUtil", [] { ThreadUtil::Init(); return true; } },
        { "ThreadPool", [] { ThreadPool::Init(4); return true; } },
        { "Paths", [] { return FindFolders(); } },
        // Read, and this run counted, only once the game has a window to show and its folders:
        // a game that refuses to start writes nothing.
        { "Preferences", [] { gSaveManager.Init(); return true; } },
        { "AssetManager", [] { gAssetManager.Init(); return true; } },
        { "Barns", [this] { return LoadBarns(); } },
        { "Tools", [] {
            gConsole.SetReportStream(&gReportManager.GetReportStream("Console"));
            Tools::Init();
            return true;
        } },
        { "Renderer", [] { return gRenderer.Initialize(); } },
        { "Audio", [] { return gAudioManager.Initialize(); } },
        { "Input", [] { gInputManager.Init(); return true; } },
        { "Cursors", [] { gCursorManager.Init(); gCursorManager.UseLoadCursor(); return true; } },
        { "Localizer", [] { gLocalizer.Load("STRINGS.TXT", ""); return true; } },
        { "VerbManager", [] { gVerbManager.Init(); return true; } },
        { "CharacterManager", [] { gCharacterManager.Init(); return true; } },
        { "FootstepManager", [] { gFootstepManager.Init(); return true; } },
        { "GameProgress", [] { gGameProgress.Init(); return true; } },
        { "InventoryManager", [] { gInventoryManager.Init(); return true; } },
        { "LocationManager", [] { gLocationManager.Init(); return true; } },
        { "ActionManager", [] { gActionManager.Init(); return true; } },
        // Owned by the scene manager's actor list; survives scene loads.
        { "ConsoleUI", [] { (new ConsoleUI(false))->SetIsDestroyOnLoad(false); return true; } },
        { "Debug", [] { Debug::Init(); return true; } },
        { "AlwaysActive", [this] { mAlwaysActive = Debug::sDebugFlags.Get("Kelvane AlwaysActive"); return true; } },
        { "Title", [this] {
            // The demo goes straight to the title screen; the full game gets there by way of its
            // movies.
            if(mDemoMode)
            {
                ShowTitleScreen();
            }
            else
            {
                ShowOpeningMovies();
            }
            return true;
        } },
    };
}

// The program's folder is checked first and a failure returns at once, so the player sees one
// message box even when both folders are missing.
bool Kelvane::FindFolders()
{
    // Without these folders nothing can be found or kept; the program cannot go on.
    if(Paths::GetDataPath().empty())
    {
        ProcessControl::ShowErrorMessage("Could not find the program's folder: " + Paths::GetDataPathFailure() + ".");
        return false;
    }
    if(Paths::GetUserDataPath().empty())
    {
        const std::string folder = Paths::GetExpectedUserDataPath();
        const std::string reason = Paths::GetUserDataPathFailure();
        // An empty folder name means that not even the expected place is known, so the advice is
        // about HOME. Otherwise the message names the folder that could not be made.
        ProcessControl::ShowErrorMessage(folder.empty()
            ? "Could not find the per-user folder for preferences, save games and screenshots: " + reason +
              ".\n\nMake sure the home directory is available (HOME is set)."
            : "Could not make the per-user folder " + folder + " for preferences, save games and screenshots: " + reason +
              ".\n\nMake sure the home directory is available and can be written to.");
        return false;
    }
    return true;
}

bool Kelvane::StartVideo()
{
    // Unless SDL_VIDEODRIVER names drivers, SDL may only take one that shows windows.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // A variable that is set but empty does not count as a choice.
    const bool chosen = asked != nullptr && asked[0] != '\0';
    std::string windowed;
    // When the variable names drivers this loop is skipped and windowed stays empty; SDL then
    // follows the variable.
    for(int i = 0; !chosen && i < SDL_GetNumVideoDrivers(); ++i)
    {
        if(!ShowsNoWindow(SDL_GetVideoDriver(i)))
        {
            // SDL takes a comma-separated list and tries its drivers in order, so SDL's own order
            // of preference is kept. With "x11", "wayland" and "dummy" built in, in that order,
            // the list is "x11,wayland".
            windowed += (windowed.empty() ? "" : ",") + std::string(SDL_GetVideoDriver(i));
        }
    }
    // This text survives to the final message only when SDL offers no windowed driver and none was
    // asked for; otherwise SDL's own error replaces it.
    std::string reason = "it has no driver that shows windows";
    // What the drivers print while they look for a display (the Wayland library's line about
    // XDG_RUNTIME_DIR) is held back, so that a player reads the game's own message first.
    std::string driverNoise;
    if(chosen || !windowed.empty())
    {
        if(!chosen)
        {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, windowed.c_str());
        }
        StandardErrorHold hold;
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        // Released before any message is printed, since the game's own lines would otherwise end
        // up in the temporary file.
        driverNoise = hold.Release();
        // Copied right after the attempt, because later SDL calls may replace the error text.
        reason = started ? "" : SDL_GetError();
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        // SDL's dummy driver starts but has no OpenGL, so the window could never open.
        if(started && SDL_strcasecmp(SDL_GetCurrentVideoDriver(), "dummy") == 0)
        {
            std::fprintf(stderr, "The 'dummy' video driver has no OpenGL; use SDL_VIDEODRIVER=offscreen to run without a window.\n");
            std::fflush(stderr);
            // Video stays started on this path; the SDL_Quit among the shutdown steps ends it.
            return false;
        }
        if(started)
        {
            std::fputs(driverNoise.c_str(), stderr);
            std::fflush(stderr);
            return true;
        }
    }
    const char* display = std::getenv("DISPLAY");
    // The result reads either "DISPLAY is not set", which also covers an empty value, or for
    // example "DISPLAY is ":0"", quoted so that odd values stand out.
    const std::string displayState = display == nullptr || display[0] == '\0' ? std::string("DISPLAY is not set")
                                                                              : "DISPLAY is \"" + std::string(display) + "\"";
    std::fprintf(stderr, "Could not open the game's window: there is no display to show it on (%s; SDL: %s).\n\n"
                         "Start the game on a desktop, or set DISPLAY to a running X server.\n",
                 displayState.c_str(), reason.c_str());
    // The drivers' held-back lines follow the game's message, so they remain available for finding
    // the cause.
    std::fputs(driverNoise.c_str(), stderr);
    std::fflush(stderr);
    return false;
}

bool Kelvane::LoadBarns()
{
    // A demo archive takes precedence: once it is found, the game archives, "override.brn" and the
    // custom archives of RQ3.ini are not looked at, whether it loads or not.
    const std::string demoPath = gAssetManager.GetAssetPath(kDemoBarn);
    if(!demoPath.empty())
    {
        // A demo archive that is there but unreadable is the player's real problem: say so,
        // rather than starting a game with nothing in it or asking for the full game's archives.
        if(!RefuseDamagedArchive(kDemoBarn, demoPath))
        {
            return false;
        }
        mDemoMode = true;
        return true;
    }

    // Tells an empty installation from an incomplete one. With no game archive at all the message
    // lists the archives and the folders searched; with some present, the loop below names the
    // first that fails to load.
    bool anyGameBarn = false;
    for(const char* barn : kGameBarns)
    {
        anyGameBarn = anyGameBarn || !gAssetManager.GetAssetPath(barn).empty();
    }
    if(!anyGameBarn)
    {
        ProcessControl::ShowErrorMessage(MissingArchivesMessage());
        return false;
    }

    for(const char* barn : kGameBarns)
    {
        bool loaded = false;
        {
            Sample sample(barn);
            loaded = gAssetManager.LoadBarn(barn, kGameBarnPriority);
        }
        if(!loaded)
        {
            // The archive was not loaded, so the message gives the place under the program's Data
            // folder where it is expected.
            const std::string path = Paths::GetDataPath(Path::Combine({ "Data", barn }));
            ProcessControl::ShowErrorMessage("Could not load archive " + path + ".\n\nMake sure Data directory is populated before running the game.");
            return false;
        }
        // This asks the asset manager for the same archive a second time, so it relies on LoadBarn
        // returning true for one that is already loaded.
        if(!RefuseDamagedArchive(barn, gAssetManager.GetAssetPath(barn)))
        {
            return false;
        }
    }

    LoadOptionalBarn("override.brn", kOverrideBarnPriority);

    // Without RQ3.ini there are no custom archives, and start-up goes on. Custom archives get the
    // same priority as "override.brn".
    if(Config* config = gAssetManager.LoadConfig("RQ3.ini"))
    {
        for(const std::string& barn : SplitBarnList(config->GetString("Custom Barns", "")))
        {
            std::printf("Load barn %s\n", barn.c_str());
            LoadOptionalBarn(barn, kOverrideBarnPriority);
        }
    }
    return true;
}

bool Kelvane::RefuseDamagedArchive(const std::string& barnName, const std::string& path)
{
    const BarnFile* barn = gAssetManager.LoadBarn(barnName, kGameBarnPriority) ? gAssetManager.GetBarn(barnName) : nullptr;
    // An empty reason stands for a good archive. A null barn gets a reason here, which is what
    // keeps the next condition from calling GetAssetCount on it.
    std::string reason = barn == nullptr ? std::string("it cannot be read") : barn->GetError();
    if(reason.empty() && barn->GetAssetCount() == 0)
    {
        reason = "it holds no files";
    }
    if(reason.empty())
    {
        return true;
    }
    // The reason is a copy, so it can still be shown after unloading; barn must not be used from
    // here on.
    gAssetManager.UnloadBarn(barnName);
    ProcessControl::ShowErrorMessage("Could not load archive " + ShownArchivePath(path) + ": " + reason +
                     ".\n\nReplace it with a whole copy of the archive.");
    return false;
}

std::string Kelvane::MissingArchivesMessage()
{
    std::string archives;
    for(const char* barn : kGameBarns)
    {
        archives += (archives.empty() ? "" : ", ") + std::string(barn);
    }
    // The folders the asset manager searches, as the player would find them.
    std::string folders;
    for(const std::string& searchPath : gAssetManager.GetSearchPaths())
    {
        std::error_code error;
        // An empty search path means the current folder, so "." is passed in its place.
        std::filesystem::path folder = std::filesystem::absolute(searchPath.empty() ? "." : searchPath, error);
        std::string shown = error ? searchPath : folder.lexically_normal().string();
        // Normalising can leave a slash at the end: "." in /home/game becomes "/home/game/", shown
        // as "/home/game". The length test keeps the root folder "/" from becoming an empty
        // string.
        if(shown.size() > 1 && shown.back() == '/')
        {
            shown.pop_back();
        }
        folders += (folders.empty() ? "" : ", ") + shown;
    }
    return std::string("Could not find the game's archives: neither the demo archive ") + kDemoBarn +
           " nor the game archives (" + archives + ") are in any of these folders: " + folders +
           ".\n\nMake sure Data directory is populated before running the game.";
}

void Kelvane::ShowOpeningMovies()
{
    // The rest of the sequence hangs on the callbacks, which capture this, so the engine has to
    // outlive playback.
    gRQ3UI.GetVideoPlayer()->Play("Halvern.avi", true, true, [this]() {
        // The Preferences step has already counted this run, so the very first run has a count of
        // 1 and gets the intro as well.
        if(gSaveManager.GetRunCount() <= 1)
        {
            gRQ3UI.GetVideoPlayer()->Play("intro.bik", true, true, [this]() { ShowTitleScreen(); });
        }
        else
        {
            ShowTitleScreen();
        }
    });
}

void Kelvane::ShowTitleScreen()
{
    Loader::DoAfterLoading([]() { gRQ3UI.ShowTitleScreen(); });
}

void Kelvane::SetUIInputDuringActions(const void* holder, bool allow)
{
    // Holders are only compared by address. Allowing twice keeps one entry, so one withdrawal is
    // enough, and withdrawing without having asked changes nothing. A holder must withdraw before
    // it goes away, or the permission stays in force.
    auto found = std::find(mUIInputDuringActions.begin(), mUIInputDuringActions.end(), holder);
    if(allow && found == mUIInputDuringActions.end())
    {
        mUIInputDuringActions.push_back(holder);
    }
    else if(!allow && found != mUIInputDuringActions.end())
    {
        mUIInputDuringActions.erase(found);
    }
}

void Kelvane::StartGame() const
{
    // Set before the timeblock screen is shown, because the call below reads it back from
    // gGameProgress.
    gGameProgress.SetTimeblock(Timeblock(mDemoMode ? "212P" : "110A"));
    const std::string firstScene = mDemoMode ? "CSE" : "R25";
    // The scene name is captured by value, as the callback may run after this function has
    // returned.
    gRQ3UI.ShowTimeblockScreen(gGameProgress.GetTimeblock(), 5.0f, false, [firstScene]() {
        gSceneManager.LoadScene(firstScene, nullptr, true);
    });
}

void Kelvane::Run()
{
    // Set on entry, so a Quit made before Run has no effect. Quit and F4 let a focused pass finish
    // its frame, whereas a quit signal seen after input leaves before the update.
    mRunning = true;
    while(mRunning)
    {
        ProcessInput();
        // A quit signal ends the game before another frame is made: a frame drawn by a software
        // rasteriser on a busy machine takes long enough to delay the exit by a second.
        if(sQuitSignal != 0)
        {
            break;
        }
        if(!mFocused && !mAlwaysActive)
        {
            // Nothing updates: sleep on the event queue until something comes (the focus back
            // at once), waking now and then to notice a quit signal. An exposure draws the
            // last frame again, the game's time standing still, or the window would keep
            // whatever was shown over it until the focus came back.
            if(mRedrawRequested && !gSceneManager.IsLoading())
            {
                GenerateOutputs();
            }
            mRedrawRequested = false;
            // Input may have ended the loop in this very pass; waiting would then only delay the
            // exit.
            if(mRunning)
            {
                gInputManager.WaitForEvent(kUnfocusedWaitMilliseconds);
            }
            continue;
        }
        // This frame draws the window anyway.
        mRedrawRequested = false;
        Update();
        if(!gSceneManager.IsLoading())
        {
            GenerateOutputs();
        }
        // Loading, saves and loads are handled between frames, after the world has been updated
        // and the frame drawn, not in the middle of an update.
        gSceneManager.UpdateLoading();
        gSaveManager.HandleQuickSaveQuickLoad();
        gSaveManager.HandlePendingSavesAndLoads();
        if(gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_F11))
        {
            gRenderer.TakeScreenshotToFile();
        }
        // Counts full passes, including those that drew nothing because a scene was loading.
        // Unfocused passes do not get here, so they neither advance the number nor reach the
        // callback.
        ++mFrameNumber;
        if(mFrameCallback)
        {
            mFrameCallback(*this);
        }
    }
}

void Kelvane::GenerateOutputs()
{
    gRenderer.Clear();
    gRenderer.Render();
    // The tools are drawn after the game and before Present, so they appear on top of it in the
    // same frame.
    Tools::Render();
    gRenderer.Present();
}

void Kelvane::ProcessInput()
{
    // Must come first: the mouse handling, the event list and the key test below all use what this
    // update gathers.
    gInputManager.Update();
    // The pointer is refused during a load whatever the permissions say, but during an action only
    // while no screen holds the permission.
    const bool pointerHeldBack = (gActionManager.IsActionPlaying() && !GetUIInputDuringActions()) || Loader::sLoadingCount > 0;
    // When the tools take the keyboard or the mouse is locked, but the pointer is not held back,
    // neither branch runs and the canvases' hover state stays as it was.
    if(!Tools::EatingKeyboardInputs() && !gInputManager.IsMouseLocked() && !pointerHeldBack)
    {
        UICanvas::UpdateMouseInput();
    }
    else if(pointerHeldBack)
    {
        // Clicks are refused now (the wait cursor shows): nothing stays lit under the pointer
        // as if one would be taken.
        UICanvas::ReleaseMouseOver();
    }

    for(const SDL_Event& event : gInputManager.GetFrameEvents())
    {
        HandleEvent(event);
    }

    if(gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_F4) || sQuitSignal != 0)
    {
        mRunning = false;
    }
}

void Kelvane::HandleEvent(const SDL_Event& event)
{
    // The tools see each event before the game does, including the types the switch below ignores.
    Tools::ProcessEvent(event);
    switch(event.type)
    {
    case SDL_QUIT:
        // Closing the window does not end the loop by itself; it brings up the quit pop-up.
        gRQ3UI.ShowQuitPopup();
        break;

    case SDL_WINDOWEVENT:
        if(event.window.event == SDL_WINDOWEVENT_MOVED)
        {
            Window::OnPositionChanged();
        }
        else if(event.window.event == SDL_WINDOWEVENT_EXPOSED)
        {
            mRedrawRequested = true;
        }
        else if(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        {
            mFocused = true;
            // An always active engine did not pause its audio when the focus went, so there is
            // nothing to resume.
            if(!mAlwaysActive)
            {
                gAudioManager.Resume();
            }
        }
        else if(event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        {
            mFocused = false;
            if(!mAlwaysActive)
            {
                gAudioManager.Pause();
            }
        }
        break;

    case SDL_KEYDOWN:
    {
        if(Tools::EatingKeyboardInputs())
        {
            break;
        }
        TextInput* textInput = gInputManager.GetTextInput();
        const SDL_Keycode key = event.key.keysym.sym;
        const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
        const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        // Tested before the text field, so Alt+Return works with or without one and is not passed
        // on to it.
        if(key == SDLK_RETURN && alt)
        {
            Window::ToggleFullscreen();
            if(Window::GetFullscreenMode() != 1)
            {
                gRenderer.ChangeResolution(Window::GetResolution());
            }
            break;
        }
        if(textInput == nullptr)
        {
            break;
        }
        switch(key)
        {
        case SDLK_BACKSPACE: textInput->DeletePrev(); break;
        case SDLK_DELETE: textInput->DeleteNext(); break;
        case SDLK_LEFT: textInput->MoveCursorBack(); break;
        case SDLK_RIGHT: textInput->MoveCursorForward(); break;
        case SDLK_HOME: textInput->MoveCursorToStart(); break;
        case SDLK_END: textInput->MoveCursorToEnd(); break;
        case SDLK_c:
            if(ctrl)
            {
                SDL_SetClipboardText(textInput->GetText().c_str());
            }
            break;
        case SDLK_x:
            if(ctrl)
            {
                // The field's whole text is cut, as no selection is involved. It has to reach the
                // clipboard before the field is emptied.
                SDL_SetClipboardText(textInput->GetText().c_str());
                textInput->SetText("");
            }
            break;
        case SDLK_v:
            if(ctrl && SDL_HasClipboardText())
            {
                char* text = SDL_GetClipboardText();
                if(text != nullptr)
                {
                    textInput->Insert(std::string(text));
                }
                // SDL allocated this string, so it must go back through SDL_free, which accepts
                // null. Insert was given its own std::string.
                SDL_free(text);
            }
            break;
        // Ordinary characters are not handled as keys: they arrive as SDL_TEXTINPUT, with keyboard
        // layout and modifiers already applied.
        default:
            break;
        }
        break;
    }

    case SDL_TEXTINPUT:
        if(!Tools::EatingKeyboardInputs() && gInputManager.GetTextInput() != nullptr)
        {
            // SDL delivers UTF-8, so one event may carry several bytes or characters.
            gInputManager.GetTextInput()->Insert(std::string(event.text.text));
        }
        break;

    case SDL_MOUSEWHEEL:
        gInputManager.SetMouseWheelDelta(Vector2(static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)));
        break;

    default:
        break;
    }
}

float Kelvane::AddFpsSample(float deltaTime)
{
    // A delta of zero or less is stored as 0, which avoids a division by zero.
    sFpsDataSet[sFpsDataSetIndex] = deltaTime > 0.0f ? 1.0f / deltaTime : 0.0f;
    float weighted = 0.0f;
    int index = static_cast<int>(sFpsDataSetIndex);
    // Walks back from the newest sample, which gets weight 60, to the oldest, which gets weight 1,
    // going from slot 0 round to slot 59.
    for(int weight = kFpsSampleCount; weight >= 1; --weight)
    {
        weighted += sFpsDataSet[index] * static_cast<float>(weight);
        index = index == 0 ? kFpsSampleCount - 1 : index - 1;
    }
    sFpsDataSetIndex = (sFpsDataSetIndex + 1) % kFpsSampleCount;
    // 1830 is the sum of the weights, 60 * 61 / 2. Sixty samples of 50 give 50, while a first
    // sample of 60 after a reset gives 60 * 60 / 1830, about 1.97.
    return weighted / 1830.0f;
}

void Kelvane::ResetFpsSamples()
{
    for(float& sample : sFpsDataSet)
    {
        sample = 0.0f;
    }
    sFpsDataSetIndex = 0;
}

void Kelvane::Update()
{
    const float deltaTime = mDeltaTimer.GetDeltaTimeWithFpsThrottle(60, 0.05f);

    char title[64];
    // The size passed to snprintf cuts off a title that would not fit, with the terminator kept.
    std::snprintf(title, sizeof(title), "Rowan Quade 3 (%.2f FPS)", AddFpsSample(deltaTime));
    Window::SetTitle(title);

    if(Loader::sLoadingCount <= 0)
    {
        // The time multiplier applies to the world alone; audio, cursor, debug and the frame-rate
        // figure use the unscaled time.
        UpdateGameWorld(deltaTime * mTimeMultiplier);
        gActionManager.PerformPendingActionSkip();
    }

    // Tested afresh rather than as an else of the block above, since the world update may itself
    // have started a load, and the cursor should show it in this frame.
    if(Loader::sLoadingCount > 0)
    {
        gCursorManager.UseLoadCursor();
    }
    else if(gActionManager.IsActionPlaying() && !GetUIInputDuringActions())
    {
        gCursorManager.UseWaitCursor();
    }
    else if(gCursorManager.IsWaitCursorActive())
    {
        gCursorManager.UseDefaultCursor(0);
    }

    gLocationManager.Update();
    gAudioManager.Update(deltaTime);
    gCursorManager.Update(deltaTime);
    Debug::Update(deltaTime);
    Tools::Update();

    // Runs while a scene is loading too, but not in unfocused passes, so functions queued for the
    // main thread wait until full frames resume.
    ThreadUtil::RunFunctionsOnMainThread();
}

void Kelvane::UpdateGameWorld(float deltaTime)
{
    gSceneManager.Update(deltaTime);
    Timers::Update(deltaTime);
}

void Kelvane::OnPersist(PersistState& ps)
{
    // These three values are what a save carries of the engine. Focus, the running flag and the
    // pointer permissions belong to the current process and are left out.
    ps.Xfer("mFrameNumber", mFrameNumber);
    ps.Xfer("mTimeMultiplier", mTimeMultiplier);
    ps.Xfer("mDemoMode", mDemoMode);
}

void Kelvane::Shutdown()
{
    // The result is ignored because each shutdown step returns true. A step that returned false
    // would cause the ones after it to be skipped.
    RunSteps(MakeShutdownSteps());
}

// The order is part of the contract: SDL_Quit follows the renderer and audio, which are shut down
// while SDL is still up, and the quit signal handlers stay in place until the services are down.
std::vector<Kelvane::Step> Kelvane::MakeShutdownSteps()
{
    return {
        { "ThreadPool", [] { ThreadPool::Shutdown(); return true; } },
        { "Loader", [] { Loader::Shutdown(); return true; } },
        { "SceneManager", [] { gSceneManager.Shutdown(); return true; } },
        { "AssetManager", [] { gAssetManager.Shutdown(); return true; } },
        { "Renderer", [] { gRenderer.Shutdown(); return true; } },
        { "Tools", [] { Tools::Shutdown(); return true; } },
        { "Audio", [] { gAudioManager.Shutdown(); return true; } },
        { "SDL", [] { SDL_Quit(); return true; } },
        // A process that runs an engine (a test) ends on SIGTERM again once it is down.
        { "Signals", [] { ProcessControl::RestoreQuitSignalHandlers(); return true; } },
    };
}
