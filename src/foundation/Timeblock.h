#pragma once
#include <ostream>
#include <string>

class PersistState;

// A point on the story clock: a day of the game and an hour of that day.
// Its text code is the day, the hour on the 12-hour clock as two digits, then A or P ("110A").
class Timeblock
{
public:
    Timeblock() = default;
    Timeblock(int day, int hour);
    Timeblock(int day, int hour12, char pm);
    explicit Timeblock(const std::string& code);

    int GetDay() const { return mDay; }
    int GetHour() const { return mHour; }
    int GetHour12() const;

    std::string ToString() const;

    bool operator==(const Timeblock& other) const { return mDay == other.mDay && mHour == other.mHour; }
    bool operator!=(const Timeblock& other) const { return !(*this == other); }
    bool operator<(const Timeblock& other) const;
    bool operator>(const Timeblock& other) const { return other < *this; }
    bool operator<=(const Timeblock& other) const { return !(other < *this); }
    bool operator>=(const Timeblock& other) const { return !(*this < other); }

    void OnPersist(PersistState& ps);

    // Reads the range encoded in a data-file name ("GLB_ALL.NVC", "INV_23ALL.NVC", "GLB202P.NVC").
    // The outputs are written only when a form is recognised.
    static void ParseTimeblockRange(const std::string& text, Timeblock& first, Timeblock& last);

private:
    int mDay = 1;
    int mHour = 10;
};

std::ostream& operator<<(std::ostream& os, const Timeblock& timeblock);
