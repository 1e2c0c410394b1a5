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
