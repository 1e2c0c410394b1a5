#include "Corvel.h"

#include "ActionManager.h"
#include "LocationManager.h"
#include "RQ3UI.h"

Corvel::Corvel() : Actor("Corvel", TransformType::RectTransform)
{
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
    gLocationManager.ChangeLocation("R25", [] {
        gActionManager.ExecuteSheepAction("R25_ALL", "ExitCorvel$", nullptr);
    });
}

void Corvel::OnUpdate(float)
{
}

void Corvel::OnPersist(PersistState&)
{
}

bool Corvel::HasFile(const std::string&) const
{
    return false;
}
