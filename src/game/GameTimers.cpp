#include "GameTimers.h"

#include "ActionManager.h"
#include "PersistMap.h"
#include "PersistState.h"

namespace
{
    std::vector<GameTimer> mGameTimers;
}

void GameTimer::OnPersist(PersistState& ps)
{
    ps.Xfer("secondsRemaining", secondsRemaining);
    ps.Xfer("noun", noun);
    ps.Xfer("verb", verb);
}

void GameTimers::Set(const std::string& noun, const std::string& verb, float seconds)
{
    if(seconds <= 0.0f && !gActionManager.IsActionPlaying())
    {
        gActionManager.ExecuteBackgroundAction(noun, verb);
        return;
    }
    mGameTimers.push_back({ seconds, noun, verb });
}

void GameTimers::Update(float deltaSeconds)
{
    // By index: a fired action may set a timer, which lands beyond the visited range.
    for(size_t i = mGameTimers.size(); i-- > 0;)
    {
        mGameTimers[i].secondsRemaining -= deltaSeconds;
        if(mGameTimers[i].secondsRemaining <= 0.0f && !gActionManager.IsActionPlaying())
        {
            // Copied out: the action may append to the list.
            const GameTimer due = mGameTimers[i];
            mGameTimers.erase(mGameTimers.begin() + static_cast<std::ptrdiff_t>(i));
            gActionManager.ExecuteBackgroundAction(due.noun, due.verb);
        }
    }
}

void GameTimers::OnPersist(PersistState& ps)
{
    if(!PersistMap::IsBinary(ps))
    {
        return;
    }
    // Read aside, so that a damaged list leaves the running timers as they were.
    std::vector<GameTimer> timers;
    if(ps.IsSaving())
    {
        timers = mGameTimers;
    }
    ps.Xfer("mGameTimers", timers, false);
    if(ps.IsLoading() && ps.GetBinaryReader()->OK())
    {
        mGameTimers = std::move(timers);
    }
}

const std::vector<GameTimer>& GameTimers::GetTimers()
{
    return mGameTimers;
}

void GameTimers::Clear()
{
    mGameTimers.clear();
}
