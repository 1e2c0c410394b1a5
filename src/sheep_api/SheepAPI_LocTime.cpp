/*
 * Gives scripts the game's place and time: where actors are, how often the ego has visited a
 * location, and which time block is running. Most requests check their names first, and a failed
 * check calls ExecError and leaves the state alone. Queries answer from gLocationManager and
 * gGameProgress at once. Changes of location or time block can outlast the call, so they hand on a
 * callback from AddWait that is to be called when the change is done.
 */
#include "SheepAPI.h"

#include "CharacterManager.h"
#include "GameProgress.h"
#include "LocationManager.h"
#include "ReportManager.h"
#include "Scene.h"
#include "StringUtil.h"
#include "Timeblock.h"

// System functions for locations, visit counts and time blocks.

namespace
{
    // The checks log their own lines; a failed one marks the script's call as failed.
    bool CheckLocation(const std::string& location)
    {
        // No log call is needed here, since IsValidLocation reports a bad name itself. Callers
        // must still stop on false, because ExecError does not leave the C++ function.
        if(gLocationManager.IsValidLocation(location))
        {
            return true;
        }
        ExecError();
        return false;
    }

    bool CheckActor(const std::string& actor)
    {
        if(gCharacterManager.IsValidName(actor))
        {
            return true;
        }
        ExecError();
        return false;
    }

    // Ends the running time block and then starts the one named by the code. The two steps are
    // chained by callbacks, so this may return before either has finished.
    void ChangeTimeblock(const std::string& code)
    {
        // The code is parsed first, so the test below compares time blocks and not spellings.
        const Timeblock timeblock(code);
        // Nothing to end or start, and nobody is kept waiting.
        if(timeblock == gGameProgress.GetTimeblock())
        {
            // This return has to come before AddWait. A wait taken for a change that never happens
            // would have nobody to call its callback, and the script would stay held.
            return;
        }
        // The wait is taken while the script's call is still running and is passed through to the
        // start of the new block, so it covers both steps. The lambda copies the callback and the
        // time block, because these locals may be gone by the time it runs.
        std::function<void()> callback = AddWait();
        gGameProgress.EndCurrentTimeblock([timeblock, callback]() {
            gGameProgress.StartTimeblock(timeblock, false, callback);
        });
    }
}

// Counts the ego's visits to the game's current location within the current time block only. A
// result of 0 can also mean that the location failed its check; ExecError is what tells the two
// apart.
static int GetEgoCurrentLocationCount()
{
    const std::string& location = gLocationManager.GetLocation();
    if(!CheckLocation(location))
    {
        return 0;
    }
    return gLocationManager.GetLocationCountForCurrentTimeblock(Scene::GetEgoName(), location);
}
static Value GetEgoCurrentLocationCount(const Value&)
{
    return GetEgoCurrentLocationCount();
}
RegFunc0(GetEgoCurrentLocationCount, SheepInt, false, false);

// Like the function above, but for a location the script names.
static int GetEgoLocationCount(const std::string& location)
{
    if(!CheckLocation(location))
    {
        return 0;
    }
    return gLocationManager.GetLocationCountForCurrentTimeblock(Scene::GetEgoName(), location);
}
static Value GetEgoLocationCount(const Value& location)
{
    return GetEgoLocationCount(location.GetString());
}
RegFunc1(GetEgoLocationCount, SheepInt, SheepString, false, false);

// Replaces the ego's count for the current time block rather than adding to it. The count is
// passed on as given, with no range check here.
static int SetEgoLocationCount(const std::string& location, int count)
{
    if(CheckLocation(location))
    {
        gLocationManager.SetLocationCountForCurrentTimeblock(Scene::GetEgoName(), location, count);
    }
    return 0;
}
static Value SetEgoLocationCount(const Value& location, const Value& count)
{
    return SetEgoLocationCount(location.GetString(), count.GetInt());
}
RegFunc2(SetEgoLocationCount, SheepVoid, SheepString, SheepInt, false, true);

// Looks across all time blocks, unlike the counts above, and reduces the total to yes or no: 3
// visits give 1 and 0 visits give 0.
static int WasEgoEverInLocation(const std::string& location)
{
    // Calls IsValidLocation directly instead of CheckLocation, so that the hint about
    // DumpLocations() can be logged before the failure is marked.
    if(!gLocationManager.IsValidLocation(location))
    {
        gReportManager.Log("Error", "Error: '" + location + "' is not a valid location name. Call DumpLocations() to see valid locations.");
        ExecError();
        return 0;
    }
    return gLocationManager.GetLocationCountAcrossAllTimeblocks(Scene::GetEgoName(), location) > 0 ? 1 : 0;
}
static Value WasEgoEverInLocation(const Value& location)
{
    return WasEgoEverInLocation(location.GetString());
}
RegFunc1(WasEgoEverInLocation, SheepInt, SheepString, false, false);

