#include <string>

#include "GPSOverlay.h"
#include "GadgetTestSupport.h"
#include "RQ3UI.h"
#include "RectTransform.h"
#include "SceneWriters.h"
#include "UIImage.h"
#include "UILabel.h"

namespace
{
    // Loads a scene on the background loader.
    class GPSOverlayThreadTest : public GadgetTest
    {
    };
}

// The GPS over a loaded scene follows the player character, who stands at (-100, 0, -100)
// in the fixture location.
TEST_F(GPSOverlayThreadTest, TheGPSTargetsThePlayerCharacter)
{
    FixtureLocation::Write(AssetsPath());
    GpsWriter::Layout small;
    small.mapWidth = 254.0f;
    GpsWriter::Location fixture;
    fixture.code = FixtureLocation::kLocation;
    fixture.name = "GPS_FIX";
    fixture.worldWidth = 10000.0f;
    mFolder.Write("Assets/GPS.TXT", GpsWriter().LayoutSection("small", small).LocationSection(fixture).Text());
    InitAssets();
    {
        StdoutCapture quiet;
        ASSERT_NE(FixtureLocation::Load(FixtureLocation::kLocation, true), nullptr);
    }
    gLocationManager.SetLocation(FixtureLocation::kLocation);
    gRQ3UI.ShowGPSOverlay();
    GPSOverlay* overlay = gRQ3UI.GetGPSOverlay();
    ASSERT_NE(overlay, nullptr);
    {
        StdoutCapture quiet;
        gSceneManager.Update(1.5f);
    }
    // (-100, -100) on a map of 254 pixels for 10000 units: 2.54 pixels west and south of
    // the middle, cut to whole pixels.
    EXPECT_EQ(overlay->WorldPosToGPSTexturePos(Vector3(-100, 0, -100)), Vector2(124, 129));
    // The square centred on the point, inside the map area that starts at (10, 48).
    EXPECT_EQ(overlay->GetTargetSquare()->GetRectTransform()->GetAnchoredPosition(), Vector2(130, 1 - 173));
    EXPECT_EQ(overlay->GetLongitudeLabel()->GetText(), "02\xB0" "15'19.90\"");
    EXPECT_EQ(overlay->GetLatitudeLabel()->GetText(), "42\xB0" "30'10.06\"");
    GPSOverlay::sShowing = false;
}
