#pragma once
#include <string>

#include "Actor.h"
#include "CorvelAnalyze.h"
#include "CorvelFiles.h"
#include "CorvelMakeId.h"
#include "CorvelSearch.h"
#include "CorvelSuspects.h"
#include "CorvelTranslate.h"

class PersistState;

// The in-game computer: one full-window actor that draws the desk with its main buttons
// and holds every screen of the computer.
// TODO: the e-mail and add-data screens.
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
    CorvelTranslate& GetTranslate() { return mTranslate; }
    CorvelMakeId& GetMakeId() { return mMakeId; }
    CorvelSuspects& GetSuspects() { return mSuspects; }
    CorvelFiles& GetFiles() { return mFiles; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    CorvelSearch mSearch;
    CorvelAnalyze mAnalyze;
    CorvelTranslate mTranslate;
    CorvelMakeId mMakeId { "RWN", "DOC" };
    CorvelSuspects mSuspects;
    CorvelFiles mFiles;
};
