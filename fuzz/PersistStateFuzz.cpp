// Feeds bytes to a binary save load that exchanges every kind of value, in a fixed order,
// as the managers' OnPersist functions do: counts and lengths come from the input. What
// loads must survive a round trip: saved and loaded again, it holds the same values.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzWorkFolder.h"
#include "PersistStateFuzzValues.h"

namespace
{
// Loads values from the file; false when the load failed somewhere.
bool Load(const std::string& path, PersistFuzzValues& values)
{
    PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Load);
    values.OnPersist(ps);
    return ps.GetBinaryReader() != nullptr && ps.GetBinaryReader()->OK();
}

bool SameSets(const PersistFuzzValues& a, const PersistFuzzValues& b)
{
    if(a.set != b.set || a.items.size() != b.items.size())
    {
        return false;
    }
    for(size_t i = 0; i < a.items.size(); ++i)
    {
        if(a.items[i].tags != b.items[i].tags)
        {
            return false;
        }
    }
    return true;
}

void ClearSets(PersistFuzzValues& values)
{
    values.set.clear();
    for(PersistFuzzItem& item : values.items)
    {
        item.tags.clear();
    }
}

void Save(const std::string& path, PersistFuzzValues& values)
{
    PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Save);
    values.OnPersist(ps);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = FuzzWorkPath("input.sav");
    static const std::string first = FuzzWorkPath("first.sav");
    static const std::string second = FuzzWorkPath("second.sav");
    // The load reports damaged files on standard output.
    QuietFuzzOutput();
    if(!FuzzWriteFile(path, data, size))
    {
        return 0;
    }

    PersistFuzzValues values;
    const bool loaded = Load(path, values);
    std::remove(path.c_str());
    if(!loaded)
    {
        return 0;
    }
    Save(first, values);
    PersistFuzzValues again;
    if(!Load(first, again) || !SameSets(values, again))
    {
        __builtin_trap();
    }
    // Sets are written in their (unspecified) iteration order; with them compared above,
    // everything else must save to the same bytes.
    ClearSets(values);
    ClearSets(again);
    Save(first, values);
    Save(second, again);
    if(FuzzReadFile(first) != FuzzReadFile(second))
    {
        __builtin_trap();
    }
    std::remove(first.c_str());
    std::remove(second.c_str());
    return 0;
}
