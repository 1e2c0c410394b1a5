#pragma once

// The character and face tables.
// TODO: queue the parsing of "FACES.TXT", "CHARACTERS.TXT" and "Actors.txt" on the
// background loader.
class CharacterManager
{
public:
    void Init();
};

extern CharacterManager gCharacterManager;
