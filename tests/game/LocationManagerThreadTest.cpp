/*
 * Checks that a location set on another thread takes effect only when the main thread runs its
 * queued functions.
 */
#include <gtest/gtest.h>

#include <thread>

#include "LocationManager.h"
#include "ThreadUtil.h"

// Scene loads record their location from the loader thread.
TEST(LocationManagerThreadTest, ALocationSetOffTheMainThreadArrivesOnIt)
{
    ThreadUtil::Init();
    gLocationManager = LocationManager();
    std::thread loader([] { gLocationManager.SetLocation("B25"); });
    loader.join();
    EXPECT_EQ(gLocationManager.GetLocation(), "non");
    ThreadUtil::RunFunctionsOnMainThread();
    EXPECT_EQ(gLocationManager.GetLocation(), "B25");
    // This is the same location in another case, so the last location does not become B25.
    gLocationManager.SetLocation("b25");
    EXPECT_EQ(gLocationManager.GetLastLocation(), "non");
    gLocationManager = LocationManager();
}
