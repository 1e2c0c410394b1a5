/*
 * Plays sounds on a fixed pool of channels, each owning an OpenAL source and four stream buffers.
 * PlaySound claims a free slot, ApplyChannel turns its volume, pause and position into source
 * settings, and Update tops up counted loops and frees finished channels, so it must be called
 * regularly. Streams are refilled by a feeder thread, and mFeedMutex guards the channel state it
 * shares with the callers. Handles reach channels and groups through a registry of ids. Without an
 * output device the same calls work, and Update measures playing time by the clock instead.
 */
#include "SoundSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "Sound.h"
#include "SoundDecoder.h"

namespace
{
    // Every live channel and group of every system, by an id that is never reused, so
    // that a handle kept after its channel ended can be told apart from a new channel.
    struct Entry
    {
        SoundSystem* system = nullptr;
        void* state = nullptr;
        bool isChannel = false;
    };
    // Built on first use, so it does not depend on the order in which static objects are
    // initialized. The feeder thread does not touch it.
    std::unordered_map<uint64_t, Entry>& Registry()
    {
        static std::unordered_map<uint64_t, Entry> registry;
        return registry;
    }
    // Starts at 1 because 0 marks a free channel slot and an empty handle.
    uint64_t sNextId = 1;

    // A counted loop keeps at most this many copies of a sample queued ahead.
    const int kQueuedCopies = 8;
    // Frames decoded per stream buffer.
    const int kStreamChunkFrames = 4096;
    // A sample is decoded whole; this bounds the memory one sound may take (in samples).
    const int64_t kMaxSampleValues = int64_t(1) << 26;
    // Caps the product of channel and group volumes: a channel at 5 in a group at 4 multiplies to
    // 20 and is cut to 16.
    const float kMaxVolumeGain = 16.0f;

    // A steady clock does not jump when the system time is changed. Its starting point is
    // arbitrary, so only differences between two readings mean anything.
    double NowSeconds()
    {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }

    // The engine's world is left-handed (z forward); OpenAL's is right-handed.
    void ToAL(const Vector3& v, ALfloat out[3])
    {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = -v.z;
    }

    // Anything but 2 counts as mono, which relies on SoundDecoder::Open refusing sounds with more
    // channels.
    ALenum FormatOf(int channels)
    {
        return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    }

    bool IsFinite(const Vector3& v)
    {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }
}

const char* SoundResultString(SoundResult result)
{
    switch(result)
    {
    case SoundResult::OK: return "No errors.";
    case SoundResult::InvalidParam: return "An invalid parameter was passed to this function.";
    case SoundResult::InvalidHandle: return "An invalid object handle was used.";
    case SoundResult::NotInitialized: return "The sound system has not been initialized.";
    case SoundResult::AlreadyInitialized: return "The sound system has already been initialized.";
    case SoundResult::Format: return "Unsupported or corrupt sound data.";
    case SoundResult::NoFreeChannel: return "No free channel is left to play the sound.";
    case SoundResult::Output: return "The output device refused the request.";
    }
    return "Unknown error.";
}

// Returns true when there was an error, so a call can be wrapped in a condition that handles the
// failure.
bool PrintSoundError(SoundResult result)
{
    if(result == SoundResult::OK)
    {
        return false;
    }
    std::printf("%s\n", SoundResultString(result));
    return true;
}

SoundResult SoundSystem::Create(SoundSystem** system)
{
    if(system == nullptr)
    {
        return SoundResult::InvalidParam;
    }
    *system = new SoundSystem();
    return SoundResult::OK;
}

SoundSystem::~SoundSystem()
{
    Close();
}

SoundResult SoundSystem::GetVersion(uint32_t* version) const
{
    if(version == nullptr)
    {
        return SoundResult::InvalidParam;
    }
    *version = kHeaderVersion;
    return SoundResult::OK;
}

