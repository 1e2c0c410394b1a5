#pragma once
#include <string>
#include <vector>

class PersistState;

// A noun-verb action that runs by itself after a delay of game time.
struct GameTimer
{
    // May be zero or negative while the timer waits for the playing action to end.
    float secondsRemaining = 0.0f;
    std::string noun;
    std::string verb;

    void OnPersist(PersistState& ps);
};

// Timers that scripts set on nouns and verbs, counted down by the scene and saved with the
// game. They fire one after another, never on top of a playing action.
class GameTimers
{
public:
    // Runs the action at once when the delay is 0 or less and no action plays.
    static void Set(const std::string& noun, const std::string& verb, float seconds);
    // Counts every timer down and fires those that are due, newest first.
    static void Update(float deltaSeconds);
    static void OnPersist(PersistState& ps);

    // The timers in the order they were set.
    static const std::vector<GameTimer>& GetTimers();
    static void Clear();
};
