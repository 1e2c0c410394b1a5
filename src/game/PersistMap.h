#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "PersistState.h"
#include "StringUtil.h"

// Story-state maps with case-insensitive text keys, and their exchange with binary saves:
// a 64-bit count, then per entry the key (32-bit length and bytes) and the value.
// A count that cannot fit in the bytes left fails the load; a map is replaced only when
// every one of its entries was read, so a damaged save never leaves half a map behind.
template<typename V>
using StoryMap = std::unordered_map<std::string, V, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare>;

class PersistMap
{
public:
    // Value types with a PersistState::Xfer of their own.
    template<typename V>
    static void Xfer(PersistState& ps, const char* name, StoryMap<V>& map)
    {
        Exchange(ps, name, map, [&ps](V& value) { ps.Xfer("", value); });
    }

    // Values that exchange themselves through exchangeValue(V&).
    template<typename V, typename F>
    static void Exchange(PersistState& ps, const char* name, StoryMap<V>& map, F exchangeValue)
    {
        if(!IsBinary(ps))
        {
            return;
        }
        std::vector<Entry<V, F>> entries;
        if(ps.IsSaving())
        {
            entries.reserve(map.size());
            for(auto& [key, value] : map)
            {
                entries.push_back({ key, value, &exchangeValue });
            }
        }
        // Items fill in their exchange function as they are created by a load.
        Entry<V, F>::sExchange = &exchangeValue;
        ps.Xfer(name, entries, false);
        Entry<V, F>::sExchange = nullptr;
        if(ps.IsLoading() && ps.GetBinaryReader()->OK())
        {
            map.clear();
            map.max_load_factor(1.0f);
            for(Entry<V, F>& entry : entries)
            {
                map.insert_or_assign(std::move(entry.key), std::move(entry.value));
            }
        }
    }

    static bool IsBinary(const PersistState& ps)
    {
        return ps.GetBinaryReader() != nullptr || ps.GetBinaryWriter() != nullptr;
    }

private:
    template<typename V, typename F>
    struct Entry
    {
        std::string key;
        V value{};
        F* exchange = sExchange;

        void OnPersist(PersistState& ps)
        {
            ps.Xfer("", key);
            (*exchange)(value);
        }

        static inline thread_local F* sExchange = nullptr;
    };
};
