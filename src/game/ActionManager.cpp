#include "ActionManager.h"

ActionManager gActionManager;

void ActionManager::Init()
{
}

void ActionManager::PerformPendingActionSkip()
{
    if(!mSkipActionRequested)
    {
        return;
    }
    mSkipActionRequested = false;
}

void ActionManager::OnPersist(PersistState&)
{
}
