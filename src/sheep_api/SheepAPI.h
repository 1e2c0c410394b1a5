#pragma once
#include <string>

#include "SysFuncs.h"

// Shared pieces of the system functions that scripts call.

// Keeps every file of the script API, with its registrations, in a program that
// takes the engine from an archive: referencing this pulls them all in.
void LinkSheepAPI();

