#pragma once
#include <string>

#include "SysFuncs.h"

// Shared pieces of the system functions that scripts call.

