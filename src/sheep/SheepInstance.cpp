/*
 * Gives an instance the name of its script, or an empty string when mScript is null.
 */
#include "SheepInstance.h"

#include "SheepScript.h"

std::string SheepInstance::GetName() const
{
    return mScript != nullptr ? mScript->GetNameNoExtension() : std::string();
}
