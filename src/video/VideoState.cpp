#include "VideoState.h"

#include "Texture.h"

VideoState::VideoState(const char*)
{
}

VideoState::~VideoState()
{
    if(mOwnsVideoTexture)
    {
        delete mVideoTexture;
    }
}

void VideoState::Update()
{
}