static int IsActorAtLocation(const std::string& actor, const std::string& location)
{
    // The || stops at the first failure, so with a bad actor the location is not checked and
    // ExecError is called once, not twice.
    if(!CheckActor(actor) || !CheckLocation(location))
    {
        return 0;
    }
    return gLocationManager.IsActorAtLocation(actor, location) ? 1 : 0;
}
static Value IsActorAtLocation(const Value& actor, const Value& location)
{
    return IsActorAtLocation(actor.GetString(), location.GetString());
}
RegFunc2(IsActorAtLocation, SheepInt, SheepString, SheepString, false, false);

static int IsActorOffstage(const std::string& actor)
{
    if(!CheckActor(actor))
    {
        return 0;
    }
    return gLocationManager.IsActorOffstage(actor) ? 1 : 0;
}
static Value IsActorOffstage(const Value& actor)
{
    return IsActorOffstage(actor.GetString());
}
RegFunc1(IsActorOffstage, SheepInt, SheepString, false, false);

// The actor moves only if both names pass. With a bad actor the && skips the location's check.
static int SetActorLocation(const std::string& actor, const std::string& location)
{
    if(CheckActor(actor) && CheckLocation(location))
    {
        gLocationManager.SetActorLocation(actor, location);
    }
    return 0;
}
static Value SetActorLocation(const Value& actor, const Value& location)
{
    return SetActorLocation(actor.GetString(), location.GetString());
}
RegFunc2(SetActorLocation, SheepVoid, SheepString, SheepString, false, false);

static int SetActorOffstage(const std::string& actor)
{
    if(CheckActor(actor))
    {
        gLocationManager.SetActorOffstage(actor);
    }
    return 0;
}
static Value SetActorOffstage(const Value& actor)
{
    return SetActorOffstage(actor.GetString());
}
RegFunc1(SetActorOffstage, SheepVoid, SheepString, false, false);

// An unknown name is no failure here: it matches nothing and gives 0, without ExecError.
static int IsCurrentLocation(const std::string& location)
{
    return StringUtil::EqualsIgnoreCase(gLocationManager.GetLocation(), location) ? 1 : 0;
}
static Value IsCurrentLocation(const Value& location)
{
    return IsCurrentLocation(location.GetString());
}
RegFunc1(IsCurrentLocation, SheepInt, SheepString, false, false);

static int WasLastLocation(const std::string& location)
{
    return StringUtil::EqualsIgnoreCase(gLocationManager.GetLastLocation(), location) ? 1 : 0;
}
static Value WasLastLocation(const Value& location)
{
    return WasLastLocation(location.GetString());
}
RegFunc1(WasLastLocation, SheepInt, SheepString, false, false);

static int SetLocation(const std::string& location)
{
    // The location is not checked here. The wait goes along with the request, so the script is
    // held until ChangeLocation calls it back.
    gLocationManager.ChangeLocation(location, AddWait());
    return 0;
}
static Value SetLocation(const Value& location)
{
    return SetLocation(location.GetString());
}
RegFunc1(SetLocation, SheepVoid, SheepString, true, false);

// Compares text, not parsed time blocks: apart from case, the code must be spelled as ToString()
// writes it. SetTime, in contrast, parses its code.
static int IsCurrentTime(const std::string& code)
{
    return StringUtil::EqualsIgnoreCase(gGameProgress.GetTimeblock().ToString(), code) ? 1 : 0;
}
static Value IsCurrentTime(const Value& code)
{
    return IsCurrentTime(code.GetString());
}
RegFunc1(IsCurrentTime, SheepInt, SheepString, false, false);

static int WasLastTime(const std::string& code)
{
    return StringUtil::EqualsIgnoreCase(gGameProgress.GetLastTimeblock().ToString(), code) ? 1 : 0;
}
static Value WasLastTime(const Value& code)
{
    return WasLastTime(code.GetString());
}
RegFunc1(WasLastTime, SheepInt, SheepString, false, false);

// The wait, if there is one, is taken inside ChangeTimeblock. Setting the time block that is
// already running does nothing and holds nobody.
static int SetTime(const std::string& code)
{
    ChangeTimeblock(code);
    return 0;
}
static Value SetTime(const Value& code)
{
    return SetTime(code.GetString());
}
RegFunc1(SetTime, SheepVoid, SheepString, true, false);

static int SetLocationTime(const std::string& location, const std::string& code)
{
    // Only recorded: the new time block's start loads it.
    gLocationManager.SetLocation(location);
    // Must follow SetLocation, so that the new location is in place before the time block starts
    // to change.
    ChangeTimeblock(code);
    return 0;
}
static Value SetLocationTime(const Value& location, const Value& code)
{
    return SetLocationTime(location.GetString(), code.GetString());
}
RegFunc2(SetLocationTime, SheepVoid, SheepString, SheepString, true, false);
