#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "GPSOverlay.h"
#include "PersistState.h"
#include "RQ3UI.h"
#include "TestSupport.h"

// The scene's save holds the gadgets' part in one fixed order, so that games saved before
// still load: the GPS overlay's flag, then the travel map's, then the fingerprint kit's.
TEST(SceneGadgetsPersistTest, TheGadgetsPartKeepsItsOrder)
{
    ASSERT_EQ(gRQ3UI.GetExistingDrivingScreen(), nullptr);
    ASSERT_EQ(gRQ3UI.GetFingerprintScreen(), nullptr);
    GPSOverlay::sShowing = false;

    TempDir dir;
    const std::string path = (dir.Path() / "gadgets.txt").string();
    {
        PersistState save(path.c_str(), PersistFormat::Text, PersistMode::Save);
        gRQ3UI.PersistSceneGadgets(save);
    }
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    const std::string written = text.str();
    const size_t gps = written.find("sShowing");
    const size_t map = written.find("drivingScreenMade");
    const size_t kit = written.find("fingerprintKitShowing");
    ASSERT_NE(gps, std::string::npos) << written;
    ASSERT_NE(map, std::string::npos) << written;
    ASSERT_NE(kit, std::string::npos) << written;
    EXPECT_LT(gps, map);
    EXPECT_LT(map, kit);

    // Nothing at work: three flags, all off, and a load of them makes no gadget.
    PersistState binary;
    gRQ3UI.PersistSceneGadgets(binary);
    const std::string bytes = binary.GetSavedBytes();
    EXPECT_EQ(bytes, std::string(3, '\0'));
    PersistState load(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    gRQ3UI.PersistSceneGadgets(load);
    EXPECT_EQ(load.GetBytesRemaining(), 0u);
    EXPECT_FALSE(load.IsDamaged());
    EXPECT_EQ(gRQ3UI.GetExistingDrivingScreen(), nullptr);
    EXPECT_EQ(gRQ3UI.GetFingerprintScreen(), nullptr);
    EXPECT_EQ(gRQ3UI.GetGPSOverlay(), nullptr);
}
