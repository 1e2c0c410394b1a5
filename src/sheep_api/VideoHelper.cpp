#include "VideoHelper.h"

#include "RQ3UI.h"
#include "VideoPlayer.h"

void VideoHelper::PlayVideoWithCaptions(const std::string& name, bool fullscreen, bool hideWhenDone,
                                        const std::function<void()>& done)
{
    gRQ3UI.GetVideoPlayer()->Play(name, fullscreen, hideWhenDone, done);
}
