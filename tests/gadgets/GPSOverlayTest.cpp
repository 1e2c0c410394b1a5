/*
 * Tests the GPS overlay against a small table of layouts and locations written to disk: reading
 * the table, choosing a layout, powering on and off, turning world positions into map pixels and
 * readouts, and saving. WriteTable must run before the overlay is made, since it writes the table
 * and pictures and then starts the assets. A test then sets the location, shows the overlay and
 * moves time forward by hand through the scene manager, so the one-second power delays need no
 * real waiting.
 */
#include <string>

#include "GPSOverlay.h"
#include "GadgetTestSupport.h"
#include "PersistState.h"
#include "RQ3UI.h"
#include "RectTransform.h"
#include "Texture.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"

namespace
{
    class GPSOverlayTest : public GadgetTest
    {
    protected:
        void TearDown() override
        {
            // Cleared by hand because it is a static: a test that ends with the overlay on would
            // otherwise hand a true flag to the next.
            GPSOverlay::sShowing = false;
            GadgetTest::TearDown();
        }

        // Three layouts and two locations; the second location's map is turned a quarter.
        void WriteTable(const GpsWriter::Location& extra = GpsWriter::Location())
        {
            GpsWriter writer = ThreeLayoutGpsTable();
            // An extra without a code adds no section, so a plain WriteTable() gives just LER and
            // MCF.
            if(!extra.code.empty())
            {
                writer.LocationSection(extra);
            }
            mFolder.Write("Assets/GPS.TXT", writer.Text());
            Picture("GPS_LER_S.BMP", 120, 90);
            Picture("GPS_LER_M.BMP", 160, 120);
            Picture("GPS_MCF_S.BMP", 100, 80);
            Picture("GPS_TARGET.BMP", 8, 8);
            Picture("GPS_VLINE.BMP", 1, 30);
            Picture("GPS_HLINE.BMP", 30, 1);
            InitAssets();
        }

        GPSOverlay* Make()
        {
            StdoutCapture quiet;
            GPSOverlay* overlay = new GPSOverlay();
            overlay->SetIsDestroyOnLoad(false);
            return overlay;
        }

        static bool PoweredWidgetsShown(const GPSOverlay& overlay)
        {
            return overlay.GetLatitudeLabel()->IsEnabled() && overlay.GetLongitudeLabel()->IsEnabled() &&
                   overlay.GetTargetSquare()->IsEnabled() && overlay.GetTargetVertLine()->IsEnabled() &&
                   overlay.GetTargetHorizLine()->IsEnabled() && overlay.GetPowerButton()->CanInteract();
        }

        // Not the negation of PoweredWidgetsShown: it asks that all six widgets be off. With a
        // mixture, say labels on and lines off, both functions return false, so a half-finished
        // switch fails either expectation.
        static bool PoweredWidgetsHidden(const GPSOverlay& overlay)
        {
            return !overlay.GetLatitudeLabel()->IsEnabled() && !overlay.GetLongitudeLabel()->IsEnabled() &&
                   !overlay.GetTargetSquare()->IsEnabled() && !overlay.GetTargetVertLine()->IsEnabled() &&
                   !overlay.GetTargetHorizLine()->IsEnabled() && !overlay.GetPowerButton()->CanInteract();
        }
    };
}

TEST_F(GPSOverlayTest, LayoutsAndLocationsAreReadInAnyLetterCase)
{
    WriteTable();
    // Replaces the table from WriteTable with one full of odd cases. The name before the first
    // section has no owner, two pairs share a line split by a comma, mapWidth is given twice and
    // the later 254 replaces 5, and the unknown key is passed over.
    mFolder.Write("Assets/GPS.TXT", "name=NOBODY\n[Small]\nNAMEEXT=_S, mapWidth=5\nMapWidth=254\nunknown=3\n"
                                    "[ler]\nName=GPS_LER\nMAPORIGINYPCT=0.25\nangxton=180\n[LER]\nworldWidth=7\n");
    InitAssets();
    GPSOverlay* overlay = Make();
    EXPECT_EQ(overlay->GetLayout(0).nameExt, "_S");
    EXPECT_FLOAT_EQ(overlay->GetLayout(0).mapWidth, 254.0f);
    const GPSOverlay::LocationData* ler = overlay->GetLocation("Ler");
    ASSERT_NE(ler, nullptr);
    EXPECT_EQ(ler->name, "GPS_LER");
    // The origin is stored as one minus the share in the file: 1 - 0.25 = 0.75. The angle goes
    // from degrees to radians, so 180 becomes pi.
    EXPECT_FLOAT_EQ(ler->mapOriginY, 0.75f);
    EXPECT_NEAR(ler->angXtoN, 3.14159265f, 1e-5f);
    // A later section of the same name adds to the first.
    EXPECT_FLOAT_EQ(ler->worldWidth, 7.0f);
    // Lines before the first section belong to no location.
    EXPECT_EQ(overlay->GetLocation(""), nullptr);
    // No section matches XYZ, so the overlay falls back to the first location, here the merged
    // LER.
    gLocationManager.SetLocation("XYZ");
    overlay->Show();
    EXPECT_EQ(overlay->GetCurrentLocation(), ler);
}

