#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "NVC.h"
#include "StringUtil.h"
#include "VerbManager.h"

class ActionBar;
class PersistState;
class Timeblock;

// The noun-verb-case actions of the loaded action tables: which action a use of a verb on a
// noun runs, which verbs the verb bar offers, whether a case holds; and the one action that
// plays at a time, its skip, and the conversation flow after it.
class ActionManager
{
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Creates the verb bar, kept across scene loads.
    void Init();

    // The tables. The scene loader rebuilds them: clear, inventory sets, the scene's sets,
    // global sets; the first action merged for a noun, verb and case wins.
    void AddActionSet(const std::string& name);
    void AddActionSetIfForTimeblock(const std::string& name, const Timeblock& timeblock);
    bool IsActionSetForTimeblock(const std::string& name, const Timeblock& timeblock) const;
    void AddGlobalActionSets(const Timeblock& timeblock);
    void AddInventoryActionSets(const Timeblock& timeblock);
    void ClearActionSets();

    // Names by the index that case expressions receive in n$ and v$; clamped; empty when
    // no table is loaded.
    const std::string& GetNoun(int index) const;
    const std::string& GetVerb(int index) const;

    bool IsCaseMet(const std::string& noun, const std::string& verb, const std::string& caseLabel,
                   VerbType verbType) const;
    bool IsActionAllowed(const std::string& noun, const std::string& verb, const std::string& caseLabel) const
    {
        return IsCaseMet(noun, verb, caseLabel, VerbType::Verb);
    }
    // The best met case of exactly this noun and verb, or null.
    const Action* GetHighestPriorityAction(const std::string& noun, const std::string& verb, VerbType verbType) const;
    // What a use of the verb on the noun runs, with the ANY_INV_ITEM and ANY_OBJECT fallbacks.
    const Action* GetAction(const std::string& noun, const std::string& verb) const;
    // Adds the noun's best action per verb of that type; the map compares names exactly.
    void AddActionsToMap(const std::string& noun, VerbType verbType,
                         std::unordered_map<std::string, const Action*>& map) const;
    // What the verb bar (verbs) or topic bar (topics) offers for the noun.
    std::vector<const Action*> GetActions(const std::string& noun, VerbType verbType) const;
    bool HasTopicsLeft(const std::string& noun) const;

    // Starting actions. A start while an action plays is refused and its callback dropped.
    void ExecuteAction(const Action* action, const std::function<void(const Action*)>& finish, bool log = true);
    bool ExecuteAction(const std::string& noun, const std::string& verb,
                       const std::function<void(const Action*)>& finish);
    bool ExecuteBackgroundAction(const std::string& noun, const std::string& verb);
    void ExecuteCustomAction(const std::string& noun, const std::string& verb, const std::string& caseLabel,
                             const std::string& sheepText, const std::function<void(const Action*)>& finish);
    void ExecuteSheepAction(const std::string& sheepText, const std::function<void(const Action*)>& finish);
    void ExecuteSheepAction(const std::string& sheepScriptName, const std::string& functionName,
                            const std::function<void(const Action*)>& finish);
    void ExecuteDialogueAction(const std::string& dialogueId, int lineCount,
                               const std::function<void(const Action*)>& finish);

    // The end of every action script.
    void OnActionExecuteFinished();

    // The verb bar and the topic bar.
    void ShowActionBar(const std::string& noun, bool centerOnPointer,
                       const std::function<void(const Action*)>& selectCallback);
    void ShowTopicBar(const std::string& noun, bool centerOnPointer = false,
                      const std::function<void(const Action*)>& selectCallback = nullptr);
    bool IsActionBarShowing() const;
    void HideActionBar(bool cancel) const;
    ActionBar* GetActionBar() const { return mActionBar; }
    // The bar's actor is gone (the actor tree owns it); Init makes a new one.
    void OnActionBarDestroyed(const ActionBar* bar) { if(mActionBar == bar) { mActionBar = nullptr; } }
    // Ends the conversation.
    void OnActionBarCanceled();

