/*
 * Gives scripts control of mute, volume, one-off sounds and soundtracks. Functions that take
 * arguments have a plain C++ form doing the work and a Value form that unpacks the arguments and
 * forwards to it, and the registration follows each pair. Mute and volume calls first turn the
 * type name into a SoundType, then go either to the audio manager's overall setting or to one
 * category. Sounds also go to the audio manager, while soundtracks go to the current scene's
 * player and do nothing when there is none.
 */
#include "SheepAPI.h"

#include "ActionManager.h"
#include "AssetManager.h"
#include "AudioManager.h"
#include "ReportManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SoundtrackPlayer.h"
#include "StringUtil.h"

// System functions for sounds and soundtracks.

namespace
{
    // What a script's sound type names: all sound, or one category.
    struct SoundType
    {
        // Stays false in a default-built value, which is how a failed parse reaches the callers;
        // the other two fields mean nothing then.
        bool known = false;
        bool global = false;
        // Read only when global is false; for all sound it merely holds a filler value.
        AudioType audioType = AudioType::SFX;
    };

    // Maps a script's type name to a SoundType, ignoring case. An empty name counts as "global",
    // and "Dialogue" gives the VO category. Any other name is logged, raises a script error and
    // returns known as false, so callers must test known before using the rest.
    SoundType ParseSoundType(const std::string& name)
    {
        if(name.empty() || StringUtil::EqualsIgnoreCase(name, "global"))
        {
            return { true, true, AudioType::SFX };
        }
        const std::pair<const char*, AudioType> categories[] = {
            { "sfx", AudioType::SFX },
            { "dialogue", AudioType::VO },
            { "ambient", AudioType::Ambient },
            { "music", AudioType::Music },
        };
        for(const auto& [categoryName, audioType] : categories)
        {
            if(StringUtil::EqualsIgnoreCase(name, categoryName))
            {
                return { true, false, audioType };
            }
        }
        gReportManager.Log("Error", "Error: unrecognized game sound type: " + name + ".");
        ExecError();
        return {};
    }

    void SetSoundMuted(const std::string& typeName, bool muted)
    {
        SoundType type = ParseSoundType(typeName);
        if(!type.known)
        {
            return;
        }
        if(type.global)
        {
            gAudioManager.SetMuted(muted);
        }
        else
        {
            gAudioManager.SetMuted(type.audioType, muted);
        }
    }

    // Looked up anew on each call because the player belongs to the scene and changes with it.
    // Null when no scene exists, so each caller checks the result.
    SoundtrackPlayer* CurrentSoundtrackPlayer()
    {
        Scene* scene = gSceneManager.GetScene();
        return scene != nullptr ? scene->GetSoundtrackPlayer() : nullptr;
    }
}

static int EnableSound(const std::string& type)
{
    SetSoundMuted(type, false);
    return 0;
}
// The argument is a std::string here, so the call picks the plain overload above rather than this
// one again.
static Value EnableSound(const Value& type)
{
    return EnableSound(type.GetString());
}
RegFunc1(EnableSound, SheepVoid, SheepString, false, true);

static int DisableSound(const std::string& type)
{
    SetSoundMuted(type, true);
    return 0;
}
static Value DisableSound(const Value& type)
{
    return DisableSound(type.GetString());
}
RegFunc1(DisableSound, SheepVoid, SheepString, false, true);

static int GetVolume(const std::string& typeName)
{
    SoundType type = ParseSoundType(typeName);
    // An unknown type reads as 0, the same number as silence; only the script error raised while
    // parsing tells them apart.
    if(!type.known)
    {
        return 0;
    }
    float volume = type.global ? gAudioManager.GetMasterVolume() : gAudioManager.GetVolume(type.audioType);
    // Truncated, as scripts have always read it back.
    return static_cast<int>(volume * 100.0f);
}
static Value GetVolume(const Value& type)
{
    return GetVolume(type.GetString());
}
RegFunc1(GetVolume, SheepInt, SheepString, false, true);

