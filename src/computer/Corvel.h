#pragma once
#include <string>
#include <vector>

#include "Actor.h"
#include "CorvelAddData.h"
#include "CorvelAnalyze.h"
#include "CorvelEmail.h"
#include "CorvelFiles.h"
#include "CorvelMakeId.h"
#include "CorvelSearch.h"

class PersistState;
class UIButton;
class UIImage;

// The in-game computer: one full-window actor that draws the desk with its main buttons
// and holds every screen of the computer, built once and kept for the whole run.
// TODO: the translation and suspects screens; until they exist their main buttons only
// play their sound, and files of their kinds open nothing.
class Corvel : public Actor
{
public:
    Corvel();
    ~Corvel() override;

    // Opens the desk; mail due by now arrives.
    void Show();
    // The exit flow: closes every screen, returns the player to "R25" and runs its exit script.
    // Nothing happens while the computer is closed.
    void Hide();

    void OnPersist(PersistState& ps);

    // Whether the first catalogue entry of that name (any letter case) has its file in one
    // of the computer's directories.
    bool HasFile(const std::string& fileName) const;

    CorvelSearch& GetSearch() { return mSearch; }
    CorvelEmail& GetEmail() { return mEmail; }
    CorvelFiles& GetFiles() { return mFiles; }
    CorvelAnalyze& GetAnalyze() { return mAnalyze; }
    CorvelAddData& GetAddData() { return mAddData; }
    CorvelMakeId& GetMakeId() { return mMakeId; }
    Actor* GetDesktop() const { return mDesktop; }
    UIImage* GetOverlayImage() const { return mOverlayImage; }
    // The main button of that name ("SEARCH", "EMAIL" ...); null for any other.
    UIButton* GetMainButton(const std::string& name) const;

protected:
    void OnUpdate(float deltaTime) override;

private:
    void OnSearchPressed();
    void OnEmailPressed();
    void OnFilesPressed();
    void OnAnalyzePressed();
    void OnTranslatePressed();
    void OnAddDataPressed();
    void OnMakeIdPressed();
    void OnSuspectsPressed();
    // Opens a file chosen in the file list in the screen for its kind.
    void OpenFile(CorvelFile* file);

    UIImage* mOverlayImage = nullptr;
    CorvelSearch mSearch;
    CorvelEmail mEmail;
    CorvelFiles mFiles;
    CorvelAnalyze mAnalyze;
    CorvelAddData mAddData;
    CorvelMakeId mMakeId { "RWN", "DOC" };

    Actor* mDesktop = nullptr;
    std::vector<UIButton*> mMainButtons;
};
