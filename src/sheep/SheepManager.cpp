#include "SheepManager.h"

SheepManager gSheepManager;
