#include "ActionManager.h"

ActionManager gActionManager;

void ActionManager::Init()
{
}

void ActionManager::PerformPendingActionSkip()
{
}

void ActionManager::OnPersist(PersistState&)
{
}
