/*
 * Exercises the driving map: which place buttons the story opens, where they lead, how the blips
 * ride along the road graph, and how the map is flashed, saved and loaded. WriteMap writes the
 * pictures and a small graph with known coordinates and has to run before a screen is made. Tests
 * then either call OnMapEntered directly or go through Show and pump the location manager until
 * the map is entered. Time moves only through Frame or a scene update, so each step of a ride can
 * be checked against the graph.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "DrivingScreen.h"
#include "DrivingScreenBlip.h"
#include "FakeInputPlatform.h"
#include "GadgetTestSupport.h"
#include "PersistState.h"
#include "RectTransform.h"
#include "Texture.h"
#include "Timeblock.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"

namespace
{
    // Kept in sorted order: EnabledButtons reports names in this order and its result is compared
    // with a sorted list.
    const char* const kButtonNames[] = { "ARM", "BEC", "BMB", "CSD", "CSE", "LER", "LHE", "LHM",
                                         "MCB", "PLO", "POU", "RL1", "RLC", "TR1", "TRE", "WOD" };

    class DrivingScreenTest : public GadgetTest
    {
    protected:
        // The map picture, both pictures of every button but the one left out, and a road
        // graph: every node of the routes on a row, linked in the order of Penrod's route, the
        // first link along a two-point road.
        void WriteMap(const std::string& leaveOut = "")
        {
            Picture("DM_BASE.BMP", 640, 480, 30, 60, 30);
            for(const char* name : kButtonNames)
            {
                // Only the "_UL" picture is left out; the other picture of that button is still
                // written.
                if(leaveOut != name)
                {
                    Picture(std::string("DM_") + name + "_UL.BMP", 20, 10, 90, 90, 90);
                }
                Picture(std::string("DM_") + name + ".BMP", 20, 10, 250, 250, 90);
            }
            PathDataWriter paths;
            paths.Segment("PLO_PL3", { Vector2(110, 100), Vector2(120, 100) });
            // Nodes stand 30 pixels apart from x = 100. On this row at y = 100, PL3 is at 130, RL1
            // at 160, IN4 at 190, VGR at 220 and PL4 at 250; the expected positions in the ride
            // tests come from here.
            const std::vector<std::string> penrod = { "PLO", "PL3", "RL1", "IN4", "VGR", "PL4" };
            const std::vector<std::string> others = { "PL1", "PL2", "PL5", "PL6", "BEC", "TR1", "IN1", "IN2", "IN3", "LHE", "RL1X", "MOP" };
            for(size_t i = 0; i < penrod.size(); ++i)
            {
                std::vector<PathDataWriter::Link> links;
                if(i + 1 < penrod.size())
                {
                    // "NONE" gives a link without points in between, so a blip crosses it in one
                    // step. The first link instead passes 110 and 120 on its way from 100 to 130.
                    // The last node has no link onwards.
                    links.push_back({ penrod[i + 1], i == 0 ? "PLO_PL3" : "NONE", "on" });
                }
                paths.Node(penrod[i], Vector2(100.0f + 30.0f * static_cast<float>(i), 100), links);
            }
            for(size_t i = 0; i < others.size(); ++i)
            {
                // These nodes have no links. Their row is at y = 300, with PL2 at x = 130, LHE at
                // 370 and MOP at 430.
                paths.Node(others[i], Vector2(100.0f + 30.0f * static_cast<float>(i), 300));
            }
            mFolder.Write("Assets/PATHDATA.TXT", paths.Text());
            InitAssets();
        }

        DrivingScreen* MakeScreen()
        {
            StdoutCapture quiet;
            // As the screen facade makes it: kept across scene loads.
            DrivingScreen* screen = new DrivingScreen();
            screen->SetIsDestroyOnLoad(false);
            return screen;
        }

        static Vector2 MapPoint(const DrivingScreen& screen, const DrivingScreenBlip& blip)
        {
            (void)screen;
            // Turns a blip's position back into a pixel of the map by undoing the scale. The sign
            // of y flips because map pixels count downwards while the blip's y counts upwards.
            const Vector2 position = blip.GetPosition();
            return Vector2(position.x / blip.GetMapScale().x, -position.y / blip.GetMapScale().y);
        }

        static void Frame(float seconds)
        {
            gSceneManager.Update(seconds);
        }

        static std::vector<std::string> EnabledButtons(const DrivingScreen& screen)
        {
            std::vector<std::string> enabled;
            for(const char* name : kButtonNames)
            {
                // Enabled means the button is on the map at all; whether it takes clicks is a
                // separate state, tested by AllInteractive.
                if(screen.GetLocationButton(name)->button->IsEnabled())
                {
                    enabled.push_back(name);
                }
            }
            return enabled;
        }

        static bool AllInteractive(const DrivingScreen& screen, bool interactive)
        {
            // Asks whether all buttons are in the given state. A mixture gives false for both
            // values, so a check for false isn't the opposite of a check for true.
            for(const char* name : kButtonNames)
            {
                if(screen.GetLocationButton(name)->button->CanInteract() != interactive)
                {
                    return false;
                }
            }
            return true;
        }
    };
}

// Each button covers its picture's size with its top-left corner on its pixel of the map.
TEST_F(DrivingScreenTest, ButtonsSitOnTheirPixelsOfTheMap)
{
    WriteMap();
    DrivingScreen* screen = MakeScreen();
    EXPECT_FALSE(screen->IsActive());
    // ARM's top-left corner is at pixel (458, 225) and its picture is 20 by 10. Anchors are
    // fractions counted from the bottom, so y runs from 245 / 480 to 255 / 480. The lower-case
    // name shows that the lookup ignores case.
    const RectTransform* arm = screen->GetLocationButton("arm")->button->GetRectTransform();
    EXPECT_FLOAT_EQ(arm->GetAnchorMin().x, 458.0f / 640.0f);
    EXPECT_FLOAT_EQ(arm->GetAnchorMin().y, (480.0f - 225.0f - 10.0f) / 480.0f);
    EXPECT_FLOAT_EQ(arm->GetAnchorMax().x, 478.0f / 640.0f);
    EXPECT_FLOAT_EQ(arm->GetAnchorMax().y, (480.0f - 225.0f) / 480.0f);
    // With no size of its own the button is spanned by its anchors and grows and shrinks with the
    // map.
    EXPECT_EQ(arm->GetSizeDelta(), Vector2(0, 0));
    EXPECT_EQ(screen->GetLocationButton("RLC")->button->GetTooltipText(), "dm_RLC");
    EXPECT_EQ(screen->GetLocationButton("NOPE"), nullptr);
    ASSERT_EQ(screen->GetBlips().size(), 3u);
    // Six nodes on the route and twelve on the lower row.
    EXPECT_EQ(screen->GetPathData().nodes.size(), 18u);
}

TEST_F(DrivingScreenTest, AMissingPictureMakesAnInertButtonWithOneMessage)
{
    WriteMap("WOD");
    StdoutCapture capture;
    // Built without MakeScreen, which would swallow the message this test counts. One line break
    // in the output means one message.
    DrivingScreen* screen = new DrivingScreen();
    const std::string output = capture.Stop();
    EXPECT_NE(output.find("WOD"), std::string::npos);
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    const DrivingScreen::LocationButton* wod = screen->GetLocationButton("WOD");
    EXPECT_TRUE(wod->inert);
    EXPECT_FALSE(wod->button->CanInteract());
    // Not drawn either, whatever the story opens.
    EXPECT_FALSE(wod->button->IsEnabled());
    // 312P is a time block that normally opens WOD, so what keeps the button hidden here is the
    // missing picture.
    gGameProgress.SetTimeblock(Timeblock("312P"));
    {
        StdoutCapture quiet;
        screen->OnMapEntered(DrivingScreen::None);
    }
    EXPECT_FALSE(wod->button->IsEnabled());
    // Turning on all the buttons has to pass over an inert one, while LHE shows that the call does
    // work for the others.
    screen->SetLocationButtonsInteractive(true);
    EXPECT_FALSE(wod->button->CanInteract());
    EXPECT_TRUE(screen->GetLocationButton("LHE")->button->CanInteract());
}

// Which places the story has opened, by time block, counts, flags and the visit's mode.
TEST_F(DrivingScreenTest, ButtonsOpenWithTheStory)
{
    WriteMap();
    DrivingScreen* screen = MakeScreen();
    // Open in each row below whatever the story, so the rows list only what is added to these
    // five.
    const std::vector<std::string> always = { "LHE", "PLO", "RL1", "RLC", "TR1" };
    struct Case
    {
        const char* timeblock;
        std::function<void()> story;
        DrivingScreen::FollowMode mode;
        std::vector<std::string> extra;
    };
    // Having followed Sorrel opens CSD and LHM, but not while a ride after him is being shown;
    // Penrod's LER does open during Sorrel's ride. The remaining rows vary the time block, a flag
    // and a count on their own.
    const Case cases[] = {
        { "102P", [] {}, DrivingScreen::None, {} },
        { "202A", [] {}, DrivingScreen::None, { "ARM", "CSD", "CSE", "LER", "LHM", "POU" } },
        { "102P", [] { gGameProgress.IncNounVerbCount("SORREL", "FOLLOW"); }, DrivingScreen::None, { "CSD", "LHM" } },
        { "102P", [] { gGameProgress.IncNounVerbCount("SORREL", "FOLLOW"); }, DrivingScreen::FollowSorrel, {} },
        { "102P", [] { gGameProgress.IncNounVerbCount("PENROD", "FOLLOW"); }, DrivingScreen::FollowSorrel, { "LER" } },
        { "102P", [] { gGameProgress.mGameFlags.Set("MarkedTheSite"); }, DrivingScreen::None, { "TRE" } },
        { "102P", [] { gGameProgress.IncNounVerbCount("VIEW_OF_ORANGE_ROCK", "BINOCULARS"); }, DrivingScreen::None, { "BMB" } },
        // Noon comes before 3 PM: the rock is not open yet.
        { "312P", [] {}, DrivingScreen::None, { "ARM", "BEC", "CSD", "CSE", "LER", "LHM", "MCB", "POU", "WOD" } },
        { "303P", [] {}, DrivingScreen::None, { "ARM", "BEC", "BMB", "CSD", "CSE", "LER", "LHM", "MCB", "POU", "WOD" } },
    };
    for(const Case& c : cases)
    {
        // Starts from empty progress, because the counts and flags of one row would otherwise open
        // places in the next.
        gGameProgress = GameProgress();
        gGameProgress.SetTimeblock(Timeblock(c.timeblock));
        c.story();
        {
            StdoutCapture quiet;
            screen->OnMapEntered(c.mode);
        }
        std::vector<std::string> expected = always;
        expected.insert(expected.end(), c.extra.begin(), c.extra.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(EnabledButtons(*screen), expected) << c.timeblock << " mode " << c.mode;
        EXPECT_TRUE(screen->IsActive());
        EXPECT_EQ(screen->GetFollowMode(), c.mode);
        screen->Hide();
    }
}

TEST_F(DrivingScreenTest, AButtonTravelsAndRecordsWhereTheBikeIs)
{
    WriteMap();
    DrivingScreen* screen = MakeScreen();
    struct Case
    {
        const char* location;
        const char* timeblock;
        const char* destination;
        int bikeLocation;
    };
    // The place pressed is not always the place reached: TRE leads to PLO but records its own
    // number 12, and PL6 leads to CSE in the second day's 202P and 212P blocks.
    const Case cases[] = {
        { "PL5", "110A", "PL5", 0 },   { "VGR", "110A", "VGR", 2 },   { "TRE", "110A", "PLO", 12 },
        { "PL6", "110A", "PL6", 9 },   { "PL6", "202P", "CSE", 15 },  { "PL6", "212P", "CSE", 15 },
        { "MOP", "110A", "MOP", 10 },  { "LHE", "110A", "LHE", 11 },  { "TR1", "110A", "TR1", 14 },
    };
    for(const Case& c : cases)
    {
        gGameProgress.SetTimeblock(Timeblock(c.timeblock));
        // -1 is none of the expected numbers, whereas 0 is a real result, the one for PL5.
        gGameProgress.SetGameVariable("BikeLocation", -1);
        {
            StdoutCapture quiet;
            screen->OnMapEntered(DrivingScreen::None);
        }
        ASSERT_TRUE(screen->IsActive());
        screen->OnLocationButtonPressed(c.location);
        // The bike's place is recorded at the press, before the location change has been carried
        // out.
        EXPECT_EQ(gGameProgress.GetGameVariable("BikeLocation"), c.bikeLocation) << c.location << " " << c.timeblock;
        // Travel finishes over several updates of the location manager; the map hides itself once
        // the new location is reached.
        ASSERT_TRUE(PumpLocations([screen] { return !screen->IsActive(); })) << c.location;
        EXPECT_EQ(gLocationManager.GetLocation(), c.destination);
    }
}

// The trailhead refuses in two time blocks without a sound, and the lighthouse plays a line
// instead of travelling in two others.
TEST_F(DrivingScreenTest, SomePlacesRefuseInSomeTimeBlocks)
{
    WriteMap();
    DrivingScreen* screen = MakeScreen();
    struct Case
    {
        const char* location;
        const char* timeblock;
        const char* line;
    };
    // Each row expects its line in the script of the action that was started, for TR1 as well as
    // for LHE.
    const Case cases[] = {
        { "TR1", "307A", "21LP362PF1" },
        { "TR1", "312P", "21LP362PF1" },
        { "LHE", "106P", "21F4F625S1" },
        { "LHE", "202A", "21F4F625S1" },
    };
    for(const Case& c : cases)
    {
        gGameProgress.SetTimeblock(Timeblock(c.timeblock));
        gGameProgress.SetGameVariable("BikeLocation", -1);
        {
            StdoutCapture quiet;
            screen->OnMapEntered(DrivingScreen::None);
            screen->OnLocationButtonPressed(c.location);
        }
        // Still -1: a refused ride must not move the bike.
        EXPECT_EQ(gGameProgress.GetGameVariable("BikeLocation"), -1);
        const Action* action = gActionManager.GetCurrentAction() != nullptr ? gActionManager.GetCurrentAction() : gActionManager.GetLastAction();
        ASSERT_NE(action, nullptr);
        EXPECT_NE(action->scriptText.find(c.line), std::string::npos) << action->scriptText;
        // A travel request made in spite of the refusal would be carried out by this update and
        // hide the map.
        gLocationManager.Update();
        EXPECT_TRUE(screen->IsActive()) << c.location << " " << c.timeblock;
        {
            StdoutCapture quiet;
            // Ends the spoken line so that it isn't still playing when the next row starts its
            // own.
            gActionManager.RequestSkip();
            gActionManager.PerformPendingActionSkip();
        }
        screen->Hide();
    }
}

TEST_F(DrivingScreenTest, ShowingEntersTheMapAndPutsThePlayerWhereTheyCameFrom)
{
    WriteMap();
    DrivingScreen* screen = MakeScreen();
    Arrive("PL2");
    screen->Show(DrivingScreen::None);
    // Show only asks for a change of location to MAP; the screen becomes active when that has
    // happened, so it has to be pumped first.
    EXPECT_FALSE(screen->IsActive());
    ASSERT_TRUE(PumpLocations([screen] { return screen->IsActive(); }));
    EXPECT_EQ(gLocationManager.GetLocation(), "MAP");
    EXPECT_EQ(screen->GetPreviousLocation(), "PL2");
    const DrivingScreenBlip* ego = screen->GetBlips()[DrivingScreen::kEgoBlipIndex];
    EXPECT_TRUE(ego->IsActive());
    // PL2 is the second node of the lower row.
    EXPECT_EQ(MapPoint(*screen, *ego), Vector2(130, 300));
    EXPECT_EQ(ego->GetColor(), Color32::Green);
    EXPECT_FLOAT_EQ(ego->GetBlinkInterval(), 0.5f);
    EXPECT_FALSE(screen->GetBlips()[DrivingScreen::kLeadBlipIndex]->IsActive());
    // The map fills the 640 x 480 window, so a map pixel is one unit.
    EXPECT_NEAR(ego->GetMapScale().x, 1.0f, 0.01f);

    // Shown again from the map itself: the place the player came from stays.
    screen->Show(DrivingScreen::None);
    // Showing the map from the map mustn't record "MAP" as the place the player came from.
    gLocationManager.Update();
    EXPECT_EQ(screen->GetPreviousLocation(), "PL2");

    // A place that names no node leaves the player's blip on the moped.
    screen->Hide();
    Arrive("R25");
    screen->Show(DrivingScreen::None);
    ASSERT_TRUE(PumpLocations([screen] { return screen->IsActive(); }));
    // R25 has no node in the graph, so the blip stands on MOP, the twelfth node of the lower row:
    // 100 + 11 * 30 = 430.
    EXPECT_EQ(MapPoint(*screen, *screen->GetBlips()[DrivingScreen::kEgoBlipIndex]), Vector2(430, 300));
}

TEST_F(DrivingScreenTest, OtherCharactersCircleInSomeTimeBlocks)
{
    WriteMap();
    DrivingScreen* screen = MakeScreen();
    gGameProgress.SetTimeblock(Timeblock("102P"));
    {
        StdoutCapture quiet;
        screen->OnMapEntered(DrivingScreen::None);
    }
    const DrivingScreenBlip* lead = screen->GetBlips()[DrivingScreen::kLeadBlipIndex];
    const DrivingScreenBlip* second = screen->GetBlips()[DrivingScreen::kSecondBlipIndex];
    ASSERT_TRUE(lead->IsActive());
    ASSERT_TRUE(second->IsActive());
    // This colour is Sorrel's and the next is Penrod's. The colour goes with the character and not
    // with the blip: when Penrod is followed, he is shown by the lead blip in the second colour.
    EXPECT_EQ(lead->GetColor(), Color32(198, 182, 255));
    EXPECT_EQ(second->GetColor(), Color32(247, 150, 57));
    // Sorrel's circle starts at PL3 and Penrod's at LHE.
    EXPECT_EQ(MapPoint(*screen, *lead), Vector2(130, 100));
    EXPECT_EQ(MapPoint(*screen, *second), Vector2(370, 300));
    EXPECT_TRUE(lead->GetLoopPath());
    EXPECT_EQ(lead->GetPath().size(), 11u);
    screen->Hide();

    // Once Sorrel has been followed, his place is open and his blip no longer circles.
    gGameProgress.IncNounVerbCount("SORREL", "FOLLOW");
    {
        StdoutCapture quiet;
        screen->OnMapEntered(DrivingScreen::None);
    }
    // The same blip objects serve each showing, so these pointers stay good across Hide and
    // OnMapEntered and entering has to switch off blips that aren't needed.
    EXPECT_FALSE(lead->IsActive());
    EXPECT_TRUE(second->IsActive());
    screen->Hide();

    gGameProgress.SetTimeblock(Timeblock("110A"));
    {
        StdoutCapture quiet;
        screen->OnMapEntered(DrivingScreen::None);
    }
    EXPECT_FALSE(lead->IsActive());
    EXPECT_FALSE(second->IsActive());
}

// Following Penrod from PL3: the ride starts there, the buttons wait for its end, and the
// end opens Penrod's place, plays its line and records where he went.
TEST_F(DrivingScreenTest, AFollowRideEndsByOpeningThePlace)
{
    WriteMap();
    DrivingScreen* screen = MakeScreen();
    gGameProgress.SetTimeblock(Timeblock("102P"));
    Arrive("PL3");
    screen->Show(DrivingScreen::FollowPenrod);
    ASSERT_TRUE(PumpLocations([screen] { return screen->IsActive(); }));
    EXPECT_EQ(screen->GetFollowMode(), DrivingScreen::FollowPenrod);
    EXPECT_TRUE(AllInteractive(*screen, false));
    // Penrod's place stays off the map until the ride has ended, even though he is being followed
    // already.
    EXPECT_FALSE(screen->GetLocationButton("LER")->button->IsEnabled());

    DrivingScreenBlip* lead = screen->GetBlips()[DrivingScreen::kLeadBlipIndex];
    DrivingScreenBlip* ego = screen->GetBlips()[DrivingScreen::kEgoBlipIndex];
    EXPECT_EQ(lead->GetColor(), Color32(247, 150, 57));
    // The route begins at PLO with index 0. The player comes from PL3, so the ride starts at index
    // 1 and not back at the beginning.
    EXPECT_EQ(lead->GetPathIndex(), 1);
    EXPECT_EQ(MapPoint(*screen, *lead), Vector2(130, 100));
    EXPECT_EQ(ego->GetFollowTarget(), lead);
    // The player's blip is steady while it follows and goes back to blinking every half second
    // after the ride.
    EXPECT_FLOAT_EQ(ego->GetBlinkInterval(), 0.0f);

    // PL3 to PL4 is three jumps of one step each; the fourth frame finds the end.
    const Vector2 expected[] = { Vector2(160, 100), Vector2(190, 100), Vector2(220, 100), Vector2(250, 100) };
    // The follower moves to where the lead stood before the step, so the lead's position is kept
    // from before each frame.
    Vector2 before = lead->GetPosition();
    for(const Vector2& point : expected)
    {
        // Each frame is long enough for one step, so the lead moves one node at a time: RL1, IN4,
        // VGR, PL4. The buttons stay off even after the frame that reaches PL4.
        Frame(0.2f);
        EXPECT_EQ(MapPoint(*screen, *lead), point);
        // One step behind.
        EXPECT_EQ(ego->GetPosition(), before);
        before = lead->GetPosition();
        EXPECT_TRUE(AllInteractive(*screen, false));
    }
    {
        StdoutCapture quiet;
        // The end is noticed in the frame after the last step. Zero seconds is enough, as no
        // further step has to be taken.
        Frame(0.0f);
    }
    EXPECT_TRUE(AllInteractive(*screen, true));
    EXPECT_TRUE(screen->GetLocationButton("LER")->button->IsEnabled());
    EXPECT_FLOAT_EQ(ego->GetBlinkInterval(), 0.5f);
    EXPECT_TRUE(gLocationManager.IsActorAtLocation("PENROD", "LER"));
    const Action* action = gActionManager.GetCurrentAction() != nullptr ? gActionManager.GetCurrentAction() : gActionManager.GetLastAction();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->scriptText, "wait StartDialogue(\"2196L3WLM1\", 1)");
    // The player's blip comes to stand on the ride's last node.
    Frame(0.0f);
    EXPECT_EQ(ego->GetPosition(), lead->GetPosition());
}

// A map left in the middle of a ride keeps its buttons usable at the next showing.
TEST_F(DrivingScreenTest, LeavingDuringARideLeavesTheButtonsUsable)
{
    WriteMap();
    DrivingScreen* screen = MakeScreen();
    {
        StdoutCapture quiet;
        // Calling OnMapEntered skips the change of location and starts the ride at once.
        screen->OnMapEntered(DrivingScreen::FollowSorrel);
    }
    EXPECT_TRUE(AllInteractive(*screen, false));
    screen->Hide();
    EXPECT_EQ(screen->GetFollowMode(), DrivingScreen::None);
    {
        StdoutCapture quiet;
        screen->OnMapEntered(DrivingScreen::None);
    }
    EXPECT_TRUE(AllInteractive(*screen, true));
}

TEST_F(DrivingScreenTest, AFlashLightsButtonsFiveTimesOverTwoSeconds)
{
    WriteMap();
    DrivingScreen* screen = MakeScreen();
    {
        StdoutCapture quiet;
        screen->OnMapEntered(DrivingScreen::None);
    }
    const DrivingScreen::LocationButton* arm = screen->GetLocationButton("ARM");
    const DrivingScreen::LocationButton* bec = screen->GetLocationButton("BEC");
    screen->FlashLocation("nope");
    EXPECT_TRUE(screen->GetFlashingButtons().empty());
    screen->FlashLocation("arm");
    // The flash starts lit, without waiting for the first toggle.
    EXPECT_EQ(arm->button->GetDefaultTexture(), arm->litTexture);
    int litFrames = 0;
    // Ten frames of 0.2 seconds make two seconds with a toggle in each, so the lit frames are 0,
    // 2, 4, 6 and 8. Frame 3, where BEC joins, falls in a dark phase.
    for(int frame = 0; frame < 10; ++frame)
    {
        if(frame == 3)
        {
            // Joins the running flash, unlit until the next toggle, and ends with it.
            screen->FlashLocation("BEC");
            screen->FlashLocation("BEC");
            // ARM once and BEC twice: a button flashed again is listed again, and all entries go
            // when the flash ends.
            EXPECT_EQ(screen->GetFlashingButtons().size(), 3u);
            EXPECT_EQ(bec->button->GetDefaultTexture(), bec->upTexture);
        }
        litFrames += screen->IsFlashLit() ? 1 : 0;
        EXPECT_EQ(arm->button->GetDefaultTexture(), screen->IsFlashLit() ? arm->litTexture : arm->upTexture) << frame;
        Frame(0.2f);
    }
    EXPECT_EQ(litFrames, 5);
    EXPECT_FALSE(screen->IsFlashLit());
    EXPECT_TRUE(screen->GetFlashingButtons().empty());
    EXPECT_EQ(arm->button->GetDefaultTexture(), arm->upTexture);
    EXPECT_EQ(bec->button->GetDefaultTexture(), bec->upTexture);
}

// A game saved in the middle of a ride loads onto the map with the ride at the same step,
// and the ride ends there as it would have.
TEST_F(DrivingScreenTest, ASaveInTheMiddleOfARideLoadsIntoTheSameRide)
{
    WriteMap();
    DrivingScreen* screen = MakeScreen();
    gGameProgress.SetTimeblock(Timeblock("102P"));
    Arrive("PLO");
    screen->Show(DrivingScreen::FollowPenrod);
    ASSERT_TRUE(PumpLocations([screen] { return screen->IsActive(); }));
    // Half-way along the first road.
    Frame(0.2f);
    // Two steps take the lead from 100 over 110 to 120. The 0.1 seconds that follow are half a
    // step, so the save is made with time already counted towards the next one.
    Frame(0.2f);
    Frame(0.1f);

    TempDir dir;
    const std::string path = (dir.Path() / "map.sav").string();
    {
        // The block ends the saving object's life before the same file is opened for loading.
        PersistState save(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        save.SetSaveVersion(4);
        screen->OnPersist(save);
    }
    // A new run: the map as it is made on first use, then the save.
    DrivingScreen* loaded = MakeScreen();
    {
        PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        load.SetSaveVersion(4);
        StdoutCapture quiet;
        // The loaded screen has never been entered, so its visible state, ride and blips all have
        // to come from the save.
        loaded->OnPersist(load);
    }
    EXPECT_TRUE(loaded->IsActive());
    EXPECT_EQ(loaded->GetFollowMode(), DrivingScreen::FollowPenrod);
    EXPECT_EQ(loaded->GetPreviousLocation(), "PLO");
    EXPECT_TRUE(AllInteractive(*loaded, false));
    for(size_t i = 0; i < 3; ++i)
    {
        const DrivingScreenBlip* a = screen->GetBlips()[i];
        const DrivingScreenBlip* b = loaded->GetBlips()[i];
        EXPECT_EQ(a->IsActive(), b->IsActive()) << i;
        EXPECT_EQ(a->GetPosition(), b->GetPosition()) << i;
        EXPECT_EQ(a->GetPathIndex(), b->GetPathIndex()) << i;
        EXPECT_EQ(a->GetSegmentPointIndex(), b->GetSegmentPointIndex()) << i;
        EXPECT_EQ(a->GetColor(), b->GetColor()) << i;
        EXPECT_EQ(a->GetPath().size(), b->GetPath().size()) << i;
    }
    // The follow target is a pointer and can't be compared between the screens: it has to lead to
    // the loaded screen's own lead blip, not to the saved one's.
    EXPECT_EQ(loaded->GetBlips()[DrivingScreen::kEgoBlipIndex]->GetFollowTarget(), loaded->GetBlips()[DrivingScreen::kLeadBlipIndex]);

    // Both rides go on step for step; only the loaded map is left to finish.
    screen->Hide();
    // The rest of the first road, then four jumps of two frames each.
    for(int i = 0; i < 9; ++i)
    {
        StdoutCapture quiet;
        Frame(0.1f);
    }
    EXPECT_EQ(MapPoint(*loaded, *loaded->GetBlips()[DrivingScreen::kLeadBlipIndex]), Vector2(250, 100));
    {
        StdoutCapture quiet;
        // One more frame notices the end, which turns the buttons on and puts Penrod at LER.
        Frame(0.2f);
    }
    EXPECT_TRUE(AllInteractive(*loaded, true));
    EXPECT_TRUE(gLocationManager.IsActorAtLocation("PENROD", "LER"));
}

TEST_F(DrivingScreenTest, AMapSavedHiddenStaysHidden)
{
    WriteMap();
    DrivingScreen* screen = MakeScreen();
    TempDir dir;
    const std::string path = (dir.Path() / "map.sav").string();
    {
        PersistState save(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        // Saved before the map was ever entered, so the file holds a hidden map without a ride.
        screen->OnPersist(save);
    }
    {
        StdoutCapture quiet;
        screen->OnMapEntered(DrivingScreen::FollowPenrod);
    }
    ASSERT_TRUE(screen->IsActive());
    {
        PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        // Loads into a screen that is in the middle of a ride: the saved state has to replace it,
        // not add to it.
        screen->OnPersist(load);
    }
    EXPECT_FALSE(screen->IsActive());
    EXPECT_EQ(screen->GetFollowMode(), DrivingScreen::None);
}

// A click on a place's button, routed through the canvases from the mouse, rides there.
TEST_F(DrivingScreenTest, AClickOnAPlaceRidesThere)
{
    WriteMap();
    DrivingScreen* screen = MakeScreen();
    StartFakeInput(gInputManager);
    // ARM is one of the places this time block opens, so its button is there to be clicked.
    gGameProgress.SetTimeblock(Timeblock("202A"));
    {
        StdoutCapture quiet;
        screen->OnMapEntered(DrivingScreen::None);
    }
    gSceneManager.Update(0.0f);
    // "ARM": 20 x 10 pixels from (458, 225) of the map, which fills the window.
    auto mouse = [](int x, int y, bool down) {
        gFakeInput.x = x;
        gFakeInput.y = y;
        gFakeInput.buttons = down ? SDL_BUTTON_LMASK : 0;
        // The input manager has to read the new mouse state before the canvases pass it on to the
        // buttons.
        gInputManager.Update();
        UICanvas::UpdateMouseInput();
    };
    // The middle of the button: 458 + 10 and 225 + 5. A click takes three steps: the pointer
    // arrives, the button goes down, and it comes up in the same place.
    mouse(468, 230, false);
    mouse(468, 230, true);
    mouse(468, 230, false);
    // ARM takes the player to VGR and records the same bike number as a ride to VGR itself.
    EXPECT_EQ(gGameProgress.GetGameVariable("BikeLocation"), 2);
    ASSERT_TRUE(PumpLocations([screen] { return !screen->IsActive(); }));
    EXPECT_EQ(gLocationManager.GetLocation(), "VGR");
    StartFakeInput(gInputManager);
}
