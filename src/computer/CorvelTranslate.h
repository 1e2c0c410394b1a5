#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "CorvelMenuBar.h"

class Actor;
class CorvelButton;
class CorvelFiles;
class CorvelPopup;
class PersistState;
class UILabel;
class UIScrollRect;

// The computer's translator: shows the text of an audio or text file, lets the player pick a
// source and a target language, and appends the English translation of the four translatable
// files. Each first translation sets a story flag and grants a score event; the Arcadia text
// then asks for a missing word.
class CorvelTranslate
{
public:
    enum class Language : int32_t
    {
        English = 0,
        Latin = 1,
        French = 2,
        Italian = 3
    };
    static constexpr int kLanguageCount = 4;

    struct TranslationAction
    {
        int32_t fileId = -1;
        Language language = Language::English;
        std::string textKey;
        // Used instead of textKey once flagName is set; empty for none.
        std::string altTextKey;
        std::string flagName;
        std::string scoreName;
    };

    // Catalogue id of the Arcadia text, whose translation asks for a missing word.
    static constexpr int kArcadiaFileId = 29;

    void Init(Actor* parent, CorvelFiles* files);
    // -1 or the open file's id reopens the open file and replays a translation made before.
    void Show(int fileId);
    void Hide();
    void OnUpdate(float deltaTime);
    void OnPersist(PersistState& ps);

    void OpenFile(int fileId);
    void OnTranslateButtonPressed();
    void OnFromLanguagePressed(Language language);
    void OnToLanguagePressed(Language language);
    // The answer typed into the missing-word prompt.
    void OnMissingWordEntered(const std::string& answer);
    void AskToAddMissingWord();
    void PromptForMissingWord();

    TranslationAction* GetTranslationAction(int fileId);
    static std::string GetLocKeyForLanguage(Language language);
    // The texts of baseKey1, baseKey2, ... up to the first missing key, one per line.
    static std::string GenerateBodyText(const std::string& baseKey);

    void AppendTranslatedText(const std::string& text);
    void AppendTranslatedText(const TranslationAction* action);

    Actor* GetWindow() const { return mWindow; }
    Actor* GetFileBox() const { return mFileBox; }
    CorvelMenuBar& GetMenuBar() { return mMenuBar; }
    CorvelPopup* GetPopup() const { return mPopup; }
    UILabel* GetHeaderLabel() const { return mHeaderLabel; }
    UILabel* GetTextLabel() const { return mTextLabel; }
    UIScrollRect* GetScrollRect() const { return mScrollRect; }
    CorvelButton* GetFromButton(Language language) const { return mFromButtons[static_cast<size_t>(language)]; }
    CorvelButton* GetToButton(Language language) const { return mToButtons[static_cast<size_t>(language)]; }
    CorvelButton* GetTranslateButton() const { return mTranslateButton; }
    Language GetFromLanguage() const { return mFromLanguage; }
    Language GetToLanguage() const { return mToLanguage; }
    int GetTranslateFileId() const { return mTranslateFileId; }
    bool GetPerformedTranslation() const { return mPerformedTranslation; }
    const std::vector<TranslationAction>& GetTranslationActions() const { return mTranslationActions; }

private:
    void SelectLanguage(std::array<CorvelButton*, kLanguageCount>& buttons, Language language);
    void ShowMessage(const std::string& key, bool reset);
    // The body text of the row's current series (the alternative one once its flag is set).
    std::string CurrentBaseKey(const TranslationAction& action) const;

    CorvelFiles* mFiles = nullptr;
    Actor* mWindow = nullptr;
    CorvelMenuBar mMenuBar;
    int mTranslateFileId = -1;
    CorvelPopup* mPopup = nullptr;
    Actor* mFileBox = nullptr;
    UILabel* mHeaderLabel = nullptr;
    UIScrollRect* mScrollRect = nullptr;
    UILabel* mTextLabel = nullptr;
    Language mFromLanguage = Language::English;
    Language mToLanguage = Language::Latin;
    std::array<CorvelButton*, kLanguageCount> mFromButtons {};
    std::array<CorvelButton*, kLanguageCount> mToButtons {};
    CorvelButton* mTranslateButton = nullptr;
    std::vector<TranslationAction> mTranslationActions;
    bool mPerformedTranslation = false;
};
