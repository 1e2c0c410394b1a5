#pragma once
#include <initializer_list>
#include <string>
#include <vector>

// Splits text into the non-empty runs between any of several separator
// characters, handed out one at a time.
class StringTokenizer
{
public:
    StringTokenizer(const std::string& text, std::initializer_list<char> separators);

    bool HasNext() const { return mTokenIndex < mTokens.size(); }

    // Only valid while HasNext() is true; not checked.
    const std::string& GetNext() { return mTokens[mTokenIndex++]; }

private:
    std::vector<std::string> mTokens;
    std::size_t mTokenIndex = 0;
};
