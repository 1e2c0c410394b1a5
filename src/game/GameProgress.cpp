#include "GameProgress.h"

#include "PersistState.h"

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