// Failing to open a device or context is not an error: mDevice stays null, the system runs
// silently and Init still returns OK. Output is returned only when a device was opened but its
// sources or buffers could not be made.
SoundResult SoundSystem::Init(int maxChannels, uint32_t, const char* deviceName)
{
    if(mInitialized)
    {
        return SoundResult::AlreadyInitialized;
    }
    if(maxChannels < 1 || maxChannels > 256)
    {
        return SoundResult::InvalidParam;
    }

    mDevice = alcOpenDevice(deviceName);
    if(mDevice != nullptr)
    {
        // Requests maxChannels sources of each kind, since a slot may play a mono sound now and a
        // stereo one later.
        const ALCint attributes[] = { ALC_MONO_SOURCES, maxChannels, ALC_STEREO_SOURCES, maxChannels, 0 };
        mContext = alcCreateContext(mDevice, attributes);
        if(mContext == nullptr || alcMakeContextCurrent(mContext) == ALC_FALSE)
        {
            if(mContext != nullptr)
            {
                alcDestroyContext(mContext);
                mContext = nullptr;
            }
            alcCloseDevice(mDevice);
            mDevice = nullptr;
        }
    }
    if(mDevice != nullptr)
    {
        mCanPauseDevice = alcIsExtensionPresent(mDevice, "ALC_SOFT_pause_device") == ALC_TRUE;
        mCanSpatializeStereo = alIsExtensionPresent("AL_SOFT_source_spatialize") == AL_TRUE;
        mCanUseDirectChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
        // Distance fall-off is ours (linear-square); OpenAL only pans.
        alDistanceModel(AL_NONE);
    }

    mInitialized = true;
    mSuspended = false;
    // A negative time marks that no update has run yet, so the first Update counts no elapsed
    // time.
    mLastUpdateSeconds = -1.0;

    auto master = std::make_unique<GroupState>();
    master->id = sNextId++;
    master->name = "Master";
    mMaster = master.get();
    // The registry and the other groups keep raw pointers to this state. They stay valid when
    // mGroups grows, because the vector moves the owning pointers and not the states.
    Registry()[master->id] = { this, master.get(), false };
    mGroups.push_back(std::move(master));

    for(int i = 0; i < maxChannels; ++i)
    {
        auto channel = std::make_unique<ChannelState>();
        if(mDevice != nullptr)
        {
            alGenSources(1, &channel->source);
            alGenBuffers(4, channel->streamBuffers);
        }
        mChannels.push_back(std::move(channel));
    }
    // OpenAL keeps an error until it is read, so one check covers the whole loop. Close then
    // undoes what was made; the feeder is not running yet, so there is no thread to join.
    if(mDevice != nullptr && alGetError() != AL_NO_ERROR)
    {
        Close();
        return SoundResult::Output;
    }

    if(mDevice != nullptr)
    {
        mFeederStop = false;
        // Started last, so that the thread finds the context and the full channel list in place.
        mFeeder = std::thread(&SoundSystem::FeederLoop, this);
    }
    return SoundResult::OK;
}

// Tears down in order of dependence: first the feeder, then channels, sounds and groups, and at
// the end the context and device. It deletes the sounds, so pointers from CreateSound must not be
// used afterwards. The system can be given to Init again.
SoundResult SoundSystem::Close()
{
    if(!mInitialized)
    {
        return SoundResult::NotInitialized;
    }
    MakeCurrent();
    if(mFeeder.joinable())
    {
        {
            std::lock_guard<std::mutex> lock(mFeedMutex);
            // Set under the lock so that the feeder cannot check the flag, miss the change and
            // then go to sleep after the wake-up. The lock is released before the join because the
            // feeder needs it to leave its wait.
            mFeederStop = true;
        }
        mFeedWake.notify_all();
        mFeeder.join();
    }

    {
        std::lock_guard<std::mutex> lock(mFeedMutex);
        for(auto& channel : mChannels)
        {
            if(channel->id != 0)
            {
                FreeChannel(*channel);
            }
            if(mDevice != nullptr)
            {
                // Sources go before buffers, since OpenAL refuses to delete a buffer that is still
                // attached to a source. For the same reason the sounds' buffers are deleted only
                // after this loop.
                alDeleteSources(1, &channel->source);
                alDeleteBuffers(4, channel->streamBuffers);
            }
        }
    }
    mChannels.clear();
    for(Sound* sound : mSounds)
    {
        if(mDevice != nullptr && sound->mBuffer != 0)
        {
            alDeleteBuffers(1, &sound->mBuffer);
        }
        delete sound;
    }
    mSounds.clear();
    for(auto& group : mGroups)
    {
        Registry().erase(group->id);
    }
    mGroups.clear();
    mMaster = nullptr;

    if(mContext != nullptr)
    {
        if(alcGetCurrentContext() == mContext)
        {
            alcMakeContextCurrent(nullptr);
        }
        alcDestroyContext(mContext);
        mContext = nullptr;
    }
    if(mDevice != nullptr)
    {
        alcCloseDevice(mDevice);
        mDevice = nullptr;
    }
    mInitialized = false;
    return SoundResult::OK;
}

SoundResult SoundSystem::Release()
{
    // The object must come from Create, and no pointer to it may be used after this call. The
    // destructor runs Close, so calling Close first is optional.
    delete this;
    return SoundResult::OK;
}

// The current context is shared by the whole process, so with several systems each must select its
// own before making OpenAL calls.
void SoundSystem::MakeCurrent()
{
    if(mContext != nullptr && alcGetCurrentContext() != mContext)
    {
        alcMakeContextCurrent(mContext);
    }
}

