#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "SoundChannel.h"
#include "SoundGroup.h"
#include "Vector3.h"

class Sound;
class SoundDecoder;
struct ALCdevice_struct;
struct ALCcontext_struct;

// What a sound call answered; OK is 0.
enum class SoundResult : int
{
    OK = 0,
    InvalidParam,       // an argument out of range or missing
    InvalidHandle,      // the channel has ended, or the group or sound is gone
    NotInitialized,     // the system has not been started (or was closed)
    AlreadyInitialized, // Init twice
    Format,             // the bytes are not a sound we can decode
    NoFreeChannel,      // every channel is busy
    Output              // the output device refused a request
};

// One line of text for a result, for the error lines of the audio manager.
const char* SoundResultString(SoundResult result);

// The error line: a failed result's text and a newline on standard output. True when it failed.
bool PrintSoundError(SoundResult result);

// How a sound is made and played.
struct SoundMode
{
    static constexpr uint32_t LoopOff = 1u << 0;
    static constexpr uint32_t LoopNormal = 1u << 1;
    static constexpr uint32_t Is3D = 1u << 4;
    // Decoded in chunks while it plays instead of whole at creation.
    static constexpr uint32_t CreateStream = 1u << 7;
    // The data pointer holds the file's bytes (the only way sounds are opened).
    static constexpr uint32_t OpenMemory = 1u << 11;
    // Full volume inside the minimum distance, silent beyond the maximum, and the square
    // of the linear fall-off between them.
    static constexpr uint32_t LinearSquareRolloff = 1u << 22;
};

// Extra facts about the bytes handed to CreateSound.
struct SoundCreateInfo
{
    uint32_t length = 0;
};

// Our sound layer: mixing, 3D placement, the listener and the output go through OpenAL Soft,
// WAV bytes are decoded with libsndfile. Channels play sounds inside groups under one master
// group; a channel's volume, pause and mute combine with those of every group above it.
//
// When no output device opens, the system still runs: channels keep time by the clock and
// end when their sound would have ended, so everything waiting on them goes on.
//
// Every call is made on one thread (the main thread); streams are topped up by the system's
// own feeder thread.
class SoundSystem
{
public:
    // The version this header describes; GetVersion gives the built library's.
    static constexpr uint32_t kHeaderVersion = 0x00010000;

    static SoundResult Create(SoundSystem** system);
    SoundResult GetVersion(uint32_t* version) const;

    // Opens the output device (deviceName null: the default one) with room for maxChannels
    // channels playing at once. A device that does not open leaves the system silent.
    SoundResult Init(int maxChannels, uint32_t flags, const char* deviceName);
    // Stops every channel, frees every sound and group, closes the device.
    SoundResult Close();
    // Closes and deletes the system.
    SoundResult Release();

    // Once per frame: notices ended channels, keeps the clock of silent channels and the
    // loops and 3D volumes of every channel.
    SoundResult Update();

    SoundResult Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    // Positions are in the engine's world (x right, y up, z forward).
    SoundResult Set3DListenerAttributes(int listener, const Vector3* position, const Vector3* velocity,
                                        const Vector3* forward, const Vector3* up);

    SoundResult CreateChannelGroup(const char* name, SoundGroup* group);
    SoundResult GetMasterChannelGroup(SoundGroup* group);

    // The bytes must outlive the sound (samples are decoded at once, streams while they play).
    SoundResult CreateSound(const uint8_t* data, uint32_t mode, const SoundCreateInfo* info, Sound** sound);
    // group empty: the master group.
    SoundResult PlaySound(Sound* sound, SoundGroup group, bool paused, SoundChannel* channel);

    // Stops and restarts the whole mix (focus loss and gain).
    SoundResult MixerSuspend();
    SoundResult MixerResume();

    // True when an output device opened.
    bool HasOutput() const { return mDevice != nullptr; }

private:
    friend class Sound;
    friend class SoundControl;
    friend class SoundChannel;
    friend class SoundGroup;

    struct GroupState
    {
        uint64_t id = 0;
        std::string name;
        GroupState* parent = nullptr;
        float volume = 1.0f;
        bool paused = false;
        bool mute = false;
    };

