#pragma once

class PersistState;

// Timers that scripts set on nouns and verbs.
// TODO: the timers themselves, counted down by the scene, and their saved state.
class GameTimers
{
public:
    // Counts the timers down and fires expired ones. TODO: the timers.
    static void Update(float deltaTime);
    static void OnPersist(PersistState& ps);
};