// Does the periodic work that no event triggers: it advances silent playback, tops up loops,
// refreshes 3D gain and frees ended channels. A channel's handle stays valid after its sound ends
// until this runs, unless the channel is stopped first.
SoundResult SoundSystem::Update()
{
    if(!mInitialized)
    {
        return SoundResult::NotInitialized;
    }
    MakeCurrent();

    const double now = NowSeconds();
    const double delta = mLastUpdateSeconds < 0.0 ? 0.0 : now - mLastUpdateSeconds;
    mLastUpdateSeconds = now;

    std::lock_guard<std::mutex> lock(mFeedMutex);
    for(auto& pointer : mChannels)
    {
        ChannelState& channel = *pointer;
        if(channel.id == 0)
        {
            continue;
        }
        if(mDevice == nullptr)
        {
            if(channel.started && !mSuspended && !IsEffectivelyPaused(channel))
            {
                // Paused or suspended time is not counted, so a silent sound ends when a heard one
                // roughly would.
                channel.silentSeconds += delta;
            }
        }
        else
        {
            if(channel.started && channel.stream == nullptr && channel.copiesLeft > 0)
            {
                QueueLoopCopies(channel);
            }
            // The listener may have moved since the last update, and moving it only stores the
            // position. A 2D gain does not depend on it and changes only through ApplyChannel.
            if(channel.mode & SoundMode::Is3D)
            {
                alSourcef(channel.source, AL_GAIN, EffectiveGain(channel));
            }
        }
        if(!IsChannelPlaying(channel))
        {
            FreeChannel(channel);
        }
    }
    return SoundResult::OK;
}

SoundResult SoundSystem::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    if(!mInitialized)
    {
        return SoundResult::NotInitialized;
    }
    // Written as negated comparisons so that NaN, which fails every comparison, is rejected too.
    if(!(dopplerScale >= 0.0f) || !(distanceFactor > 0.0f) || !(rolloffScale >= 0.0f))
    {
        return SoundResult::InvalidParam;
    }
    if(mDevice != nullptr)
    {
        MakeCurrent();
        alDopplerFactor(dopplerScale);
        // Units per metre: sound travels 343.3 metres a second.
        alSpeedOfSound(343.3f * distanceFactor);
    }
    return SoundResult::OK;
}

SoundResult SoundSystem::Set3DListenerAttributes(int listener, const Vector3* position, const Vector3* velocity,
                                                 const Vector3* forward, const Vector3* up)
{
    if(!mInitialized)
    {
        return SoundResult::NotInitialized;
    }
    if(listener != 0)
    {
        return SoundResult::InvalidParam;
    }
    // All vectors are checked before any is stored, so a bad one leaves the listener unchanged. A
    // null pointer means that the earlier value is kept.
    if((position != nullptr && !IsFinite(*position)) || (velocity != nullptr && !IsFinite(*velocity)) ||
       (forward != nullptr && !IsFinite(*forward)) || (up != nullptr && !IsFinite(*up)))
    {
        return SoundResult::InvalidParam;
    }
    if(position != nullptr)
    {
        mListenerPosition = *position;
    }
    if(forward != nullptr)
    {
        mListenerForward = *forward;
    }
    if(up != nullptr)
    {
        mListenerUp = *up;
    }
    if(mDevice != nullptr)
    {
        MakeCurrent();
        ALfloat value[3];
        ToAL(mListenerPosition, value);
        alListenerfv(AL_POSITION, value);
        if(velocity != nullptr)
        {
            ToAL(*velocity, value);
            alListenerfv(AL_VELOCITY, value);
        }
        // OpenAL takes the orientation as six numbers, forward first and then up.
        ALfloat orientation[6];
        ToAL(mListenerForward, orientation);
        ToAL(mListenerUp, orientation + 3);
        alListenerfv(AL_ORIENTATION, orientation);
    }
    return SoundResult::OK;
}

SoundResult SoundSystem::CreateChannelGroup(const char* name, SoundGroup* group)
{
    if(!mInitialized)
    {
        return SoundResult::NotInitialized;
    }
    if(group == nullptr)
    {
        return SoundResult::InvalidParam;
    }
    auto state = std::make_unique<GroupState>();
    state->id = sNextId++;
    state->name = name != nullptr ? name : "";
    // New groups start directly below the master, so its volume, mute and pause reach them as
    // well. AddGroup can move them deeper later.
    state->parent = mMaster;
    Registry()[state->id] = { this, state.get(), false };
    *group = SoundGroup(state->id);
    mGroups.push_back(std::move(state));
    return SoundResult::OK;
}

