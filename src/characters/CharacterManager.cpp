#include "CharacterManager.h"

CharacterManager gCharacterManager;

void CharacterManager::Init()
{
}
