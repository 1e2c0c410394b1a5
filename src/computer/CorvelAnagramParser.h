#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Actor.h"
#include "PlayingSoundHandle.h"

class CorvelButton;
class UILabel;
class UIScrollRect;

// The analyze screen's anagram parser: the letters of a text shuffle in a row while a list
// of candidate words, each with a translation, fills in; the player then picks words into
// ten slots, and only words whose letters are still free stay offered. When none is left
// the pick is judged: one selection of three words solves the puzzle and plays its ending.
class CorvelAnagramParser : public Actor
{
public:
    enum class State : int32_t
    {
        Intro = 0,
        RevealWords = 1,
        SelectWords = 2,
        CheckMatch = 3,
        Matched = 4,
        NoMatch = 5
    };

    static constexpr int kLetterCount = 17;
    static constexpr int kWordCount = 161;
    static constexpr int kShortWordCount = 36;
    static constexpr int kSlotCount = 10;
    // The entries that solve the puzzle, in any order.
    static constexpr int kWinningWords[3] = { 12, 40, 146 };

    explicit CorvelAnagramParser(Actor* parent);
    ~CorvelAnagramParser() override;

    // Ignored while the parser shows.
    void Show(const std::string& text, const std::function<void()>& onDone);
    // Closes without running onDone. Closing mid-animation stops the scramble sound and
    // gives back the input the parser held.
    void Hide();

    void OnAvailableWordSelected(int index);
    void OnEraseButtonPressed();
    void OnExitButtonPressed();

    void AppendMessageText(const std::string& key);
    void StartScramble();
    void StopScramble();
    bool RefreshSelectedAndAvailableWords();
    void RefreshAvailableWordsScrollList();

    // The shuffle's generator: a minimal-standard generator of its own, seeded from the
    // clock at start-up; tests seed it to know the shuffles.
    static void SeedRandom(uint32_t seed);
    // A uniform index in [0, n - 1] from the generator.
    static int RandomIndex(int n);

    State GetState() const { return mParserState; }
    UILabel* GetParsingLabel() const { return mParsingLabel; }
    UILabel* GetLetterLabel(int i) const { return mLetterLabels[i]; }
    UILabel* GetMessageLabel() const { return mMessageLabel; }
    UILabel* GetWordLabel(int i) const { return mWordLabels[i]; }
    UILabel* GetSlotWordLabel(int i) const { return mSlotWordLabels[i]; }
    UILabel* GetTranslatedTextLabel() const { return mTranslatedTextLabel; }
    UIScrollRect* GetWordScrollRect() const { return mWordScrollRect; }
    CorvelButton* GetEraseButton() const { return mEraseButton; }
    CorvelButton* GetExitButton() const { return mExitButton; }
    const std::string& GetLetters() const { return mLetters; }
    const std::string& GetRemainingLetters() const { return mRemainingLetters; }
    const std::vector<int>& GetSelectedWordIndices() const { return mSelectedWordIndices; }
    const PlayingSoundHandle& GetScrambleSound() const { return mScrambleSound; }
    // Whether entry i is offered: shown and pickable.
    bool IsWordOffered(int i) const;

protected:
    void OnUpdate(float deltaTime) override;

private:
    // "Wait two seconds, then step": a two-second timer action. A step of an earlier
    // showing that was closed since does nothing.
    void WaitThen(const std::function<void()>& step);
    void HoldInput();
    void ReleaseInput();
    void RunSolutionSequence();

    State mParserState = State::Intro;
    UILabel* mParsingLabel = nullptr;
    std::array<UILabel*, kLetterCount> mLetterLabels {};
    UILabel* mMessageLabel = nullptr;
    UIScrollRect* mWordScrollRect = nullptr;
    std::array<UILabel*, kWordCount> mWordLabels {};
    CorvelButton* mEraseButton = nullptr;
    CorvelButton* mExitButton = nullptr;
    std::string mLetters;
    std::string mRemainingLetters;
    PlayingSoundHandle mScrambleSound;
    std::string mWordKeyPrefix = "Word";
    int mWordCount = kWordCount;
    int mNextWordIndex = 0;
    float mScrambleInterval = 0.15f;
    float mScrambleTimer = 0.0f;
    float mFirstWordDelay = 4.0f;
    float mWordInterval = 0.15f;
    float mWordTimer = 0.0f;
    float mCheckDuration = 10.0f;
    float mCheckTimer = 0.0f;
    std::array<UILabel*, kSlotCount> mSlotWordLabels {};
    std::vector<int> mSelectedWordIndices;
    UILabel* mTranslatedTextLabel = nullptr;
    std::function<void()> mOnDone;

    // Manual actions raised and not yet lowered, so that closing can lower them.
    int mHeldManualActions = 0;
    // Counts showings and closings; a timed step of another one does nothing.
    uint32_t mSession = 0;
    // Timed steps may outlive the parser.
    std::shared_ptr<int> mLifeToken = std::make_shared<int>(0);
};