SoundResult SoundSystem::GetMasterChannelGroup(SoundGroup* group)
{
    if(!mInitialized)
    {
        return SoundResult::NotInitialized;
    }
    if(group == nullptr)
    {
        return SoundResult::InvalidParam;
    }
    *group = SoundGroup(mMaster->id);
    return SoundResult::OK;
}

// Makes either a stream or a fully decoded sample. A stream keeps the caller's pointer and decodes
// while playing, so its bytes must stay in place for as long as the sound is used. A sample is
// copied into an OpenAL buffer here, and its bytes may go once this returns.
SoundResult SoundSystem::CreateSound(const uint8_t* data, uint32_t mode, const SoundCreateInfo* info, Sound** sound)
{
    if(sound == nullptr)
    {
        return SoundResult::InvalidParam;
    }
    *sound = nullptr;
    if(!mInitialized)
    {
        return SoundResult::NotInitialized;
    }
    if(data == nullptr || info == nullptr || info->length == 0 || (mode & SoundMode::OpenMemory) == 0)
    {
        return SoundResult::InvalidParam;
    }

    SoundDecoder decoder;
    // Streams are opened here as well, so bad data is reported at creation and the rate and
    // channel count are known. This decoder is then dropped; each playing channel opens its own,
    // which lets one stream play on several channels.
    if(!decoder.Open(data, info->length))
    {
        return SoundResult::Format;
    }

    Sound* made = new Sound();
    made->mSystem = this;
    made->mMode = mode;
    made->mChannels = decoder.GetChannels();
    made->mSampleRate = decoder.GetSampleRate();
    if(mode & SoundMode::CreateStream)
    {
        made->mData = data;
        made->mLength = info->length;
        made->mFrames = decoder.GetFrames();
    }
    else
    {
        // Read in chunks rather than trusting the header's frame count.
        std::vector<int16_t> samples;
        std::vector<int16_t> chunk(static_cast<size_t>(kStreamChunkFrames) * made->mChannels);
        // The limit is 67,108,864 values, or 128 MiB of 16-bit samples. It is tested before each
        // chunk, so the last one may pass it by less than a chunk. A longer sound is cut off
        // there.
        while(static_cast<int64_t>(samples.size()) < kMaxSampleValues)
        {
            const int64_t frames = decoder.Read(chunk.data(), kStreamChunkFrames);
            if(frames <= 0)
            {
                break;
            }
            // Values are interleaved: a full stereo chunk of 4096 frames adds 8192 of them.
            samples.insert(samples.end(), chunk.begin(), chunk.begin() + frames * made->mChannels);
        }
        // The frames really decoded are kept, because silent playback works out the length from
        // this count.
        made->mFrames = static_cast<int64_t>(samples.size()) / made->mChannels;
        if(mDevice != nullptr)
        {
            MakeCurrent();
            if(samples.empty())
            {
                // One silent frame: the sound ends at once, as an empty sound should.
                samples.assign(static_cast<size_t>(made->mChannels), 0);
            }
            // Clears any older error so that the check below reports only this buffer's failure.
            alGetError();
            alGenBuffers(1, &made->mBuffer);
            alBufferData(made->mBuffer, FormatOf(made->mChannels), samples.data(),
                         static_cast<ALsizei>(samples.size() * sizeof(int16_t)), made->mSampleRate);
            if(alGetError() != AL_NO_ERROR)
            {
                alDeleteBuffers(1, &made->mBuffer);
                delete made;
                return SoundResult::Output;
            }
        }
    }
    mSounds.push_back(made);
    *sound = made;
    return SoundResult::OK;
}

