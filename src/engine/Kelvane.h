#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DeltaTimer.h"
#include "ProcessControl.h"

class PersistState;
union SDL_Event;

// The engine object: starts every service in order, runs the frame loop and shuts
// everything down in order. One instance, made by main.
class Kelvane
{
public:
    // One named step of start-up or shutdown; start-up stops at the first step that fails.
    struct Step
    {
        const char* name;
        std::function<bool()> run;
    };

    static Kelvane* sInstance;

    Kelvane();
    ~Kelvane();
    Kelvane(const Kelvane&) = delete;
    Kelvane& operator=(const Kelvane&) = delete;

    // False stops the program before the frame loop.
    bool Initialize();
    void Run();
    // Stops every service; also right after a failed start-up.
    void Shutdown();

    // The steps, in order, that Initialize and Shutdown run.
    std::vector<Step> MakeInitializeSteps();
    std::vector<Step> MakeShutdownSteps();
    // Runs steps in order until one returns false; true when all ran.
    static bool RunSteps(const std::vector<Step>& steps);

    // Loads the demo archive or else the game archives, "override.brn" and the custom
    // archives; false, after the error message box, when a game archive is missing.
    // An archive (demo or game) that is found but empty or damaged stops start-up with its
    // path and why; so does finding neither the demo nor any game archive.
    bool LoadBarns();
    // True when the archive loads whole with files in it; otherwise unloads it, shows its
    // path and why, and returns false.
    static bool RefuseDamagedArchive(const std::string& barnName, const std::string& path);
    // Names every archive looked for and every folder searched.
    static std::string MissingArchivesMessage();

    // The loop ends after the current frame.
    void Quit() { mRunning = false; }

    // The quit signal's flag (ProcessControl's): the frame loop ends at the start of the next
    // pass, which makes no frame.
    static inline std::atomic<int>& sQuitSignal = ProcessControl::sQuitSignal;

    // Starts SDL's video, held until shutdown; false, with a message on standard error naming
    // DISPLAY and SDL's reason, when it has no display to open the game's window on. Only an
    // explicit SDL_VIDEODRIVER may pick a driver without windows (offscreen); SDL's dummy
    // driver, which has no OpenGL, is refused with a line naming offscreen.
    static bool StartVideo();
    // The program's folder and the per-user folder (made when missing); false, after the error
    // message box naming the folder and why, when either cannot be had.
    static bool FindFolders();

    void StartGame() const;
    void ShowOpeningMovies();
    void ShowTitleScreen();

    // Without the focus (and not always active) the loop waits this long at most on the
    // event queue between passes, instead of spinning; a window exposure in that time has
    // the last frame drawn again, without an update.
    static constexpr int kUnfocusedWaitMilliseconds = 50;

    void ProcessInput();
    // One window-system event, as the input pump handles it.
    void HandleEvent(const SDL_Event& event);
    void Update();
    void UpdateGameWorld(float deltaTime);
    void GenerateOutputs();

    void OnPersist(PersistState& ps);

    uint32_t GetFrameNumber() const { return mFrameNumber; }
    float GetTimeMultiplier() const { return mTimeMultiplier; }
    void SetTimeMultiplier(float multiplier) { mTimeMultiplier = multiplier; }
    bool IsDemoMode() const { return mDemoMode; }
    // While an action plays, the UI canvases take the pointer only while some screen holds
    // this permission (the quit pop-up, the option bar); each gives back only its own.
    void SetUIInputDuringActions(const void* holder, bool allow);
    bool GetUIInputDuringActions() const { return !mUIInputDuringActions.empty(); }
    bool IsFocused() const { return mFocused; }
    bool IsRunning() const { return mRunning; }

    // Called after every full frame (tests and the frame hook of main).
    void SetFrameCallback(const std::function<void(Kelvane&)>& callback) { mFrameCallback = callback; }

    // The frame-rate figure of the window title: 1/deltaTime into a ring of the last 60
    // frames, averaged with weights 60 (newest) down to 1.
    static float AddFpsSample(float deltaTime);
    static void ResetFpsSamples();

private:
    bool mRunning = false;
    uint32_t mFrameNumber = 0;
    DeltaTimer mDeltaTimer;
    float mTimeMultiplier = 1.0f;
    bool mDemoMode = false;
    std::vector<const void*> mUIInputDuringActions;
    bool mFocused = true;
    bool mAlwaysActive = false;
    // An exposure came since the window was last drawn.
    bool mRedrawRequested = false;
    std::function<void(Kelvane&)> mFrameCallback;
};
