#include "Corvel.h"

void Corvel::OnPersist(PersistState&)
{
}

bool Corvel::HasFile(const std::string&) const
{
    return false;
}