    // An action is current or a manually started one is counted.
    bool IsActionPlaying() const { return mCurrentAction != nullptr || mManualActionCount > 0; }
    const Action* GetCurrentAction() const { return mCurrentAction; }
    const Action* GetLastAction() const { return mLastAction; }
    // While the count is above 0 an action counts as playing; it never falls below 0.
    // Forgets the playing action, manual actions and any skip; callbacks waiting on them are
    // dropped. For a fresh start of the story state.
    void ResetPlayState();
    void StartManualAction() { ++mManualActionCount; }
    void FinishManualAction() { if(mManualActionCount > 0) { --mManualActionCount; } }

    // Runs the callback now when no action plays and no skip is pending or running;
    // otherwise when all actions have finished.
    void WaitForActionsToComplete(const std::function<void()>& callback);
    void SendAllActionsFinishedCallbacks();

    // Asks for the current action to be skipped between frames.
    void RequestSkip() { mSkipRequested = true; }
    // Sounds and movies are not started, walks end at once.
    bool IsSkippingCurrentAction() const { return mSkipRequested || mSkipInProgress; }
    // Fast-forwards the world until the current action's script ends (bounded).
    void PerformPendingActionSkip();
    // Longest skip, in steps of 0.1 s of game time.
    static constexpr int kMaxSkipSteps = 3000;

    uint32_t GetActionId() const { return mActionId; }
    // The played topic cases and the action counter.
    void OnPersist(PersistState& ps);

    // Topics whose expression cases may play again after they were used.
    static bool IsIgnoredImplicitTopic(const std::string& topic);

private:
    template<typename T>
    using NameMap = std::unordered_map<std::string, T, StringUtil::CaseInsensitiveHash,
                                       StringUtil::CaseInsensitiveCompare>;
    using NameSet = std::unordered_set<std::string, StringUtil::CaseInsensitiveHash,
                                       StringUtil::CaseInsensitiveCompare>;
    using CaseMap = NameMap<const Action*>;

    static const char* const mGlobalActionSets[12];
    static const char* const mInventoryActionSets[16];

    NameMap<NameMap<CaseMap>> mActions;
    NameMap<SheepScriptAndText> mCaseLogic;
    NameMap<NameMap<NameSet>> mUsedTopicCases;
    std::vector<std::string> mNouns;
    NameMap<int32_t> mNounIndex;
    std::vector<std::string> mVerbs;
    NameMap<int32_t> mVerbIndex;

    Action mCustomAction;
    // Compiled custom scripts replaced while a thread still ran them; freed once none does.
    std::vector<SheepScript*> mRetiredScripts;
    // A custom action that calls one function of a script asset directly.
    SheepScript* mCustomFunctionScript = nullptr;
    std::string mCustomFunctionName;

    const Action* mLastAction = nullptr;
    const Action* mCurrentAction = nullptr;
    bool mContinueConversation = true;
    int32_t mManualActionCount = 0;
    std::function<void(const Action*)> mFinishCallback;
    uint32_t mActionStartFrame = 0;
    std::vector<std::function<void()>> mActionsFinishedCallbacks;
    bool mSkipRequested = false;
    bool mSkipInProgress = false;
    uint32_t mActionId = 0;
    ActionBar* mActionBar = nullptr;

    const CaseMap* FindCases(const std::string& noun, const std::string& verb) const;
    void ExecuteActionInternal(const Action* action, const std::function<void(const Action*)>& finish,
                               bool continueConversation, bool log);
    // Refuses a start while an action plays; true when refused.
    bool RefuseWhilePlaying(const Action& action);
    // Makes mCustomAction the given texts, freeing its old script when no thread runs it.
    void ResetCustomAction(const std::string& noun, const std::string& verb, const std::string& caseLabel,
                           const std::string& text);
    void FreeRetiredScripts();
    static bool IsScriptRunning(SheepScript* script);
};

extern ActionManager gActionManager;
