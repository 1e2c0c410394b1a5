/*
 * Tests the sound system directly, without the audio manager above it: handles, groups, loops,
 * refused input, timekeeping without a device, and 3D settings. Each test calls Start for a fresh
 * system, makes sounds from WAV bytes with Make and gets channel handles from Play. Time passes
 * for real, so tests sleep and then call Update before they ask what is still playing. TearDown
 * releases the system unless the test has already done so and cleared mSystem.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <thread>

#include "Sound.h"
#include "SoundSystem.h"
#include "Vector3.h"
#include "WavWriter.h"

namespace
{
    // A sound system of its own (null output, or none at all), released after each test.
    class SoundSystemTest : public ::testing::Test
    {
    protected:
        // Four channels is the limit that ChannelsRunOut counts on. A null name takes the default
        // output, while an unknown name still has to give OK here, only without output. A failed
        // ASSERT leaves just this helper, not the test that called it.
        void Start(const char* deviceName = nullptr)
        {
            ASSERT_EQ(SoundSystem::Create(&mSystem), SoundResult::OK);
            ASSERT_EQ(mSystem->Init(4, 0, deviceName), SoundResult::OK);
        }

        void TearDown() override
        {
            if(mSystem != nullptr)
            {
                mSystem->Release();
            }
        }

        // The bytes go into mBytes so that they live as long as the test. When the outer vector
        // grows, the inner ones are moved and their data keeps its address, so pointers given to
        // earlier sounds stay good. The checks are EXPECT because ASSERT cannot be used in a
        // function that returns a value.
        Sound* Make(float seconds, uint32_t mode = SoundMode::OpenMemory | SoundMode::LoopOff, int channels = 1)
        {
            mBytes.push_back(WritePcm16Wav(MakeTone(440.0f, 0.5f, seconds, 22050, channels), channels, 22050));
            SoundCreateInfo info;
            info.length = static_cast<uint32_t>(mBytes.back().size());
            Sound* sound = nullptr;
            EXPECT_EQ(mSystem->CreateSound(mBytes.back().data(), mode, &info, &sound), SoundResult::OK);
            return sound;
        }

        SoundChannel Play(Sound* sound, SoundGroup group = SoundGroup(), bool paused = false)
        {
            SoundChannel channel;
            EXPECT_EQ(mSystem->PlaySound(sound, group, paused, &channel), SoundResult::OK);
            return channel;
        }

        // Updates until the channel has ended; false after the time given.
        bool UntilEnded(SoundChannel channel, double seconds)
        {
            const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            while(std::chrono::steady_clock::now() < end)
            {
                mSystem->Update();
                bool playing = false;
                // An ended channel may answer with an invalid handle instead of playing = false,
                // so either one counts as the end.
                if(channel.IsPlaying(&playing) != SoundResult::OK || !playing)
                {
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return false;
        }

        void Sleep(double seconds)
        {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        }

        SoundSystem* mSystem = nullptr;
        std::vector<std::vector<uint8_t>> mBytes;
    };
}

TEST_F(SoundSystemTest, GroupsCombineWithTheirChannels)
{
    Start();
    SoundGroup master;
    SoundGroup music;
    ASSERT_EQ(mSystem->GetMasterChannelGroup(&master), SoundResult::OK);
    ASSERT_EQ(mSystem->CreateChannelGroup("Music", &music), SoundResult::OK);
    SoundChannel channel = Play(Make(0.2f, SoundMode::OpenMemory | SoundMode::LoopNormal), music);
    ASSERT_EQ(channel.SetLoopCount(-1), SoundResult::OK);

    // Each control keeps its own values; the mix combines them.
    struct Case
    {
        SoundControl control;
        float volume;
    };
    for(const Case& c : { Case{ master, 0.5f }, Case{ music, 0.25f }, Case{ channel, 0.8f } })
    {
        // The handle is copied because c is const; the copy still names the same control, as the
        // values read back below show. If the getters gave the combined level, music would read
        // 0.5 * 0.25 = 0.125 and the channel 0.1.
        ASSERT_EQ(SoundControl(c.control).SetVolume(c.volume), SoundResult::OK);
    }
    float volume = 0.0f;
    EXPECT_EQ(master.GetVolume(&volume), SoundResult::OK);
    EXPECT_FLOAT_EQ(volume, 0.5f);
    EXPECT_EQ(music.GetVolume(&volume), SoundResult::OK);
    EXPECT_FLOAT_EQ(volume, 0.25f);
    EXPECT_EQ(channel.GetVolume(&volume), SoundResult::OK);
    EXPECT_FLOAT_EQ(volume, 0.8f);

    SoundGroup group;
    EXPECT_EQ(channel.GetChannelGroup(&group), SoundResult::OK);
    EXPECT_EQ(group, music);

    // A paused group holds its channel without pausing the channel itself.
    bool paused = true;
    // paused starts as true, so the check below also fails if GetPaused leaves it untouched.
    EXPECT_EQ(music.SetPaused(true), SoundResult::OK);
    EXPECT_EQ(channel.GetPaused(&paused), SoundResult::OK);
    EXPECT_FALSE(paused);
    bool playing = false;
    EXPECT_EQ(channel.IsPlaying(&playing), SoundResult::OK);
    EXPECT_TRUE(playing);
    EXPECT_EQ(music.SetPaused(false), SoundResult::OK);

    bool mute = false;
    EXPECT_EQ(master.SetMute(true), SoundResult::OK);
    EXPECT_EQ(master.GetMute(&mute), SoundResult::OK);
    EXPECT_TRUE(mute);
    // mute is still true from the master, so the channel has to write its own false over it.
    EXPECT_EQ(channel.GetMute(&mute), SoundResult::OK);
    EXPECT_FALSE(mute);

    // Stopping a group ends the channels under it.
    EXPECT_EQ(music.Stop(), SoundResult::OK);
    EXPECT_EQ(channel.IsPlaying(&playing), SoundResult::InvalidHandle);
}

TEST_F(SoundSystemTest, AHandleOutlivesItsChannelSafely)
{
    Start();
    Sound* sound = Make(0.1f);
    SoundChannel first = Play(sound);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Stop(), SoundResult::OK);
    // The slot is reused, the handle is not.
    SoundChannel second = Play(sound);
    EXPECT_NE(first, second);
    bool playing = false;
    EXPECT_EQ(first.IsPlaying(&playing), SoundResult::InvalidHandle);
    EXPECT_EQ(first.SetVolume(0.5f), SoundResult::InvalidHandle);
    EXPECT_EQ(first.SetPaused(true), SoundResult::InvalidHandle);
    EXPECT_EQ(first.Stop(), SoundResult::InvalidHandle);
    // The calls refused above went to the old handle; they must not have stopped or paused the new
    // channel.
    EXPECT_EQ(second.IsPlaying(&playing), SoundResult::OK);
    EXPECT_TRUE(playing);

    // An empty handle is refused too.
    EXPECT_EQ(SoundChannel().SetVolume(1.0f), SoundResult::InvalidHandle);

    // Releasing the sound ends its channels.
    EXPECT_EQ(sound->Release(), SoundResult::OK);
    EXPECT_EQ(second.IsPlaying(&playing), SoundResult::InvalidHandle);
    // And a system that is gone refuses every handle it made.
    SoundChannel third = Play(Make(0.5f));
    // The group handle has to be fetched while the system exists, to be tried again once it is
    // gone.
    SoundGroup master;
    mSystem->GetMasterChannelGroup(&master);
    mSystem->Release();
    // Cleared so that TearDown does not release the system a second time.
    mSystem = nullptr;
    EXPECT_EQ(third.IsPlaying(&playing), SoundResult::InvalidHandle);
    EXPECT_EQ(master.SetVolume(1.0f), SoundResult::InvalidHandle);
}

TEST_F(SoundSystemTest, ChannelsRunOut)
{
    Start();
    // Half a second is long enough that none of the four channels ends by itself before the fifth
    // is asked for.
    Sound* sound = Make(0.5f);
    std::vector<SoundChannel> channels;
    for(int i = 0; i < 4; ++i)
    {
        channels.push_back(Play(sound));
    }
    SoundChannel extra;
    EXPECT_EQ(mSystem->PlaySound(sound, SoundGroup(), false, &extra), SoundResult::NoFreeChannel);
    EXPECT_FALSE(extra);
    // Stopping gives the slot back at once: the next PlaySound succeeds with no Update between.
    channels[1].Stop();
    EXPECT_EQ(mSystem->PlaySound(sound, SoundGroup(), false, &extra), SoundResult::OK);
}

TEST_F(SoundSystemTest, RefusesWhatItCannotPlay)
{
    Start();
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t mode;
        SoundResult result;
    };
    // A mode of 0 lacks OpenMemory, so that case is refused for its mode although its bytes are
    // the same as those of the mono PCM case that loads.
    const Case cases[] = {
        { "garbage", std::vector<uint8_t>(100, 7), SoundMode::OpenMemory, SoundResult::Format },
        { "three channels", WritePcm16Wav(std::vector<int16_t>(300, 0), 3, 22050), SoundMode::OpenMemory, SoundResult::Format },
        { "a truncated header", std::vector<uint8_t>{ 'R', 'I', 'F', 'F', 4, 0, 0, 0 }, SoundMode::OpenMemory, SoundResult::Format },
        { "not from memory", WritePcm16Wav(std::vector<int16_t>(10, 0), 1, 22050), 0, SoundResult::InvalidParam },
        { "mono PCM", WritePcm16Wav(std::vector<int16_t>(10, 0), 1, 22050), SoundMode::OpenMemory, SoundResult::OK },
        { "IMA ADPCM", WriteAdpcmWav(MakeTone(440.0f, 0.5f, 0.2f, 22050), 1, 22050, false), SoundMode::OpenMemory, SoundResult::OK },
        { "MS ADPCM stereo", WriteAdpcmWav(MakeTone(440.0f, 0.5f, 0.2f, 22050, 2), 2, 22050, true), SoundMode::OpenMemory, SoundResult::OK },
    };
    for(const Case& c : cases)
    {
        SoundCreateInfo info;
        info.length = static_cast<uint32_t>(c.bytes.size());
        Sound* sound = nullptr;
        EXPECT_EQ(mSystem->CreateSound(c.bytes.data(), c.mode, &info, &sound), c.result) << c.what;
        EXPECT_EQ(sound != nullptr, c.result == SoundResult::OK) << c.what;
        // The mono PCM case holds only 10 frames, under half a millisecond, so the limits for the
        // 0.2 s ADPCM tones do not suit it.
        if(sound != nullptr && std::string(c.what) != "mono PCM")
        {
            float length = 0.0f;
            sound->GetLength(&length);
            // ADPCM pads its last block with silence.
            EXPECT_GE(length, 0.19f) << c.what;
            EXPECT_LE(length, 0.3f) << c.what;
        }
    }

    // Every result has its own line of text.
    std::set<std::string> texts;
    // The set drops duplicates, so its size matches the number of results only if no two share a
    // text. The loop runs from 0 to Output, so Output has to stay the last value for new results
    // to be covered.
    for(int r = 0; r <= static_cast<int>(SoundResult::Output); ++r)
    {
        texts.insert(SoundResultString(static_cast<SoundResult>(r)));
    }
    EXPECT_EQ(texts.size(), static_cast<size_t>(SoundResult::Output) + 1);

    SoundGroup a;
    SoundGroup b;
    mSystem->CreateChannelGroup("A", &a);
    mSystem->CreateChannelGroup("B", &b);
    // With b under a, putting a under b would close a ring in the tree, and a group under itself
    // is the shortest such ring.
    EXPECT_EQ(a.AddGroup(b), SoundResult::OK);
    // No group goes below its own descendant.
    EXPECT_EQ(b.AddGroup(a), SoundResult::InvalidParam);
    EXPECT_EQ(a.AddGroup(a), SoundResult::InvalidParam);
}

TEST_F(SoundSystemTest, CountedLoopsPlayEachPass)
{
    Start();
    // Started paused so that the loop count is in place before the first pass runs. A count of 3
    // means three repeats after that pass, 0.2 s in all, and the check at 0.1 s falls about
    // halfway.
    SoundChannel channel = Play(Make(0.05f, SoundMode::OpenMemory | SoundMode::LoopNormal), SoundGroup(), true);
    channel.SetLoopCount(3);
    channel.SetPaused(false);
    // Four passes of 50 ms: still playing after the first two.
    Sleep(0.1);
    mSystem->Update();
    bool playing = false;
    EXPECT_EQ(channel.IsPlaying(&playing), SoundResult::OK);
    EXPECT_TRUE(playing);
    EXPECT_TRUE(UntilEnded(channel, 5.0));
}

TEST_F(SoundSystemTest, WithoutADeviceChannelsKeepTime)
{
    // The null output answers only to its own name.
    Start("no such output");
    // Init succeeded in Start even though the name matched no output; channels are then timed
    // without a device.
    EXPECT_FALSE(mSystem->HasOutput());
    SoundGroup group;
    mSystem->CreateChannelGroup("SFX", &group);

    const auto start = std::chrono::steady_clock::now();
    SoundChannel channel = Play(Make(0.1f), group);
    // A paused group stops the clock.
    group.SetPaused(true);
    // Longer than the 0.1 s sound, so only a stopped clock keeps the channel alive. The 0.15 s
    // held and the 0.1 s played make up the 0.25 s expected below.
    Sleep(0.15);
    mSystem->Update();
    bool playing = false;
    EXPECT_EQ(channel.IsPlaying(&playing), SoundResult::OK);
    EXPECT_TRUE(playing);
    group.SetPaused(false);
    mSystem->Update();
    ASSERT_TRUE(UntilEnded(channel, 5.0));
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.25);

    // Loops count passes; a suspended mixer holds them too.
    SoundChannel looped = Play(Make(0.05f, SoundMode::OpenMemory | SoundMode::LoopNormal));
    // One repeat makes two passes, 0.1 s in all. The suspension lasts 0.12 s, so the channel would
    // have ended by then if its time had gone on.
    looped.SetLoopCount(1);
    mSystem->MixerSuspend();
    Sleep(0.12);
    mSystem->Update();
    EXPECT_EQ(looped.IsPlaying(&playing), SoundResult::OK);
    EXPECT_TRUE(playing);
    mSystem->MixerResume();
    mSystem->Update();
    EXPECT_TRUE(UntilEnded(looped, 5.0));

    // For ever means for ever.
    SoundChannel endless = Play(Make(0.02f, SoundMode::OpenMemory | SoundMode::LoopNormal));
    // Five lengths of the 0.02 s sound. No loop count was set, so LoopNormal by itself repeats
    // without end.
    Sleep(0.1);
    mSystem->Update();
    EXPECT_EQ(endless.IsPlaying(&playing), SoundResult::OK);
    EXPECT_TRUE(playing);
}

TEST_F(SoundSystemTest, ListenerAndThreeDimensionalSettings)
{
    Start();
    EXPECT_EQ(mSystem->Set3DSettings(1.0f, 1.0f, 1.0f), SoundResult::OK);
    EXPECT_EQ(mSystem->Set3DSettings(1.0f, 0.0f, 1.0f), SoundResult::InvalidParam);
    const Vector3 position(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(mSystem->Set3DListenerAttributes(0, &position, &Vector3::Zero, &Vector3::UnitZ, &Vector3::UnitY), SoundResult::OK);
    // Index 0 is the one listener used here; index 1 is refused even with a good position.
    EXPECT_EQ(mSystem->Set3DListenerAttributes(1, &position, nullptr, nullptr, nullptr), SoundResult::InvalidParam);
    // One component that is not a number is enough for the whole vector to be refused, for the
    // listener and for a channel alike.
    const Vector3 bad(std::nanf(""), 0.0f, 0.0f);
    EXPECT_EQ(mSystem->Set3DListenerAttributes(0, &bad, nullptr, nullptr, nullptr), SoundResult::InvalidParam);

    SoundChannel channel = Play(Make(0.2f, SoundMode::OpenMemory | SoundMode::Is3D | SoundMode::LinearSquareRolloff));
    EXPECT_EQ(channel.Set3DMinMaxDistance(10.0f, 100.0f), SoundResult::OK);
    // A maximum of 5 below the minimum of 10 leaves no range to fade over, so the pair is refused.
    EXPECT_EQ(channel.Set3DMinMaxDistance(10.0f, 5.0f), SoundResult::InvalidParam);
    EXPECT_EQ(channel.Set3DAttributes(&position, nullptr), SoundResult::OK);
    EXPECT_EQ(channel.Set3DAttributes(&bad, nullptr), SoundResult::InvalidParam);
}
