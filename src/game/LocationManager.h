#pragma once
#include <functional>
#include <string>

#include "PersistMap.h"

class PersistState;
class Timeblock;

// The valid location codes, the current and previous location, where the other
// characters are, visit counts per character, location and time block, and location
// changes, which a request records and the next frame performs.
class LocationManager
{
public:
    // Reads the codes of "Locations.txt".
    void Init();
    // Reads the codes from the table's text; without it every code is invalid.
    void ParseLocations(const unsigned char* text, unsigned int length);

    // Main thread only, like every change of the location.
    const std::string& GetLocation() const { return mLocation; }
    // A copy taken under the location's lock, for threads other than the main thread.
    std::string CopyLocation() const;
    const std::string& GetLastLocation() const { return mLastLocation; }

    // A listed three-character code; an unlisted one of that length is reported.
    bool IsValidLocation(const std::string& code) const;
    void DumpLocations() const { }
    std::string GetLocationDisplayName() const;
    std::string GetLocationDisplayName(const std::string& code) const;

    // Loads nothing. From another thread the change is handed to the main thread.
    void SetLocation(const std::string& code);
    // Records the change for the next Update. A change still pending is dropped and its
    // callback called at once, as is the callback of an empty code.
    void ChangeLocation(const std::string& code, const std::function<void()>& callback);
    // Performs a pending change.
    void Update();

    std::string GetActorLocation(const std::string& actor) const;
    bool IsActorAtLocation(const std::string& actor, const std::string& code) const;
    bool IsActorOffstage(const std::string& actor) const;
    // An empty code makes the actor offstage.
    void SetActorLocation(const std::string& actor, const std::string& code);
    void SetActorOffstage(const std::string& actor);

    int GetLocationCount(const std::string& actor, const std::string& code, const std::string& timeblockCode) const;
    int GetLocationCount(const std::string& actor, const std::string& code, const Timeblock& timeblock) const;
    int GetLocationCountForCurrentTimeblock(const std::string& actor, const std::string& code) const;
    int GetCurrentLocationCountForCurrentTimeblock(const std::string& actor) const;
    int GetLocationCountAcrossAllTimeblocks(const std::string& actor, const std::string& code) const;
    void IncLocationCount(const std::string& actor, const std::string& code, const std::string& timeblockCode);
    void IncLocationCount(const std::string& actor, const std::string& code, const Timeblock& timeblock);
    void IncLocationCountForCurrentTimeblock(const std::string& actor, const std::string& code);
    void IncCurrentLocationCountForCurrentTimeblock(const std::string& actor);
    // The count over all time blocks stays as it is.
    void SetLocationCountForCurrentTimeblock(const std::string& actor, const std::string& code, int count);

    void OnPersist(PersistState& ps);

private:
    // Remembers the old location as the last one; under the location's lock.
    void AssignLocation(const std::string& code);
    StoryMap<std::string> mLocations;
    // "non" until the first scene.
    std::string mLocation = "non";
    std::string mLastLocation = "non";
    StoryMap<int32_t> mLocationCounts;
    StoryMap<int32_t> mLocationTimeblockCounts;
    StoryMap<std::string> mActorLocations;
    std::string mChangeLocationTo;
    std::function<void()> mChangeLocationCallback;

    void ChangeLocationInternal(const std::string& code, const std::function<void()>& callback);
    void LoadScene(const std::string& code, const std::function<void()>& callback);
};

extern LocationManager gLocationManager;