TEST_F(GPSOverlayTest, TheLayoutFollowsTheWindowWidthAndTheUIScale)
{
    WriteTable();
    GPSOverlay* overlay = Make();
    gLocationManager.SetLocation("LER");
    overlay->Show();
    struct Case
    {
        Window::Resolution resolution;
        int layout;
    };
    // The upper bounds belong to the smaller layout: 640 is still small and 641 medium, 800 is
    // still medium and 801 large. The 1920 row follows a large one, so it also shows that the
    // layout can drop back.
    const Case cases[] = {
        { { 640, 480 }, 0 }, { { 641, 480 }, 1 }, { { 800, 600 }, 1 }, { { 801, 600 }, 2 }, { { 1024, 768 }, 2 },
        // Scaled up, every width takes the small layout.
        { { 1920, 1440 }, 0 },
    };
    for(const Case& c : cases)
    {
        Window::currentResolution = c.resolution;
        overlay->RefreshLayout();
        EXPECT_EQ(overlay->GetCurrentLayout(), c.layout) << c.resolution.width << "x" << c.resolution.height;
    }
    Window::currentResolution = { 700, 500 };
    overlay->RefreshLayout();
    ASSERT_NE(overlay->GetMapImage()->GetTexture(), nullptr);
    EXPECT_EQ(overlay->GetMapImage()->GetTexture()->GetWidth(), 160u);
    EXPECT_EQ(overlay->GetPowerButton()->GetRectTransform()->GetAnchoredPosition(), Vector2(40, -120));
    EXPECT_EQ(overlay->GetTargetVertLine()->GetTexture()->GetHeight(), 30u);
}

TEST_F(GPSOverlayTest, PoweringOnAndOffTakesASecondEach)
{
    WriteTable();
    GPSOverlay* overlay = Make();
    EXPECT_FALSE(overlay->IsActive());
    gLocationManager.SetLocation("LER");
    overlay->Show();
    EXPECT_TRUE(overlay->IsActive());
    EXPECT_TRUE(GPSOverlay::sShowing);
    EXPECT_TRUE(PoweredWidgetsHidden(*overlay));
    gSceneManager.Update(0.6f);
    EXPECT_TRUE(PoweredWidgetsHidden(*overlay));
    gSceneManager.Update(0.5f);
    EXPECT_TRUE(PoweredWidgetsShown(*overlay));

    // The power button: the display goes at once, the device a second later.
    overlay->GetPowerButton()->Press();
    EXPECT_FALSE(GPSOverlay::sShowing);
    EXPECT_TRUE(PoweredWidgetsHidden(*overlay));
    gSceneManager.Update(0.5f);
    EXPECT_TRUE(overlay->IsActive());
    // Shown again while powering off: powering on anew.
    overlay->Show();
    // Half a second of powering off had passed before Show. If that time were carried over, 0.5 +
    // 0.6 would already complete the second; the widgets still being hidden proves that the timer
    // began again.
    gSceneManager.Update(0.6f);
    EXPECT_TRUE(overlay->IsActive());
    EXPECT_TRUE(PoweredWidgetsHidden(*overlay));
    gSceneManager.Update(0.5f);
    EXPECT_TRUE(PoweredWidgetsShown(*overlay));

    overlay->Hide();
    gSceneManager.Update(1.01f);
    EXPECT_FALSE(overlay->IsActive());
}

