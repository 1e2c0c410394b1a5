#pragma once
#include <functional>
#include <string>
#include <vector>

class NVC;
class PersistState;
class Timeblock;

// The noun-verb-case actions: which script runs for a verb on a noun, the verb bar, skipping.
// TODO: the action tables, the current action, the verb and topic bars, action skips and
// the state they save.
class ActionManager
{
public:
    // TODO: read the global action tables and create the verb bar.
    void Init();

    // An action is current or a manually started one is counted.
    bool IsActionPlaying() const { return mCurrentAction != nullptr || mManualActionCount > 0; }
    // TODO: the verb bar's visibility.
    bool IsActionBarShowing() const { return false; }

    // While the count is above 0 an action counts as playing; it never falls below 0.
    void StartManualAction() { ++mManualActionCount; }
    void FinishManualAction() { if(mManualActionCount > 0) { --mManualActionCount; } }

    // Asks for the current action to be skipped between frames.
    void RequestSkip() { mSkipActionRequested = true; }
    // A skip is requested: walks end at once, sound and footstep nodes are silent.
    // TODO: also while the skip runs.
    bool IsSkippingCurrentAction() const { return mSkipActionRequested; }

    // Performs a requested skip and clears the request.
    // TODO: fast-forward the current action's script and what it waits on.
    void PerformPendingActionSkip();

    // The location's action tables. TODO: the noun, verb and case indexes built from them.
    void ClearActionSets();
    // Loads the table (scope 1) and adds it; nothing when it does not exist.
    void AddActionSet(const std::string& name);
    // AddActionSet when the range the name encodes holds the time block, ends included.
    void AddActionSetIfForTimeblock(const std::string& name, const Timeblock& timeblock);
    // TODO: the built-in inventory and global tables whose name range holds the time block.
    void AddInventoryActionSets(const Timeblock& timeblock);
    void AddGlobalActionSets(const Timeblock& timeblock);
    const std::vector<NVC*>& GetActionSets() const { return mActionSets; }

    // Runs the best action for noun and verb whose case holds; whether one was found.
    // TODO: the tables' actions are not read yet, so no action is ever found.
    bool ExecuteAction(const std::string& noun, const std::string& verb, const std::function<void(const void*)>& finish);

    // TODO: the action history and topic counts.
    void OnPersist(PersistState& ps);

private:
    // TODO: the playing Action.
    const void* mCurrentAction = nullptr;
    int mManualActionCount = 0;
    bool mSkipActionRequested = false;
    std::vector<NVC*> mActionSets;
};

extern ActionManager gActionManager;