static int SetVolume(const std::string& typeName, int volume)
{
    // Scripts use 0 to 100 and the audio manager a fraction. Clamping comes first, so 150 becomes
    // 100 and then 1.0, -5 becomes 0 and then 0.0, and 35 becomes 0.35.
    volume = volume < 0 ? 0 : (volume > 100 ? 100 : volume);
    float fraction = static_cast<float>(volume) / 100.0f;
    SoundType type = ParseSoundType(typeName);
    if(!type.known)
    {
        return 0;
    }
    if(type.global)
    {
        gAudioManager.SetMasterVolume(fraction);
    }
    else
    {
        gAudioManager.SetVolume(type.audioType, fraction);
    }
    return 0;
}
static Value SetVolume(const Value& type, const Value& volume)
{
    return SetVolume(type.GetString(), volume.GetInt());
}
RegFunc2(SetVolume, SheepVoid, SheepString, SheepInt, false, true);

static int PlaySound(const std::string& name)
{
    // A skipped action's sounds are never heard, and nobody waits for them.
    if(gActionManager.IsSkippingCurrentAction())
    {
        return 0;
    }
    Audio* audio = gAssetManager.LoadAudio(name, AssetScope::Scene);
    // This test has to come before AddWait below: a wait added for a sound that never starts would
    // have nothing to end it.
    if(audio == nullptr)
    {
        return 0;
    }
    // AddWait supplies the callback that the audio manager gets along with the sound, which ties
    // the script's wait to the end of this playback.
    gAudioManager.PlaySFX(audio, AddWait());
    return 0;
}
static Value PlaySound(const Value& name)
{
    return PlaySound(name.GetString());
}
RegFunc1(PlaySound, SheepVoid, SheepString, true, false);

static int StopSound(const std::string& name)
{
    // Uses the same name and scope as PlaySound, so both must change together if the scope ever
    // does.
    gAudioManager.Stop(gAssetManager.LoadAudio(name, AssetScope::Scene));
    return 0;
}
static Value StopSound(const Value& name)
{
    return StopSound(name.GetString());
}
RegFunc1(StopSound, SheepVoid, SheepString, false, false);

static int StopAllSounds()
{
    // Stopped one by one rather than dropped, so that each stopped sound counts as ended at
    // the next audio update and the scripts waiting on them go on.
    for(PlayingSoundHandle& handle : gAudioManager.mPlayingSounds)
    {
        // The loop walks the audio manager's own list, so Stop must leave that list's entries in
        // place while it runs.
        gAudioManager.Stop(handle);
    }
    return 0;
}
static Value StopAllSounds(const Value&)
{
    return StopAllSounds();
}
RegFunc0(StopAllSounds, SheepVoid, false, false);

static int PlaySoundTrack(const std::string& name)
{
    SoundtrackPlayer* player = CurrentSoundtrackPlayer();
    // Checked before loading, so without a scene player the soundtrack is not loaded at all.
    if(player == nullptr)
    {
        return 0;
    }
    Soundtrack* soundtrack = gAssetManager.LoadSoundtrack(name, AssetScope::Scene);
    if(soundtrack != nullptr)
    {
        player->Play(soundtrack, false);
    }
    return 0;
}
static Value PlaySoundTrack(const Value& name)
{
    return PlaySoundTrack(name.GetString());
}
RegFunc1(PlaySoundTrack, SheepVoid, SheepString, true, false);

static int StopSoundTrack(const std::string& name)
{
    SoundtrackPlayer* player = CurrentSoundtrackPlayer();
    if(player != nullptr)
    {
        // Only the named soundtrack is stopped; others on the same player are left to
        // StopAllSoundTracks.
        player->Stop(gAssetManager.LoadSoundtrack(name, AssetScope::Scene), false);
    }
    return 0;
}
static Value StopSoundTrack(const Value& name)
{
    return StopSoundTrack(name.GetString());
}
RegFunc1(StopSoundTrack, SheepVoid, SheepString, false, false);

static int StopAllSoundTracks()
{
    SoundtrackPlayer* player = CurrentSoundtrackPlayer();
    if(player != nullptr)
    {
        player->StopAll(false);
    }
    return 0;
}
static Value StopAllSoundTracks(const Value&)
{
    return StopAllSoundTracks();
}
RegFunc0(StopAllSoundTracks, SheepVoid, false, false);
