#include "SheepAPI.h"

// System functions for sounds and soundtracks.
// TODO: each one is registered with its signature; the engine side of these is not built yet.

NotBuiltFunc1(EnableSound, SheepVoid, SheepString, false, true);
NotBuiltFunc1(DisableSound, SheepVoid, SheepString, false, true);
NotBuiltFunc1(GetVolume, SheepInt, SheepString, false, true);
NotBuiltFunc2(SetVolume, SheepVoid, SheepString, SheepInt, false, true);
NotBuiltFunc1(PlaySound, SheepVoid, SheepString, true, false);
NotBuiltFunc1(StopSound, SheepVoid, SheepString, false, false);
NotBuiltFunc0(StopAllSounds, SheepVoid, false, false);
NotBuiltFunc1(PlaySoundTrack, SheepVoid, SheepString, true, false);
NotBuiltFunc1(StopSoundTrack, SheepVoid, SheepString, false, false);
NotBuiltFunc0(StopAllSoundTracks, SheepVoid, false, false);

void LinkSheepAPI_Sound()
{
}