    struct ChannelState
    {
        uint64_t id = 0; // 0: free
        unsigned int source = 0;
        unsigned int streamBuffers[4] = { };
        Sound* sound = nullptr;
        GroupState* group = nullptr;
        uint32_t mode = 0;
        int loopCount = -1;
        float volume = 1.0f;
        bool paused = false;
        bool mute = false;
        Vector3 position;
        Vector3 velocity;
        float minDistance = 1.0f;
        float maxDistance = 10000.0f;
        // The source has been told to play at least once.
        bool started = false;
        // Copies of the sample's buffer still to queue for a counted loop.
        int copiesLeft = 0;
        // Seconds played while silent.
        double silentSeconds = 0.0;
        // Decoder of a streamed sound; touched under mFeedMutex.
        std::unique_ptr<SoundDecoder> stream;
        int streamLoopsLeft = 0;
        // The decoder has nothing more to give.
        bool streamDecoded = false;
        // Everything decoded has been heard.
        bool streamEnded = false;
        // Neither the channel nor a group above it is paused.
        bool wantPlaying = false;
    };

    SoundSystem() = default;
    ~SoundSystem();

    // The live channel or group of a handle's id (making its system's context current);
    // null when it has ended or never was.
    static ChannelState* FindChannel(uint64_t id);
    static GroupState* FindGroup(uint64_t id);
    static SoundSystem* FindSystem(uint64_t id);
    // Runs a call on a live channel or group with the feed lock held; InvalidHandle when gone.
    static SoundResult ChannelCall(uint64_t id, const std::function<SoundResult(SoundSystem&, ChannelState&)>& call);
    static SoundResult GroupCall(uint64_t id, const std::function<SoundResult(SoundSystem&, GroupState&)>& call);
    static bool IsInGroup(const ChannelState& channel, const GroupState* group);
    // The loop count in effect: 0 unless the mode loops.
    static int LoopsOf(const ChannelState& channel);

    void MakeCurrent();

    // The helpers below expect the feed lock held.
    // Applies the channel's pause and volume (with its groups', its 3D fall-off) to the source.
    void ApplyChannel(ChannelState& channel);
    void ApplyAllChannels();
    // True while the channel still plays or waits to (paused counts as playing).
    bool IsChannelPlaying(ChannelState& channel);
    void FreeChannel(ChannelState& channel);
    // Empties a slot (a free slot has id 0).
    static void ResetChannel(ChannelState& channel);
    void StopChannelsWhere(const std::function<bool(const ChannelState&)>& match);
    bool IsEffectivelyPaused(const ChannelState& channel) const;
    float EffectiveGain(const ChannelState& channel) const;
    void StartSource(ChannelState& channel);
    void QueueLoopCopies(ChannelState& channel);
    // Decodes the next chunk of a stream into the buffer; false at its end.
    bool FillStreamBuffer(ChannelState& channel, unsigned int buffer);
    void FeedStream(ChannelState& channel);
    void FeederLoop();

    void ReleaseSound(Sound* sound);
    SoundResult SetSuspended(bool suspended);

    bool mInitialized = false;
    ALCdevice_struct* mDevice = nullptr;
    ALCcontext_struct* mContext = nullptr;
    bool mCanPauseDevice = false;
    bool mCanSpatializeStereo = false;
    bool mCanUseDirectChannels = false;
    bool mSuspended = false;

    std::vector<std::unique_ptr<ChannelState>> mChannels;
    std::vector<std::unique_ptr<GroupState>> mGroups;
    GroupState* mMaster = nullptr;
    std::vector<Sound*> mSounds;

    Vector3 mListenerPosition;
    Vector3 mListenerForward = Vector3(0.0f, 0.0f, 1.0f);
    Vector3 mListenerUp = Vector3(0.0f, 1.0f, 0.0f);

    // The clock of silent channels.
    double mLastUpdateSeconds = -1.0;

    // Guards every stream and every streamed channel's source against the feeder thread.
    std::mutex mFeedMutex;
    std::condition_variable mFeedWake;
    std::thread mFeeder;
    bool mFeederStop = false;
};
