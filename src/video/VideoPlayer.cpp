#include "VideoPlayer.h"

#include "ReportManager.h"

void VideoPlayer::Play(const std::string& name, bool, bool, const std::function<void()>& done)
{
    gReportManager.Log("Generic", "PlayMovie: trying to play " + name);
    // TODO: play the movie and call done when it ends; nothing can play yet, so the
    // caller moves on at once.
    if(done)
    {
        done();
    }
}
