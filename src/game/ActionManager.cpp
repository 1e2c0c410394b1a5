#include "ActionManager.h"

#include "AssetManager.h"
#include "NVC.h"
#include "ReportManager.h"
#include "Timeblock.h"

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

void ActionManager::ClearActionSets()
{
    mActionSets.clear();
}

void ActionManager::AddActionSet(const std::string& name)
{
    NVC* nvc = gAssetManager.LoadNVC(name, AssetScope::Scene);
    if(nvc == nullptr)
    {
        return;
    }
    gReportManager.Log("Generic", "Reading NVC file: " + nvc->GetName());
    mActionSets.push_back(nvc);
}

void ActionManager::AddActionSetIfForTimeblock(const std::string& name, const Timeblock& timeblock)
{
    // A name that encodes no range holds for no time block.
    Timeblock first(0, 0);
    Timeblock last(0, 0);
    Timeblock::ParseTimeblockRange(name, first, last);
    if(first == Timeblock(0, 0) && last == Timeblock(0, 0))
    {
        return;
    }
    if(first <= timeblock && timeblock <= last)
    {
        AddActionSet(name);
    }
}

void ActionManager::AddInventoryActionSets(const Timeblock&)
{
}

void ActionManager::AddGlobalActionSets(const Timeblock&)
{
}

bool ActionManager::ExecuteAction(const std::string&, const std::string&, const std::function<void(const void*)>& finish)
{
    (void)finish;
    return false;
}
