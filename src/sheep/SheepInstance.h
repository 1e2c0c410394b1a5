#pragma once
#include <string>
#include <vector>

#include "SheepValue.h"

class SheepScript;

// The variables of one script, shared by every thread of the script alive at the same time.
class SheepInstance
{
public:
    std::string GetName() const;

    SheepScript* mScript = nullptr;
    std::vector<SheepValue> mVariables;
    int mRefCount = 0;
};
