#pragma once

class PersistState;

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

    // TODO: the action history and topic counts.
    void OnPersist(PersistState& ps);

private:
    // TODO: the playing Action.
    const void* mCurrentAction = nullptr;
    int mManualActionCount = 0;
    bool mSkipActionRequested = false;
};

extern ActionManager gActionManager;
