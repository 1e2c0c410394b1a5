/*
 * Runs small Sheep scripts that ask for or change actor locations, visit counts and the story's
 * time, then compares three results: the text the run prints, the values the script records in
 * gApiTestLog, and the state left in the global managers. Test data goes straight into
 * gLocationManager and gGameProgress before the script runs, so the script call is the thing under
 * test. The log and the managers keep their contents from one run to the next within a test, so
 * loops over cases either reset them or build on the earlier case on purpose.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneManager.h"
#include "SheepAPILocTimeSupport.h"

namespace
{
    // LOC and Main$ are the names RunStatements gives its script and function. This line follows
    // any message the failing call printed itself.
    const std::string kFailed = "An error occurred while executing LOC:Main$\n";
    // Quotes the code exactly as it was passed, since the tests compare the whole printed output.
    std::string BadLocation(const std::string& code)
    {
        return "Error: '" + code + "' is not a valid location name. Call DumpLocations() to see valid locations.\n";
    }
    std::string Nobody(const std::string& name) { return "Error: who the hell is '" + name + "'?\n"; }
}

// A name that fails its check leaves its own line, marks the call failed and changes nothing.
TEST_F(SheepAPILocTimeTest, BadNamesFailTheCall)
{
    struct Case { const char* statements; std::string printed; std::vector<std::string> log; };
    // A failed query still yields 0 and the script runs on to record it, hence "int:0". The
    // setters record nothing, so their log stays empty.
    const std::vector<Case> cases = {
        { "ApiTestRecordInt(IsActorOffstage(\"Nobody\"));", Nobody("Nobody") + kFailed, { "int:0" } },
        { "SetActorOffstage(\"Nobody\");", Nobody("Nobody") + kFailed, {} },
        // The actor fails first, so the location is not looked at.
        { "SetActorLocation(\"Nobody\", \"XYZ\");", Nobody("Nobody") + kFailed, {} },
        { "ApiTestRecordInt(IsActorAtLocation(\"Nobody\", \"XYZ\"));", Nobody("Nobody") + kFailed, { "int:0" } },
        { "SetActorLocation(\"Tulley\", \"XYZ\");", BadLocation("XYZ") + kFailed, {} },
        { "ApiTestRecordInt(IsActorAtLocation(\"Tulley\", \"XYZ\"));", BadLocation("XYZ") + kFailed, { "int:0" } },
        // A code of another length fails without a line of the location manager.
        { "ApiTestRecordInt(GetEgoLocationCount(\"R2\"));", kFailed, { "int:0" } },
        { "SetEgoLocationCount(\"XYZ\", 3);", BadLocation("XYZ") + kFailed, {} },
        // Before the first scene the current location is "non".
        { "ApiTestRecordInt(GetEgoCurrentLocationCount());", BadLocation("non") + kFailed, { "int:0" } },
        // Its own line as well as the location manager's.
        { "ApiTestRecordInt(WasEgoEverInLocation(\"XYZ\"));", BadLocation("XYZ") + BadLocation("XYZ") + kFailed, { "int:0" } },
        { "ApiTestRecordInt(WasEgoEverInLocation(\"R2\"));", BadLocation("R2") + kFailed, { "int:0" } },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        gLocationManager.SetActorLocation("TULLEY", "CSE");
        // The manager itself counts a visit to the unlisted XYZ. That gives
        // SetEgoLocationCount("XYZ", 3) an existing value to spoil: it must still be 1 afterwards,
        // not 3.
        gLocationManager.IncLocationCountForCurrentTimeblock("Rowan", "XYZ");
        EXPECT_EQ(RunStatements(c.statements), c.printed);
        EXPECT_EQ(gApiTestLog, c.log);
        EXPECT_TRUE(gLocationManager.IsActorAtLocation("Tulley", "CSE"));
        EXPECT_TRUE(gLocationManager.IsActorOffstage("Nobody"));
        EXPECT_EQ(gLocationManager.GetLocationCountForCurrentTimeblock("Rowan", "XYZ"), 1);
        // Starts the next case from fresh managers; otherwise the visit added above would make its
        // count 2. Tearing down first keeps the pairs balanced with the fixture's own SetUp and
        // TearDown.
        TearDown();
        SetUp();
    }
}

// An actor with no recorded location counts as offstage, so Tulley starts there. Actor and
// location names match in any case.
TEST_F(SheepAPILocTimeTest, ActorsAreRecordedAtLocationsOrOffstage)
{
    EXPECT_EQ(RunStatements("ApiTestRecordInt(IsActorOffstage(\"Tulley\")); SetActorLocation(\"tulley\", \"r25\"); "
                            "ApiTestRecordInt(IsActorAtLocation(\"TULLEY\", \"R25\")); ApiTestRecordInt(IsActorAtLocation(\"Tulley\", \"CSE\")); "
                            "ApiTestRecordInt(IsActorOffstage(\"Tulley\"));"), "");
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:1", "int:1", "int:0", "int:0" }));
    // The location is kept as the script spelled it; only comparisons ignore case.
    EXPECT_EQ(gLocationManager.GetActorLocation("Tulley"), "r25");
    EXPECT_TRUE(gLocationManager.IsActorAtLocation("Tulley", "R25"));

    gApiTestLog.clear();
    // Relies on Tulley still being at r25 from the first run.
    EXPECT_EQ(RunStatements("SetActorOffstage(\"Tulley\"); ApiTestRecordInt(IsActorOffstage(\"tulley\")); "
                            "ApiTestRecordInt(IsActorAtLocation(\"Tulley\", \"R25\"));"), "");
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:1", "int:0" }));
    EXPECT_TRUE(gLocationManager.IsActorOffstage("Tulley"));
}

TEST_F(SheepAPILocTimeTest, VisitCountsAreTheEgosPerTimeblock)
{
    // Counted under day 1, 10 AM. After the move to 12 the current count for R25 is 0, yet the ego
    // has still been there.
    gLocationManager.IncLocationCount("Rowan", "R25", Timeblock(1, 10));
    gGameProgress.SetTimeblock(Timeblock(1, 12));
    gLocationManager.IncLocationCountForCurrentTimeblock("Rowan", "CSE");
    // Makes CSE the current location without adding a visit: the count stays at the 1 added above.
    gLocationManager.SetLocation("CSE");
    struct Case { const char* ego; const char* statements; std::vector<std::string> log; };
    // The cases share state and run in order: Rowan's CSE count goes from 1 to 4, then Nadia
    // becomes the ego and sees none of Rowan's visits.
    const std::vector<Case> cases = {
        // R25 was visited only in an earlier block.
        { "Rowan", "ApiTestRecordInt(GetEgoLocationCount(\"R25\")); ApiTestRecordInt(WasEgoEverInLocation(\"r25\"));",
          { "int:0", "int:1" } },
        { "Rowan", "ApiTestRecordInt(GetEgoLocationCount(\"cse\")); ApiTestRecordInt(GetEgoCurrentLocationCount());",
          { "int:1", "int:1" } },
        { "Rowan", "SetEgoLocationCount(\"CSE\", 4); ApiTestRecordInt(GetEgoCurrentLocationCount()); "
                   "ApiTestRecordInt(WasEgoEverInLocation(\"LHE\"));", { "int:4", "int:0" } },
        { "Nadia", "ApiTestRecordInt(WasEgoEverInLocation(\"R25\")); SetEgoLocationCount(\"LHE\", 2); "
                   "ApiTestRecordInt(GetEgoLocationCount(\"LHE\"));", { "int:0", "int:2" } },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        gApiTestLog.clear();
        SceneTestAccess::SetEgoName(c.ego);
        EXPECT_EQ(RunStatements(c.statements), "");
        EXPECT_EQ(gApiTestLog, c.log);
    }
    EXPECT_EQ(gLocationManager.GetLocationCountForCurrentTimeblock("Rowan", "CSE"), 4);
    EXPECT_EQ(gLocationManager.GetLocationCountForCurrentTimeblock("Nadia", "LHE"), 2);
    // Nadia's 2 visits to LHE must not show up under Rowan.
    EXPECT_EQ(gLocationManager.GetLocationCountForCurrentTimeblock("Rowan", "LHE"), 0);
}

TEST_F(SheepAPILocTimeTest, CurrentAndLastLocationsAndTimesCompareWithoutCase)
{
    gLocationManager.SetLocation("R25");
    gLocationManager.SetLocation("CSE");
    gGameProgress.SetTimeblock(Timeblock(2, 14));
    // "202p" is day 2 at 2 PM, hour 14 in Timeblock. Unlike the count queries, these comparisons
    // accept an unknown location or a time without its A or P: they give 0 and print nothing.
    EXPECT_EQ(RunStatements("ApiTestRecordInt(IsCurrentLocation(\"cse\")); ApiTestRecordInt(IsCurrentLocation(\"R25\")); "
                            "ApiTestRecordInt(WasLastLocation(\"r25\")); ApiTestRecordInt(WasLastLocation(\"CSE\")); "
                            "ApiTestRecordInt(IsCurrentLocation(\"XYZ\")); ApiTestRecordInt(IsCurrentTime(\"202p\")); "
                            "ApiTestRecordInt(IsCurrentTime(\"110A\")); ApiTestRecordInt(WasLastTime(\"110a\")); "
                            "ApiTestRecordInt(WasLastTime(\"202P\")); ApiTestRecordInt(IsCurrentTime(\"202\"));"), "");
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:1", "int:0", "int:1", "int:0", "int:0", "int:1", "int:0", "int:1",
                                                      "int:0", "int:0" }));
}

// The current block's code changes nothing and keeps nobody waiting; a location given with it
// is only recorded.
TEST_F(SheepAPILocTimeTest, TheCurrentTimeblockIsNoChange)
{
    gLocationManager.SetLocation("CSE");
    struct Case { const char* statements; std::string location; std::string lastLocation; };
    const std::vector<Case> cases = {
        { "wait SetTime(\"110a\");", "CSE", "non" },
        { "SetTime(\"110A\");", "CSE", "non" },
        { "wait SetLocationTime(\"R25\", \"110A\");", "R25", "CSE" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        finished = 0;
        EXPECT_EQ(RunStatements(std::string(c.statements) + " ApiTestRecordString(\"on\");"), "");
        // Already 1 when the run returns, with no frame or loader pumped, so even the cases with
        // "wait" did not hold the script.
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
        EXPECT_EQ(gLocationManager.GetLocation(), c.location);
        EXPECT_EQ(gLocationManager.GetLastLocation(), c.lastLocation);
        EXPECT_EQ(gGameProgress.GetTimeblock(), Timeblock(1, 10));
        EXPECT_FALSE(gGameProgress.IsChangingTimeblock());
        // Holds for the third case too: its location moves from CSE to R25, but no scene load is
        // asked for.
        EXPECT_EQ(gSceneManager.GetScene(), nullptr);
        EXPECT_FALSE(gSceneManager.IsLoading());
        gApiTestLog.clear();
        // A fresh manager puts the last location back to "non", which the second case expects.
        gLocationManager = LocationManager();
        gLocationManager.SetLocation("CSE");
    }
}