TEST_F(GPSOverlayTest, ALocationWithoutItsOwnMapShowsTheFirst)
{
    WriteTable();
    GPSOverlay* overlay = Make();
    gLocationManager.SetLocation("mcf");
    overlay->Show();
    EXPECT_EQ(overlay->GetCurrentLocation(), overlay->GetLocation("MCF"));
    // CHU has no section in the table. The overlay is already showing MCF, so this also proves
    // that a second Show picks the location anew.
    gLocationManager.SetLocation("CHU");
    overlay->Show();
    EXPECT_EQ(overlay->GetCurrentLocation(), overlay->GetLocation("LER"));
}

// World positions become map pixels, scaled by the layout's map width and turned by the map's
// angle to north; the reticule hangs from the map area's corner.
TEST_F(GPSOverlayTest, WorldPositionsBecomeMapPixels)
{
    WriteTable();
    GPSOverlay* overlay = Make();
    // Worked through for LER: 254 / 10000 = 0.0254 pixels a unit, counted from the middle at 127.
    // World x of 1000 gives 127 + 25.4, cut to 152; world z of 1000 goes up the picture, 127 -
    // 25.4, cut to 101. World y plays no part. In MCF the same 25.4 pixels come from 100 units,
    // and the quarter turn sends world x up and world z left.
    struct Case
    {
        const char* location;
        Vector3 world;
        Vector2 pixel;
    };
    // Small layout, map width 254; LER covers 10000 units, MCF 1000 turned by 90 degrees.
    const Case cases[] = {
        { "LER", Vector3(0, 0, 0), Vector2(127, 127) },
        { "LER", Vector3(1000, 50, 0), Vector2(152, 127) },
        { "LER", Vector3(0, 0, 1000), Vector2(127, 101) },
        { "LER", Vector3(-1000, 0, -2000), Vector2(101, 177) },
        { "MCF", Vector3(100, 0, 0), Vector2(127, 101) },
        { "MCF", Vector3(0, 0, 100), Vector2(101, 127) },
    };
    for(const Case& c : cases)
    {
        gLocationManager.SetLocation(c.location);
        overlay->Show();
        ASSERT_EQ(overlay->GetCurrentLayout(), 0);
        EXPECT_EQ(overlay->WorldPosToGPSTexturePos(c.world), c.pixel) << c.location << " " << c.world;
    }

    // Corner (12, 50) less 2; target 8 wide.
    overlay->SetTargetReticuleTexturePos(Vector2(100, 60));
    // The map area starts at (10, 48) and half the target is 4, so x is 10 + 100 - 4 = 106 and the
    // distance down is 48 + 60 - 4 = 104. Down is negative in anchored positions, and the square
    // sits one pixel higher.
    EXPECT_EQ(overlay->GetTargetSquare()->GetRectTransform()->GetAnchoredPosition(), Vector2(106, 1 - 104));
    EXPECT_EQ(overlay->GetTargetVertLine()->GetRectTransform()->GetAnchoredPosition(), Vector2(109, -48));
    EXPECT_EQ(overlay->GetTargetHorizLine()->GetRectTransform()->GetAnchoredPosition(), Vector2(10, 1 - 108));
}

// Seconds of arc from the reference point; minutes and seconds are not carried into the next
// unit, and the degrees never change.
TEST_F(GPSOverlayTest, ReadoutsCountMinutesAndSecondsFromTheReferencePoint)
{
    WriteTable();
    GPSOverlay* overlay = Make();
    gLocationManager.SetLocation("LER");
    overlay->Show();
    const Vector2 reference = overlay->WorldPosToGPSTexturePos(Vector3(0, 0, 0));
    // For 3700 the sum is 3700 / 30.715 = 120.46 seconds, which is 2 whole minutes and 0.46 s, so
    // 15'20.00 becomes 17'20.46. For -2500 it is -81.39, split into -1 minute and -21.39 s: the
    // minutes give 14 and the seconds 20 - 21.39 = -1.39.
    struct Case
    {
        Vector2 offset;
        // The degree sign is the single byte \xB0. The literals are split after it because a hex
        // escape would otherwise swallow the digits that follow.
        const char* longitude;
        const char* latitude;
    };
    // One map pixel is one metre here: 30.715 m a second east-west, 30.92 m north-south.
    const Case cases[] = {
        { Vector2(0, 0), "02\xB0" "15'20.00\"", "42\xB0" "30'10.00\"" },
        { Vector2(3700, 0), "02\xB0" "17'20.46\"", "42\xB0" "30'10.00\"" },
        { Vector2(-100, 0), "02\xB0" "15'16.74\"", "42\xB0" "30'10.00\"" },
        { Vector2(0, 3711), "02\xB0" "15'20.00\"", "42\xB0" "32'10.02\"" },
        // Far enough west, the seconds fall below zero and the minutes below the reference.
        { Vector2(-2500, 0), "02\xB0" "14'-1.39\"", "42\xB0" "30'10.00\"" },
    };
    for(const Case& c : cases)
    {
        overlay->SetLatLongFromTexturePos(reference + c.offset);
        EXPECT_EQ(overlay->GetLongitudeLabel()->GetText(), c.longitude) << c.offset;
        EXPECT_EQ(overlay->GetLatitudeLabel()->GetText(), c.latitude) << c.offset;
    }
}

