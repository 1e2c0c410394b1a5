/*
 * Plays music and ambience through the audio manager in real time and checks that streams reach
 * their end, repeat, pause and stop correctly beside the feeder thread. Tests start a sound, then
 * drive the manager with PumpUntil or direct Update calls, and learn of the end through the finish
 * callback. Elapsed time is checked only from below, so a slow machine does not fail a test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "AudioTestSupport.h"
#include "Sound.h"
#include "SoundSystem.h"

// Ambience and music stream: a feeder thread decodes them in chunks while they play.
namespace
{
    double SecondsSince(std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    class SoundStreamThreadTest : public AudioManagerFixture
    {
    protected:
        // The Music type is what makes these sounds stream; the tests pick only the loop count and
        // callback.
        PlayingSoundHandle Stream(Audio* audio, int loopCount, std::function<void()> callback)
        {
            PlayAudioParams params;
            params.audio = audio;
            params.audioType = AudioType::Music;
            params.loopCount = loopCount;
            params.finishCallback = std::move(callback);
            return gAudioManager.Play(params);
        }
    };
}

TEST_F(SoundStreamThreadTest, AStreamLongerThanItsBuffersPlaysToItsEnd)
{
    // Four chunks of 4096 frames hold 0.74 s at 22050 a second; the rest is decoded while it plays.
    for(bool adpcm : { false, true })
    {
        const std::vector<int16_t> tone = MakeTone(440.0f, 0.5f, 1.2f, 22050);
        mAudios.push_back(MakeAudio("MUSIC.WAV", adpcm ? WriteAdpcmWav(tone, 1, 22050, true) : WritePcm16Wav(tone, 1, 22050)));
        bool done = false;
        const auto start = std::chrono::steady_clock::now();
        PlayingSoundHandle handle = Stream(mAudios.back().get(), 0, [&done] { done = true; });
        ASSERT_TRUE(handle.channel);
        // Streams play from a private copy: dropping the asset's bytes changes nothing.
        void* copy = nullptr;
        handle.sound->GetUserData(&copy);
        EXPECT_NE(copy, nullptr);
        EXPECT_NE(copy, mAudios.back()->GetDataBuffer());
        ASSERT_TRUE(PumpUntil([&done] { return done; }, 10.0));
        // A stream that ended with its first four chunks would stop near 0.74 s. The limit of 1.1
        // s rules that out and leaves a little slack under the full 1.2 s.
        EXPECT_GE(SecondsSince(start), 1.1) << adpcm;
    }
}

TEST_F(SoundStreamThreadTest, CountedLoopsOfAStream)
{
    bool done = false;
    const auto start = std::chrono::steady_clock::now();
    // The loop count is the number of repeats after the first pass, so 2 gives three passes, 0.9 s
    // in all.
    PlayingSoundHandle handle = Stream(Tone(0.3f), 2, [&done] { done = true; });
    ASSERT_TRUE(handle.channel);
    ASSERT_TRUE(PumpUntil([&done] { return done; }, 10.0));
    // Three passes of 0.3 s.
    EXPECT_GE(SecondsSince(start), 0.85);
}

TEST_F(SoundStreamThreadTest, APausedMusicGroupHoldsTheStream)
{
    bool done = false;
    PlayingSoundHandle handle = Stream(Tone(0.2f), 0, [&done] { done = true; });
    AudioSaveState state;
    gAudioManager.SaveAudioState(false, false, true, state);
    ASSERT_EQ(state.playingSounds.size(), 1u);
    // Sleeps for twice the length of the tone, so an unpaused stream would have run out before the
    // Update below looks at it.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    gAudioManager.Update(0.4f);
    EXPECT_TRUE(handle.IsPlaying());
    gAudioManager.RestoreAudioState(state);
    EXPECT_TRUE(PumpUntil([&done] { return done; }, 10.0));
}

TEST_F(SoundStreamThreadTest, StartingAndStoppingWhileTheFeederRuns)
{
    Audio* music = Tone(0.5f);
    Audio* ambience = Tone(0.4f, 300.0f);
    int finished = 0;
    for(int i = 0; i < 40; ++i)
    {
        PlayingSoundHandle a = Stream(music, -1, [&finished] { ++finished; });
        PlayAudioParams params;
        params.audio = ambience;
        params.audioType = AudioType::Ambient;
        params.finishCallback = [&finished] { ++finished; };
        PlayingSoundHandle b = gAudioManager.Play(params);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        gAudioManager.Update(0.002f);
        if(i % 3 == 0)
        {
            gAudioManager.Pause();
            gAudioManager.Resume();
        }
        // Odd passes stop the music over 0.01 s instead of at once. The two updates of 0.02 s
        // below outlast that, so both callbacks have run before the next pass and 40 passes give
        // 80 calls.
        a.Stop(i % 2 == 0 ? 0.0f : 0.01f);
        b.Stop(0.0f);
        gAudioManager.Update(0.02f);
        gAudioManager.Update(0.02f);
    }
    EXPECT_EQ(finished, 80);
    EXPECT_TRUE(gAudioManager.mPlayingSounds.empty());

    // Closing the system while streams play.
    Stream(music, -1, nullptr);
    Stream(ambience, -1, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    gAudioManager.Shutdown();
    // TearDown stops sounds and shuts the manager down again, so it is started once more here.
    ASSERT_TRUE(gAudioManager.Initialize());
}
