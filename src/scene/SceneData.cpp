/*
 * Builds the time block from its text; other members keep their defaults.
 */
#include "SceneData.h"

SceneData::SceneData(const std::string& location, const std::string& timeblock) :
    mTimeblock(timeblock)
{
    (void)location;
}
