#include "GameProgress.h"

GameProgress gGameProgress;
