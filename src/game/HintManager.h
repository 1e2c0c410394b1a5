#pragma once

// Tells a stuck player on the travel map which locations to try next, by flashing their
// map buttons. The choice is a fixed table over the time block and the story state.
class HintManager
{
public:
    // Only on the travel map.
    bool IsHintAvailable() const;
    // Flashes the locations of the current time block's hint, in order; changes nothing.
    void ShowHint();
};

extern HintManager gHintManager;
