/*
 * Tracks the player's location, the location of each actor on stage and how often actors have been
 * counted at a place, and carries out location changes. ChangeLocation only stores a request; a
 * later Update takes it out and performs it, normally running the time-block script before
 * deciding whether to load a scene. Visit counts live in two maps, one per time block and one over
 * the whole story, keyed by codes joined into one string. Changes to the current location take a
 * mutex because CopyLocation may be called from other threads.
 */
#include "LocationManager.h"

#include <memory>
#include <mutex>

#include "ActionManager.h"
#include "AssetManager.h"
#include "GameProgress.h"
#include "IniParser.h"
#include "Localizer.h"
#include "PersistState.h"
#include "RQ3UI.h"
#include "ReportManager.h"
#include "SceneManager.h"
#include "SheepManager.h"
#include "TextAsset.h"
#include "ThreadUtil.h"
#include "Timeblock.h"

LocationManager gLocationManager;

namespace
{
    // A key that was never counted reads as 0 and is not added to the map.
    int32_t Lookup(const StoryMap<int32_t>& map, const std::string& key)
    {
        auto it = map.find(key);
        return it != map.end() ? it->second : 0;
    }

    // Calls a callback taken out of its holder first, so that it may ask again.
    void CallTaken(std::function<void()>& holder)
    {
        std::function<void()> callback = std::move(holder);
        // A moved-from function is not guaranteed to be empty, so it is cleared before the call. A
        // request made inside the callback can then fill the holder again.
        holder = nullptr;
        if(callback)
        {
            callback();
        }
    }
}

void LocationManager::Init()
{
    std::unique_ptr<TextAsset> text(gAssetManager.LoadText("Locations.txt", AssetScope::Manual));
    if(text != nullptr)
    {
        ParseLocations(text->GetText(), text->GetTextLength());
    }
}

// Takes the first entry of each line in the LOCATIONS section; if a code appears twice, the later
// line replaces the earlier one.
void LocationManager::ParseLocations(const unsigned char* text, unsigned int length)
{
    if(text == nullptr)
    {
        return;
    }
    IniParser parser(text, length);
    parser.ParseAll();
    const IniSection section = parser.GetSection("LOCATIONS");
    for(const IniLine& line : section.lines)
    {
        if(!line.entries.empty())
        {
            mLocations.insert_or_assign(line.entries.front().key, line.entries.front().value);
        }
    }
}

bool LocationManager::IsValidLocation(const std::string& code) const
{
    // A code of the wrong length fails without a log entry; only an unknown code of three
    // characters is reported.
    if(code.size() != 3)
    {
        return false;
    }
    if(mLocations.find(code) == mLocations.end())
    {
        gReportManager.Log("Error", "Error: '" + code + "' is not a valid location name. Call DumpLocations() to see valid locations.");
        return false;
    }
    return true;
}

std::string LocationManager::GetLocationDisplayName() const
{
    return GetLocationDisplayName(mLocation);
}

std::string LocationManager::GetLocationDisplayName(const std::string& code) const
{
    // PLO, for example, is looked up as "loc_PLO".
    return gLocalizer.GetText("loc_" + code);
}

namespace
{
    // The log header reads the location from any thread; the main thread changes it.
    std::mutex sLocationMutex;
}

// Returns a copy because a reference would still be read after the lock is released.
std::string LocationManager::CopyLocation() const
{
    std::lock_guard<std::mutex> lock(sLocationMutex);
    return mLocation;
}

void LocationManager::AssignLocation(const std::string& code)
{
    std::lock_guard<std::mutex> lock(sLocationMutex);
    // The old location must be saved before it is overwritten. Callers that may get the same code
    // compare first; otherwise the last location would become equal to the current one.
    mLastLocation = mLocation;
    mLocation = code;
}

