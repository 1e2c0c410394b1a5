#include "ZelPlayer.h"

TYPEINFO_INIT(ZelPlayer, Component, 9);

void ZelPlayer::InitTypeInfo()
{
}

ZelPlayer::ZelPlayer(Actor* owner) : Component(owner)
{
}

void ZelPlayer::Play(ZEL* zel)
{
    mZel = zel;
    mPaused = zel == nullptr;
}

void ZelPlayer::Stop(const std::function<void()>& done)
{
    mZel = nullptr;
    if(done)
    {
        done();
    }
}

void ZelPlayer::Pause()
{
    mPaused = true;
}

void ZelPlayer::Resume()
{
    mPaused = false;
}

void ZelPlayer::Interrupt(bool talk, const std::function<void()>& done)
{
    (void)talk;
    if(done)
    {
        done();
    }
}

void ZelPlayer::StopAndCancelAnims()
{
    mZel = nullptr;
}
