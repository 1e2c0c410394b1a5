#pragma once
#include <string>

#include "Actor.h"

class PersistState;

// The in-game computer: one full-window actor that draws the desk with its main buttons
// and holds every screen of the computer.
// TODO: the file store, search, analysis, translation, identity and suspects screens.
class Corvel : public Actor
{
public:
    Corvel();
    ~Corvel() override;

    // Opens the desk.
    void Show();
    // The exit flow: closes every screen, returns the player to "R25" and runs its exit script.
    void Hide();

    void OnPersist(PersistState& ps);

    // Whether the first catalogue entry of that name (any letter case) has its file in one
    // of the computer's directories.
    // TODO: the file catalogue and directories; until they exist the player holds no file.
    bool HasFile(const std::string& fileName) const;

protected:
    void OnUpdate(float deltaTime) override;
};
