#pragma once
#include <string>

#include "CharacterManager.h"
#include "GameProgress.h"
#include "LocationManager.h"
#include "SceneTestAccess.h"
#include "SheepAPITestSupport.h"
#include "ThreadUtil.h"

// Scripts asking and changing where and when the story is: the locations R25, CSE and LHE,
// the characters Rowan, Nadia and Tulley, Rowan as the ego, day 1 at 10 AM.
class SheepAPILocTimeTest : public SheepAPITest
{
protected:
    void SetUp() override
    {
        SheepAPITest::SetUp();
        ThreadUtil::Init();
        gLocationManager = LocationManager();
        gGameProgress = GameProgress();
        gCharacterManager = CharacterManager();
        const std::string locations = "[LOCATIONS]\nR25=Room 25\nCSE=Chateau\nLHE=Lhe\n";
        gLocationManager.ParseLocations(reinterpret_cast<const unsigned char*>(locations.data()), static_cast<unsigned>(locations.size()));
        const std::string actors = "[ACTORS]\nROWAN\nNADIA\nTULLEY\n";
        gCharacterManager.ParseActorNames(reinterpret_cast<const uint8_t*>(actors.data()), static_cast<uint32_t>(actors.size()));
        SceneTestAccess::SetEgoName("Rowan");
    }

    void TearDown() override
    {
        SheepAPITest::TearDown();
        gLocationManager = LocationManager();
        gGameProgress = GameProgress();
        gCharacterManager = CharacterManager();
        SceneTestAccess::SetEgoName("");
    }

    std::string RunStatements(const std::string& statements)
    {
        WriteScript("LOC", "code { Main$() { " + statements + " } }\n");
        return Run("LOC");
    }
};