void LocationManager::SetLocation(const std::string& code)
{
    // Scene loads run on the loader thread; the location is read on the main thread.
    if(!ThreadUtil::OnMainThread())
    {
        // The code is captured by value, as the caller's string may be gone when the main thread
        // gets to it.
        ThreadUtil::RunOnMainThread([this, code]() { SetLocation(code); });
        return;
    }
    // Setting the same place again, in whatever case, keeps the last location as it was.
    if(!StringUtil::EqualsIgnoreCase(code, mLocation))
    {
        AssignLocation(code);
    }
}

void LocationManager::ChangeLocation(const std::string& code, const std::function<void()>& callback)
{
    // A request that will never be performed must not leave a script waiting.
    CallTaken(mChangeLocationCallback);
    // An empty code cancels the waiting request, and its own callback is called at once because no
    // change will follow.
    if(code.empty())
    {
        mChangeLocationTo.clear();
        if(callback)
        {
            callback();
        }
        return;
    }
    mChangeLocationTo = code;
    mChangeLocationCallback = callback;
}

void LocationManager::Update()
{
    if(mChangeLocationTo.empty())
    {
        return;
    }
    // The request is emptied before it is performed, so that a new one made along the way is kept
    // for the next Update and not wiped afterwards. The explicit clear is needed because a
    // moved-from string may still hold text.
    const std::string code = std::move(mChangeLocationTo);
    mChangeLocationTo.clear();
    std::function<void()> callback = std::move(mChangeLocationCallback);
    mChangeLocationCallback = nullptr;
    ChangeLocationInternal(code, callback);
}

// Ends in one of three ways: a scene load, a time-block change already under way, or staying put.
// Each way hides the transitioner and calls the callback, if there is one.
void LocationManager::ChangeLocationInternal(const std::string& code, const std::function<void()>& callback)
{
    if(!StringUtil::EqualsIgnoreCase(mLocation, "MAP"))
    {
        gRQ3UI.ShowSceneTransitioner();
    }
    gActionManager.HideActionBar(false);
    // Must be worked out before the assignment below, after which the two codes would match every
    // time. The script's callback still needs the answer.
    const bool sameLocation = StringUtil::EqualsIgnoreCase(code, mLocation);
    if(!sameLocation)
    {
        // Done before the script runs, so the script already sees the new location.
        AssignLocation(code);
    }
    // While following someone on the driving screen, the time-block check is skipped and the scene
    // loads even if the code is the current one.
    if(gRQ3UI.FollowingOnDrivingScreen())
    {
        LoadScene(code, callback);
        return;
    }
    SheepScript* script = gAssetManager.LoadSheep("Timeblocks.shp", AssetScope::Global);
    // Everything is captured by value, since the script may finish after this method has returned
    // and its reference parameters are gone.
    gSheepManager.Execute(script, "CheckTimeblockComplete$", [this, code, callback, sameLocation]() {
        if(gGameProgress.IsChangingTimeblock())
        {
            // With a time-block change in progress, no scene is loaded from here. In these two
            // time blocks the last location is also set to the destination, so it equals the
            // current one.
            const Timeblock& now = gGameProgress.GetTimeblock();
            if(now == Timeblock(2, 14) || now == Timeblock(3, 10))
            {
                mLastLocation = code;
            }
            gRQ3UI.HideSceneTransitioner();
            if(callback)
            {
                callback();
            }
        }
        else if(!sameLocation)
        {
            LoadScene(code, callback);
        }
        else
        {
            // Nothing is loaded when the place is unchanged, so the transitioner shown at the
            // start must be taken down here.
            gRQ3UI.HideSceneTransitioner();
            if(callback)
            {
                callback();
            }
        }
    }, "");
}

void LocationManager::LoadScene(const std::string& code, const std::function<void()>& callback)
{
    // The callback runs only after the scene has loaded and the transitioner is hidden.
    gSceneManager.LoadScene(code, [callback]() {
        gRQ3UI.HideSceneTransitioner();
        if(callback)
        {
            callback();
        }
    }, true);
}

std::string LocationManager::GetActorLocation(const std::string& actor) const
{
    auto it = mActorLocations.find(actor);
    return it != mActorLocations.end() ? it->second : std::string();
}

