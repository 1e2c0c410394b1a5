/*
 * Ties a screen's time on the layer stack to the sounds it pauses and the scripts it started; the
 * pause flags are read in Pushed, so they must be set before the layer is pushed.
 */
#include "Layer.h"

#include "LayerManager.h"

#include "SheepManager.h"

Layer::Layer(const std::string& name) :
    mName(name)
{
}

Layer::~Layer()
{
    gLayerManager.ForgetLayer(this);
}

void Layer::OverrideAudioState(bool pause)
{
    OverrideAudioState(pause, pause, pause);
}

void Layer::OverrideAudioState(bool pauseSFX, bool pauseVO, bool pauseAmbientAndMusic)
{
    mPauseSFX = pauseSFX;
    mPauseVO = pauseVO;
    mPauseAmbientAndMusic = pauseAmbientAndMusic;
}

void Layer::Enter(Layer* previousTop)
{
    OnEnter(previousTop);
}

void Layer::Exit(Layer* nextTop)
{
    OnExit(nextTop);
}

void Layer::Pushed()
{
    gAudioManager.SaveAudioState(mPauseSFX, mPauseVO, mPauseAmbientAndMusic, mAudioSaveState);
}

void Layer::Popped()
{
    gAudioManager.RestoreAudioState(mAudioSaveState);
    // Threads are matched by name, so layers sharing a name share this stop.
    gSheepManager.vm.StopExecution(mName);
}
