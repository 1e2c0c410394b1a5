/*
 * Converts between a day with a 24-hour value and the 12-hour text code, and reads ranges of such
 * points from data-file names. The hour is stored on the 24-hour clock, which keeps comparison
 * simple; the 12-hour form is worked out when asked for. ParseTimeblockRange builds its results
 * through the constructors, so their handling of limits and bad text applies there too.
 */
#include "Timeblock.h"

#include <algorithm>
#include <cctype>

#include "PersistState.h"


namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
}

Timeblock::Timeblock(int day, int hour) :
    mDay(std::max(day, 1)),
    mHour(std::clamp(hour, 0, 23))
{
}

Timeblock::Timeblock(int day, int hour12, char pm) :
    mDay(std::max(day, 1))
{
    // 12 opens each half of the day, so it maps to 0 or 12. pm is a plain flag: any non-zero
    // character, even 'A', means afternoon.
    if(hour12 >= 12)
    {
        mHour = pm ? 12 : 0;
    }
    else
    {
        mHour = std::clamp(hour12, 1, 11) + (pm ? 12 : 0);
    }
}

Timeblock::Timeblock(const std::string& code)
{
    // Text rejected here leaves the default, day 1 at hour 10; a bad hour further down keeps the
    // day already read.
    if(code.size() < 4 || !IsDigit(code[0]))
    {
        return;
    }
    mDay = code[0] - '0';
    if(!IsDigit(code[1]) || !IsDigit(code[2]))
    {
        return;
    }
    mHour = (code[1] - '0') * 10 + (code[2] - '0');
    // "202P" gives hour 14, while "112P" stays at 12. Any letter other than P counts as morning.
    if(code[3] == 'P' || code[3] == 'p')
    {
        if(mHour < 12)
        {
            mHour += 12;
        }
    }
    else if(mHour == 12)
    {
        mHour = 0;
    }
}

int Timeblock::GetHour12() const
{
    if(mHour == 0)
    {
        return 12;
    }
    return mHour > 12 ? mHour - 12 : mHour;
}

std::string Timeblock::ToString() const
{
    int hour12 = GetHour12();
    std::string code = std::to_string(mDay);
    if(hour12 < 10)
    {
        code += '0';
    }
    code += std::to_string(hour12);
    code += mHour > 11 ? 'P' : 'A';
    return code;
}

bool Timeblock::operator<(const Timeblock& other) const
{
    if(mDay != other.mDay)
    {
        return mDay < other.mDay;
    }
    return mHour < other.mHour;
}

void Timeblock::OnPersist(PersistState& ps)
{
    ps.Xfer("mDay", mDay);
    ps.Xfer("mHour", mHour);
}

void Timeblock::ParseTimeblockRange(const std::string& text, Timeblock& first, Timeblock& last)
{
    std::string name = text;
    for(char& c : name)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    size_t dot = name.find('.');
    if(dot != std::string::npos)
    {
        name.resize(dot);
    }
    // This also guarantees that name[3] below exists.
    if(name.size() <= 6)
    {
        return;
    }

    size_t start = name[3] == '_' ? 4 : 3;
    size_t all = name.find("all", start);
    if(all == start)
    {
        first = Timeblock(1, 0);
        last = Timeblock(9, 23);
        return;
    }
    if(all != std::string::npos)
    {
        // The lowest and highest digits before "all" bound the range: "inv_23all" runs from day 2,
        // hour 0 to day 3, hour 23.
        int minDay = -1;
        int maxDay = -1;
        for(size_t i = start; i < all; ++i)
        {
            if(IsDigit(name[i]))
            {
                int day = name[i] - '0';
                minDay = minDay < 0 ? day : std::min(minDay, day);
                maxDay = std::max(maxDay, day);
            }
        }
        if(minDay < 0)
        {
            return;
        }
        first = Timeblock(minDay, 0);
        last = Timeblock(maxDay, 23);
        return;
    }

    size_t remaining = name.size() - start;
    if(remaining < 4)
    {
        return;
    }
    std::string code = name.substr(start, 4);
    first = Timeblock(code);
    // Seven characters hold a second hour on the same day: "glb110a02p" runs from day 1, hour 10
    // to day 1, hour 14.
    if(remaining == 7)
    {
        last = Timeblock(code.substr(0, 1) + name.substr(start + 4, 3));
    }
    else
    {
        last = first;
    }
}

std::ostream& operator<<(std::ostream& os, const Timeblock& timeblock)
{
    return os << timeblock.ToString();
}