// Claims the first free slot and starts it, unless paused is set. A paused start leaves the source
// unstarted, so the caller can set volume or position before the first sample is heard. No playing
// channel is taken over when the pool is full.
SoundResult SoundSystem::PlaySound(Sound* sound, SoundGroup group, bool paused, SoundChannel* channel)
{
    if(channel == nullptr)
    {
        return SoundResult::InvalidParam;
    }
    *channel = SoundChannel();
    if(!mInitialized)
    {
        return SoundResult::NotInitialized;
    }
    // Looks the pointer up among the live sounds before reading through it.
    if(sound == nullptr || std::find(mSounds.begin(), mSounds.end(), sound) == mSounds.end())
    {
        return SoundResult::InvalidHandle;
    }
    GroupState* groupState = mMaster;
    // An empty group handle selects the master group.
    if(group)
    {
        groupState = FindGroup(group.GetId());
        if(groupState == nullptr || FindSystem(group.GetId()) != this)
        {
            return SoundResult::InvalidHandle;
        }
    }
    MakeCurrent();

    std::lock_guard<std::mutex> lock(mFeedMutex);
    auto free = std::find_if(mChannels.begin(), mChannels.end(), [](const auto& c) { return c->id == 0; });
    if(free == mChannels.end())
    {
        return SoundResult::NoFreeChannel;
    }
    ChannelState& state = **free;
    ResetChannel(state);
    state.id = sNextId++;
    state.sound = sound;
    state.group = groupState;
    state.mode = sound->mMode;
    state.paused = paused;
    if(sound->mMode & SoundMode::CreateStream)
    {
        state.stream = std::make_unique<SoundDecoder>();
        // On failure the reset sets the id back to 0 and so frees the slot. Registering the
        // channel only after this step means there is no entry to undo.
        if(!state.stream->Open(sound->mData, sound->mLength))
        {
            ResetChannel(state);
            return SoundResult::Format;
        }
    }
    Registry()[state.id] = { this, &state, true };

    if(mDevice != nullptr)
    {
        // The source still has settings from its previous sound. It is stopped first because
        // OpenAL refuses to change the buffer of a playing source.
        alSourceStop(state.source);
        alSourcei(state.source, AL_BUFFER, 0);
        alSourcei(state.source, AL_LOOPING, AL_FALSE);
        alSourcef(state.source, AL_PITCH, 1.0f);
        const bool is3D = (state.mode & SoundMode::Is3D) != 0;
        // A 2D source is placed relative to the listener at distance zero, so it stays centred
        // wherever the listener goes.
        alSourcei(state.source, AL_SOURCE_RELATIVE, is3D ? AL_FALSE : AL_TRUE);
        if(mCanSpatializeStereo)
        {
            // By default only mono sources are placed in space, so a stereo 3D sound needs this
            // switched on.
            alSourcei(state.source, AL_SOURCE_SPATIALIZE_SOFT, is3D ? AL_TRUE : AL_FALSE);
        }
        if(mCanUseDirectChannels)
        {
            // A 2D stereo sound goes to the speakers as it is, not panned.
            alSourcei(state.source, AL_DIRECT_CHANNELS_SOFT, is3D ? AL_FALSE : AL_TRUE);
        }
        const ALfloat zero[3] = { 0.0f, 0.0f, 0.0f };
        alSourcefv(state.source, AL_POSITION, zero);
        alSourcefv(state.source, AL_VELOCITY, zero);
    }
    ApplyChannel(state);
    *channel = SoundChannel(state.id);
    return SoundResult::OK;
}

SoundResult SoundSystem::MixerSuspend()
{
    return SetSuspended(true);
}

SoundResult SoundSystem::MixerResume()
{
    return SetSuspended(false);
}

// If the device can be paused as a whole, the sources keep their own state. Otherwise the
// suspension counts as one more reason to pause in IsEffectivelyPaused, and each channel is
// reapplied; on resume, those paused by themselves or by a group stay paused.
SoundResult SoundSystem::SetSuspended(bool suspended)
{
    if(!mInitialized)
    {
        return SoundResult::NotInitialized;
    }
    mSuspended = suspended;
    if(mDevice != nullptr)
    {
        MakeCurrent();
        if(!mCanPauseDevice)
        {
            std::lock_guard<std::mutex> lock(mFeedMutex);
            ApplyAllChannels();
        }
        else if(suspended)
        {
            alcDevicePauseSOFT(mDevice);
        }
        else
        {
            alcDeviceResumeSOFT(mDevice);
        }
    }
    return SoundResult::OK;
}

SoundSystem::ChannelState* SoundSystem::FindChannel(uint64_t id)
{
    auto it = Registry().find(id);
    if(it == Registry().end() || !it->second.isChannel)
    {
        return nullptr;
    }
    // Selects the owning system's context as well, so that whatever the caller does with the state
    // reaches the right OpenAL sources.
    it->second.system->MakeCurrent();
    return static_cast<ChannelState*>(it->second.state);
}

SoundSystem::GroupState* SoundSystem::FindGroup(uint64_t id)
{
    auto it = Registry().find(id);
    if(it == Registry().end() || it->second.isChannel)
    {
        return nullptr;
    }
    it->second.system->MakeCurrent();
    return static_cast<GroupState*>(it->second.state);
}

SoundSystem* SoundSystem::FindSystem(uint64_t id)
{
    auto it = Registry().find(id);
    return it == Registry().end() ? nullptr : it->second.system;
}

bool SoundSystem::IsEffectivelyPaused(const ChannelState& channel) const
{
    // Device-wide pausing is left out here because it already stops the sources.
    if(channel.paused || (mSuspended && !mCanPauseDevice))
    {
        return true;
    }
    for(const GroupState* group = channel.group; group != nullptr; group = group->parent)
    {
        if(group->paused)
        {
            return true;
        }
    }
    return false;
}

