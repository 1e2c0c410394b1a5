#include "LocationManager.h"

LocationManager gLocationManager;
