#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Text helpers shared by every subsystem. Names looked up by text compare
// through these, so the case rule here is the case rule of the whole engine:
// plain ASCII folding; bytes outside a-z/A-Z only ever equal themselves.
namespace StringUtil
{
    // Never call ::toupper on a raw char: negative values are undefined there.
    inline char ToUpperChar(char c)
    {
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
    }

    inline char ToLowerChar(char c)
    {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
    }

    // Hash of every case-insensitive hash map and set (djb2 with XOR, on upper-cased chars).
    struct CaseInsensitiveHash
    {
        std::size_t operator()(const std::string& key) const noexcept
        {
            uint64_t h = 5381;
            for(char c : key)
            {
                if(c == '\0') { break; }
                // Sign-extend the upper-cased byte, as a signed char would widen.
                const int64_t value = static_cast<int8_t>(ToUpperChar(c));
                h = (h * 33) ^ static_cast<uint64_t>(value);
            }
            return static_cast<std::size_t>(h);
        }
    };

    // Key equality of every case-insensitive hash map and set.
    struct CaseInsensitiveCompare
    {
        bool operator()(const std::string& a, const std::string& b) const noexcept
        {
            if(a.size() != b.size()) { return false; }
            for(std::size_t i = 0; i < a.size(); ++i)
            {
                if(ToUpperChar(a[i]) != ToUpperChar(b[i])) { return false; }
            }
            return true;
        }
    };

    // Character equality for case-insensitive searches (e.g. with std::search).
    struct iequal
    {
        bool operator()(char a, char b) const noexcept
        {
            return ToUpperChar(a) == ToUpperChar(b);
        }
    };

    inline bool EqualsIgnoreCase(const std::string& a, const std::string& b)
    {
        return CaseInsensitiveCompare()(a, b);
    }

    // An empty prefix never matches.
    inline bool StartsWithIgnoreCase(const std::string& text, const std::string& prefix)
    {
        if(prefix.empty() || text.size() < prefix.size()) { return false; }
        for(std::size_t i = 0; i < prefix.size(); ++i)
        {
            if(ToUpperChar(text[i]) != ToUpperChar(prefix[i])) { return false; }
        }
        return true;
    }

    // An empty suffix always matches.
    inline bool EndsWithIgnoreCase(const std::string& text, const std::string& suffix)
    {
        if(text.size() < suffix.size()) { return false; }
        std::size_t t = text.size();
        std::size_t s = suffix.size();
        while(s > 0)
        {
            --t;
            --s;
            if(ToUpperChar(text[t]) != ToUpperChar(suffix[s])) { return false; }
        }
        return true;
    }

    inline std::string ToUpperCopy(std::string text)
    {
        for(char& c : text) { c = ToUpperChar(c); }
        return text;
    }

    inline void ToLower(std::string& text)
    {
        for(char& c : text) { c = ToLowerChar(c); }
    }

    // Only the exact words on/yes/true (any case) are true; no trimming.
    inline bool ToBool(const std::string& text)
    {
        return EqualsIgnoreCase(text, "on") || EqualsIgnoreCase(text, "yes") || EqualsIgnoreCase(text, "true");
    }

    // Removes one character from both ends only; inner occurrences stay.
    inline void Trim(std::string& text, char trimChar)
    {
        const std::size_t first = text.find_first_not_of(trimChar);
        if(first == std::string::npos)
        {
            text.clear();
            return;
        }
        const std::size_t last = text.find_last_not_of(trimChar);
        text = text.substr(first, last - first + 1);
    }

    // Spaces and tabs, in any mix, off both ends.
    inline std::string_view TrimSpacesAndTabs(std::string_view text)
    {
        const std::size_t first = text.find_first_not_of(" \t");
        if(first == std::string_view::npos)
        {
            return std::string_view();
        }
        return text.substr(first, text.find_last_not_of(" \t") - first + 1);
    }

    // A trailing separator gives no final empty piece; a leading one does (unless dropped).
    inline std::vector<std::string> Split(const std::string& text, char separator, bool removeEmpty = false)
    {
        std::vector<std::string> pieces;
        std::size_t pos = 0;
        while(pos < text.size())
        {
            std::size_t end = text.find(separator, pos);
            if(end == std::string::npos) { end = text.size(); }
            if(!(removeEmpty && end == pos))
            {
                pieces.emplace_back(text, pos, end - pos);
            }
            pos = end + 1;
        }
        return pieces;
    }
}
