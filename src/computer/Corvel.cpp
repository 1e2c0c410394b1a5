#include "Corvel.h"

#include "RQ3UI.h"

Corvel::Corvel() : Actor("Corvel", TransformType::RectTransform)
{
}

Corvel::~Corvel()
{
    gRQ3UI.NotifyActorDestruct(this);
}

void Corvel::OnPersist(PersistState&)
{
}

bool Corvel::HasFile(const std::string&) const
{
    return false;
}
