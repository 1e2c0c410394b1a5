#pragma once
#include <string>

class PersistState;

// The in-game computer.
// TODO: the computer's actor with its desk, file store, e-mail, search, analysis and
// identity-card maker, and their saved state.
class Corvel
{
public:
    void OnPersist(PersistState& ps);

    // Whether the first catalogue entry of that name (any letter case) has its file in one
    // of the computer's directories.
    // TODO: the file catalogue and directories; until they exist the player holds no file.
    bool HasFile(const std::string& fileName) const;
};
