#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include <algorithm>

#include "Actor.h"
#include "AudioListener.h"
#include "AudioTestSupport.h"
#include "SceneManager.h"
#include "Transform.h"
#include "TestSupport.h"

// The mix is written by OpenAL Soft's wave-file output. OpenAL Soft reads its settings once
// per process, so a child run of this executable plays the sounds with a config naming the
// file, and the parent reads the file back.
namespace
{
    const char* kChildVariable = "KELVANE_WAVE_CHILD";
    const int kRate = 44100;

    std::string SelfPath()
    {
        char path[4096] = { };
        const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
        return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
    }

    void Wait(double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        PumpUntil([end] { return std::chrono::steady_clock::now() >= end; }, seconds + 1.0);
    }

    // One stretch of the left channel: its level (RMS as a fraction of full scale) and
    // its frequency from the zero crossings.
    struct Window
    {
        double rms = 0.0;
        double frequency = 0.0;
        // Both halves at the same level: the window lies inside one tone, not on its edge.
        bool steady = false;
    };

    std::vector<Window> Analyse(const DecodedWav& wav, int windowFrames)
    {
        std::vector<Window> windows;
        const size_t frames = wav.samples.size() / static_cast<size_t>(wav.channels);
        for(size_t start = 0; start + windowFrames <= frames; start += static_cast<size_t>(windowFrames))
        {
            double sum = 0.0;
            double halves[2] = { 0.0, 0.0 };
            int crossings = 0;
            double previous = 0.0;
            for(int i = 0; i < windowFrames; ++i)
            {
                const double value = wav.samples[(start + i) * wav.channels] / 32768.0;
                sum += value * value;
                halves[i < windowFrames / 2 ? 0 : 1] += value * value;
                if(i > 0 && ((previous < 0.0 && value >= 0.0) || (previous >= 0.0 && value < 0.0)))
                {
                    ++crossings;
                }
                previous = value;
            }
            Window window;
            window.rms = std::sqrt(sum / windowFrames);
            window.frequency = crossings / 2.0 * wav.sampleRate / windowFrames;
            window.steady = std::fabs(halves[0] - halves[1]) <= 0.1 * std::max(halves[0], halves[1]);
            windows.push_back(window);
        }
        return windows;
    }

    bool Near(double value, double expected, double tolerance)
    {
        return std::fabs(value - expected) <= tolerance;
    }
}

// Runs only inside the child: the sounds whose mix the parent checks.
TEST(AudioWaveOutputChild, PlayTheSequence)
{
    if(std::getenv(kChildVariable) == nullptr)
    {
        GTEST_SKIP() << "runs as the child of AudioWaveOutput.ToneLevelAndPausedGroup";
    }
    ResetSoundPrefs();
    ASSERT_TRUE(gAudioManager.Initialize());
    {
        std::unique_ptr<Audio> high = MakeAudio("HIGH.WAV", WritePcm16Wav(MakeTone(1000.0f, 0.5f, 0.6f, kRate, 2), 2, kRate));
        std::unique_ptr<Audio> low = MakeAudio("LOW.WAV", WritePcm16Wav(MakeTone(500.0f, 0.5f, 0.6f, kRate, 2), 2, kRate));
        std::unique_ptr<Audio> loop = MakeAudio("LOOP.WAV", WritePcm16Wav(MakeTone(750.0f, 0.5f, 0.2f, kRate), 1, kRate));

        // 1 kHz stereo at full volume, then 500 Hz stereo at half volume, then a pause-by-layer
        // of a mono loop.
        bool done = false;
        gAudioManager.PlaySFX(high.get(), [&done] { done = true; });
        ASSERT_TRUE(PumpUntil([&done] { return done; }));
        Wait(0.2);

        PlayAudioParams params;
        params.audio = low.get();
        params.volume = 0.5f;
        params.finishCallback = [&done] { done = true; };
        done = false;
        gAudioManager.Play(params);
        ASSERT_TRUE(PumpUntil([&done] { return done; }));
        Wait(0.2);

        params = PlayAudioParams();
        params.audio = loop.get();
        params.loopCount = -1;
        gAudioManager.Play(params);
        Wait(0.5);
        AudioSaveState state;
        gAudioManager.SaveAudioState(true, false, false, state);
        ASSERT_EQ(state.playingSounds.size(), 1u);
        Wait(0.8);
        gAudioManager.RestoreAudioState(state);
        Wait(0.5);
        gAudioManager.StopAll();
        Wait(0.2);

        // A positional loop straight ahead of a listener that an actor carries: inside the
        // minimum distance, halfway out (a quarter of the level), beyond the maximum.
        std::unique_ptr<Audio> spot = MakeAudio("SPOT.WAV", WritePcm16Wav(MakeTone(1250.0f, 0.5f, 0.2f, kRate), 1, kRate));
        Actor* ear = new Actor("Ear");
        ear->AddComponent<AudioListener>();
        params = PlayAudioParams();
        params.audio = spot.get();
        params.loopCount = -1;
        params.is3D = true;
        params.minDist = 1.0f;
        params.maxDist = 10.0f;
        for(float z : { -0.5f, -5.5f, -20.0f })
        {
            ear->GetTransform()->SetPosition(Vector3(0.0f, 0.0f, z));
            ear->Update(0.0f);
            if(z == -0.5f)
            {
                gAudioManager.Play(params);
            }
            Wait(0.6);
        }
        gAudioManager.StopAll();
        Wait(0.2);
        ear->Destroy();
        gSceneManager.DeleteDestroyedActors();
    }
    gAudioManager.Shutdown();
}