// Multiplies the channel's volume by that of each group above it, then applies the distance
// fall-off for 3D sounds. A mute anywhere in the chain gives 0 at once.
float SoundSystem::EffectiveGain(const ChannelState& channel) const
{
    if(channel.mute)
    {
        return 0.0f;
    }
    float gain = channel.volume;
    for(const GroupState* group = channel.group; group != nullptr; group = group->parent)
    {
        if(group->mute)
        {
            return 0.0f;
        }
        gain *= group->volume;
    }
    if(channel.mode & SoundMode::Is3D)
    {
        const Vector3 offset = channel.position - mListenerPosition;
        const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
        if(distance > channel.minDistance)
        {
            if(distance >= channel.maxDistance)
            {
                gain = 0.0f;
            }
            else
            {
                const float range = channel.maxDistance - channel.minDistance;
                // Full gain up to minDistance, none from maxDistance. With 1 and 11 as the limits,
                // a distance of 6 leaves 1 - 5/10 = 0.5, squared to 0.25.
                const float left = range > 0.0f ? 1.0f - (distance - channel.minDistance) / range : 0.0f;
                gain *= left * left;
            }
        }
    }
    if(!std::isfinite(gain))
    {
        return 0.0f;
    }
    return std::clamp(gain, 0.0f, kMaxVolumeGain);
}

