#pragma once
#include <string>
#include <unordered_set>

#include "StringUtil.h"

// A set of named boolean flags, true when present. Names match ignoring case
// and keep the case of the call that first set them.
class PersistState;

class FlagSet
{
public:
    void Set(const std::string& flag);
    void Clear(const std::string& flag);
    void Toggle(const std::string& flag);
    bool Get(const std::string& flag) const;

    // Logs the true flags to the "Dump" stream; name is e.g. "game" or "debug".
    void Dump(const std::string& name) const;

    // A count, then each flag name.
    void OnPersist(PersistState& ps, const char* name);

private:
    std::unordered_set<std::string, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare> mFlags;
};
