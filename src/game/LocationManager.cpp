#include "LocationManager.h"

#include "PersistState.h"
#include "StringUtil.h"

LocationManager gLocationManager;

void LocationManager::Init()
{
}

void LocationManager::Update()
{
}

void LocationManager::SetLocation(const std::string& location)
{
    if(!StringUtil::EqualsIgnoreCase(location, mLocation))
    {
        mLocation = location;
    }
}

void LocationManager::OnPersist(PersistState& ps)
{
    ps.Xfer("mLocation", mLocation);
}

void LocationManager::IncLocationCount(const std::string& actor, const std::string& location, const Timeblock&)
{
    ++mLocationCounts[StringUtil::ToUpperCopy(actor) + "|" + StringUtil::ToUpperCopy(location)];
}

int LocationManager::GetLocationCount(const std::string& actor, const std::string& location) const
{
    auto it = mLocationCounts.find(StringUtil::ToUpperCopy(actor) + "|" + StringUtil::ToUpperCopy(location));
    return it == mLocationCounts.end() ? 0 : it->second;
}