// Brings the source in line with the channel's state and may be called repeatedly. Callers hold
// mFeedMutex, since the feeder uses the same fields and source.
void SoundSystem::ApplyChannel(ChannelState& channel)
{
    const bool paused = IsEffectivelyPaused(channel);
    // Tells the code that restarts a source that ran dry whether it may do so. OpenAL reports such
    // a source as stopped even if the channel has since been paused.
    channel.wantPlaying = !paused;
    if(mDevice == nullptr)
    {
        if(!paused)
        {
            channel.started = true;
        }
        return;
    }

    alSourcef(channel.source, AL_GAIN, EffectiveGain(channel));
    if(channel.mode & SoundMode::Is3D)
    {
        ALfloat value[3];
        ToAL(channel.position, value);
        alSourcefv(channel.source, AL_POSITION, value);
        ToAL(channel.velocity, value);
        alSourcefv(channel.source, AL_VELOCITY, value);
    }
    // The first start has to queue data, so it goes through StartSource; later changes only pause
    // or continue the source.
    if(!channel.started)
    {
        if(!paused)
        {
            StartSource(channel);
        }
        return;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
    // A stopped source is left alone: it has either finished or run dry, and Update or the feeder
    // deals with both.
    if(paused && state == AL_PLAYING)
    {
        alSourcePause(channel.source);
    }
    else if(!paused && state == AL_PAUSED)
    {
        alSourcePlay(channel.source);
    }
}

void SoundSystem::ApplyAllChannels()
{
    for(auto& channel : mChannels)
    {
        if(channel->id != 0)
        {
            ApplyChannel(*channel);
        }
    }
}

// Gives the repeats after the first pass: 0 plays once, 2 plays three times and a negative count
// never ends. Without LoopNormal the stored count is ignored.
int SoundSystem::LoopsOf(const ChannelState& channel)
{
    return (channel.mode & SoundMode::LoopNormal) != 0 ? channel.loopCount : 0;
}

void SoundSystem::StartSource(ChannelState& channel)
{
    channel.started = true;
    const int loops = LoopsOf(channel);
    if(channel.stream != nullptr)
    {
        // The feeder may be sleeping without a timeout. It needs mFeedMutex, which the caller
        // holds, so it only sees the stream after the buffers below are queued.
        mFeedWake.notify_all();
        channel.streamLoopsLeft = loops;
        for(unsigned int buffer : channel.streamBuffers)
        {
            if(!FillStreamBuffer(channel, buffer))
            {
                // A sound shorter than four chunks leaves some buffers unused. If not even the
                // first can be filled, nothing is queued and the feeder marks the stream as ended
                // on its next pass.
                break;
            }
            alSourceQueueBuffers(channel.source, 1, &buffer);
        }
    }
    else if(loops < 0)
    {
        alSourcei(channel.source, AL_BUFFER, static_cast<ALint>(channel.sound->mBuffer));
        alSourcei(channel.source, AL_LOOPING, AL_TRUE);
    }
    else
    {
        // Nine repeats make 10 copies: 8 are queued now and 2 remain for later updates.
        channel.copiesLeft = loops + 1;
        QueueLoopCopies(channel);
    }
    alSourcePlay(channel.source);
}

// Queues the same buffer several times so that repeats follow each other without a gap. Played
// copies are removed first to make room for more.
void SoundSystem::QueueLoopCopies(ChannelState& channel)
{
    ALint processed = 0;
    alGetSourcei(channel.source, AL_BUFFERS_PROCESSED, &processed);
    for(ALint i = 0; i < processed; ++i)
    {
        ALuint done = 0;
        alSourceUnqueueBuffers(channel.source, 1, &done);
    }
    ALint queued = 0;
    alGetSourcei(channel.source, AL_BUFFERS_QUEUED, &queued);
    ALuint buffer = channel.sound->mBuffer;
    while(channel.copiesLeft > 0 && queued < kQueuedCopies)
    {
        alSourceQueueBuffers(channel.source, 1, &buffer);
        --channel.copiesLeft;
        ++queued;
    }
    // A source that ran dry between updates picks up the copies just queued.
    ALint state = AL_STOPPED;
    alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
    // On the first call nothing has been processed, so the start is left to StartSource. Later, a
    // stopped source with processed copies has run dry, and it restarts unless the channel is
    // paused.
    if(state == AL_STOPPED && queued > 0 && channel.wantPlaying && processed > 0)
    {
        alSourcePlay(channel.source);
    }
}

// Decodes the next chunk into the buffer and goes back to the start when a loop is due. It returns
// false once nothing is left and sets streamDecoded, although buffers queued earlier may still be
// playing.
bool SoundSystem::FillStreamBuffer(ChannelState& channel, unsigned int buffer)
{
    const int channels = channel.stream->GetChannels();
    std::vector<int16_t> samples(static_cast<size_t>(kStreamChunkFrames) * channels);
    int64_t frames = channel.stream->Read(samples.data(), kStreamChunkFrames);
    // The end shows up as an empty read, not a short one: 10000 frames come as 4096, 4096 and
    // 1808, then 0 triggers the rewind. A negative loop count is never lowered and so repeats
    // without end.
    while(frames <= 0 && channel.streamLoopsLeft != 0)
    {
        if(channel.streamLoopsLeft > 0)
        {
            --channel.streamLoopsLeft;
        }
        if(!channel.stream->Rewind())
        {
            channel.streamLoopsLeft = 0;
            break;
        }
        frames = channel.stream->Read(samples.data(), kStreamChunkFrames);
        if(frames <= 0)
        {
            // Nothing to loop over.
            channel.streamLoopsLeft = 0;
        }
    }
    if(frames <= 0)
    {
        channel.streamDecoded = true;
        return false;
    }
    alBufferData(buffer, FormatOf(channels), samples.data(), static_cast<ALsizei>(frames * channels * sizeof(int16_t)),
                 channel.stream->GetSampleRate());
    return true;
}

void SoundSystem::FeedStream(ChannelState& channel)
{
    ALint processed = 0;
    alGetSourcei(channel.source, AL_BUFFERS_PROCESSED, &processed);
    for(ALint i = 0; i < processed; ++i)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(channel.source, 1, &buffer);
        // Once decoding is over, played buffers stay off the queue, so it drains to zero.
        if(!channel.streamDecoded && FillStreamBuffer(channel, buffer))
        {
            alSourceQueueBuffers(channel.source, 1, &buffer);
        }
    }
    ALint queued = 0;
    alGetSourcei(channel.source, AL_BUFFERS_QUEUED, &queued);
    ALint state = AL_STOPPED;
    alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
    // The stream ends only when the last buffer has been played, not when the last one was
    // decoded; freeing the channel earlier would cut off its tail.
    if(queued == 0 && channel.streamDecoded)
    {
        channel.streamEnded = true;
    }
    else if(state == AL_STOPPED && queued > 0 && channel.wantPlaying)
    {
        // The feeder fell behind; carry on from what is queued.
        alSourcePlay(channel.source);
    }
}

void SoundSystem::FeederLoop()
{
    // Gives this thread its own current context, so MakeCurrent calls for another system on other
    // threads do not redirect its OpenAL calls.
    alcSetThreadContext(mContext);
    std::unique_lock<std::mutex> lock(mFeedMutex);
    while(!mFeederStop)
    {
        bool feeding = false;
        for(auto& channel : mChannels)
        {
            if(channel->id != 0 && channel->stream != nullptr && channel->started && !channel->streamEnded)
            {
                FeedStream(*channel);
                feeding = true;
            }
        }
        // With nothing to feed, sleep until a stream starts.
        if(feeding)
        {
            // Both waits release mFeedMutex while sleeping, which is when other threads can change
            // channels. At 44100 Hz the four buffers hold about 370 milliseconds, so a 10
            // millisecond pause leaves plenty in reserve.
            mFeedWake.wait_for(lock, std::chrono::milliseconds(10));
        }
        else
        {
            mFeedWake.wait(lock);
        }
    }
    alcSetThreadContext(nullptr);
}

