#pragma once
#include <string>

#include "SceneInitFile.h"
#include "Timeblock.h"

class WalkerBoundary;

// A location's scene data resolved for one time block.
// TODO: load the general and time-block init files, resolve their conditional blocks
// into actors, models, positions, cameras, triggers, soundtracks and conversations, and
// hold the scene geometry, sky box and walk mask.
class SceneData
{
public:
    SceneData(const std::string& location, const std::string& timeblock);

    const GeneralBlock& GetGeneralSettings() const { return mGeneralSettings; }
    WalkerBoundary* GetWalkerBoundary() const { return mWalkerBoundary; }
    const Timeblock& GetTimeblock() const { return mTimeblock; }

private:
    Timeblock mTimeblock;
    GeneralBlock mGeneralSettings;
    WalkerBoundary* mWalkerBoundary = nullptr;
};
