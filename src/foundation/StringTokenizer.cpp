/*
 * Does all the splitting in the constructor, so the tokens are copies and reading them only
 * advances an index.
 */
#include "StringTokenizer.h"

#include <algorithm>

StringTokenizer::StringTokenizer(const std::string& text, std::initializer_list<char> separators)
{
    std::size_t start = 0;
    for(std::size_t i = 0; i < text.size(); ++i)
    {
        if(std::find(separators.begin(), separators.end(), text[i]) != separators.end())
        {
            // Leading or adjacent separators leave i equal to start and add nothing: "a,,b" gives
            // "a" and "b".
            if(i > start)
            {
                mTokens.emplace_back(text, start, i - start);
            }
            start = i + 1;
        }
    }
    if(start < text.size())
    {
        mTokens.emplace_back(text, start, std::string::npos);
    }
}
