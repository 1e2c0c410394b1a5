#pragma once
#include <functional>

// The sound category; it picks the channel group a sound plays in.
enum class AudioType : int
{
    SFX = 0,
    VO = 1,
    Ambient = 2,
    Music = 3
};

// A sound that the audio manager started; copies are handed to callers.
// TODO: holds the playback channel and sound, the start frame and the finish
// callback; Pause, Resume, IsPlaying, SetVolume, SetPosition and Stop act on the
// channel, and the channel's group gives the category.
struct PlayingSoundHandle
{
    // TODO: read from the channel's group once sounds play.
    AudioType type = AudioType::SFX;

    std::function<void()> finishCallback;
};
