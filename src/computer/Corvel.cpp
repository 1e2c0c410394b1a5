#include "Corvel.h"

#include "ActionManager.h"
#include "LocationManager.h"
#include "PersistState.h"
#include "RQ3UI.h"

Corvel::Corvel() : Actor("Corvel", TransformType::RectTransform)
{
    // The file store is built last, its windows over the screens.
    mSearch.Init(this);
    // TODO: the translation screen, once it exists.
    mAnalyze.Init(this, &mFiles, nullptr);
    mMakeId.Init(this);
    mFiles.Init(this);
    SetActive(false);
}

Corvel::~Corvel()
{
    gRQ3UI.NotifyActorDestruct(this);
}

void Corvel::Show()
{
    SetActive(true);
}

void Corvel::Hide()
{
    if(!IsActive())
    {
        return;
    }
    SetActive(false);
    mFiles.HideAllFileWindows();
    mSearch.Hide();
    mAnalyze.Hide();
    mMakeId.Hide();
    gLocationManager.ChangeLocation("R25", [] {
        gActionManager.ExecuteSheepAction("R25_ALL", "ExitCorvel$", nullptr);
    });
}

void Corvel::OnUpdate(float deltaTime)
{
    if(!IsActive())
    {
        return;
    }
    mSearch.OnUpdate(deltaTime);
    mAnalyze.OnUpdate(deltaTime);
    mMakeId.OnUpdate(deltaTime);
}

void Corvel::OnPersist(PersistState& ps)
{
    mFiles.OnPersist(ps);
    mAnalyze.OnPersist(ps);
    if(ps.GetSaveVersion() > 1)
    {
        mSearch.OnPersist(ps);
    }
}

bool Corvel::HasFile(const std::string& fileName) const
{
    return mFiles.HasFile(fileName);
}
