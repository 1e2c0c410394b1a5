#pragma once
#include <string>

#include "Actor.h"
#include "CorvelAddData.h"
#include "CorvelEmail.h"
#include "CorvelFiles.h"

class PersistState;
class UIButton;
class UIImage;

// The in-game computer: one full-window actor that draws the desk with its main buttons
// and holds every screen of the computer, built once and kept for the whole run.
// TODO: the file-list windows, search, analysis, translation, identity and suspects
// screens; until they exist their main buttons only play their sound.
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

    CorvelEmail& GetEmail() { return mEmail; }
    CorvelFiles& GetFiles() { return mFiles; }
    CorvelAddData& GetAddData() { return mAddData; }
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

    UIImage* mOverlayImage = nullptr;
    CorvelEmail mEmail;
    CorvelFiles mFiles;
    CorvelAddData mAddData;

    Actor* mDesktop = nullptr;
    std::vector<UIButton*> mMainButtons;
};
