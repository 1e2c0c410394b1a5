#include "GameProgress.h"

#include "PersistState.h"
#include "Scene.h"

GameProgress gGameProgress;

void GameProgress::Init()
{
}

void GameProgress::SetTimeblock(const Timeblock& timeblock)
{
    mLastTimeblock = mTimeblock;
    mTimeblock = timeblock;
}

void GameProgress::StartTimeblock(const Timeblock& timeblock, bool, const std::function<void()>& done)
{
    SetTimeblock(timeblock);
    mChangingTimeblock = false;
    if(done)
    {
        done();
    }
}

void GameProgress::OnPersist(PersistState& ps)
{
    mTimeblock.OnPersist(ps);
    mLastTimeblock.OnPersist(ps);
    ps.Xfer("mScore", mScore);
    ps.Xfer("mChangingTimeblock", mChangingTimeblock);
}

namespace
{
    int GetCount(const std::unordered_map<std::string, int, StringUtil::CaseInsensitiveHash,
                                          StringUtil::CaseInsensitiveCompare>& counts, const std::string& key)
    {
        auto it = counts.find(key);
        return it != counts.end() ? it->second : 0;
    }
}

int GameProgress::GetNounVerbCount(const std::string& noun, const std::string& verb) const
{
    return GetCount(mNounVerbCounts, Scene::GetEgoName() + noun + verb);
}

void GameProgress::IncNounVerbCount(const std::string& noun, const std::string& verb)
{
    ++mNounVerbCounts[Scene::GetEgoName() + noun + verb];
}

int GameProgress::GetTopicCount(const std::string& noun, const std::string& topic) const
{
    return GetCount(mTopicCounts, Scene::GetEgoName() + noun + topic);
}

void GameProgress::IncTopicCount(const std::string& noun, const std::string& topic)
{
    ++mTopicCounts[Scene::GetEgoName() + noun + topic];
}

int GameProgress::GetChatCount(const std::string& noun) const
{
    return GetCount(mChatCounts, noun);
}

void GameProgress::IncChatCount(const std::string& noun)
{
    ++mChatCounts[noun];
}
