#pragma once
#include <cstdint>

enum class SoundResult : int;

// What channels and groups share: a volume, a pause and a mute. A handle by value; it
// names a channel or group of a sound system by an id that is never reused, so a handle
// kept after its channel ended answers InvalidHandle instead of touching another sound.
class SoundControl
{
public:
    SoundControl() = default;

    explicit operator bool() const { return mId != 0; }
    bool operator==(const SoundControl& other) const { return mId == other.mId; }
    bool operator!=(const SoundControl& other) const { return mId != other.mId; }
    uint64_t GetId() const { return mId; }

    SoundResult SetVolume(float volume);
    SoundResult GetVolume(float* volume) const;
    SoundResult SetPaused(bool paused);
    SoundResult GetPaused(bool* paused) const;
    SoundResult SetMute(bool mute);
    SoundResult GetMute(bool* mute) const;
    // A channel ends; a group ends every channel below it.
    SoundResult Stop();

protected:
    explicit SoundControl(uint64_t id) : mId(id) { }

    // Runs the call on the live channel of the id, or else its live group; InvalidHandle
    // when neither lives.
    template<typename OnChannel, typename OnGroup>
    static SoundResult Dispatch(uint64_t id, OnChannel onChannel, OnGroup onGroup);
    // Changes a field of a channel or group and applies it to what plays.
    template<typename Change>
    SoundResult Set(Change change);
    // Reads a field of a channel or group.
    template<typename Read>
    SoundResult Get(Read read) const;

    friend class SoundSystem;
    uint64_t mId = 0;
};
