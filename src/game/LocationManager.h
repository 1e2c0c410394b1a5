#pragma once
#include <string>
#include <unordered_map>

#include "StringUtil.h"

class PersistState;

// Locations, the current location code and visit counts.
// TODO: the full class also reads "Locations.txt", keeps the last location, counts visits
// per actor and time block and changes the scene with a location change.
class LocationManager
{
public:
    // TODO: read the location table.
    void Init();
    // Performs a pending location change.
    void Update();

    const std::string& GetLocation() const { return mLocation; }
    // A code equal to the current one, without regard to case, changes nothing.
    // TODO: the change waits for the next Update and loads the location's scene.
    void SetLocation(const std::string& location);

    // Where an actor (by noun) is; an empty code marks it offstage.
    // TODO: saved with the locations.
    void SetActorLocation(const std::string& actor, const std::string& location) { mActorLocations[actor] = location; }
    // Empty when offstage or never set.
    std::string GetActorLocation(const std::string& actor) const
    {
        auto it = mActorLocations.find(actor);
        return it != mActorLocations.end() ? it->second : std::string();
    }

    // TODO: also the last location and the visit counts.
    void OnPersist(PersistState& ps);

private:
    // What log headers show before the first location is set.
    std::string mLocation = "non";
    std::unordered_map<std::string, std::string, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare> mActorLocations;
};

extern LocationManager gLocationManager;
