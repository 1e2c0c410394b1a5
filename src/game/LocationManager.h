#pragma once
#include <string>

// Locations, the current location code and visit counts.
// TODO: the full class also keeps the last location, changes location
// (SetLocation), counts visits per actor and time block and persists its state.
class LocationManager
{
public:
    // TODO: changed by SetLocation once that exists.
    const std::string& GetLocation() const { return mLocation; }

private:
    std::string mLocation = "non";
};

extern LocationManager gLocationManager;
