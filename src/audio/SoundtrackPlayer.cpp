#include "SoundtrackPlayer.h"

#include <algorithm>

#include "Soundtrack.h"
#include "StringUtil.h"

TYPEINFO_INIT(SoundtrackPlayer, Component, 5);

void SoundtrackPlayer::InitTypeInfo()
{
}

void SoundtrackPlayer::Play(Soundtrack* soundtrack, bool)
{
    if(soundtrack != nullptr && std::find(mPlaying.begin(), mPlaying.end(), soundtrack) == mPlaying.end())
    {
        mPlaying.push_back(soundtrack);
    }
}

void SoundtrackPlayer::Stop(const std::string& soundtrackName, bool)
{
    std::erase_if(mPlaying, [&soundtrackName](Soundtrack* soundtrack) {
        return StringUtil::EqualsIgnoreCase(soundtrack->GetNameNoExtension(), soundtrackName) ||
               StringUtil::EqualsIgnoreCase(soundtrack->GetName(), soundtrackName);
    });
}

void SoundtrackPlayer::StopAll(bool)
{
    mPlaying.clear();
}