TEST(AudioWaveOutput, ToneLevelAndPausedGroup)
{
    TempDir dir;
    const std::string wavPath = (dir.Path() / "mix.wav").string();
    const std::string conf = "[general]\n"
                             "drivers = wave\n"
                             "frequency = 44100\n"
                             "channels = stereo\n"
                             "sample-type = int16\n"
                             "stereo-mode = speakers\n"
                             "hrtf = false\n"
                             "output-limiter = false\n"
                             "dither = false\n"
                             "[wave]\n"
                             "file = " + wavPath + "\n";
    const std::string confPath = dir.Write("alsoft.conf", conf).string();

    const std::string command = "ALSOFT_DRIVERS=wave ALSOFT_CONF=" + ShellQuote(confPath) + " " + kChildVariable +
                                "=1 " + ShellQuote(SelfPath()) + " --gtest_filter=AudioWaveOutputChild.* 2>&1";
    const CommandResult child = RunCommand(command);
    ASSERT_EQ(child.exitCode, 0) << child.output;

    const DecodedWav wav = ReadPcm16Wav([&] {
        const std::string bytes = ReadFileBytes(wavPath);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }());
    ASSERT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.sampleRate, kRate);
    // 2205 frames: 50 ms windows.
    const std::vector<Window> windows = Analyse(wav, kRate / 20);
    ASSERT_GT(windows.size(), 40u);

    // Each part of the sequence, found by its frequency.
    int high = 0;
    int low = 0;
    double highLevel = 0.0;
    double lowLevel = 0.0;
    int firstLoop = -1;
    int lastLoop = -1;
    for(size_t i = 0; i < windows.size(); ++i)
    {
        const Window& w = windows[i];
        if(w.rms < 0.02 || !w.steady)
        {
            continue;
        }
        if(Near(w.frequency, 1000.0, 30.0))
        {
            ++high;
            highLevel = std::max(highLevel, w.rms);
        }
        else if(Near(w.frequency, 500.0, 30.0))
        {
            ++low;
            lowLevel = std::max(lowLevel, w.rms);
        }
        else if(Near(w.frequency, 750.0, 30.0))
        {
            firstLoop = firstLoop < 0 ? static_cast<int>(i) : firstLoop;
            lastLoop = static_cast<int>(i);
        }
    }
    // 0.6 s of each tone: about 12 full windows.
    EXPECT_GE(high, 9);
    EXPECT_GE(low, 9);
    // A sine of amplitude 0.5 has an RMS of 0.354; a 2D stereo sound reaches the speakers unchanged.
    EXPECT_NEAR(highLevel, 0.5 / std::sqrt(2.0), 0.02);
    // Half the volume, half the level.
    EXPECT_NEAR(lowLevel / highLevel, 0.5, 0.05);

    // While the layer paused the effects, the loop was silent for most of the 0.8 s.
    ASSERT_GE(firstLoop, 0);
    int silent = 0;
    for(int i = firstLoop; i <= lastLoop; ++i)
    {
        silent += windows[static_cast<size_t>(i)].rms < 0.001 ? 1 : 0;
    }
    EXPECT_GE(silent, 10);
    // And it played before and after the pause.
    EXPECT_GE(lastLoop - firstLoop, silent + 10);

    // The positional loop: full, then the square of the linear fall-off halfway out, then nothing.
    std::vector<double> spot;
    for(const Window& w : windows)
    {
        if(w.rms > 0.01 && w.steady && Near(w.frequency, 1250.0, 40.0))
        {
            spot.push_back(w.rms);
        }
    }
    ASSERT_FALSE(spot.empty());
    const double full = *std::max_element(spot.begin(), spot.end());
    const int fullCount = static_cast<int>(std::count_if(spot.begin(), spot.end(), [full](double v) { return v > full * 0.85; }));
    const int quarterCount = static_cast<int>(std::count_if(spot.begin(), spot.end(), [full](double v) {
        return std::fabs(v / full - 0.25) < 0.04;
    }));
    EXPECT_GE(fullCount, 8);
    EXPECT_GE(quarterCount, 8);
    // 0.6 s beyond the maximum distance added nothing.
    EXPECT_LE(spot.size(), 27u);
}
