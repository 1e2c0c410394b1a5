#pragma once
#include <cstdint>

class Texture;

// One open movie: its reading and decoding threads and the texture its pictures go to.
// TODO: the movie player builds the real thing on FFmpeg: open the file, start the read and
// decoder threads when it has a video or an audio stream, put the current picture into
// the video texture in Update, play the sound, and join everything in the destructor.
// Until then no movie opens: the play state stays stopped and there is no picture.
class VideoState
{
public:
    enum PlayState : int32_t
    {
        Stopped = 0,
        Playing = 1,
        Paused = 2
    };

    // TODO: open the movie file and start playing it.
    explicit VideoState(const char* path);
    // The video texture survives when its ownership was given up.
    ~VideoState();
    VideoState(const VideoState&) = delete;
    VideoState& operator=(const VideoState&) = delete;

    // TODO: advance playback on the main thread and show the current picture; stopped at the end.
    void Update();

    int32_t GetPlayState() const { return mPlayState; }
    // Null before there is a picture.
    Texture* GetVideoTexture() const { return mVideoTexture; }
    // Afterwards the caller owns the video texture.
    void RelenquishVideoTextureOwnership() { mOwnsVideoTexture = false; }

private:
    int32_t mPlayState = Stopped;
    Texture* mVideoTexture = nullptr;
    bool mOwnsVideoTexture = true;
};
