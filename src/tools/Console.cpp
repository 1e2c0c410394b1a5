#include "Console.h"

#include "StringUtil.h"

constinit Console gConsole;

void Console::AddToScrollback(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mScrollbackMutex);
    for(std::string& line : StringUtil::Split(text, '\n', false))
    {
        mScrollback.push_back(std::move(line));
    }
    if(mScrollback.size() > kMaxScrollbackLines)
    {
        mScrollback.erase(mScrollback.begin(), mScrollback.end() - kMaxScrollbackLines);
    }
}

std::vector<std::string> Console::GetScrollback() const
{
    std::lock_guard<std::mutex> lock(mScrollbackMutex);
    return mScrollback;
}
