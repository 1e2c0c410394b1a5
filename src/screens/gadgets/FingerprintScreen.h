#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Actor.h"
#include "Layer.h"
#include "StringUtil.h"
#include "Vector2.h"

class Cursor;
class PersistState;
class UIButton;
class UIImage;

// The fingerprint kit: an object's close-up beside a kit of brush, dust, tape and cloth. The
// player dusts the object with the brush until hidden prints show, lifts a fully visible print
// with tape and puts the tape on the cloth to collect it, which gives the print's item, flag
// and score. The objects and their prints are a table built into the kit.
class FingerprintScreen : public Actor
{
public:
    enum ToolState : int
    {
        NoTool = 0,
        Brush = 1,
        BrushWithDust = 2,
        Tape = 3,
        TapeWithPrint = 4
    };

    struct FingerprintObject
    {
        struct Fingerprint
        {
            std::string image;
            Vector2 position;
            std::string inventoryItem;
            std::string scoreEvent;
            std::string flag;
            std::string nadiaFlag;
            std::string dustedLicense;
            std::function<void()> onCollect;
        };

        std::string image;
        int anchor = 4;
        Vector2 position;
        std::vector<Fingerprint> fingerprints;
        std::string noPrintsLicense;
        std::vector<std::string> collectLicenses;
    };

    struct PrintSlot
    {
        UIImage* image = nullptr;
        UIButton* button = nullptr;
        float dust = 0.0f;
        bool collected = false;
    };

    FingerprintScreen();
    ~FingerprintScreen() override;

    void Show(const std::string& noun);
    void Hide();
    // The kit's layer is on top.
    bool IsShowing() const;

    // With the scene's save data: the object on the kit and the work done on it, so that a
    // game saved at the kit comes back to it.
    static void OnPersistWithScene(PersistState& ps);

    void GrantInvItemFlagAndScore(const FingerprintObject::Fingerprint& print);
    void OnCollectPenrodDirtyGlass();
    void OnCollectVargaDirtyGlass();

    void OnBackgroundButtonPressed();
    void OnBrushButtonPressed();
    void OnDustButtonPressed();
    void OnTapeButtonPressed();
    void OnClothButtonPressed();
    void OnRightPanelPressed();
    void OnFingerprintPressed(int slot);
    void OnCollectedFingerprint(int slot);
    void PickUpBrush();
    void PutDownBrush();

    // The table's entry of that key (any letter case); null when none.
    const FingerprintObject* GetObject(const std::string& key) const;
    size_t GetObjectCount() const { return mObjects.size(); }
    const FingerprintObject* GetCurrentObject() const { return mCurrentObject; }
    const PrintSlot& GetPrintSlot(int slot) const { return mPrintSlots[slot]; }
    int GetCollectedCount() const { return mCollectedCount; }
    ToolState GetToolState() const { return mToolState; }
    void SetToolState(ToolState state) { mToolState = state; }
    int GetTapePrintIndex() const { return mTapePrintIndex; }
    float GetRubDistance() const { return mRubDistance; }
    UIImage* GetObjectImage() const { return mObjectImage; }
    UIImage* GetBrushImage() const { return mBrushImage; }
    UIButton* GetExitButton() const { return mExitButton; }
    UIButton* GetRightPanelButton() const { return mRightPanelButton; }
    UIButton* GetBrushButton() const { return mBrushButton; }
    UIButton* GetDustButton() const { return mDustButton; }
    UIButton* GetTapeButton() const { return mTapeButton; }
    UIButton* GetClothButton() const { return mClothButton; }
    const Layer& GetLayer() const { return mLayer; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    void AddObjects();
    // Escape may leave: the kit's layer is on top and no action plays or is being skipped.
    bool CanExit() const;
    // The identification of a dirty glass, told by the game variable "DirtyGlassPrint".
    void OnCollectDirtyGlass(bool penrod);

    Layer mLayer;
    Cursor* mBrushCursor = nullptr;
    Cursor* mBrushWithDustCursor = nullptr;
    Cursor* mTapeCursor = nullptr;
    Cursor* mTapeWithPrintCursor = nullptr;
    UIButton* mExitButton = nullptr;
    UIButton* mRightPanelButton = nullptr;
    UIImage* mObjectImage = nullptr;
    UIImage* mBrushImage = nullptr;
    UIButton* mBrushButton = nullptr;
    UIButton* mDustButton = nullptr;
    UIButton* mTapeButton = nullptr;
    UIButton* mClothButton = nullptr;
    std::unordered_map<std::string, FingerprintObject, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare> mObjects;
    FingerprintObject* mCurrentObject = nullptr;
    // The noun the kit was shown for.
    std::string mNoun;
    PrintSlot mPrintSlots[3];
    int mCollectedCount = 0;
    ToolState mToolState = NoTool;
    int mTapePrintIndex = -1;
    float mRubDistance = 0.0f;
};