// A map width or world width of zero would divide by zero: the readouts are left as they are.
TEST_F(GPSOverlayTest, ZeroWidthsSkipTheUpdate)
{
    GpsWriter::Location flat;
    flat.code = "FLT";
    flat.name = "GPS_FLT";
    flat.worldWidth = 0.0f;
    WriteTable(flat);
    GPSOverlay* overlay = Make();
    gLocationManager.SetLocation("FLT");
    overlay->Show();
    overlay->SetLatLongFromTexturePos(Vector2(10, 10));
    EXPECT_EQ(overlay->GetLongitudeLabel()->GetText(), "");
    EXPECT_EQ(overlay->WorldPosToGPSTexturePos(Vector3(5, 0, 5)), Vector2(0, 0));
    // Runs past the power-up second, so the overlay's own update has had its chance to fill the
    // readouts. They stay empty, while the widgets come on as usual.
    gSceneManager.Update(1.5f);
    EXPECT_EQ(overlay->GetLatitudeLabel()->GetText(), "");
    EXPECT_TRUE(PoweredWidgetsShown(*overlay));
}

TEST_F(GPSOverlayTest, AGameSavedWithTheGPSOnShowsItAgain)
{
    WriteTable();
    gLocationManager.SetLocation("LER");
    gRQ3UI.ShowGPSOverlay();
    GPSOverlay* overlay = gRQ3UI.GetGPSOverlay();
    ASSERT_NE(overlay, nullptr);
    overlay->SetIsDestroyOnLoad(false);
    gSceneManager.Update(1.5f);
    EXPECT_TRUE(gRQ3UI.IsGPSOverlayShowing());

    TempDir dir;
    const std::string on = (dir.Path() / "on.sav").string();
    const std::string off = (dir.Path() / "off.sav").string();
    {
        PersistState save(on.c_str(), PersistFormat::Binary, PersistMode::Save);
        GPSOverlay::OnPersist(save);
    }
    // Hiding clears the showing flag at once, so the second save records the GPS as off although
    // the device is still in its one-second power-down.
    gRQ3UI.HideGPSOverlay();
    {
        PersistState save(off.c_str(), PersistFormat::Binary, PersistMode::Save);
        GPSOverlay::OnPersist(save);
    }
    gSceneManager.Update(1.5f);
    EXPECT_FALSE(overlay->IsActive());

    // As a load does: every screen hidden first.
    gRQ3UI.HideAllScreens();
    {
        PersistState load(off.c_str(), PersistFormat::Binary, PersistMode::Load);
        GPSOverlay::OnPersist(load);
    }
    EXPECT_FALSE(overlay->IsActive());
    {
        PersistState load(on.c_str(), PersistFormat::Binary, PersistMode::Load);
        GPSOverlay::OnPersist(load);
    }
    // The same overlay is used again. It is powered on but its widgets are hidden: loading starts
    // the power-up second from the beginning instead of restoring a finished one.
    EXPECT_EQ(gRQ3UI.GetGPSOverlay(), overlay);
    EXPECT_TRUE(overlay->IsActive());
    EXPECT_TRUE(overlay->IsPoweredOn());
    EXPECT_TRUE(PoweredWidgetsHidden(*overlay));
    gSceneManager.Update(1.5f);
    EXPECT_TRUE(PoweredWidgetsShown(*overlay));
}
