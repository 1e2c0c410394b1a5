#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

class Animator;
class RQActor;
class ZEL;
struct SceneConversation;

// Plays the spoken lines of dialogues, one yak animation per line, and sets up and tears
// down conversations. A dialogue's license names its first line by its last character.
class DialogueManager
{
public:
    // Plays lineCount lines (at least one) from the license's line on; callback runs when
    // the last line is over. An empty license calls back at once.
    void StartDialogue(const std::string& license, int lineCount, bool playFidgets,
                       const std::function<void()>& callback);
    // Further lines of the same license, from the next line number.
    void ContinueDialogue(int lineCount, bool playFidgets, const std::function<void()>& callback);
    // The playing line is over.
    void TriggerDialogueCue();

    // Empty when nobody speaks.
    const std::string& GetSpeaker() const { return mSpeaker; }
    // With fidgets on, the old speaker listens and the new one talks.
    void SetSpeaker(const std::string& noun);

    void SetConversation(const std::string& name, const std::function<void()>& callback);
    void EndConversation(const std::function<void()>& callback);
    bool InConversation() const { return !mConversation.empty(); }

    // The scene's actors are going: forget them and release whoever waits on the
    // conversation step, which can no longer finish.
    void OnSceneUnloaded();

    // The character of line number k of a license: '0' + k below 10, then 'A' on.
    static char GetLineChar(int lineNumber);
    static int GetLineNumber(char lineChar);

private:
    std::string mLicenseBase;
    int mLineIndex = 0;
    int mLinesRemaining = 0;
    bool mUseFidgets = false;
    std::vector<std::function<void()>> mFinishedCallbacks;
    std::string mSpeaker;
    std::string mConversation;
    std::vector<std::pair<RQActor*, ZEL*>> mSavedTalkFidgets;
    std::vector<std::pair<RQActor*, ZEL*>> mSavedListenFidgets;
    int mPendingConversationAnims = 0;
    std::function<void()> mConversationCallback;
    // Counts conversation steps (and scene unloads), so that an interruption or animation
    // of a step that has been superseded changes nothing when it finishes.
    int mConversationStep = 0;

    void PlayNextDialogueLine();
    void FinishDialogue();
    void CallDialogueFinishedCallback();
    void CheckConversationAnimFinishCallback();
    // One listed actor's fidget has come to an end: its conversation fidgets and enter
    // animation.
    void EnterConversation(int step, const SceneConversation& entry);
    // An enter or exit animation of a conversation step is over: the actor, when still
    // there, starts that fidget (an RQActor::FidgetType).
    void OnConversationAnimFinished(int step, const std::string& noun, int fidget);
    static std::vector<const SceneConversation*> GetConversationEntries(const std::string& name);
    static Animator* GetSceneAnimator();
    // Whether the actor of the noun is listed in the saved fidgets.
    static bool IsListed(const std::vector<std::pair<RQActor*, ZEL*>>& saved, const std::string& noun);
};

extern DialogueManager gDialogueManager;
