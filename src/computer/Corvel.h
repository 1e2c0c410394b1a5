#pragma once
#include <string>

#include "Actor.h"
#include "CorvelAnalyze.h"
#include "CorvelFiles.h"
#include "CorvelMakeId.h"
#include "CorvelSearch.h"

class PersistState;

// The in-game computer: one full-window actor that draws the desk with its main buttons
// and holds every screen of the computer.
// TODO: the translation, e-mail, add-data and suspects screens.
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
    bool HasFile(const std::string& fileName) const;

    CorvelSearch& GetSearch() { return mSearch; }
    CorvelAnalyze& GetAnalyze() { return mAnalyze; }
    CorvelMakeId& GetMakeId() { return mMakeId; }
    CorvelFiles& GetFiles() { return mFiles; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    CorvelSearch mSearch;
    CorvelAnalyze mAnalyze;
    CorvelMakeId mMakeId { "RWN", "DOC" };
    CorvelFiles mFiles;
};
