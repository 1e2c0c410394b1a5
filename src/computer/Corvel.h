#pragma once

class PersistState;

// The in-game computer.
// TODO: the computer's actor with its desk, file store, e-mail, search, analysis and
// identity-card maker, and their saved state.
class Corvel
{
public:
    void OnPersist(PersistState& ps);
};
