#include "Corvel.h"

void Corvel::OnPersist(PersistState&)
{
}
