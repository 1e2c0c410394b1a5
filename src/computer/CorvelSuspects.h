/*
 * Declares the state and interface of the suspects screen and its match analysis. The data lives
 * in mSuspects, apart from the raw widget pointers that the getters hand out, while
 * mOpenedSuspectIndex and mOpenedFileId say which record and file the widgets stand for, with -1
 * as the starting value of both. The two event lists tie file ids to a score name and a flag name.
 * mLifeToken is declared last, so it is destroyed before the other members and weak references to
 * it expire first.
 */
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CorvelMenuBar.h"

// Forward declarations are enough here because these types appear below as pointers or references;
// CorvelMenuBar is held by value and needs its full header.
class Actor;
class CorvelButton;
class CorvelFiles;
class CorvelPopup;
class PersistState;
class Texture;
class UIImage;
class UILabel;
class UINineSlice;
class UITextInput;
class UIVideoImage;
struct CorvelFile;

// The computer's database of the ten suspects: name, nationality, vehicle, the player's
// notes, the fingerprint once the right print is linked, and up to six linked evidence files.
// Linking a suspect's own licence or print is a score event; such links cannot be undone.
// Its third menu also runs the match analysis of an unknown print against the suspects'
// linked prints. Notes, links and the open suspect and file are saved.
class CorvelSuspects
{
public:
    // Widgets of one linked-file position. The pointers start null, so a slot read before it is
    // filled holds nothing to draw on.
    struct LinkedFileSlot
    {
        Actor* actor = nullptr;
        UINineSlice* headerBox = nullptr;
        UILabel* header = nullptr;
        UIImage* image = nullptr;
    };

    // Plain data of one suspect, without widgets. Copying or destroying a record does not copy or
    // free the texture behind fingerprintTexture.
    struct SuspectInfo
    {
        std::string name;
        std::string nationality;
        std::string vehicle;
        std::string notes;
        // The vector itself has no limit; code that adds an id has to keep the size within
        // kMaxLinks, since there are just that many slots.
        std::vector<int32_t> linkedFileIds;
        // A position in linkedFileIds, not a file id: with ids {26, 4}, index 1 means file 4. -1
        // points at no entry.
        int32_t selectedLinkedFileIndex = -1;
        Texture* fingerprintTexture = nullptr;
    };

    // The default fileId of -1 matches no file, since file ids start at 0.
    struct LinkedFileEvent
    {
        int32_t fileId = -1;
        std::string scoreName;
        std::string flagName;
    };

    // Suspect indices therefore run from 0 to 9.
    static constexpr int kSuspectCount = 10;
    // Also sizes mLinkedFileSlots, so slot numbers run from 0 to 5.
    static constexpr size_t kMaxLinks = 6;
    static constexpr size_t kMaxNotesLength = 500;

    CorvelSuspects();
    ~CorvelSuspects();
    // A copy would share mLifeToken and keep it alive after the first object is gone. Deleting the
    // copy operations also suppresses the implicit moves, so an object stays at one address.
    CorvelSuspects(const CorvelSuspects&) = delete;
    CorvelSuspects& operator=(const CorvelSuspects&) = delete;

    void Init(Actor* parent, CorvelFiles* files);
    void Show();
    void Hide();
    void OnUpdate(float deltaTime);
    void OnPersist(PersistState& ps);

    void OpenFile(int fileId);
    void ShowFile(CorvelFile* file);
    void ShowSuspect(int index);
    void RefreshEnabledMenuChoices();
    bool IsSuspectFingerprintLinked(int index) const;
    void OnLinkedEvidenceSelected(int slot);
    void OnLinkToSuspectPressed();
    void OnUnlinkToSuspectPressed();

    // Match analysis.
    void OnMatchAnalysisPressed();
    void OnMatchAnalysisCheckSuspect(int start, int target);

