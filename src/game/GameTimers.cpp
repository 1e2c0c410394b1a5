/*
 * Both calls return at once and leave all state as it was.
 */
#include "GameTimers.h"

void GameTimers::OnPersist(PersistState&)
{
}

void GameTimers::Update(float)
{
}
