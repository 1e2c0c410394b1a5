#pragma once
#include "Actor.h"

class PersistState;

// The in-game computer.
// TODO: the computer's screens with its desk, file store, e-mail, search, analysis and
// identity-card maker, and their saved state.
class Corvel : public Actor
{
public:
    Corvel();
    ~Corvel() override;

    void OnPersist(PersistState& ps);
};