    Actor* GetRoot() const { return mRoot; }
    CorvelMenuBar& GetMenuBar() { return mMenuBar; }
    CorvelPopup* GetPopup() const { return mPopup; }
    Actor* GetSuspectWindow() const { return mSuspectWindow; }
    UILabel* GetNameLabel() const { return mNameLabel; }
    UILabel* GetNationalityLabel() const { return mNationalityLabel; }
    UILabel* GetVehicleLabel() const { return mVehicleLabel; }
    UIImage* GetFingerprintImage() const { return mFingerprintImage; }
    UITextInput* GetNotesInput() const { return mNotesInput; }
    // The slot must be below kMaxLinks: the array index is not range-checked.
    const LinkedFileSlot& GetLinkedFileSlot(size_t slot) const { return mLinkedFileSlots[slot]; }
    Actor* GetPreviewWindow() const { return mPreviewWindow; }
    UILabel* GetPreviewHeaderLabel() const { return mPreviewHeaderLabel; }
    UIImage* GetPreviewImage() const { return mPreviewImage; }
    // Gives write access to the records. Adding or removing elements can invalidate references to
    // them held elsewhere.
    std::vector<SuspectInfo>& GetSuspects() { return mSuspects; }
    const std::vector<LinkedFileEvent>& GetLicenseEvents() const { return mLicenseEvents; }
    const std::vector<LinkedFileEvent>& GetFingerprintEvents() const { return mFingerprintEvents; }
    int GetOpenedSuspectIndex() const { return mOpenedSuspectIndex; }
    int GetOpenedFileId() const { return mOpenedFileId; }
    Actor* GetMatchWindow() const { return mMatchWindow; }
    UIImage* GetMatchFingerprintImage() const { return mMatchFingerprintImage; }
    UIVideoImage* GetMatchVideoImage() const { return mMatchVideoImage; }
    UILabel* GetMatchStatusLabel() const { return mMatchStatusLabel; }
    UILabel* GetMatchSuspectLabel() const { return mMatchSuspectLabel; }
    CorvelButton* GetMatchLinkButton() const { return mMatchLinkButton; }
    CorvelButton* GetMatchCloseButton() const { return mMatchCloseButton; }

private:
    void ShowMessage(const std::string& key);
    // The file's inventory picture, or the generic file picture.
    Texture* GetFileTexture(const CorvelFile& file);
    void OnMatchFound(int index);

    CorvelFiles* mFiles = nullptr;
    Actor* mRoot = nullptr;
    CorvelMenuBar mMenuBar;
    CorvelPopup* mPopup = nullptr;
    Actor* mSuspectWindow = nullptr;
    UILabel* mNameLabel = nullptr;
    UILabel* mNationalityLabel = nullptr;
    UILabel* mVehicleLabel = nullptr;
    UIImage* mFingerprintImage = nullptr;
    UITextInput* mNotesInput = nullptr;
    std::array<LinkedFileSlot, kMaxLinks> mLinkedFileSlots {};
    Actor* mPreviewWindow = nullptr;
    UILabel* mPreviewHeaderLabel = nullptr;
    UIImage* mPreviewImage = nullptr;
    std::vector<SuspectInfo> mSuspects;
    std::vector<LinkedFileEvent> mLicenseEvents;
    std::vector<LinkedFileEvent> mFingerprintEvents;
    int32_t mOpenedSuspectIndex = -1;
    int32_t mOpenedFileId = -1;
    Actor* mMatchWindow = nullptr;
    UIImage* mMatchFingerprintImage = nullptr;
    UIVideoImage* mMatchVideoImage = nullptr;
    UILabel* mMatchStatusLabel = nullptr;
    UILabel* mMatchSuspectLabel = nullptr;
    CorvelButton* mMatchLinkButton = nullptr;
    CorvelButton* mMatchCloseButton = nullptr;

    // Sound and movie callbacks of the match analysis may outlive the screen.
    std::shared_ptr<int> mLifeToken = std::make_shared<int>(0);
};
