/*
 * Turns a text script into timed commands and carries them out against the running engine, with
 * scripted devices standing in for the real keyboard and mouse. Parse checks and sorts the lines,
 * Install hands the devices to the input manager, and OnFrame, called after each frame, advances a
 * frame count and passes the commands now due to Run. Run doesn't touch the input manager's
 * snapshot: it changes the shared device state, which the manager reads at its next Update through
 * the platform callbacks. Other commands call the engine directly or print to stdout. Run trusts
 * the argument checks of Parse, so the two must change together.
 */
#include "InputScript.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <sstream>

#include <SDL.h>

#include "ActionManager.h"
#include "Audio.h"
#include "AudioManager.h"
#include "CaptionsOverlay.h"
#include "ConfirmPopup.h"
#include "GameCamera.h"
#include "GameProgress.h"
#include "InputManager.h"
#include "InventoryManager.h"
#include "Kelvane.h"
#include "Loader.h"
#include "LocationManager.h"
#include "RQ3UI.h"
#include "RQActor.h"
#include "Renderer.h"
#include "Scene.h"
#include "SceneManager.h"
#include "TextInput.h"
#include "UILabel.h"
#include "Walker.h"

namespace
{
    // The state the script gives the input manager in place of the device's.
    struct ScriptedDevices
    {
        // The live array the input manager reads; like SDL's, it changes only when events
        // are pumped, so that the manager sees each change as an edge.
        uint8_t keys[SDL_NUM_SCANCODES] = { };
        // Run and ReleaseDue write here, never into keys; the pump callback copies the whole array
        // over. A change made after one frame is thus first seen by the next Update.
        uint8_t nextKeys[SDL_NUM_SCANCODES] = { };
        // Frame number at which each held key goes up again.
        unsigned long releaseAt[SDL_NUM_SCANCODES] = { };
        int mouseX = 0;
        int mouseY = 0;
        // Pointer position at the last relative-motion call, which is what the next motion is
        // measured from.
        int lastMouseX = 0;
        int lastMouseY = 0;
        // One mask and one release frame serve both buttons, so a new click replaces a press still
        // being held instead of adding to it.
        uint32_t buttons = 0;
        unsigned long buttonsReleaseAt = 0;
    };
    // File-wide because the platform callbacks are plain function pointers and can capture
    // nothing; it also keeps the key array at a fixed address for the input manager.
    ScriptedDevices sDevices;

    // The entries are matched to the members of Platform by position, so their order must follow
    // that struct. Relative mode and capture do nothing here, while a warp moves the scripted
    // pointer.
    const InputManager::Platform kScriptedPlatform = {
        // The window's events still come from SDL; only the devices' state is scripted.
        [] {
            SDL_PumpEvents();
            std::copy(std::begin(sDevices.nextKeys), std::end(sDevices.nextKeys), std::begin(sDevices.keys));
        },
        [](int* x, int* y) -> uint32_t {
            if(x != nullptr) { *x = sDevices.mouseX; }
            if(y != nullptr) { *y = sDevices.mouseY; }
            return sDevices.buttons;
        },
        [](int* x, int* y) -> uint32_t {
            // Each call uses up the motion, even for an output that is null. With the pointer
            // moved from 100 to 130, the first call gives 30 and a second one gives 0.
            if(x != nullptr) { *x = sDevices.mouseX - sDevices.lastMouseX; }
            if(y != nullptr) { *y = sDevices.mouseY - sDevices.lastMouseY; }
            sDevices.lastMouseX = sDevices.mouseX;
            sDevices.lastMouseY = sDevices.mouseY;
            return sDevices.buttons;
        },
        [](bool) { },
        [](int x, int y) { sDevices.mouseX = x; sDevices.mouseY = y; },
        [](bool) { },
        [](SDL_Event* events, int capacity) { return InputManager::kSDLPlatform.takeEvents(events, capacity); },
        [](SDL_Event* event, int timeoutMs) { return InputManager::kSDLPlatform.waitEvent(event, timeoutMs); },
    };

