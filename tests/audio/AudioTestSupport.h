#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "AssetManager.h"
#include "Audio.h"
#include "AudioManager.h"
#include "Config.h"
#include "SaveManager.h"
#include "TestGameFolder.h"
#include "WavWriter.h"

// Calls the audio manager's Update every few milliseconds until the condition holds or a
// generous time has passed; true when it held. Sounds on the null output end in real time.
inline bool PumpUntil(const std::function<bool()>& condition, double seconds = 5.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while(!condition())
    {
        if(std::chrono::steady_clock::now() > deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        gAudioManager.Update(0.005f);
    }
    return true;
}

// Puts the sound preferences back to full volume, nothing muted.
inline void ResetSoundPrefs()
{
    Config* prefs = gSaveManager.GetPrefs();
    prefs->Set("Sound", "Sound Enabled", true);
    prefs->Set("Sound", "Volume", 100);
    for(const char* type : { "SFX", "Dialogue", "Ambient", "Music" })
    {
        prefs->Set("Sound", std::string(type) + " Sound Enabled", true);
        prefs->Set("Sound", std::string(type) + " Volume", 100);
    }
}

// The audio manager started on the null output for each test, and shut down after it with
// its lists emptied, so tests hold in any order and in one process.
class AudioManagerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSoundPrefs();
        ASSERT_TRUE(gAudioManager.Initialize());
    }

    void TearDown() override
    {
        gAudioManager.StopAll();
        gAudioManager.mFades.clear();
        mAudios.clear();
        gAudioManager.Shutdown();
        gAudioManager.mPlayingSounds.clear();
        ResetSoundPrefs();
    }

    // A mono 16-bit tone kept alive for the test.
    Audio* Tone(float seconds, float frequency = 440.0f, int sampleRate = 22050)
    {
        mAudios.push_back(MakeAudio("TONE.WAV", WritePcm16Wav(MakeTone(frequency, 0.5f, seconds, sampleRate), 1, sampleRate)));
        return mAudios.back().get();
    }

    std::vector<std::unique_ptr<Audio>> mAudios;
};

// The audio manager fixture in a game folder whose assets hold "TONE.WAV", a quarter of a
// second long; the assets are freed after each test.
class AudioGameFixture : public AudioManagerFixture
{
protected:
    void SetUp() override
    {
        AudioManagerFixture::SetUp();
        const std::vector<uint8_t> tone = WritePcm16Wav(MakeTone(440.0f, 0.5f, 0.25f, 22050), 1, 22050);
        mGame.Dir().Write("Assets/TONE.WAV", tone.data(), tone.size());
        mGame.InitAssets();
    }

    void TearDown() override
    {
        gAudioManager.StopAll();
        gAssetManager.Shutdown();
        AudioManagerFixture::TearDown();
    }

    TestGameFolder mGame;
};
