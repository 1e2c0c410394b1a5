#pragma once
#include <string>

#include "AudioManager.h"

// One entry of the layer stack: a screen the player is in. Its name tags the script
// threads started under it, and its flags say which sounds pause while it is pushed.
class Layer
{
public:
    explicit Layer(const std::string& name);
    // A destroyed layer leaves the layer stack, so the stack never points at it.
    virtual ~Layer();

    const std::string& GetName() const { return mName; }

    // Sets all three pause flags.
    void OverrideAudioState(bool pause);
    void OverrideAudioState(bool pauseSFX, bool pauseVO, bool pauseAmbientAndMusic);

    bool PausesSFX() const { return mPauseSFX; }
    bool PausesVO() const { return mPauseVO; }
    bool PausesAmbientAndMusic() const { return mPauseAmbientAndMusic; }

    void Enter(Layer* previousTop);
    void Exit(Layer* nextTop);

    // Pauses the playing sounds of the chosen categories and keeps them.
    void Pushed();
    // Resumes the kept sounds and stops the script threads tagged with the name.
    void Popped();

    const AudioSaveState& GetAudioSaveState() const { return mAudioSaveState; }

protected:
    virtual void OnEnter(Layer* /*previousTop*/) { }
    virtual void OnExit(Layer* /*nextTop*/) { }

private:
    std::string mName;
    bool mPauseSFX = false;
    bool mPauseVO = false;
    bool mPauseAmbientAndMusic = false;
    AudioSaveState mAudioSaveState;
};