bool SoundSystem::IsChannelPlaying(ChannelState& channel)
{
    // A channel created paused has not started yet and must not be freed as finished.
    if(!channel.started)
    {
        return true;
    }
    if(mDevice == nullptr)
    {
        const int loops = LoopsOf(channel);
        if(loops < 0)
        {
            return true;
        }
        const double length = channel.sound->mSampleRate > 0 ?
            static_cast<double>(channel.sound->mFrames) / channel.sound->mSampleRate : 0.0;
        // A sound of 44100 frames at 44100 Hz with 2 repeats lasts 3 seconds.
        return channel.silentSeconds < length * (static_cast<double>(loops) + 1.0);
    }
    if(channel.stream != nullptr)
    {
        // The source state is not used for streams, because a stream that ran dry also reads as
        // stopped.
        return !channel.streamEnded;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
    if(state != AL_STOPPED)
    {
        return true;
    }
    // The source ran dry with repeats still owed, so they are queued and the channel lives on.
    if(channel.copiesLeft > 0)
    {
        QueueLoopCopies(channel);
        return true;
    }
    return false;
}

void SoundSystem::FreeChannel(ChannelState& channel)
{
    // The entry goes first, while the id is still known; the reset sets it to 0. From here on old
    // handles answer InvalidHandle.
    Registry().erase(channel.id);
    if(mDevice != nullptr)
    {
        alSourceStop(channel.source);
        // Detaching releases all queued buffers, including the stream buffers, so that the slot
        // can fill them again for its next sound.
        alSourcei(channel.source, AL_BUFFER, 0);
    }
    ResetChannel(channel);
}

void SoundSystem::ResetChannel(ChannelState& channel)
{
    // The slot keeps its source and stream buffers for the next sound.
    const unsigned int source = channel.source;
    unsigned int buffers[4];
    std::copy(std::begin(channel.streamBuffers), std::end(channel.streamBuffers), buffers);
    // Assigning a fresh state also destroys the stream's decoder and marks the slot as free.
    channel = ChannelState();
    channel.source = source;
    std::copy(std::begin(buffers), std::end(buffers), channel.streamBuffers);
}

// Takes no lock itself: its callers already hold mFeedMutex, and locking it twice on one thread is
// not allowed.
void SoundSystem::StopChannelsWhere(const std::function<bool(const ChannelState&)>& match)
{
    for(auto& channel : mChannels)
    {
        if(channel->id != 0 && match(*channel))
        {
            FreeChannel(*channel);
        }
    }
}

void SoundSystem::ReleaseSound(Sound* sound)
{
    MakeCurrent();
    std::lock_guard<std::mutex> lock(mFeedMutex);
    // Channels still using the sound must go first, since they point to it and their sources hold
    // its buffer.
    StopChannelsWhere([sound](const ChannelState& channel) { return channel.sound == sound; });
    if(mDevice != nullptr && sound->mBuffer != 0)
    {
        alDeleteBuffers(1, &sound->mBuffer);
    }
    mSounds.erase(std::remove(mSounds.begin(), mSounds.end(), sound), mSounds.end());
    delete sound;
}

// Runs the call with mFeedMutex held, so the feeder cannot touch the channel meanwhile. The call
// must not use a handle's methods on the same system, as they would lock the mutex again.
SoundResult SoundSystem::ChannelCall(uint64_t id, const std::function<SoundResult(SoundSystem&, ChannelState&)>& call)
{
    ChannelState* channel = FindChannel(id);
    if(channel == nullptr)
    {
        return SoundResult::InvalidHandle;
    }
    SoundSystem* system = FindSystem(id);
    std::lock_guard<std::mutex> lock(system->mFeedMutex);
    return call(*system, *channel);
}

SoundResult SoundSystem::GroupCall(uint64_t id, const std::function<SoundResult(SoundSystem&, GroupState&)>& call)
{
    GroupState* group = FindGroup(id);
    if(group == nullptr)
    {
        return SoundResult::InvalidHandle;
    }
    SoundSystem* system = FindSystem(id);
    std::lock_guard<std::mutex> lock(system->mFeedMutex);
    return call(*system, *group);
}

// Nested groups count too: a channel in a group below the given one matches, because the walk goes
// through all its ancestors.
bool SoundSystem::IsInGroup(const ChannelState& channel, const GroupState* group)
{
    for(const GroupState* g = channel.group; g != nullptr; g = g->parent)
    {
        if(g == group)
        {
            return true;
        }
    }
    return false;
}
