#pragma once
#include <string>
#include <vector>

#include "../audio/AudioTestSupport.h"
#include "TestGameFolder.h"

// The audio manager on the null output while it lives, as scripts' sounds need it, with
// "TONE" (a quarter of a second) and "LONG" (three seconds) among the game folder's sounds.
// Sounds still playing at the end are dropped and the sound preferences put back.
class ScriptSoundGuard
{
public:
    explicit ScriptSoundGuard(const TestGameFolder& game)
    {
        WriteTone(game, "Assets/TONE.WAV", 0.25f);
        WriteTone(game, "Assets/LONG.WAV", 3.0f);
        ResetSoundPrefs();
        mStarted = gAudioManager.Initialize();
    }

    ~ScriptSoundGuard()
    {
        gAudioManager.StopAll();
        gAudioManager.mFades.clear();
        gAudioManager.Shutdown();
        gAudioManager.mPlayingSounds.clear();
        ResetSoundPrefs();
    }

    ScriptSoundGuard(const ScriptSoundGuard&) = delete;
    ScriptSoundGuard& operator=(const ScriptSoundGuard&) = delete;

    bool Started() const { return mStarted; }

private:
    bool mStarted = false;

    static void WriteTone(const TestGameFolder& game, const std::string& path, float seconds)
    {
        const std::vector<uint8_t> bytes = WritePcm16Wav(MakeTone(440.0f, 0.5f, seconds, 22050), 1, 22050);
        game.Dir().Write(path, bytes.data(), bytes.size());
    }
};
