#include "GameTimers.h"

void GameTimers::OnPersist(PersistState&)
{
}
