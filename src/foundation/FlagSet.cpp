/*
 * Keeps named flags as members of a set that ignores case, so a flag is true exactly while its
 * name is present and setting or clearing it twice changes nothing.
 */
#include "FlagSet.h"

#include "PersistState.h"

#include "ReportManager.h"

void FlagSet::Set(const std::string& flag)
{
    mFlags.insert(flag);
}

void FlagSet::Clear(const std::string& flag)
{
    mFlags.erase(flag);
}

void FlagSet::Toggle(const std::string& flag)
{
    // erase returns how many names it removed, so 0 means the flag was false and has to be
    // inserted.
    if(mFlags.erase(flag) == 0)
    {
        mFlags.insert(flag);
    }
}

bool FlagSet::Get(const std::string& flag) const
{
    return mFlags.count(flag) > 0;
}

void FlagSet::Dump(const std::string& name) const
{
    std::string text = name.empty() ? "Dumping flags...\n" : "Dumping " + name + " flags...\n";
    if(!mFlags.empty())
    {
        text += "\n";
    }
    for(const std::string& flag : mFlags)
    {
        text += "flag \"" + flag + "\" is true\n";
    }
    gReportManager.Log("Dump", text);
}

void FlagSet::OnPersist(PersistState& ps, const char* name)
{
    ps.Xfer(name, mFlags);
}
