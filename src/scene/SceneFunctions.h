#pragma once
#include <functional>
#include <string>

struct Action;
class GameCamera;

// The hard-coded operations of single locations, keyed "<location>-<name>" without regard
// to case: a scene runs its location's "Init" entry when it initialises, and scripts run any
// entry by name. Every entry calls its callback once its work is done.
class SceneFunctions
{
public:
    // Runs the current location's entry of that name; without one, calls back at once.
    static void Execute(const std::string& name, const std::function<void()>& callback);
    // The same for the entry of a given location (a scene runs its own location's).
    static void Execute(const std::string& location, const std::string& name, const std::function<void()>& callback);

    // The line of the four-dots figure that joins two dots (0 to 3); -1 for the same dot or
    // a dot off the figure.
    static int GetAngelLineIndex(int dotA, int dotB);

    // Wraps a later step so that it runs only while the scene current now still is.
    static std::function<void()> WhileSceneCurrent(const std::function<void()>& step);

    static std::function<void(const Action*)> WhileSceneCurrent(const std::function<void(const Action*)>& step);

    // Runs a function of a game script as an action, calling back when the action ends (at
    // once when the script or the function is missing; never when another action plays and
    // the action manager refuses it).
    static void CallSheep(const std::string& script, const std::string& function, const std::function<void()>& callback);
    // The current scene's camera with its scene interaction switched back on (puzzles switch
    // it off again for the frame when the mouse is theirs), or null without one.
    static GameCamera* EnableSceneInteract();
    // The left mouse button went up this frame.
    static bool IsLeftButtonReleased();

    // Runs a wait of that many seconds as an action; calls back when it ends while the scene
    // current now still is.
    static void WaitAction(float seconds, const std::function<void()>& callback);
};
