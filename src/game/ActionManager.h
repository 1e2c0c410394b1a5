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
    // A skip of the current action is requested or under way.
    // TODO: true while a requested skip waits or runs; there are no skips yet.
    bool IsSkippingCurrentAction() const { return false; }
    // TODO: the verb bar's visibility.
    bool IsActionBarShowing() const { return false; }

    // TODO: fast-forward a current action when a skip was requested.
    void PerformPendingActionSkip();

    // TODO: the action history and topic counts.
    void OnPersist(PersistState& ps);

private:
    // TODO: the playing Action.
    const void* mCurrentAction = nullptr;
    int mManualActionCount = 0;
};

extern ActionManager gActionManager;