bool LocationManager::IsActorAtLocation(const std::string& actor, const std::string& code) const
{
    auto it = mActorLocations.find(actor);
    // An actor offstage is at no location, so even an empty code gives false.
    return it != mActorLocations.end() && StringUtil::EqualsIgnoreCase(it->second, code);
}

bool LocationManager::IsActorOffstage(const std::string& actor) const
{
    // Being offstage is stored as having no entry; there is no separate flag.
    return mActorLocations.find(actor) == mActorLocations.end();
}

void LocationManager::SetActorLocation(const std::string& actor, const std::string& code)
{
    // An empty code would otherwise leave an entry, and the actor would count as being on stage.
    if(code.empty())
    {
        SetActorOffstage(actor);
        return;
    }
    mActorLocations[actor] = code;
}

void LocationManager::SetActorOffstage(const std::string& actor)
{
    mActorLocations.erase(actor);
}

int LocationManager::GetLocationCount(const std::string& actor, const std::string& code, const std::string& timeblockCode) const
{
    // The key is the three parts joined without a separator: "ROWAN" at "BET" gives ROWANBET
    // followed by the time block code. Writers must join them in the same order.
    return Lookup(mLocationTimeblockCounts, actor + code + timeblockCode);
}

int LocationManager::GetLocationCount(const std::string& actor, const std::string& code, const Timeblock& timeblock) const
{
    return GetLocationCount(actor, code, timeblock.ToString());
}

int LocationManager::GetLocationCountForCurrentTimeblock(const std::string& actor, const std::string& code) const
{
    return GetLocationCount(actor, code, gGameProgress.GetTimeblock());
}

int LocationManager::GetCurrentLocationCountForCurrentTimeblock(const std::string& actor) const
{
    return GetLocationCountForCurrentTimeblock(actor, mLocation);
}

int LocationManager::GetLocationCountAcrossAllTimeblocks(const std::string& actor, const std::string& code) const
{
    return Lookup(mLocationCounts, actor + code);
}

void LocationManager::IncLocationCount(const std::string& actor, const std::string& code, const std::string& timeblockCode)
{
    // Both counts rise together, so a visit shows up in the story total as well as in its time
    // block.
    ++mLocationCounts[actor + code];
    ++mLocationTimeblockCounts[actor + code + timeblockCode];
}

void LocationManager::IncLocationCount(const std::string& actor, const std::string& code, const Timeblock& timeblock)
{
    IncLocationCount(actor, code, timeblock.ToString());
}

void LocationManager::IncLocationCountForCurrentTimeblock(const std::string& actor, const std::string& code)
{
    IncLocationCount(actor, code, gGameProgress.GetTimeblock());
}

void LocationManager::IncCurrentLocationCountForCurrentTimeblock(const std::string& actor)
{
    IncLocationCountForCurrentTimeblock(actor, mLocation);
}

void LocationManager::SetLocationCountForCurrentTimeblock(const std::string& actor, const std::string& code, int count)
{
    // Changes the time-block count only; the total across all time blocks stays as it is.
    mLocationTimeblockCounts[actor + code + gGameProgress.GetTimeblock().ToString()] = count;
}

void LocationManager::OnPersist(PersistState& ps)
{
    // The transfer works on a copy, so the lock is needed only for the short assignment when
    // loading. Unlike AssignLocation, this leaves the last location alone, as it is transferred
    // separately.
    std::string location = mLocation;
    ps.Xfer("mLocation", location);
    if(ps.IsLoading())
    {
        std::lock_guard<std::mutex> lock(sLocationMutex);
        mLocation = location;
    }
    ps.Xfer("mLastLocation", mLastLocation);
    PersistMap::Xfer(ps, "mLocationCounts", mLocationCounts);
    PersistMap::Xfer(ps, "mLocationTimeblockCounts", mLocationTimeblockCounts);
    PersistMap::Xfer(ps, "mActorLocations", mActorLocations);
}
