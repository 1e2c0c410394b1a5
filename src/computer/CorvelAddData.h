#pragma once
#include <string>

class Actor;
class Corvel;
class CorvelFakeInputPopup;
class CorvelFiles;
class Font;
class UILabel;

// The computer's scanner: the player uses an inventory item while it waits, and the item's
// catalogue file (which the game's scripts put into the variable "CvlScanner", plus one)
// is scanned into the file store and named by the self-typing pop-up.
class CorvelAddData
{
public:
    void Init(Corvel* parent, CorvelFiles* files);
    // Asks for an item: a short message, then the inventory opens.
    void Start();
    // Blinks the message while scanning; finishes a scan once the item has been chosen.
    void OnUpdate(float deltaTime);

    Actor* GetWindow() const { return mWindow; }
    UILabel* GetLabel() const { return mLabel; }
    CorvelFakeInputPopup* GetInputPopup() const { return mInputPopup; }
    float GetBlinkTimer() const { return mBlinkTimer; }

    // While set the computer's other screens do not update.
    bool mWaitingForItem = false;

private:
    void ShowMessage(const std::string& key, bool blink);
    void FinishScan();

    Corvel* mComputer = nullptr;
    CorvelFiles* mFiles = nullptr;
    Actor* mWindow = nullptr;
    UILabel* mLabel = nullptr;
    float mBlinkInterval = 0.5f;
    float mBlinkTimer = -1.0f;
    Font* mNormalFont = nullptr;
    Font* mGreenFont = nullptr;
    CorvelFakeInputPopup* mInputPopup = nullptr;
};
