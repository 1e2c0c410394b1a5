#pragma once
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "CorvelMenuBar.h"
#include "StringUtil.h"

class Actor;
class CorvelButton;
class PersistState;
class UIImage;
class UILabel;
class UINineSlice;
class UIScrollRect;

// The computer's mail: the list of e-mails that have arrived and a reader for one of
// them, the schedule by which they arrive, what the player has read, and the notice that
// blinks on the desk while mail is unread.
class CorvelEmail
{
public:
    struct Email
    {
        std::string from;
        std::string to;
        std::string cc;
        std::string date;
        std::string subject;
        // Line 1 first.
        std::vector<std::string> body;
        std::string scoreEvent;
        std::string flag;
    };

    // Body line numbers above this are refused: a file cannot make the reader build
    // millions of empty lines.
    static constexpr int kMaxBodyLines = 1000;

    CorvelEmail() = default;
    // A dialogue still waiting for its timer is dropped with the mail.
    ~CorvelEmail();
    CorvelEmail(const CorvelEmail&) = delete;
    CorvelEmail& operator=(const CorvelEmail&) = delete;

    // Builds the screen under parent and the new-mail notice on the desk, then reads
    // "CORVELEMAIL.TXT"; the screen starts hidden.
    void Init(Actor* parent, Actor* desk);
    void Show();
    void Hide();

    void ShowEmailList();
    // Opens one e-mail in the reader; index is its place in the received list (clamped).
    void ViewEmail(const std::string& emailId, int index);
    void BuildEmailBody(const std::string& emailId);
    UILabel* GetBodyLabel(const std::string& text);

    void OnNextEmailButtonPressed();
    void OnPrevEmailButtonPressed();
    void OnReplyButtonPressed();
    void OnComposeButtonPressed();
    void OnPrintButtonPressed();
    void OnCloseButtonPressed();

    // The blinking notice and the new-mail sound; every frame while the computer is open.
    void UpdateNewEmail(float deltaTime);

    // Mail table, arrivals and saved state.
    void ParseEmails(const unsigned char* text, unsigned int length);
    void ReceiveEmail(const std::string& emailId);
    void CheckNewEmail();
    void OnPersist(PersistState& ps);

    // The record of that id; an id the table lacks gets an empty record.
    const Email& GetEmail(const std::string& emailId);
    const std::vector<std::string>& GetReceivedEmails() const { return mReceivedEmails; }
    bool HasRead(const std::string& emailId) const { return mReadEmails.count(emailId) > 0; }
    size_t GetReadCount() const { return mReadEmails.size(); }
    bool HasUnreadEmail() const { return mReceivedEmails.size() != mReadEmails.size(); }
    int GetCurrentIndex() const { return mCurrentIndex; }
    bool IsSoundPending() const { return mSoundPending; }

    Actor* GetWindow() const { return mWindow; }
    Actor* GetListWindow() const { return mListWindow; }
    Actor* GetEmailWindow() const { return mEmailWindow; }
    const std::vector<UILabel*>& GetListRows() const { return mListRows; }
    UILabel* GetFromLabel() const { return mFromLabel; }
    UILabel* GetToLabel() const { return mToLabel; }
    UILabel* GetCCLabel() const { return mCCLabel; }
    UILabel* GetDateLabel() const { return mDateLabel; }
    UILabel* GetSubjectLabel() const { return mSubjectLabel; }
    UIScrollRect* GetBodyArea() const { return mBodyArea; }
    const std::vector<UILabel*>& GetBodyLabels() const { return mBodyLabels; }
    int GetBodyLabelsInUse() const { return mBodyLabelsInUse; }
    const std::vector<UINineSlice*>& GetBodyBoxes() const { return mBodyBoxes; }
    const std::vector<UIImage*>& GetBodyImages() const { return mBodyImages; }
    CorvelButton* GetNextButton() const { return mNextButton; }
    CorvelButton* GetPrevButton() const { return mPrevButton; }
    UILabel* GetNoticeLabel() const { return mNewEmailLabel; }
    CorvelMenuBar& GetMenuBar() { return mMenuBar; }

private:
    using EmailTable = std::unordered_map<std::string, Email, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare>;
    using IdSet = std::unordered_set<std::string, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare>;

    void LoadEmails();
    void BuildTempleDiagram();
    void BuildHermeticDiagram();

    Actor* mWindow = nullptr;
    CorvelMenuBar mMenuBar;
    Actor* mListWindow = nullptr;
    std::vector<UILabel*> mListRows;
    Actor* mEmailWindow = nullptr;
    UILabel* mFromLabel = nullptr;
    UILabel* mToLabel = nullptr;
    UILabel* mCCLabel = nullptr;
    UILabel* mDateLabel = nullptr;
    UILabel* mSubjectLabel = nullptr;
    UIScrollRect* mBodyArea = nullptr;
    std::vector<UILabel*> mBodyLabels;
    int mBodyLabelsInUse = 0;
    std::vector<UINineSlice*> mBodyBoxes;
    std::vector<UIImage*> mBodyImages;
    CorvelButton* mNextButton = nullptr;
    CorvelButton* mPrevButton = nullptr;

    EmailTable mEmails;
    std::vector<std::string> mReceivedEmails;
    IdSet mReadEmails;
    int mCurrentIndex = -1;

    UILabel* mNewEmailLabel = nullptr;
    bool mSoundPending = false;
    float mBlinkInterval = 0.5f;
    float mBlinkTimer = -1.0f;
};
