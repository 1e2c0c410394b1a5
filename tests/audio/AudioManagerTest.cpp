/*
 * Drives the one global audio manager through its public calls and then looks at three places: the
 * channels and groups it hands out, its own lists, and the sound preferences. Volumes and mutes
 * travel from a setter into both a group and a stored preference, and Initialize reads those
 * preferences back. Finish callbacks are not run by the call that stops a sound but by a later
 * Update, so tests call Update with a fixed step, or pump until a flag is set where a sound has to
 * end by itself. Expected results mostly sit in tables whose cases share the manager, so each case
 * clears away its sounds before the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "AudioTestSupport.h"
#include "Crossfader.h"
#include "Fader.h"
#include "Sound.h"
#include "SoundSystem.h"
#include "TestSupport.h"

namespace
{
    // Works for channels and groups alike. The volume starts at -1, outside the valid range, so a
    // read that fails cannot pass for silence.
    float ChannelVolume(const SoundControl& control)
    {
        float volume = -1.0f;
        EXPECT_EQ(control.GetVolume(&volume), SoundResult::OK);
        return volume;
    }

    // Gives false both for a running channel and for one that can no longer be queried, so a false
    // result alone does not show that the sound still plays; tests that need that ask IsPlaying as
    // well.
    bool IsPaused(const PlayingSoundHandle& handle)
    {
        bool paused = false;
        return handle.channel.GetPaused(&paused) == SoundResult::OK && paused;
    }

    // The result code is dropped: if the lookup fails, the caller gets a default-constructed
    // group.
    SoundGroup GroupOf(const PlayingSoundHandle& handle)
    {
        SoundGroup group;
        handle.channel.GetChannelGroup(&group);
        return group;
    }

    // The order matters: the stop and pause tables list their expected values by position in this
    // array, so reordering it shifts their columns.
    const AudioType kTypes[] = { AudioType::SFX, AudioType::VO, AudioType::Ambient, AudioType::Music };

    class AudioManagerTest : public AudioManagerFixture
    {
    protected:
        // A looping sound of the type, which plays until stopped.
        PlayingSoundHandle Loop(AudioType type, std::function<void()> callback = nullptr)
        {
            PlayAudioParams params;
            params.audio = Tone(0.1f);
            params.audioType = type;
            // With -1 the 0.1 s tone repeats without end, so a test may pump for longer than the
            // tone lasts and still find it playing.
            params.loopCount = -1;
            params.finishCallback = std::move(callback);
            return gAudioManager.Play(params);
        }
    };
}

TEST_F(AudioManagerTest, StartsWithItsGroupsAndDevice)
{
    // Asserted rather than expected, because the next line dereferences the system.
    ASSERT_NE(gAudioManager.mSystem, nullptr);
    EXPECT_TRUE(gAudioManager.mSystem->HasOutput());
    for(AudioType type : kTypes)
    {
        EXPECT_TRUE(gAudioManager.GetChannelGroupForAudioType(type)) << static_cast<int>(type);
    }
    EXPECT_TRUE(gAudioManager.mMasterChannelGroup);
    // Any other value is an effect.
    EXPECT_EQ(gAudioManager.GetChannelGroupForAudioType(static_cast<AudioType>(7)), gAudioManager.mSFXChannelGroup);
    // This multiplier is why the music rows of the volume table expect a group volume below the
    // volume that was set.
    EXPECT_FLOAT_EQ(gAudioManager.GetVolumeMultiplierForAudioType(AudioType::Music), 0.6f);
    EXPECT_FLOAT_EQ(gAudioManager.GetVolumeMultiplierForAudioType(AudioType::Ambient), 1.0f);
    EXPECT_FLOAT_EQ(gAudioManager.mDefaultMinDistance, 200.0f);
    EXPECT_FLOAT_EQ(gAudioManager.mDefaultMaxDistance, 2000.0f);
}

TEST_F(AudioManagerTest, VolumeTable)
{
    // One volume shows up in three forms: the stored whole percentage, the group's volume after
    // clamping and the type's multiplier, and the value GetVolume reports without the multiplier.
    // Music at 0.5 stores 50, sets its group to 0.5 * 0.6 = 0.3 and reports 0.5; music at 1.5 is
    // clamped to 1 first, giving 100, 0.6 and 1.
    struct Case
    {
        AudioType type;
        float volume;
        int stored;
        float groupVolume;
        float reported;
    };
    const Case cases[] = {
        { AudioType::SFX, 1.5f, 100, 1.0f, 1.0f },
        { AudioType::SFX, -0.2f, 0, 0.0f, 0.0f },
        { AudioType::VO, 0.29f, 29, 0.29f, 0.29f },
        { AudioType::Ambient, 0.57f, 57, 0.57f, 0.57f },
        { AudioType::Music, 0.5f, 50, 0.3f, 0.5f },
        { AudioType::Music, 1.5f, 100, 0.6f, 1.0f },
    };
    // Indexed by the numeric value of the audio type, so the keys must stay in the order of the
    // enum.
    const char* keys[] = { "SFX Volume", "Dialogue Volume", "Ambient Volume", "Music Volume" };
    Config* prefs = gSaveManager.GetPrefs();
    for(const Case& c : cases)
    {
        gAudioManager.SetVolume(c.type, c.volume);
        const int index = static_cast<int>(c.type);
        // The fallback of -1 is no valid percentage, so a key that was never written fails the
        // check.
        EXPECT_EQ(prefs->GetInt("Sound", keys[index], -1), c.stored) << index << " " << c.volume;
        EXPECT_FLOAT_EQ(ChannelVolume(gAudioManager.GetChannelGroupForAudioType(c.type)), c.groupVolume) << index;
        EXPECT_NEAR(gAudioManager.GetVolume(c.type), c.reported, 1e-6f) << index;
    }

    // The master volume has no multiplier. 0.335 is 33.5 percent and must be stored as 34, where
    // cutting off the fraction would give 33, yet the live volume stays at 0.335: rounding touches
    // only the stored number.
    const struct { float volume; int stored; } master[] = { { 0.29f, 29 }, { 2.0f, 100 }, { -1.0f, 0 }, { 0.335f, 34 } };
    for(const auto& m : master)
    {
        gAudioManager.SetMasterVolume(m.volume);
        EXPECT_EQ(prefs->GetInt("Sound", "Volume", -1), m.stored) << m.volume;
        EXPECT_FLOAT_EQ(gAudioManager.GetMasterVolume(), std::clamp(m.volume, 0.0f, 1.0f));
    }
}

TEST_F(AudioManagerTest, StoredPercentagesSurviveAStartUp)
{
    // Dividing by 100 and multiplying back loses a little; the stored number must not.
    Config* prefs = gSaveManager.GetPrefs();
    for(int percent = 0; percent <= 100; ++percent)
    {
        // The manager is down while the numbers are written, because Initialize is what takes them
        // over. Reading them afterwards shows whether start-up wrote back a different number, for
        // each whole percentage from 0 to 100.
        gAudioManager.Shutdown();
        prefs->Set("Sound", "Volume", percent);
        prefs->Set("Sound", "SFX Volume", percent);
        prefs->Set("Sound", "Dialogue Volume", percent);
        prefs->Set("Sound", "Ambient Volume", percent);
        prefs->Set("Sound", "Music Volume", percent);
        ASSERT_TRUE(gAudioManager.Initialize());
        EXPECT_EQ(prefs->GetInt("Sound", "Volume", -1), percent);
        EXPECT_EQ(prefs->GetInt("Sound", "SFX Volume", -1), percent);
        EXPECT_EQ(prefs->GetInt("Sound", "Dialogue Volume", -1), percent);
        EXPECT_EQ(prefs->GetInt("Sound", "Ambient Volume", -1), percent);
        EXPECT_EQ(prefs->GetInt("Sound", "Music Volume", -1), percent);
        // Music is the type with a multiplier below one, so this also shows that the multiplier
        // does not leak into the reported volume after a restart: a stored 50 has to come back as
        // 0.5, not 0.3.
        EXPECT_NEAR(gAudioManager.GetVolume(AudioType::Music), percent / 100.0f, 1e-5f);
    }
}

TEST_F(AudioManagerTest, MuteTable)
{
    struct Case
    {
        AudioType type;
        const char* key;
    };
    const Case cases[] = {
        { AudioType::SFX, "SFX Sound Enabled" },
        { AudioType::VO, "Dialogue Sound Enabled" },
        { AudioType::Ambient, "Ambient Sound Enabled" },
        { AudioType::Music, "Music Sound Enabled" },
    };
    Config* prefs = gSaveManager.GetPrefs();
    for(const Case& c : cases)
    {
        // A volume that is neither silent nor full, so that a mute which overwrote it would show
        // in the check below.
        gAudioManager.SetVolume(c.type, 0.4f);
        gAudioManager.SetMuted(c.type, true);
        EXPECT_TRUE(gAudioManager.GetMuted(c.type)) << c.key;
        // The fallback is the opposite of the expected value, here and in the reads below, so a
        // missing key cannot pass as a stored one.
        EXPECT_FALSE(prefs->GetBool("Sound", c.key, true)) << c.key;
        // Muting keeps the volume.
        EXPECT_NEAR(gAudioManager.GetVolume(c.type), 0.4f, 1e-6f) << c.key;
        // Exactly one type may be muted at this point. This holds because each case unmutes its
        // own type before the next one starts.
        for(const Case& other : cases)
        {
            EXPECT_EQ(gAudioManager.GetMuted(other.type), other.type == c.type) << c.key << " " << other.key;
        }
        gAudioManager.SetMuted(c.type, false);
        EXPECT_FALSE(gAudioManager.GetMuted(c.type));
        EXPECT_TRUE(prefs->GetBool("Sound", c.key, false));
    }

    // The overload without a type is the master switch, kept under a key of its own.
    gAudioManager.SetMuted(true);
    EXPECT_TRUE(gAudioManager.GetMuted());
    EXPECT_FALSE(prefs->GetBool("Sound", "Sound Enabled", true));
    gAudioManager.SetMuted(false);
    EXPECT_FALSE(gAudioManager.GetMuted());

    // The preferences decide at start-up.
    gAudioManager.Shutdown();
    prefs->Set("Sound", "Sound Enabled", false);
    prefs->Set("Sound", "Ambient Sound Enabled", false);
    ASSERT_TRUE(gAudioManager.Initialize());
    EXPECT_TRUE(gAudioManager.GetMuted());
    EXPECT_TRUE(gAudioManager.GetMuted(AudioType::Ambient));
    EXPECT_FALSE(gAudioManager.GetMuted(AudioType::Music));
}

TEST_F(AudioManagerTest, FadeTable)
{
    // A fadeOut below zero means the case never calls Stop, while zero stops at once. The volumes
    // in expected are those seen while the sound still plays, so stoppedAfter is larger than their
    // number when the sound ends.
    struct Case
    {
        const char* what;
        float volume;
        float fadeIn;
        float fadeOut;
        std::vector<float> expected; // the channel's volume after each update of 0.25 s
        int stoppedAfter;            // updates until the callback ran (-1: still playing)
    };
    // From 0.8 over one second each update of 0.25 s takes off 0.2: 0.6, 0.4, 0.2, and the fourth
    // reaches zero and ends the sound. The fade-in to 3.0 aims at the clamped 1.0 and gets there
    // in two updates of 0.5 each. The last value of both fade-ins is repeated to show that the
    // volume holds once the fade is over.
    const Case cases[] = {
        { "fade-out over a second from 0.8", 0.8f, 0.0f, 1.0f, { 0.6f, 0.4f, 0.2f }, 4 },
        { "fade-out over nothing", 0.8f, 0.0f, 0.0f, { }, 1 },
        { "fade-in over a second to 0.5", 0.5f, 1.0f, -1.0f, { 0.125f, 0.25f, 0.375f, 0.5f, 0.5f }, -1 },
        { "fade-in to a clamped volume", 3.0f, 0.5f, -1.0f, { 0.5f, 1.0f, 1.0f }, -1 },
    };
    for(const Case& c : cases)
    {
        int finished = 0;
        PlayAudioParams params;
        params.audio = Tone(0.1f);
        params.loopCount = -1;
        params.volume = c.volume;
        params.fadeInTime = c.fadeIn;
        params.finishCallback = [&finished] { ++finished; };
        PlayingSoundHandle handle = gAudioManager.Play(params);
        ASSERT_TRUE(handle.channel) << c.what;
        // A copy of the channel is kept because stopping at once empties the one in the handle,
        // and the checks below still need something to query.
        SoundChannel channel = handle.channel;
        // A fade-in has to begin silent before the first update, or the start of the sound would
        // be heard at full volume.
        EXPECT_FLOAT_EQ(ChannelVolume(channel), c.fadeIn > 0.0f ? 0.0f : std::clamp(c.volume, 0.0f, 1.0f)) << c.what;
        if(c.fadeOut >= 0.0f)
        {
            handle.Stop(c.fadeOut);
            // A fade keeps the channel in the caller's copy; stopping at once empties it.
            EXPECT_EQ(static_cast<bool>(handle.channel), c.fadeOut > 0.0f) << c.what;
        }
        int updates = 0;
        for(float expected : c.expected)
        {
            gAudioManager.Update(0.25f);
            ++updates;
            EXPECT_NEAR(ChannelVolume(channel), expected, 1e-5f) << c.what << " update " << updates;
            EXPECT_EQ(finished, 0) << c.what;
        }
        if(c.stoppedAfter < 0)
        {
            // A completed fade-in removes itself although its sound plays on. StopAll then drops
            // the sound without running its callback, which refers to a counter local to this turn
            // of the loop.
            EXPECT_TRUE(gAudioManager.mFades.empty()) << c.what;
            gAudioManager.StopAll();
            continue;
        }
        // Runs the updates that have no expected volume, since the channel is gone after them: one
        // more for the one-second fade-out, and the only one for the immediate stop.
        while(updates < c.stoppedAfter)
        {
            gAudioManager.Update(0.25f);
            ++updates;
        }
        // The fade stops the channel, and the same update sees it finished.
        EXPECT_EQ(finished, 1) << c.what;
        EXPECT_TRUE(gAudioManager.mPlayingSounds.empty()) << c.what;
        EXPECT_TRUE(gAudioManager.mFades.empty()) << c.what;
        bool playing = true;
        EXPECT_EQ(channel.IsPlaying(&playing), SoundResult::InvalidHandle) << c.what;
    }
}

TEST_F(AudioManagerTest, FaderStartsFromThePresentVolumeOrAClampedOne)
{
    PlayingSoundHandle handle = Loop(AudioType::SFX);
    handle.SetVolume(0.7f);
    Fader fader(handle.channel);
    // The arguments are duration, target and start, and a negative start means the channel's
    // present volume. From 0.7 to 0.5 over two seconds, one second gives 0.6 and the next reaches
    // the target, where Update returns true. The fader is stepped by hand here, without the
    // manager.
    fader.SetFade(2.0f, 0.5f, -1.0f);
    EXPECT_FLOAT_EQ(fader.start, 0.7f);
    EXPECT_FLOAT_EQ(fader.target, 0.5f);
    EXPECT_FALSE(fader.Update(1.0f));
    EXPECT_NEAR(ChannelVolume(handle.channel), 0.6f, 1e-6f);
    EXPECT_TRUE(fader.Update(1.0f));
    EXPECT_NEAR(ChannelVolume(handle.channel), 0.5f, 1e-6f);

    // Reusing a fader must set its elapsed time back to zero; otherwise this fade would begin
    // already finished. A start that is not negative replaces the present volume, and the target
    // of 1.5 is clamped to 1.
    fader.SetFade(2.0f, 1.5f, 0.2f);
    EXPECT_FLOAT_EQ(fader.start, 0.2f);
    EXPECT_FLOAT_EQ(fader.target, 1.0f);
    EXPECT_FLOAT_EQ(fader.elapsed, 0.0f);

    // The handle clamps what it is given.
    handle.SetVolume(2.0f);
    EXPECT_FLOAT_EQ(ChannelVolume(handle.channel), 1.0f);
    handle.SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(ChannelVolume(handle.channel), 0.0f);
}

TEST_F(AudioManagerTest, StopTable)
{
    enum class How { HandleAtOnce, ByAudio, All, OnOrAfterFrame, OnTheStartFrame };
    struct Case
    {
        const char* what;
        How how;
        // Per sound (SFX, VO, Ambient, Music): stopped, and its callback ran at the next update.
        std::vector<bool> stopped;
        std::vector<bool> calledBack;
    };
    const Case cases[] = {
        { "one handle at once", How::HandleAtOnce, { true, false, false, false }, { true, false, false, false } },
        { "the first sound of an audio", How::ByAudio, { true, false, false, false }, { true, false, false, false } },
        { "everything, without callbacks", How::All, { true, true, true, true }, { false, false, false, false } },
        // Started at frames 5, 9, 9, 9 (SFX first): frame 6 leaves the SFX and every ambient
        // and music sound.
        { "on or after a frame", How::OnOrAfterFrame, { false, true, false, false }, { false, true, false, false } },
        // Frame 9 itself: a sound started on exactly that frame is stopped too.
        { "on the frame a sound started", How::OnTheStartFrame, { false, true, false, false }, { false, true, false, false } },
    };
    for(const Case& c : cases)
    {
        Audio* shared = Tone(0.1f);
        // The callbacks hold a reference to this vector, so no sound of this case may outlive the
        // turn of the loop; the StopAll at its end sees to that by dropping sounds without calling
        // back.
        std::vector<int> callbacks(4, 0);
        std::vector<PlayingSoundHandle> handles;
        for(int i = 0; i < 4; ++i)
        {
            PlayAudioParams params;
            params.audio = i == 0 ? shared : Tone(0.1f);
            params.audioType = kTypes[i];
            params.loopCount = -1;
            params.finishCallback = [&callbacks, i] { ++callbacks[i]; };
            handles.push_back(gAudioManager.Play(params));
            ASSERT_TRUE(handles.back().channel) << c.what;
        }
        // A second sound of the shared audio, started later: only the first is stopped by audio.
        PlayAudioParams again;
        again.audio = shared;
        again.loopCount = -1;
        PlayingSoundHandle second = gAudioManager.Play(again);

        // The frames are written into the manager's own entries, since the handles returned by
        // Play are copies. Sounds are told apart by channel: the first gets 5 and the others 9,
        // including the second sound of the shared audio.
        for(PlayingSoundHandle& h : gAudioManager.mPlayingSounds)
        {
            h.frame = h.channel == handles[0].channel ? 5 : 9;
        }
        switch(c.how)
        {
        case How::HandleAtOnce: handles[0].Stop(0.0f); break;
        case How::ByAudio: gAudioManager.Stop(shared); break;
        case How::All: gAudioManager.StopAll(); break;
        case How::OnOrAfterFrame: gAudioManager.StopOnOrAfterFrame(6); break;
        case How::OnTheStartFrame: gAudioManager.StopOnOrAfterFrame(9); break;
        }
        // Callbacks wait for the next update.
        EXPECT_EQ(callbacks, std::vector<int>(4, 0)) << c.what;
        // The step is tiny so that time plays no part; the update is needed only to notice the
        // ended channels and run their callbacks.
        gAudioManager.Update(0.01f);
        for(int i = 0; i < 4; ++i)
        {
            bool playing = false;
            const bool alive = handles[static_cast<size_t>(i)].channel.IsPlaying(&playing) == SoundResult::OK && playing;
            EXPECT_EQ(alive, !c.stopped[static_cast<size_t>(i)]) << c.what << " sound " << i;
            EXPECT_EQ(callbacks[static_cast<size_t>(i)], c.calledBack[static_cast<size_t>(i)] ? 1 : 0) << c.what << " " << i;
        }
        // The second sound has frame 9 and the default type, so both frame cases stop it. Stopping
        // by audio must leave it alone, although it shares its audio with the sound that is
        // stopped.
        const bool secondStopped = c.how == How::All || c.how == How::OnOrAfterFrame || c.how == How::OnTheStartFrame;
        EXPECT_EQ(second.IsPlaying(), !secondStopped) << c.what;
        gAudioManager.StopAll();
        gAudioManager.Update(0.01f);
    }
}

TEST_F(AudioManagerTest, PausePerLayerTable)
{
    struct Case
    {
        bool sfx;
        bool vo;
        bool ambientAndMusic;
        std::vector<bool> paused; // SFX, VO, Ambient, Music
    };
    const Case cases[] = {
        { false, false, false, { false, false, false, false } },
        { true, false, false, { true, false, false, false } },
        { false, true, false, { false, true, false, false } },
        { false, false, true, { false, false, true, true } },
        { true, true, true, { true, true, true, true } },
    };
    for(const Case& c : cases)
    {
        std::vector<PlayingSoundHandle> handles;
        for(AudioType type : kTypes)
        {
            handles.push_back(Loop(type));
        }
        AudioSaveState state;
        state.playingSounds.push_back(PlayingSoundHandle()); // emptied by the save
        // Saving moves the sounds of the chosen layers out of the manager's list into the state
        // and pauses their channels. Ambient and music share one flag, so that row pauses two
        // sounds.
        gAudioManager.SaveAudioState(c.sfx, c.vo, c.ambientAndMusic, state);
        size_t pausedCount = 0;
        for(size_t i = 0; i < handles.size(); ++i)
        {
            EXPECT_EQ(IsPaused(handles[i]), c.paused[i]) << i;
            pausedCount += c.paused[i] ? 1 : 0;
        }
        EXPECT_EQ(state.playingSounds.size(), pausedCount);
        EXPECT_EQ(gAudioManager.mPlayingSounds.size(), 4 - pausedCount);
        // Paused sounds are out of the list: updates do not end them, StopAll does not reach them.
        PumpUntil([] { return false; }, 0.15);
        for(size_t i = 0; i < handles.size(); ++i)
        {
            EXPECT_TRUE(handles[i].IsPlaying()) << i;
        }

        // A sound started meanwhile stays in front of the resumed ones.
        PlayingSoundHandle meanwhile = Loop(AudioType::SFX);
        gAudioManager.RestoreAudioState(state);
        ASSERT_EQ(gAudioManager.mPlayingSounds.size(), 5u);
        // The list now holds the sounds that were never paused, then the new one, then the resumed
        // ones. With one sound paused, three remain at 0 to 2, the new one is at 3 and the resumed
        // one at 4.
        EXPECT_EQ(gAudioManager.mPlayingSounds[4 - pausedCount].channel, meanwhile.channel);
        for(const PlayingSoundHandle& handle : handles)
        {
            EXPECT_FALSE(IsPaused(handle));
        }
        // The state keeps its copies until it is saved into again.
        EXPECT_EQ(state.playingSounds.size(), pausedCount);
        gAudioManager.StopAll();
    }
}

// A sound stopped by its owner while a layer covered it (the room's soundtrack, stopped
// when the room unloads under the quit pop-up at exit) is not resumed and is no error.
TEST_F(AudioManagerTest, ASoundStoppedWhileCoveredIsNotResumed)
{
    bool finished = false;
    PlayingSoundHandle hum = Loop(AudioType::Ambient, [&finished] { finished = true; });
    AudioSaveState state;
    gAudioManager.SaveAudioState(true, true, true, state);
    ASSERT_EQ(state.playingSounds.size(), 1u);
    // The state holds its own copy of the handle, so stopping through this one leaves a copy in
    // the state that points at an ended channel. Restoring has to notice that, empty the copy's
    // channel and still let the callback run.
    gAudioManager.Stop(hum, 0.0f);
    StdoutCapture capture;
    gAudioManager.RestoreAudioState(state);
    gAudioManager.Update(0.0f);
    EXPECT_EQ(capture.Stop(), "");
    EXPECT_FALSE(state.playingSounds[0].channel);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(gAudioManager.mPlayingSounds.empty());
}

TEST_F(AudioManagerTest, CallbackTable)
{
    std::vector<uint8_t> garbage(64, 0x5A);
    std::unique_ptr<Audio> undecodable = MakeAudio("NOISE.WAV", garbage);
    struct Case
    {
        const char* what;
        Audio* audio;
        std::string output;
    };
    // The first two cases never produce a channel, yet their callbacks must run like that of a
    // sound that played, or code waiting for the end of a sound would hang.
    const Case cases[] = {
        { "no audio", nullptr, "" },
        { "bytes no decoder reads", undecodable.get(), std::string(SoundResultString(SoundResult::Format)) + "\n" },
        { "a sound played to its end", Tone(0.05f), "" },
    };
    for(const Case& c : cases)
    {
        int called = 0;
        StdoutCapture capture;
        PlayingSoundHandle handle = gAudioManager.PlaySFX(c.audio, [&called] { ++called; });
        EXPECT_EQ(capture.Stop(), c.output) << c.what;
        // Never at once: the caller may not be ready for it.
        EXPECT_EQ(called, 0) << c.what;
        EXPECT_TRUE(PumpUntil([&called] { return called > 0; })) << c.what;
        // Pumps on for a moment after the first call so that a second one would be counted.
        PumpUntil([] { return false; }, 0.05);
        EXPECT_EQ(called, 1) << c.what;
        EXPECT_TRUE(gAudioManager.mPlayingSounds.empty()) << c.what;
    }
    // A failed sound stays failed: the same audio asks the decoder only once.
    StdoutCapture capture;
    // The output stays empty because the failure was printed the first time. With no callback
    // there is also nobody to tell, so nothing is left in the list to wait for an update.
    gAudioManager.PlaySFX(undecodable.get(), nullptr);
    EXPECT_EQ(capture.Stop(), "");
    EXPECT_TRUE(gAudioManager.mPlayingSounds.empty());
}

TEST_F(AudioManagerTest, CallbacksMayStopStartAndDestroyInsideUpdate)
{
    Audio* loop = Tone(0.1f);
    std::unique_ptr<Audio> doomed = MakeAudio("DOOMED.WAV", WritePcm16Wav(MakeTone(300.0f, 0.5f, 0.1f, 22050), 1, 22050));
    int restarted = 0;
    int stoppedAll = 0;
    PlayingSoundHandle doomedHandle;

    // Three sounds end in one update; their callbacks start a sound, drop an asset that is
    // playing, and stop everything.
    PlayAudioParams looping;
    looping.audio = loop;
    looping.loopCount = -1;
    looping.finishCallback = [&stoppedAll] { ++stoppedAll; };
    gAudioManager.Play(looping);
    PlayAudioParams doomedParams;
    doomedParams.audio = doomed.get();
    doomedParams.loopCount = -1;
    doomedHandle = gAudioManager.Play(doomedParams);

    // The walk goes from the last sound: a, then b, then c.
    PlayingSoundHandle c = gAudioManager.PlaySFX(loop, [&] { gAudioManager.StopAll(); });
    PlayingSoundHandle b = gAudioManager.PlaySFX(loop, [&] { doomed.reset(); });
    PlayingSoundHandle a = gAudioManager.PlaySFX(loop, [&] {
        ++restarted;
        gAudioManager.PlaySFX(loop, nullptr);
    });
    gAudioManager.Stop(a, 0.0f);
    gAudioManager.Stop(b, 0.0f);
    gAudioManager.Stop(c, 0.0f);
    gAudioManager.Update(0.01f);
    // The second update would show a callback that runs twice: restarted must still be 1
    // afterwards.
    gAudioManager.Update(0.01f);

    EXPECT_EQ(doomed, nullptr);
    EXPECT_EQ(restarted, 1);
    // StopAll dropped the looping sound without its callback.
    EXPECT_EQ(stoppedAll, 0);
    EXPECT_FALSE(doomedHandle.IsPlaying());
    gAudioManager.StopAll();
    gAudioManager.Update(0.01f);
    // The sound of the destroyed audio was held back because it was playing; with its channel
    // stopped, an update can let it go.
    EXPECT_TRUE(gAudioManager.mSoundsToRelease.empty());
}

TEST_F(AudioManagerTest, AnAudioDestroyedWhilePlayingKeepsItsSoundUntilItEnds)
{
    std::unique_ptr<Audio> audio = MakeAudio("SHORT.WAV", WritePcm16Wav(MakeTone(440.0f, 0.5f, 0.15f, 22050), 1, 22050));
    bool done = false;
    PlayingSoundHandle handle = gAudioManager.PlaySFX(audio.get(), [&done] { done = true; });
    ASSERT_TRUE(handle.channel);
    // The pointer is fetched before the audio is destroyed, since its map entry disappears with
    // it. The sound then moves to the release list, because a channel is still reading it.
    Sound* sound = gAudioManager.mAudioToSound.at(audio.get());
    audio.reset();
    EXPECT_TRUE(gAudioManager.mAudioToSound.empty());
    ASSERT_EQ(gAudioManager.mSoundsToRelease, std::vector<Sound*>{ sound });
    EXPECT_TRUE(handle.IsPlaying());
    ASSERT_TRUE(PumpUntil([&done] { return done; }));
    EXPECT_TRUE(gAudioManager.mSoundsToRelease.empty());

    // Not playing: released at once.
    std::unique_ptr<Audio> idle = MakeAudio("IDLE.WAV", WritePcm16Wav(MakeTone(440.0f, 0.5f, 0.05f, 22050), 1, 22050));
    // Creates the sound without starting a channel, so destroying the audio has nothing to wait
    // for and the release list stays empty.
    gAudioManager.CreateSound(idle.get(), AudioType::SFX, false, false);
    ASSERT_EQ(gAudioManager.mAudioToSound.size(), 1u);
    idle.reset();
    EXPECT_TRUE(gAudioManager.mAudioToSound.empty());
    EXPECT_TRUE(gAudioManager.mSoundsToRelease.empty());
}

TEST_F(AudioManagerTest, OneSoundPerAudioWhateverTheRequest)
{
    Audio* audio = Tone(0.1f);
    PlayAudioParams params;
    params.audio = audio;
    PlayingSoundHandle first = gAudioManager.Play(params);
    // The second request differs in loop count, 3D and type but gets the sound made for the first.
    // Loop mode and group belong to the channel and follow the request, while 3D was settled when
    // the sound was created, so the second channel is not 3D.
    params.loopCount = 2;
    params.is3D = true;
    params.audioType = AudioType::Music;
    PlayingSoundHandle second = gAudioManager.Play(params);
    ASSERT_TRUE(first.channel && second.channel);
    EXPECT_EQ(first.sound, second.sound);
    EXPECT_EQ(gAudioManager.mAudioToSound.size(), 1u);
    // Only the channel's loop mode differs.
    uint32_t firstMode = 0;
    uint32_t secondMode = 0;
    first.channel.GetMode(&firstMode);
    second.channel.GetMode(&secondMode);
    EXPECT_TRUE(firstMode & SoundMode::LoopOff);
    EXPECT_TRUE(secondMode & SoundMode::LoopNormal);
    EXPECT_FALSE(secondMode & SoundMode::Is3D);
    EXPECT_EQ(GroupOf(second), gAudioManager.mMusicChannelGroup);
}

TEST_F(AudioManagerTest, FocusLossPausesEveryPlayingSound)
{
    PlayingSoundHandle a = Loop(AudioType::SFX);
    PlayingSoundHandle b = Loop(AudioType::Music);
    gAudioManager.Pause();
    EXPECT_TRUE(gAudioManager.IsPaused());
    // The manager's flag and the channels are checked separately, because the flag alone would not
    // show that the sounds really paused.
    EXPECT_TRUE(IsPaused(a) && IsPaused(b));
    gAudioManager.Resume();
    EXPECT_FALSE(gAudioManager.IsPaused());
    EXPECT_FALSE(IsPaused(a) || IsPaused(b));
}

TEST_F(AudioManagerTest, ShutdownForgetsTheSoundsOfTheClosedSystem)
{
    Audio* audio = Tone(0.05f);
    bool done = false;
    gAudioManager.PlaySFX(audio, [&done] { done = true; });
    ASSERT_EQ(gAudioManager.mAudioToSound.size(), 1u);
    // The cached sound belongs to the system being closed, so the map has to be emptied; otherwise
    // playing the same audio after the next Initialize would use a sound of a system that is gone.
    gAudioManager.Shutdown();
    EXPECT_EQ(gAudioManager.mSystem, nullptr);
    EXPECT_TRUE(gAudioManager.mAudioToSound.empty());
    // The handle of the closed system ends; its waiter is told at the next update.
    gAudioManager.Update(0.01f);
    EXPECT_TRUE(done);

    ASSERT_TRUE(gAudioManager.Initialize());
    done = false;
    gAudioManager.PlaySFX(audio, [&done] { done = true; });
    ASSERT_EQ(gAudioManager.mPlayingSounds.size(), 1u);
    EXPECT_TRUE(gAudioManager.mPlayingSounds[0].IsPlaying());
    EXPECT_TRUE(PumpUntil([&done] { return done; }));
}

TEST_F(AudioManagerTest, ThreeDimensionalSoundsTakeTheDefaultDistances)
{
    PlayAudioParams params;
    params.audio = Tone(0.1f);
    params.is3D = true;
    params.loopCount = -1;
    params.position = Vector3(10.0f, 0.0f, 0.0f);
    PlayingSoundHandle handle = gAudioManager.Play(params);
    ASSERT_TRUE(handle.channel);
    uint32_t mode = 0;
    // The audio is new, so this first request decides how its sound is created, and the channel's
    // mode carries the 3D and rolloff bits.
    handle.channel.GetMode(&mode);
    EXPECT_TRUE(mode & SoundMode::Is3D);
    EXPECT_TRUE(mode & SoundMode::LinearSquareRolloff);
    handle.SetPosition(Vector3(1.0f, 2.0f, 3.0f));
    gAudioManager.UpdateListener(Vector3(0.0f, 0.0f, 0.0f), Vector3::Zero, Vector3::UnitZ, Vector3::UnitY);
    EXPECT_TRUE(handle.IsPlaying());
}

// Runs only inside the child of the next test, where OpenAL Soft has no output to open.
TEST(AudioManagerNoDeviceChild, PlaysSilently)
{
    // In an ordinary run the variable is not set and the test skips itself, as that run may well
    // have a working device.
    if(std::getenv("KELVANE_NO_DEVICE_CHILD") == nullptr)
    {
        GTEST_SKIP() << "runs as the child of AudioManagerNoDevice.SaysSoOnceAndStillCallsBack";
    }
    // This test has no fixture, so it resets the preferences, initializes the manager and shuts it
    // down itself.
    ResetSoundPrefs();
    ASSERT_TRUE(gAudioManager.Initialize());
    ASSERT_FALSE(gAudioManager.mSystem->HasOutput());
    std::unique_ptr<Audio> audio = MakeAudio("SILENT.WAV", WritePcm16Wav(MakeTone(440.0f, 0.5f, 0.2f, 22050), 1, 22050));
    bool done = false;
    const auto start = std::chrono::steady_clock::now();
    PlayingSoundHandle handle = gAudioManager.PlaySFX(audio.get(), [&done] { done = true; });
    ASSERT_TRUE(handle.channel);
    ASSERT_TRUE(PumpUntil([&done] { return done; }));
    // It ended when the sound would have ended, not before.
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.19);
    gAudioManager.Shutdown();
    // The parent looks for this line. A skipped test, or a filter that matches nothing, also exits
    // with zero, so the exit code alone would not show that the body ran.
    std::printf("child done\n");
}

TEST(AudioManagerNoDevice, SaysSoOnceAndStillCallsBack)
{
    char path[4096] = { };
    // One byte is held back because readlink adds no terminator; the zeroed buffer supplies it.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    ASSERT_GT(length, 0);
    // Runs this same test program again with a backend name OpenAL Soft does not know, so no
    // output can be opened. The variables apply to the child only, and both of its streams are
    // joined so that the message is found whichever one it went to.
    const CommandResult child = RunCommand("ALSOFT_DRIVERS=no-such-output KELVANE_NO_DEVICE_CHILD=1 " +
                                           ShellQuote(path) + " --gtest_filter=AudioManagerNoDeviceChild.* 2>&1");
    ASSERT_EQ(child.exitCode, 0) << child.output;
    const std::string message = "No sound device could be opened; the game plays without sound.\n";
    const size_t first = child.output.find(message);
    ASSERT_NE(first, std::string::npos) << child.output;
    // Searching again from just past the first match shows that the message was printed only once.
    EXPECT_EQ(child.output.find(message, first + 1), std::string::npos);
    EXPECT_NE(child.output.find("child done"), std::string::npos) << child.output;
}

TEST_F(AudioManagerTest, CrossfaderSwapsItsTwoGroups)
{
    Crossfader crossfader;
    ASSERT_TRUE(crossfader.Init(gAudioManager.mSystem, "Cross"));
    // A failed Init must leave the crossfader as it was, since the rest of the test goes on using
    // the groups made by the first call.
    EXPECT_FALSE(crossfader.Init(nullptr, "Cross"));
    Sound* sound = gAudioManager.CreateSound(Tone(0.1f), AudioType::SFX, false, true);
    SoundChannel channel;
    ASSERT_EQ(gAudioManager.mSystem->PlaySound(sound, crossfader.GetChild(0), false, &channel), SoundResult::OK);
    channel.SetLoopCount(-1);
    // The group that is not current starts silent, so that the swap has a volume to raise while
    // the other falls.
    crossfader.GetChild(1).SetVolume(0.0f);

    crossfader.Swap();
    EXPECT_EQ(crossfader.GetCurrent(), 1);
    // Swap only changes which group is current; Update moves the volumes. Half a second brings
    // both to 0.5 and another half second finishes at 0 and 1, so a full crossfade takes one
    // second. The old channel must survive the midpoint.
    crossfader.Update(0.5f);
    EXPECT_NEAR(ChannelVolume(crossfader.GetChild(0)), 0.5f, 1e-6f);
    EXPECT_NEAR(ChannelVolume(crossfader.GetChild(1)), 0.5f, 1e-6f);
    bool playing = false;
    EXPECT_EQ(channel.IsPlaying(&playing), SoundResult::OK);
    // At silence the group's channels stop.
    crossfader.Update(0.5f);
    EXPECT_NEAR(ChannelVolume(crossfader.GetChild(0)), 0.0f, 1e-6f);
    EXPECT_NEAR(ChannelVolume(crossfader.GetChild(1)), 1.0f, 1e-6f);
    EXPECT_EQ(channel.IsPlaying(&playing), SoundResult::InvalidHandle);
}