    // Accepts plain digits only, so a sign, a space or a decimal point fails, and value is then
    // left as it was. The limit of nine digits keeps the largest number, 999999999, within a
    // 32-bit long.
    bool ParseNumber(const std::string& text, long& value)
    {
        if(text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        {
            return false;
        }
        value = std::strtol(text.c_str(), nullptr, 10);
        return true;
    }

    // Argument counts of each command: least and most.
    struct Shape
    {
        const char* name;
        size_t least;
        size_t most;
    };
    // The counts leave out the frame number and the command word. The entry for "key" counts its
    // name as one argument, which holds because Parse joins a name of several words before it
    // looks here.
    const Shape kShapes[] = {
        { "key", 1, 2 }, { "mouse", 2, 2 }, { "click", 2, 3 }, { "rclick", 2, 3 }, { "type", 1, 1 }, { "action", 2, 2 },
        { "shot", 0, 0 }, { "print", 1, 2 }, { "idle", 0, 0 }, { "close", 0, 0 }, { "blur", 0, 0 }, { "speed", 1, 1 }, { "quit", 0, 0 },
    };
}

// Starts the script over from its first command and both counts from 0. It stops at the first bad
// line and returns false; the commands of the lines before it then remain in the list, unsorted.
bool InputScript::Parse(const std::string& text, std::string& error)
{
    mCommands.clear();
    mNext = 0;
    mTitleFrame = 0;
    mFrame = 0;
    mSceneSeen = false;
    mSpeedChanged = false;
    mHoldWhileActing = false;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while(std::getline(lines, line))
    {
        ++lineNumber;
        std::istringstream words(line);
        std::vector<std::string> parts;
        for(std::string word; words >> word;)
        {
            parts.push_back(word);
        }
        // The test for an empty line must come first, as the second test reads the first word.
        // Leading spaces are already gone, so an indented '#' line is skipped too.
        if(parts.empty() || parts[0][0] == '#')
        {
            continue;
        }
        // A key's name may hold spaces ("Left Shift"): the words up to a last one that is a
        // number (the frames) are one name.
        if(parts.size() > 3 && parts[1] == "key")
        {
            // "10 key Left Shift 5" becomes the four parts "10", "key", "Left Shift", "5". A last
            // word that is a number is taken as the frames, so a name ending in a number needs its
            // count written out: "key Keypad 5 2" holds "Keypad 5" for 2 frames.
            long frames = 0;
            const bool counted = ParseNumber(parts.back(), frames);
            const size_t nameEnd = counted ? parts.size() - 1 : parts.size();
            std::string name = parts[2];
            for(size_t i = 3; i < nameEnd; ++i)
            {
                name += " " + parts[i];
            }
            std::vector<std::string> joined = { parts[0], parts[1], name };
            if(counted)
            {
                joined.push_back(parts.back());
            }
            parts = joined;
        }
        const std::string where = "input script line " + std::to_string(lineNumber) + ": ";
        long frame = 0;
        // "t12" gives frame 12 before the scene. A lone "t" is not taken as the prefix and fails
        // below as a frame number.
        const bool beforeScene = parts[0].size() > 1 && parts[0][0] == 't';
        if(!ParseNumber(beforeScene ? parts[0].substr(1) : parts[0], frame))
        {
            error = where + "no frame number";
            return false;
        }
        if(parts.size() < 2)
        {
            error = where + "no command";
            return false;
        }
        const Shape* shape = nullptr;
        for(const Shape& candidate : kShapes)
        {
            shape = parts[1] == candidate.name ? &candidate : shape;
        }
        const size_t count = parts.size() - 2;
        // The checks further down index the arguments directly and rely on this count having
        // passed.
        if(shape == nullptr || count < shape->least || count > shape->most)
        {
            error = where + "unknown command or wrong number of arguments";
            return false;
        }
        Command command;
        command.frame = static_cast<unsigned long>(frame);
        command.beforeScene = beforeScene;
        command.name = parts[1];
        command.arguments.assign(parts.begin() + 2, parts.end());
        long number = 0;
        const bool numbersOk = (command.name != "mouse" && command.name != "click" && command.name != "rclick") ||
                               (ParseNumber(command.arguments[0], number) && ParseNumber(command.arguments[1], number) &&
                                (command.arguments.size() < 3 || ParseNumber(command.arguments[2], number)));
        // Run uses the scancode as an array index without checking it again, so an unknown name
        // has to be refused here.
        const bool keyOk = command.name != "key" ||
                           (SDL_GetScancodeFromName(command.arguments[0].c_str()) != SDL_SCANCODE_UNKNOWN &&
                            (command.arguments.size() < 2 || ParseNumber(command.arguments[1], number)));
        const bool speedOk = command.name != "speed" ||
                             (ParseNumber(command.arguments[0], number) && number >= 1 && number <= 1000);
        // "flag" needs a name after it and the other words stand alone. A word added here also
        // needs its own branch in Run, where whatever is left over prints the captions.
        const bool printOk = command.name != "print" ||
                             (command.arguments[0] == "flag" ? command.arguments.size() == 2
                                                             : command.arguments.size() == 1 &&
                                                               (command.arguments[0] == "location" || command.arguments[0] == "captions" ||
                                                                command.arguments[0] == "inventory" || command.arguments[0] == "ego" ||
                                                                command.arguments[0] == "camera" || command.arguments[0] == "score" ||
                                                                command.arguments[0] == "frames" || command.arguments[0] == "sounds" ||
                                                                command.arguments[0] == "message"));
        if(!numbersOk || !keyOk || !printOk || !speedOk)
        {
            error = where + "bad arguments";
            return false;
        }
        mCommands.push_back(command);
    }
    // OnFrame walks the list with a single index, so the "t" commands must all come first: "5
    // quit", "t9 shot", "t2 shot" end up as t2, t9, 5. The stable sort keeps commands of the same
    // frame in script order.
    std::stable_sort(mCommands.begin(), mCommands.end(), [](const Command& a, const Command& b) {
        return a.beforeScene != b.beforeScene ? a.beforeScene : a.frame < b.frame;
    });
    return true;
}

void InputScript::Install()
{
    // Clears the devices in place before the manager gets the array, so that no key or button from
    // an earlier script is still down.
    sDevices = ScriptedDevices();
    gInputManager.Init(sDevices.keys, SDL_NUM_SCANCODES, kScriptedPlatform);
}

namespace
{
    // Lets go of the keys and buttons whose time is up by that frame of the count.
    void ReleaseDue(unsigned long frame)
    {
        // Runs before the commands of the same frame. A key pressed at frame 10 for 1 frame has
        // release frame 11: the Update after frame 10 sees it down, this lets it go at frame 11,
        // and the next Update sees it up. Pressing it again at frame 11 sets it back before the
        // pump, so the key stays down with no new edge.
        for(int key = 0; key < SDL_NUM_SCANCODES; ++key)
        {
            if(sDevices.nextKeys[key] != 0 && sDevices.releaseAt[key] <= frame)
            {
                sDevices.nextKeys[key] = 0;
            }
        }
        if(sDevices.buttons != 0 && sDevices.buttonsReleaseAt <= frame)
        {
            sDevices.buttons = 0;
        }
    }
}

void InputScript::OnFrame(Kelvane& engine)
{
    const bool loading = gSceneManager.IsLoading() || Loader::sLoadingCount > 0;
    // The room runs at its own pace from its first update on.
    if(mSpeedChanged && gSceneManager.GetScene() != nullptr)
    {
        engine.SetTimeMultiplier(1.0f);
        mSpeedChanged = false;
    }
    // Before the first scene: the title screen and the card count their own frames.
    if(gSceneManager.GetScene() == nullptr && !mSceneSeen)
    {
        if(loading)
        {
            return;
        }
        const unsigned long frame = ++mTitleFrame;
        ReleaseDue(frame);
        // Commands with frame 0 are due as well and run on the first counted frame, since the
        // count starts at 1.
        while(mNext < mCommands.size() && mCommands[mNext].beforeScene && mCommands[mNext].frame <= frame)
        {
            Run(mCommands[mNext++], engine);
        }
        return;
    }
    // Frames count only while a scene is up and nothing loads, so that a slow machine
    // meets the same story at the same count.
    if(!IsSceneFrame())
    {
        return;
    }
    if(!mSceneSeen)
    {
        mSceneSeen = true;
        while(mNext < mCommands.size() && mCommands[mNext].beforeScene)
        {
            ++mNext;
        }
        // The release frames were set by the title count, but the scene count starts over. A key
        // due for release at title frame 501 would otherwise stay down until scene frame 501. The
        // largest value makes every release due now.
        ReleaseDue(ULONG_MAX);
    }
    // Returning here stops the releases along with the count, so held keys stay down during the
    // wait. The test first applies on the call after "idle" ran; commands due on the same frame as
    // "idle" still run.
    if(mHoldWhileActing)
    {
        // An action's approach walk comes before the action itself plays.
        const RQActor* ego = gSceneManager.GetScene()->GetEgo();
        const bool walking = ego != nullptr && ego->GetWalker() != nullptr && ego->GetWalker()->IsWalking();
        if(gActionManager.IsActionPlaying() || walking)
        {
            return;
        }
        mHoldWhileActing = false;
    }
    // The time since the frame counted before, when that was the one before this one.
    const uint64_t now = SDL_GetPerformanceCounter();
    if(mLastFrameTicks != 0 && mLastCountedFrame == mFrame)
    {
        const double milliseconds = static_cast<double>(now - mLastFrameTicks) * 1000.0 /
                                    static_cast<double>(SDL_GetPerformanceFrequency());
        mFrameTimes.count += 1;
        mFrameTimes.sum += milliseconds;
        mFrameTimes.sumOfSquares += milliseconds * milliseconds;
        // The first time has to set the minimum itself, because the field starts at 0 and no time
        // would fall below that.
        mFrameTimes.least = mFrameTimes.count == 1 ? milliseconds : std::min(mFrameTimes.least, milliseconds);
        mFrameTimes.most = std::max(mFrameTimes.most, milliseconds);
    }
    const unsigned long frame = ++mFrame;
    mLastFrameTicks = now;
    mLastCountedFrame = frame;
    ReleaseDue(frame);
    while(mNext < mCommands.size() && mCommands[mNext].frame <= frame)
    {
        Run(mCommands[mNext++], engine);
    }
}

bool InputScript::IsSceneFrame()
{
    return gSceneManager.GetScene() != nullptr && IsShownFrame();
}

bool InputScript::IsShownFrame()
{
    return !gSceneManager.IsLoading() && Loader::sLoadingCount <= 0;
}

void InputScript::Run(const Command& command, Kelvane& engine)
{
    // Must be the same count that OnFrame passes to ReleaseDue, or the release frames set below
    // would be compared with the wrong clock.
    const unsigned long frame = mSceneSeen ? mFrame : mTitleFrame;
    const std::vector<std::string>& args = command.arguments;
    if(command.name == "key")
    {
        const SDL_Scancode key = SDL_GetScancodeFromName(args[0].c_str());
        sDevices.nextKeys[key] = 1;
        sDevices.releaseAt[key] = frame + (args.size() > 1 ? std::strtoul(args[1].c_str(), nullptr, 10) : 1);
    }
    else if(command.name == "mouse" || command.name == "click" || command.name == "rclick")
    {
        sDevices.mouseX = std::atoi(args[0].c_str());
        sDevices.mouseY = std::atoi(args[1].c_str());
        if(command.name != "mouse")
        {
            // The pointer and the button change together, so the press is seen at the new
            // position. "mouse" leaves the buttons alone, so a long click followed by "mouse"
            // drags.
            sDevices.buttons = command.name == "click" ? SDL_BUTTON_LMASK : SDL_BUTTON_RMASK;
            sDevices.buttonsReleaseAt = frame + (args.size() > 2 ? std::strtoul(args[2].c_str(), nullptr, 10) : 1);
        }
    }
    else if(command.name == "type")
    {
        // Without an active text field the word is dropped.
        if(TextInput* field = gInputManager.GetTextInput())
        {
            field->Insert(args[0]);
        }
    }
    else if(command.name == "action")
    {
        gActionManager.ExecuteAction(args[0], args[1], nullptr);
    }
    else if(command.name == "shot")
    {
        gRenderer.TakeScreenshotToFile();
    }
    else if(command.name == "print")
    {
        if(args[0] == "flag")
        {
            std::printf("script: flag %s = %d\n", args[1].c_str(), gGameProgress.GetFlag(args[1]) ? 1 : 0);
        }
        else if(args[0] == "inventory")
        {
            const std::string ego = Scene::GetEgoName();
            std::string items;
            // With no inventory for the ego the line ends after the colon. The set hands out its
            // items in sorted order, so the output is the same however they were collected.
            if(const std::set<std::string>* inventory = gInventoryManager.GetInventory(ego))
            {
                for(const std::string& item : *inventory)
                {
                    items += " " + item;
                }
            }
            std::printf("script: inventory %s:%s\n", ego.c_str(), items.c_str());
        }
        else if(args[0] == "ego")
        {
            const Scene* scene = gSceneManager.GetScene();
            const RQActor* ego = scene != nullptr ? scene->GetEgo() : nullptr;
            if(ego != nullptr)
            {
                const Vector3 position = ego->GetTransform()->GetLocalPosition();
                std::printf("script: ego %.1f %.1f\n", position.x, position.z);
            }
            else
            {
                std::printf("script: ego none\n");
            }
        }
        else if(args[0] == "camera")
        {
            const Scene* scene = gSceneManager.GetScene();
            const GameCamera* camera = scene != nullptr ? scene->GetCamera() : nullptr;
            if(camera != nullptr)
            {
                const Vector3 position = camera->GetTransform()->GetWorldPosition();
                std::printf("script: camera %.1f %.1f %.1f\n", position.x, position.y, position.z);
            }
            else
            {
                std::printf("script: camera none\n");
            }
        }
        else if(args[0] == "frames")
        {
            const FrameTimes& t = mFrameTimes;
            const double mean = t.count > 0 ? t.sum / static_cast<double>(t.count) : 0.0;
            // The mean of the squares less the square of the mean: times of 10 and 20 ms give 250
            // - 225 = 25, a deviation of 5. Rounding can push nearly equal times just below 0,
            // which the clamp keeps from the square root.
            const double variance = t.count > 0 ? std::max(0.0, t.sumOfSquares / static_cast<double>(t.count) - mean * mean) : 0.0;
            std::printf("script: frames %lu mean %.3f min %.3f max %.3f sd %.3f ms\n", t.count, mean, t.least, t.most,
                        std::sqrt(variance));
            // Starts a new measurement, so the next "print frames" covers only the times added
            // after this one.
            mFrameTimes = FrameTimes();
        }
        else if(args[0] == "score")
        {
            std::printf("script: score %d of %d\n", gGameProgress.GetScore(), gGameProgress.GetMaxScore());
        }
        else if(args[0] == "sounds")
        {
            // By the name of the sound each playing channel was made from.
            std::vector<std::string> names;
            // A sound playing on two channels is listed twice. Sorting the names makes the output
            // independent of the order in which the sounds started.
            for(const PlayingSoundHandle& handle : gAudioManager.mPlayingSounds)
            {
                for(const auto& [audio, sound] : gAudioManager.mAudioToSound)
                {
                    if(sound == handle.sound && handle.IsPlaying())
                    {
                        names.push_back(audio->GetName());
                    }
                }
            }
            std::sort(names.begin(), names.end());
            for(const std::string& name : names)
            {
                std::printf("script: sound %s\n", name.c_str());
            }
            std::printf("script: sounds end\n");
        }
        else if(args[0] == "message")
        {
            const ConfirmPopup* box = gRQ3UI.GetConfirmPopup();
            if(box != nullptr && box->IsActive())
            {
                std::printf("script: message %s\n", box->GetMessageLabel()->GetText().c_str());
            }
            else
            {
                std::printf("script: message none\n");
            }
        }
        else if(args[0] == "location")
        {
            std::printf("script: location %s\n", gLocationManager.GetLocation().c_str());
        }
        else
        {
            if(const CaptionsOverlay* overlay = gRQ3UI.GetCaptionsOverlay())
            {
                for(const CaptionsOverlay::Caption& caption : overlay->GetCaptions())
                {
                    std::printf("script: caption %s: %s\n", caption.speaker.c_str(), caption.label->GetText().c_str());
                }
            }
        }
        // Output to a pipe or file is buffered in blocks; flushing lets a waiting reader see the
        // lines now.
        std::fflush(stdout);
    }
    else if(command.name == "idle")
    {
        mHoldWhileActing = true;
    }
    else if(command.name == "close")
    {
        // Goes through SDL's queue, from which the scripted platform also takes its events, so the
        // engine meets it like a real close request. SDL copies the event, so a local one will do.
        SDL_Event event = { };
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    }
    else if(command.name == "blur")
    {
        // Only the event is made; the window's real focus does not change.
        SDL_Event event = { };
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&event);
    }
    else if(command.name == "speed")
    {
        engine.SetTimeMultiplier(static_cast<float>(std::strtol(args[0].c_str(), nullptr, 10)));
        mSpeedChanged = true;
    }
    else if(command.name == "quit")
    {
        engine.Quit();
    }
}
