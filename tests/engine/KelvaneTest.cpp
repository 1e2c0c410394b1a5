/*
 * Checks the engine object from outside: the order of its start-up and shutdown steps, which
 * archives it loads or refuses, the start of a new game, event handling, the frame-rate average
 * and the main loop. The tests build a temporary game folder or a scripted input platform, drive
 * an engine through its public calls, then read the results from the engine, the global managers,
 * the captured output and the recorded message boxes. Those managers, the timers, the debug flags
 * and the quit signal outlive a single engine, so tests that change them mostly put them back
 * before they end. The loop tests count pumps of the fake input as passes, which makes their
 * numbers independent of the speed of the machine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "AssetManager.h"
#include "AudioManager.h"
#include "BarnWriter.h"
#include "BoundedLoop.h"
#include "Config.h"
#include "Debug.h"
#include "FakeInputPlatform.h"
#include "GameProgress.h"
#include "InputManager.h"
#include "Kelvane.h"
#include "MessageBoxRecorder.h"
#include "ProcessControl.h"
#include "CursorManager.h"
#include "FontWriter.h"
#include "Loader.h"
#include "Timers.h"
#include "Paths.h"
#include "RecordingGAPI.h"
#include "RQ3UI.h"
#include "SaveManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "TextInput.h"
#include "ThreadUtil.h"
#include "TimeblockScreen.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIUtil.h"
#include "ActionManager.h"
#include "RectTransform.h"
#include "Window.h"

namespace fs = std::filesystem;

namespace
{
    // Compared for equality with the engine's own list, so a step added, renamed or moved there
    // has to be changed here as well. The start-up failure test also cuts its expected lists out
    // of this one.
    const std::vector<std::string> kInitializeOrder = {
        "Signals", "Video", "ThreadUtil", "ThreadPool", "Paths", "Preferences", "AssetManager", "Barns", "Tools", "Renderer",
        "Audio", "Input", "Cursors", "Localizer", "VerbManager", "CharacterManager", "FootstepManager", "GameProgress",
        "InventoryManager", "LocationManager", "ActionManager", "ConsoleUI", "Debug", "AlwaysActive", "Title",
    };
    // Not simply start-up in reverse: AssetManager comes before Renderer in both lists, while
    // Signals is first up and last down.
    const std::vector<std::string> kShutdownOrder = {
        "ThreadPool", "Loader", "SceneManager", "AssetManager", "Renderer", "Tools", "Audio", "SDL", "Signals",
    };
    // The archives the full game can't start without. Tests write all of them to get a complete
    // game, then add, damage or leave out what they are about.
    const char* kGameBarns[] = {
        "ambient.brn", "common.brn", "core.brn", "day1.brn", "day2.brn", "day3.brn", "day23.brn", "day123.brn"
    };

    // Reduces the steps to their names without running them, so the order can be checked with no
    // service started.
    std::vector<std::string> Names(const std::vector<Kelvane::Step>& steps)
    {
        std::vector<std::string> names;
        for(const Kelvane::Step& step : steps)
        {
            names.push_back(step.name);
        }
        return names;
    }

    // LoadBarns, with what it printed on each stream.
    struct BarnsLoaded
    {
        bool loaded = false;
        std::string output;
        std::string errors;
    };
    // Both streams are captured because the tests check that a complaint lands on standard error
    // and not on standard output. The captures end in the reverse order of their start, and both
    // are ended before returning, so a failed expectation in the caller prints normally.
    BarnsLoaded LoadBarnsCapturingOutput(Kelvane& engine)
    {
        BarnsLoaded result;
        StdoutCapture capture;
        testing::internal::CaptureStderr();
        result.loaded = engine.LoadBarns();
        result.errors = testing::internal::GetCapturedStderr();
        result.output = capture.Stop();
        return result;
    }

    // Gives the archive a single entry named after it, so "day1.brn" holds "day1.brn.TXT". The
    // archives are therefore valid and differ from one another, which is all the loading tests
    // need.
    void WriteBarn(const TestGameFolder& folder, const std::string& name)
    {
        BarnWriter writer;
        writer.Add(name + ".TXT", "contents of " + name);
        folder.WriteBarn("Data/" + name, writer);
    }

    // Only the key symbol and modifiers are filled in; the scancode stays zero. That suits
    // handlers that go by symbol, while the loop's F4 is faked by scancode through the input
    // platform instead.
    SDL_Event KeyDown(SDL_Keycode key, uint16_t mod = KMOD_NONE)
    {
        SDL_Event event = { };
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        return event;
    }

    // SDL_Event is a union, so the type must say window event before the kind stored in
    // event.window means anything.
    SDL_Event WindowEvent(uint8_t what)
    {
        SDL_Event event = { };
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        return event;
    }

    // Writes a plain 8 x 8 cursor of each name into the game's assets and loads the
    // standard cursors from them.
    void LoadCursors(TestGameFolder& game, std::initializer_list<const char*> names)
    {
        for(const char* name : names)
        {
            const std::vector<uint8_t> bmp = WriteBmp(MakeCursorBitmap(1, 8, 8, { Color32::White }, true));
            game.Dir().Write(std::string("Assets/") + name + ".BMP", bmp.data(), bmp.size());
            game.Write(std::string("Assets/") + name + ".CUR", "hotspot = {0, 0}\r\n");
        }
        // The cursor manager loads from the game's assets, so the files are written and the assets
        // set up before its Init. The capture lasts to the end of the function and keeps the
        // loading messages out of the test output.
        game.InitAssets();
        StdoutCapture quiet;
        gCursorManager.Init();
    }
}

TEST(Kelvane, StartupAndShutdownOrder)
{
    Kelvane engine;
    EXPECT_EQ(Names(engine.MakeInitializeSteps()), kInitializeOrder);
    EXPECT_EQ(Names(engine.MakeShutdownSteps()), kShutdownOrder);
}

// A failing step counts as run, but nothing after it may run. With "Barns" failing, the eighth
// name in the list, exactly eight names are recorded; with nullptr no step fails and all 25 are.
TEST(Kelvane, StartupStopsAtTheFirstFailingStep)
{
    // Recording fakes in place of every service.
    struct Case { const char* failing; };
    const Case cases[] = { { "Barns" }, { "Renderer" }, { "Audio" }, { nullptr } };
    for(const Case& c : cases)
    {
        Kelvane engine;
        std::vector<std::string> ran;
        std::vector<Kelvane::Step> steps = engine.MakeInitializeSteps();
        for(Kelvane::Step& step : steps)
        {
            const std::string name = step.name;
            const bool fails = c.failing != nullptr && name == c.failing;
            // Replaces the real work and keeps the name, so RunSteps is tested on the true list
            // without starting a service. The name and the outcome are captured by value, since
            // they are locals of this inner loop, while ran lives until the steps have been run.
            step.run = [&ran, name, fails] { ran.push_back(name); return !fails; };
        }
        const bool result = Kelvane::RunSteps(steps);
        EXPECT_EQ(result, c.failing == nullptr);
        std::vector<std::string> expected;
        for(const std::string& name : kInitializeOrder)
        {
            // Added before the check for the failing name, because the failing step itself is
            // among those that ran.
            expected.push_back(name);
            if(c.failing != nullptr && name == c.failing)
            {
                break;
            }
        }
        EXPECT_EQ(ran, expected) << (c.failing ? c.failing : "none");
    }
}

// Everything a full game would load is present too, including an override and a custom archive
// named in the ini file. Their absence afterwards shows that the demo archive alone decided it,
// not a missing file.
TEST(Kelvane, DemoArchiveSkipsEveryOtherArchive)
{
    TestGameFolder folder;
    WriteBarn(folder, "Rq3demo.brn");
    for(const char* barn : kGameBarns)
    {
        WriteBarn(folder, barn);
    }
    WriteBarn(folder, "override.brn");
    folder.Write("RQ3.ini", "[Barns]\nCustom Barns=custom.brn\n");
    WriteBarn(folder, "custom.brn");
    folder.InitAssets();

    Kelvane engine;
    MessageBoxRecorder boxes;
    StdoutCapture capture;
    EXPECT_TRUE(engine.LoadBarns());
    const std::string output = capture.Stop();
    EXPECT_TRUE(engine.IsDemoMode());
    EXPECT_NE(gAssetManager.GetBarn("Rq3demo.brn"), nullptr);
    EXPECT_EQ(gAssetManager.GetBarn("Rq3demo.brn")->GetSearchPriority(), 1);
    for(const char* barn : { "ambient.brn", "day123.brn", "override.brn", "custom.brn" })
    {
        EXPECT_EQ(gAssetManager.GetBarn(barn), nullptr) << barn;
    }
    // "Load barn" is the line printed for custom archives, so its absence shows the list in the
    // ini file was not even tried.
    EXPECT_EQ(output.find("Load barn"), std::string::npos);
    EXPECT_TRUE(sMessageBoxes.empty());
}

TEST(Kelvane, MissingGameArchiveStopsWithTheMessageBox)
{
    TestGameFolder folder;
    // day2.brn is left out and day3.brn is there, so if day3.brn is not loaded afterwards the
    // reason can only be that loading stopped.
    for(const char* barn : { "ambient.brn", "common.brn", "core.brn", "day1.brn", "day3.brn" })
    {
        WriteBarn(folder, barn);
    }
    folder.InitAssets();

    Kelvane engine;
    MessageBoxRecorder boxes;
    StdoutCapture capture;
    EXPECT_FALSE(engine.LoadBarns());
    capture.Stop();
    EXPECT_FALSE(engine.IsDemoMode());
    for(const char* barn : { "ambient.brn", "common.brn", "core.brn", "day1.brn" })
    {
        EXPECT_NE(gAssetManager.GetBarn(barn), nullptr) << barn;
    }
    // Nothing after the missing one is tried.
    EXPECT_EQ(gAssetManager.GetBarn("day3.brn"), nullptr);
    // An ASSERT, since the next lines index the first box and must not run on an empty list.
    ASSERT_EQ(sMessageBoxes.size(), 1u);
    EXPECT_EQ(sMessageBoxes[0].first, "Rowan Quade 3");
    // The expected text goes through the same wrapping as the real one, so the test does not
    // depend on where the lines are broken.
    EXPECT_EQ(sMessageBoxes[0].second, ProcessControl::WrapMessageBoxText("Could not load archive " + Paths::GetDataPath() +
              "/Data/day2.brn.\n\nMake sure Data directory is populated before running the game."));
}

TEST(Kelvane, ADamagedGameArchiveStopsWithItsPathAndWhy)
{
    struct Case { const char* name; std::string bytes; const char* reason; };
    BarnWriter whole;
    // The message for the cut case names 60 bytes, so the whole archive has to be longer than
    // that; 400 bytes of content are there to make it so.
    whole.Add("DAY2.TXT", std::string(400, 'd'));
    const std::string bytes = whole.Build();
    const Case cases[] = {
        { "empty", "", "the file is empty" },
        { "not an archive", std::string(bytes.size(), 'x'), "it is not a Barn archive" },
        { "cut short", bytes.substr(0, 60), "the file is cut short (60 bytes)" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestGameFolder folder;
        for(const char* barn : kGameBarns)
        {
            WriteBarn(folder, barn);
        }
        // Overwrites the good day2.brn just written, leaving it the only bad archive in an
        // otherwise complete game.
        folder.Write("Data/day2.brn", c.bytes);
        folder.InitAssets();
        Kelvane engine;
        MessageBoxRecorder boxes;
        const BarnsLoaded load = LoadBarnsCapturingOutput(engine);
        EXPECT_FALSE(load.loaded);
        const std::string& errors = load.errors;
        // The message gives the resolved path, so the expected one is resolved too, in case the
        // temporary folder is reached through a symbolic link. canonical throws for a path that
        // does not exist, so the file has to be written first.
        const std::string expected = "Could not load archive " + fs::canonical(folder.Path("Data/day2.brn")).string() + ": " +
                                     c.reason + ".\n\nReplace it with a whole copy of the archive.";
        // Standard error gets the plain text with a newline, the message box the wrapped form of
        // the same text.
        EXPECT_EQ(errors, expected + "\n");
        ASSERT_EQ(sMessageBoxes.size(), 1u);
        EXPECT_EQ(sMessageBoxes[0].second, ProcessControl::WrapMessageBoxText(expected));
        // The damaged one is not kept, and nothing after it is tried.
        EXPECT_NE(gAssetManager.GetBarn("day1.brn"), nullptr);
        EXPECT_EQ(gAssetManager.GetBarn("day2.brn"), nullptr);
        EXPECT_EQ(gAssetManager.GetBarn("day3.brn"), nullptr);
    }
}

// The archives the game runs without: one that is there but not an archive is named once, on
// standard error, with its path and why, and start-up goes on.
TEST(Kelvane, AnOptionalArchiveThatIsNoArchiveIsNamedOnStandardError)
{
    // One archive is wrong in its contents and the other is empty, and each comes by a different
    // route: override.brn by its fixed name, custom.brn through the ini file.
    TestGameFolder folder;
    for(const char* barn : kGameBarns)
    {
        WriteBarn(folder, barn);
    }
    folder.Write("Data/override.brn", std::string(300, 'x'));
    folder.Write("Data/custom.brn", "");
    folder.Write("RQ3.ini", "[Barns]\nCustom Barns=custom.brn\n");
    folder.InitAssets();

    Kelvane engine;
    MessageBoxRecorder boxes;
    const BarnsLoaded load = LoadBarnsCapturingOutput(engine);
    EXPECT_TRUE(load.loaded);
    // The whole of standard error is compared, so this also checks that override.brn is reported
    // before custom.brn and that neither is reported twice.
    EXPECT_EQ(load.errors, "Could not read all of archive " + fs::canonical(folder.Path("Data/override.brn")).string() +
                          ": it is not a Barn archive.\n"
                          "Could not read all of archive " + fs::canonical(folder.Path("Data/custom.brn")).string() +
                          ": the file is empty.\n");
    EXPECT_EQ(load.output.find("Invalid file type"), std::string::npos) << load.output;
    EXPECT_TRUE(sMessageBoxes.empty());
}

// Checks how the custom list is split at semicolons, and that override and custom archives get
// search priority 2 against the game's own 1.
TEST(Kelvane, OverrideAndCustomArchives)
{
    struct Case { std::string value; std::vector<std::string> tried; };
    const Case cases[] = {
        { "a.brn;;b.brn", { "a.brn", "", "b.brn" } },
        { "a.brn;", { "a.brn" } },
        { "", { } },
    };
    for(const Case& c : cases)
    {
        TestGameFolder folder;
        for(const char* barn : kGameBarns)
        {
            WriteBarn(folder, barn);
        }
        WriteBarn(folder, "override.brn");
        WriteBarn(folder, "a.brn");
        WriteBarn(folder, "b.brn");
        folder.Write("RQ3.ini", "[Barns]\nCustom Barns=" + c.value + "\n");
        folder.InitAssets();

        Kelvane engine;
        MessageBoxRecorder boxes;
        StdoutCapture capture;
        EXPECT_TRUE(engine.LoadBarns());
        const std::string output = capture.Stop();
        std::string expected;
        for(const std::string& name : c.tried)
        {
            expected += "Load barn " + name + "\n";
        }
        std::string printed;
        // Picks the "Load barn" lines out of whatever else was printed, in order. The substring
        // runs from the match through its newline, so for "a.brn;;b.brn" the middle line comes out
        // as "Load barn " with nothing after it.
        for(size_t at = output.find("Load barn "); at != std::string::npos; at = output.find("Load barn ", at + 1))
        {
            printed += output.substr(at, output.find('\n', at) + 1 - at);
        }
        EXPECT_EQ(printed, expected) << c.value;
        ASSERT_NE(gAssetManager.GetBarn("override.brn"), nullptr);
        EXPECT_EQ(gAssetManager.GetBarn("override.brn")->GetSearchPriority(), 2);
        EXPECT_EQ(gAssetManager.GetBarn("ambient.brn")->GetSearchPriority(), 1);
        if(!c.tried.empty() && c.tried[0] == "a.brn")
        {
            ASSERT_NE(gAssetManager.GetBarn("a.brn"), nullptr);
            EXPECT_EQ(gAssetManager.GetBarn("a.brn")->GetSearchPriority(), 2);
        }
        EXPECT_TRUE(sMessageBoxes.empty());
    }
}

// Follows a new game from StartGame through the timeblock card to an entered scene, once as the
// demo and once as the full game. The archives in the folder alone choose between them, as
// LoadBarns finds the demo archive or does not.
TEST(Kelvane, NewGameSetsTheFirstTimeblockAndLoadsTheFirstScene)
{
    ThreadUtil::Init();
    struct Case { bool demo; const char* timeblock; const char* scene; };
    for(const Case& c : { Case { true, "212P", "CSE" }, Case { false, "110A", "R25" } })
    {
        TestGameFolder folder;
        if(c.demo)
        {
            WriteBarn(folder, "Rq3demo.brn");
        }
        else
        {
            for(const char* barn : kGameBarns)
            {
                WriteBarn(folder, barn);
            }
        }
        folder.InitAssets();
        Kelvane engine;
        MessageBoxRecorder boxes;
        StdoutCapture capture;
        engine.LoadBarns();
        engine.StartGame();
        EXPECT_EQ(gGameProgress.GetTimeblock(), Timeblock(c.timeblock));
        // The card shows for five seconds without buttons; when it closes it asks for the
        // scene, which loads between frames.
        TimeblockScreen* card = gRQ3UI.GetTimeblockScreen();
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->IsActive());
        EXPECT_FALSE(card->GetContinueButton()->IsEnabled());
        // 49 updates of 0.1 s make 4.9 s, just short of the card's five, so the card must still be
        // up and no scene asked for.
        for(int frame = 0; frame < 49; ++frame)
        {
            gSceneManager.Update(0.1f);
        }
        EXPECT_TRUE(card->IsActive());
        EXPECT_FALSE(gSceneManager.IsLoading());
        // Goes on until the scene exists and has finished loading, whichever comes last. The limit
        // of 10000 turns makes a load that never finishes fail the assertion below instead of
        // hanging the test.
        for(int frame = 0; frame < 10000 && (gSceneManager.GetScene() == nullptr || gSceneManager.IsLoading()); ++frame)
        {
            gSceneManager.Update(0.1f);
            gSceneManager.UpdateLoading();
            // Runs the work other threads have handed to the main thread; loading may wait for it,
            // and no main loop is running here to do it.
            ThreadUtil::RunFunctionsOnMainThread();
            SDL_Delay(1);
        }
        capture.Stop();
        ASSERT_NE(gSceneManager.GetScene(), nullptr);
        EXPECT_EQ(gSceneManager.GetScene()->GetLocation(), c.scene);
        EXPECT_TRUE(gSceneManager.GetScene()->IsEntered());
        EXPECT_FALSE(card->IsActive());
        // The scene manager is global, so the scene is taken down before the next case. The unload
        // is only asked for here and is carried out by the UpdateLoading that follows, while the
        // game folder still exists.
        gSceneManager.UnloadScene(nullptr);
        gSceneManager.UpdateLoading();
    }
}

TEST(Kelvane, OpeningMoviesPlayTheIntroOnlyOnEarlyRuns)
{
    for(int runCount : { 1, 2 })
    {
        // The run count is the only thing that differs between the two rounds: at 1 the intro is
        // tried, at 2 it is not, and Halvern.avi is tried both times. The printed attempt is what
        // is checked, so no movie file is needed.
        gSaveManager.GetPrefs()->Set("App", "Run Count", runCount);
        Kelvane engine;
        StdoutCapture capture;
        engine.ShowOpeningMovies();
        const std::string output = capture.Stop();
        EXPECT_NE(output.find("PlayMovie: trying to play Halvern.avi"), std::string::npos) << output;
        EXPECT_EQ(output.find("PlayMovie: trying to play intro.bik") != std::string::npos, runCount <= 1) << output;
    }
}

TEST(Kelvane, TextFieldEditingKeysAndClipboard)
{
    // SDL's own clipboard, without a display.
    const char* previousDriver = std::getenv("SDL_VIDEODRIVER");
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    const std::string previous = previousDriver != nullptr ? previousDriver : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // The variable matters only while SDL starts. It is put back before the assertion, so a failed
    // start does not leave the dummy driver set for later tests.
    if(previousDriver != nullptr)
    {
        setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
    }
    else
    {
        unsetenv("SDL_VIDEODRIVER");
    }
    ASSERT_TRUE(started) << SDL_GetError();
    Kelvane engine;
    TextInput input;
    gInputManager.StartTextInput(&input);
    input.SetText("hello");

    struct Case { SDL_Event event; std::string text; int cursor; };
    SDL_Event typed = { };
    typed.type = SDL_TEXTINPUT;
    std::snprintf(typed.text.text, sizeof(typed.text.text), "%s", "XY");
    // One running session: each row starts from the text and cursor the row before left, so rows
    // can't be reordered or removed alone. A cursor of -1 stands for the end of the text, which is
    // why Left after End in the five letters of "XYllo" gives 4.
    const Case cases[] = {
        { KeyDown(SDLK_HOME), "hello", 0 },
        { KeyDown(SDLK_RIGHT), "hello", 1 },
        { KeyDown(SDLK_DELETE), "hllo", 1 },
        { KeyDown(SDLK_BACKSPACE), "llo", 0 },
        { typed, "XYllo", 2 },
        { KeyDown(SDLK_END), "XYllo", -1 },
        { KeyDown(SDLK_LEFT), "XYllo", 4 },
        // Without Ctrl, c and x are not editing keys (the letters come as text events).
        { KeyDown(SDLK_x), "XYllo", 4 },
        // Alt+Enter toggles full screen, never the text.
        { KeyDown(SDLK_RETURN, KMOD_LALT), "XYllo", 4 },
        { KeyDown(SDLK_c, KMOD_LCTRL), "XYllo", 4 },
        { KeyDown(SDLK_x, KMOD_RCTRL), "", -1 },
        { KeyDown(SDLK_v, KMOD_LCTRL), "XYllo", -1 },
        { KeyDown(SDLK_v, KMOD_RCTRL), "XYlloXYllo", -1 },
    };
    for(const Case& c : cases)
    {
        engine.HandleEvent(c.event);
        EXPECT_EQ(input.GetText(), c.text) << c.event.key.keysym.sym;
        EXPECT_EQ(input.GetCursorPos(), c.cursor) << c.event.key.keysym.sym;
    }
    // SDL hands over a copy that the caller must release with SDL_free.
    char* clipboard = SDL_GetClipboardText();
    EXPECT_STREQ(clipboard, "XYllo");
    SDL_free(clipboard);

    // Without an active field the keys do nothing.
    gInputManager.StopTextInput();
    engine.HandleEvent(KeyDown(SDLK_BACKSPACE));
    engine.HandleEvent(typed);
    EXPECT_EQ(input.GetText(), "XYlloXYllo");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(Kelvane, FocusPausesAudioUnlessAlwaysActive)
{
    for(bool alwaysActive : { false, true })
    {
        if(alwaysActive)
        {
            Debug::sDebugFlags.Set("Kelvane AlwaysActive");
        }
        Kelvane engine;
        // Runs just the one step that takes in the debug flag, so no other service is started. The
        // flag has to be set before this, not after.
        for(Kelvane::Step& step : engine.MakeInitializeSteps())
        {
            if(std::string(step.name) == "AlwaysActive")
            {
                step.run();
            }
        }
        engine.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
        // The engine counts as unfocused even when always active; only the pausing of the audio
        // differs.
        EXPECT_FALSE(engine.IsFocused());
        EXPECT_EQ(gAudioManager.IsPaused(), !alwaysActive);
        engine.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
        EXPECT_TRUE(engine.IsFocused());
        EXPECT_FALSE(gAudioManager.IsPaused());
        // The flags are global, so this one is cleared for later tests; clearing it in the first
        // round, where it was not set, changes nothing.
        Debug::sDebugFlags.Clear("Kelvane AlwaysActive");
    }
}

// The second event replaces the first: the result is (0, -2), not the sum (1, 1), and the sideways
// 1 is dropped as well.
TEST(Kelvane, WheelKeepsTheLastEventOfTheFrame)
{
    Kelvane engine;
    SDL_Event wheel = { };
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.x = 1;
    wheel.wheel.y = 3;
    engine.HandleEvent(wheel);
    wheel.wheel.x = 0;
    wheel.wheel.y = -2;
    engine.HandleEvent(wheel);
    EXPECT_EQ(gInputManager.GetMouseWheelDelta(), Vector2(0.0f, -2.0f));
}

// The average covers 60 slots weighted 1 for the oldest to 60 for the newest, and is divided by
// the sum of those weights, 60 * 61 / 2 = 1830, even while slots are still empty. So one frame at
// 60 reads about 1.97, and the true rate shows only once all slots are filled.
TEST(Kelvane, FrameRateRing)
{
    Kelvane::ResetFpsSamples();
    // The ring starts with zeros: the first frame at 60 counts with weight 60 only.
    EXPECT_NEAR(Kelvane::AddFpsSample(1.0f / 60.0f), 60.0f * 60.0f / 1830.0f, 1e-3f);
    // 57 more samples, which with the one before and the one after make 59.
    for(int i = 1; i < 58; ++i)
    {
        Kelvane::AddFpsSample(1.0f / 60.0f);
    }
    // 59 samples: only the oldest slot, weight 1, is still zero.
    EXPECT_NEAR(Kelvane::AddFpsSample(1.0f / 60.0f), 60.0f * 1829.0f / 1830.0f, 1e-3f);
    EXPECT_NEAR(Kelvane::AddFpsSample(1.0f / 60.0f), 60.0f, 1e-3f);
    EXPECT_NEAR(Kelvane::AddFpsSample(1.0f / 60.0f), 60.0f, 1e-3f);

    // A capped 0.05 s frame adds 20, weighted as the newest.
    Kelvane::ResetFpsSamples();
    EXPECT_NEAR(Kelvane::AddFpsSample(0.05f), 20.0f * 60.0f / 1830.0f, 1e-4f);
    // The earlier sample has moved down one place to weight 59, so the two together count 119 of
    // 1830.
    EXPECT_NEAR(Kelvane::AddFpsSample(0.05f), 20.0f * (60.0f + 59.0f) / 1830.0f, 1e-4f);
    Kelvane::ResetFpsSamples();
}

namespace
{
    // The fake platform under the global input manager, with F4 held from the given pass of
    // the loop on (each pass pumps once; 0: never); the manager is taken off it again at the end.
    class LoopInput
    {
    public:
        explicit LoopInput(int f4AtPass = 0)
        {
            StartFakeInput(gInputManager);
            // Sets the key anew at each pump from the pump count, so F4 stays down once its pass
            // is reached. The pass is captured by value because the hook outlives the constructor.
            gFakeInput.onPump = [f4AtPass] {
                gFakeInput.keys[SDL_SCANCODE_F4] = f4AtPass > 0 && gFakeInput.pumps >= f4AtPass ? 1 : 0;
            };
        }
        ~LoopInput()
        {
            // The hooks may refer to locals of the test, so they must not stay in the global fake
            // once the test's scope ends.
            gFakeInput.onPump = nullptr;
            gFakeInput.onWait = nullptr;
            gInputManager.Init(nullptr, 0, kFakeInputPlatform);
        }
        // A copy would clear the hooks and reset the manager when destroyed, while the first
        // object still needs them.
        LoopInput(const LoopInput&) = delete;
        LoopInput& operator=(const LoopInput&) = delete;
    };

    // The time limit of every wait, as many as the loop made.
    std::vector<int> Waits(size_t count)
    {
        return std::vector<int>(count, Kelvane::kUnfocusedWaitMilliseconds);
    }
}

TEST(Kelvane, FrameLoopSkipsEverythingWithoutFocusAndEndsOnF4)
{
    Kelvane engine;
    int callbacks = 0;
    engine.SetFrameCallback([&callbacks](Kelvane&) { ++callbacks; });

    // Without focus the loop only pumps input and waits: no frame is counted.
    {
        LoopInput input(5);
        engine.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
        EXPECT_EQ(RunLoopWithin(engine, 20).passes, 5);
        EXPECT_EQ(gFakeInput.pumps, 5);
        // Every pass but the last, which F4 ended, slept on the event queue.
        EXPECT_EQ(gFakeInput.waits, Waits(4));
        EXPECT_EQ(engine.GetFrameNumber(), 0u);
        EXPECT_EQ(callbacks, 0);
    }

    // With focus, the frame in which F4 goes down still completes, and nothing waits.
    {
        // A new LoopInput starts the pump count afresh; if it carried on from 5, F4 would be down
        // in the first pass and only one frame would be made.
        LoopInput input(3);
        engine.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
        EXPECT_EQ(RunLoopWithin(engine, 20).passes, 3);
        EXPECT_TRUE(gFakeInput.waits.empty());
        EXPECT_EQ(engine.GetFrameNumber(), 3u);
        EXPECT_EQ(callbacks, 3);
        EXPECT_FALSE(engine.IsRunning());
    }
}

// Without the focus every pass sleeps on the event queue (through the input platform) instead
// of spinning. The focus coming back while the game sleeps wakes it, and F4 pressed and
// released within one frame still ends it.
TEST(Kelvane, WithoutFocusTheLoopWaitsOnTheEventQueue)
{
    LoopInput input;
    Kelvane engine;
    int passesWithoutFocus = -1;
    engine.SetFrameCallback([&passesWithoutFocus](Kelvane& running) {
        if(passesWithoutFocus < 0)
        {
            // The current pass has already pumped, so one is taken off to leave only the passes
            // before the first frame.
            passesWithoutFocus = gFakeInput.pumps - 1;
        }
        // The frame number already includes the frame the callback runs in. The events queued in
        // the second frame are taken in the next pass, whose frame still completes, giving 3
        // frames. Press and release arrive together, so the key is up again when the pump ends and
        // its held state alone would not show it.
        if(running.GetFrameNumber() == 2)
        {
            QueueFakeEvent(FakeKeyEvent(SDL_SCANCODE_F4, true));
            QueueFakeEvent(FakeKeyEvent(SDL_SCANCODE_F4, false));
        }
    });
    engine.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    gFakeInput.onWait = [](int wait) {
        if(wait == 5)
        {
            QueueFakeEvent(FakeWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
        }
    };
    const LoopRun run = RunLoopWithin(engine, 50);
    EXPECT_EQ(passesWithoutFocus, 5);
    EXPECT_EQ(gFakeInput.waits, Waits(5));
    EXPECT_TRUE(engine.IsFocused());
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_EQ(engine.GetFrameNumber(), 3u);
    // Five passes that waited and three that made frames.
    EXPECT_EQ(run.passes, 8);
}

// An exposure while the game waits without the focus (another window moved across it, or
// off it) draws the last frame again: one present for the exposures a pass takes, with no
// update, no frame counted, the world's time and its sounds standing still, and the loop
// going on waiting. With the focus an exposure adds nothing: every frame draws anyway.
TEST(Kelvane, AnExposureWithoutFocusRedrawsTheLastFrame)
{
    ScopedRecordingGAPI recording;
    RecordingGAPI& gapi = recording.gapi;
    Kelvane engine;
    int callbacks = 0;
    engine.SetFrameCallback([&callbacks](Kelvane&) { ++callbacks; });
    bool fired = false;
    // Due after a millisecond of world time, so it tells whether the world moved at all. The
    // address of fired serves as the owner, by which the timer can be cancelled.
    Timers::AddTimerSeconds(0.001f, [&fired] { fired = true; }, &fired);
    {
        LoopInput input(7);
        engine.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
        ASSERT_TRUE(gAudioManager.IsPaused());
        std::vector<size_t> presentsAtWait;
        gFakeInput.onWait = [&](int wait) {
            presentsAtWait.push_back(gapi.CountCalls("Present"));
            if(wait == 2)
            {
                QueueFakeEvent(FakeWindowEvent(SDL_WINDOWEVENT_EXPOSED));
            }
            else if(wait == 4)
            {
                // Two parts of the window exposed at once: one redraw.
                QueueFakeEvent(FakeWindowEvent(SDL_WINDOWEVENT_EXPOSED));
                QueueFakeEvent(FakeWindowEvent(SDL_WINDOWEVENT_EXPOSED));
            }
        };
        RunLoopWithin(engine, 20);
        // An event queued during one wait is drawn in the next pass, before that pass waits. So
        // the exposure from wait 2 shows up at wait 3, and the pair from wait 4 raises the count
        // by just one at wait 5.
        EXPECT_EQ(presentsAtWait, (std::vector<size_t> { 0, 0, 1, 1, 2, 2 }));
        EXPECT_EQ(gapi.CountCalls("Present"), 2u);
        EXPECT_EQ(gapi.CountCalls("Clear"), 2u);
        EXPECT_EQ(gFakeInput.waits, Waits(6));
        EXPECT_EQ(engine.GetFrameNumber(), 0u);
        EXPECT_EQ(callbacks, 0);
        EXPECT_FALSE(fired);
        EXPECT_TRUE(gAudioManager.IsPaused());
    }
    {
        LoopInput input(2);
        gapi.ClearCalls();
        engine.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
        QueueFakeEvent(FakeWindowEvent(SDL_WINDOWEVENT_EXPOSED));
        RunLoopWithin(engine, 20);
        // Two frames, two presents: the queued exposure adds no third.
        EXPECT_EQ(gapi.CountCalls("Present"), 2u);
        EXPECT_EQ(engine.GetFrameNumber(), 2u);
        EXPECT_TRUE(fired);
    }
    // The timer's callback writes to a local of this test, so no timer may be left holding it.
    Timers::CancelTimers(&fired);
}

// A quit signal ends the loop in the pass that sees it, which makes no frame (F4's frame
// still completes): a frame can take long on a busy machine, and the game is to end now.
TEST(Kelvane, AQuitSignalEndsTheLoopWithoutAnotherFrame)
{
    LoopInput input;
    // Replaces the hook LoopInput installed, so it has to be set after the constructor. F4 is not
    // touched here, which leaves the signal as the only thing that ends the loop.
    gFakeInput.onPump = [] {
        if(gFakeInput.pumps >= 4)
        {
            ProcessControl::sQuitSignal = SIGTERM;
        }
    };

    Kelvane engine;
    int callbacks = 0;
    engine.SetFrameCallback([&callbacks](Kelvane&) { ++callbacks; });
    const LoopRun run = RunLoopWithin(engine, 20);
    // Reset at once, before the expectations, because the flag is global and would end the loop of
    // a later test too.
    ProcessControl::sQuitSignal = 0;
    // The fourth pass pumps and sees the signal but makes no frame, hence four passes and three
    // frames.
    EXPECT_EQ(run.passes, 4);
    EXPECT_EQ(engine.GetFrameNumber(), 3u);
    EXPECT_EQ(callbacks, 3);
    EXPECT_FALSE(engine.IsRunning());
}

TEST(Kelvane, LoadingHoldsTheWorldAndShowsTheLoadCursor)
{
    ThreadUtil::Init();
    // Real cursors to switch between (frames may fail without a video driver; the switch does not).
    TestGameFolder game;
    LoadCursors(game, { "C_POINT", "C_WAIT" });
    Kelvane engine;
    bool fired = false;
    // Serves as a probe for world time: it must stay unfired while the world is held and fire once
    // an update passes time on.
    Timers::AddTimerSeconds(0.001f, [&fired] { fired = true; }, &fired);

    // While anything loads: no world time, the load cursor.
    Loader::AddLoadingTask();
    {
        StdoutCapture quiet;
        engine.Update();
    }
    EXPECT_FALSE(fired);
    EXPECT_TRUE(gCursorManager.IsWaitCursorActive());

    // A multiplier of 0 gives the world no time either.
    {
        StdoutCapture quiet;
        Loader::RemoveLoadingTask();
    }
    // The loading task is gone by now, so only the multiplier can be holding the timer back.
    engine.SetTimeMultiplier(0.0f);
    engine.Update();
    EXPECT_FALSE(fired);
    // The wait cursor still showing gives way to the default one.
    EXPECT_FALSE(gCursorManager.IsWaitCursorActive());

    engine.SetTimeMultiplier(1.0f);
    engine.Update();
    EXPECT_TRUE(fired);
    Timers::CancelTimers(&fired);
}

// While an action plays, clicks are refused: the wait cursor shows, the button under the
// pointer no longer lights as if it would take a click, and a click on it does nothing.
// When the action ends the button lights again.
TEST(Kelvane, WhileClicksAreRefusedNothingLightsUnderThePointer)
{
    ThreadUtil::Init();
    TestGameFolder game;
    LoadCursors(game, { "C_POINT", "C_ZOOM", "C_ZOOM_2", "C_WAIT" });
    // The resolution is global; it is set so that the pointer position below can be worked out,
    // and put back at the end.
    const Window::Resolution saved = Window::GetResolution();
    Window::SetResolution({ 640, 480 });
    LoopInput input;
    Kelvane engine;

    UICanvas* canvas = UI::CreateCanvas("Canvas", static_cast<Actor*>(nullptr), 0, Color32::Clear);
    UIButton* button = UI::CreateWidgetActor<UIButton>("Button", canvas->GetOwner());
    button->GetRectTransform()->SetAnchor(AnchorPreset::BottomLeft, true);
    button->GetRectTransform()->SetAnchoredPosition(100.0f, 100.0f);
    button->GetRectTransform()->SetSizeDelta(50.0f, 20.0f);
    button->SetUpTexture(nullptr, Color32::White);
    int presses = 0;
    button->SetPressCallback([&presses](UIButton*) { ++presses; });
    // One pass of input and update with the pointer in a fixed spot. Window coordinates count down
    // from the top and the UI's up from the bottom, so 480 - 110 puts the pointer 110 above the
    // bottom edge, 20 right of and 10 above the button's position (100, 100).
    auto frame = [&engine](bool held) {
        gFakeInput.x = 120;
        gFakeInput.y = 480 - 110;
        gFakeInput.buttons = held ? SDL_BUTTON_LMASK : 0;
        StdoutCapture quiet;
        engine.ProcessInput();
        engine.Update();
    };

    // The starting point: without the button lit here, the checks for it being dark later would
    // prove nothing.
    frame(false);
    ASSERT_TRUE(button->IsPointerOver());
    EXPECT_FALSE(gCursorManager.IsWaitCursorActive());

    gActionManager.StartManualAction();
    frame(false);
    EXPECT_FALSE(button->IsPointerOver()) << "lit under the pointer while clicks are refused";
    EXPECT_EQ(UICanvas::GetMouseOverWidget(), nullptr);
    EXPECT_TRUE(gCursorManager.IsWaitCursorActive());
    // Down in one frame and up in the next makes a click; the same pair is repeated once the
    // action has ended, where it must count.
    frame(true);
    frame(false);
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(button->IsPointerOver());
    EXPECT_TRUE(gCursorManager.IsWaitCursorActive());

    gActionManager.FinishManualAction();
    frame(false);
    EXPECT_TRUE(button->IsPointerOver());
    EXPECT_FALSE(gCursorManager.IsWaitCursorActive());
    frame(true);
    frame(false);
    // Exactly one press: the click made during the action was dropped, not kept for later.
    EXPECT_EQ(presses, 1);

    canvas->GetOwner()->Destroy();
    // One more frame after the canvas is destroyed, while the fake input and the test's resolution
    // are still in place.
    frame(false);
    Window::SetResolution(saved);
}
