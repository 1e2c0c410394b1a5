#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "Audio.h"
#include "BenchPair.h"
#include "AudioManager.h"
#include "SoundSystem.h"
#include "WavWriter.h"

// The game's sound against OpenAL Soft driven directly, both on OpenAL Soft's null output
// (which mixes in real time and throws the result away).
namespace
{
    // Before main: the null output, and preferences in a folder of their own (left behind:
    // the preferences are written while the program exits).
    struct BenchEnvironment
    {
        BenchEnvironment()
        {
            setenv("ALSOFT_DRIVERS", "null", 0);
            char pattern[] = "/tmp/kelvane-audio-bench-XXXXXX";
            if(mkdtemp(pattern) != nullptr)
            {
                setenv("XDG_DATA_HOME", pattern, 1);
            }
        }
    };
    BenchEnvironment sEnvironment;

    const int kSounds = 32;
    const int kRate = 22050;
    const double kSliceSeconds = 0.25;

    double ProcessCpuSeconds()
    {
        timespec now = { };
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
    }

    // Lets the mix run for a slice of real time, updating once per 60 Hz frame.
    void RunSlice(const std::function<void()>& frame)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kSliceSeconds);
        while(std::chrono::steady_clock::now() < end)
        {
            frame();
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
    }

    Vector3 Around(int i)
    {
        const float angle = static_cast<float>(i) * 0.196f;
        return Vector3(std::cos(angle) * 300.0f, 0.0f, std::sin(angle) * 300.0f);
    }

    std::vector<int16_t> LoopTone()
    {
        return MakeTone(440.0f, 0.3f, 1.0f, kRate);
    }

    // OpenAL Soft by hand: one buffer, 32 looping 3D sources around the listener.
    struct Reference
    {
        Reference()
        {
            device = alcOpenDevice(nullptr);
            const ALCint attributes[] = { ALC_MONO_SOURCES, kSounds, 0 };
            context = device != nullptr ? alcCreateContext(device, attributes) : nullptr;
            alcMakeContextCurrent(context);
            const std::vector<int16_t> tone = LoopTone();
            alGenBuffers(1, &buffer);
            alBufferData(buffer, AL_FORMAT_MONO16, tone.data(), static_cast<ALsizei>(tone.size() * 2), kRate);
            alGenSources(kSounds, sources);
        }
        ~Reference()
        {
            alDeleteSources(kSounds, sources);
            alDeleteBuffers(1, &buffer);
            alcMakeContextCurrent(nullptr);
            if(context != nullptr)
            {
                alcDestroyContext(context);
            }
            if(device != nullptr)
            {
                alcCloseDevice(device);
            }
        }
        ALCdevice* device = nullptr;
        ALCcontext* context = nullptr;
        ALuint buffer = 0;
        ALuint sources[kSounds] = { };
    };

    // What the engine does for its 32 looping 3D channels in each 60 Hz frame (its
    // listener update, then its channel update), done by hand on OpenAL: the context made
    // current, the listener's position, velocity and orientation, and for each source its
    // gain and a look at its state.
    void ReferenceFrame(Reference& reference)
    {
        alcMakeContextCurrent(reference.context);
        const ALfloat zero[3] = { 0.0f, 0.0f, 0.0f };
        const ALfloat orientation[6] = { 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f };
        alListenerfv(AL_POSITION, zero);
        alListenerfv(AL_VELOCITY, zero);
        alListenerfv(AL_ORIENTATION, orientation);
        alcMakeContextCurrent(reference.context);
        for(ALuint source : reference.sources)
        {
            alSourcef(source, AL_GAIN, 1.0f);
            ALint state = AL_STOPPED;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            benchmark::DoNotOptimize(state);
        }
    }

    // One effect set up on a free source and started, as the engine's channel does for a
    // 2D effect: reset, source state, gain, the sound's buffer queued once, play.
    void ReferencePlay(Reference& reference, bool spatialize, bool directChannels)
    {
        alcMakeContextCurrent(reference.context);
        const ALuint source = reference.sources[0];
        const ALfloat zero[3] = { 0.0f, 0.0f, 0.0f };
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alSourcei(source, AL_LOOPING, AL_FALSE);
        alSourcef(source, AL_PITCH, 1.0f);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        if(spatialize)
        {
            alSourcei(source, AL_SOURCE_SPATIALIZE_SOFT, AL_FALSE);
        }
        if(directChannels)
        {
            alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        }
        alSourcefv(source, AL_POSITION, zero);
        alSourcefv(source, AL_VELOCITY, zero);
        alSourcef(source, AL_GAIN, 1.0f);
        alSourceQueueBuffers(source, 1, &reference.buffer);
        alSourcePlay(source);
    }

    // The effect stopped and its buffer unqueued, freeing the source.
    void ReferenceStop(Reference& reference)
    {
        alcMakeContextCurrent(reference.context);
        const ALuint source = reference.sources[0];
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
    }

    // The reference sources that OpenAL reports playing.
    int ReferencePlaying(Reference& reference)
    {
        alcMakeContextCurrent(reference.context);
        int playing = 0;
        for(ALuint source : reference.sources)
        {
            ALint state = AL_STOPPED;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            playing += state == AL_PLAYING ? 1 : 0;
        }
        return playing;
    }

    // The engine's sounds that play: a live channel, not paused, that its system (on an
    // output device) still sees playing.
    int EnginePlaying()
    {
        if(gAudioManager.mSystem == nullptr || !gAudioManager.mSystem->HasOutput())
        {
            return 0;
        }
        int playing = 0;
        for(const PlayingSoundHandle& handle : gAudioManager.mPlayingSounds)
        {
            bool paused = true;
            if(handle.IsPlaying() && handle.channel.GetPaused(&paused) == SoundResult::OK && !paused)
            {
                ++playing;
            }
        }
        return playing;
    }

    // The timed engine play below, once, asking after each step: the effect must play
    // after the start, lose its channel at the stop and be gone after the update.
    bool EnginePlayAndStopChecked(Audio* audio)
    {
        PlayingSoundHandle handle = gAudioManager.PlaySFX(audio, nullptr);
        const bool played = gAudioManager.mPlayingSounds.size() == 1 && EnginePlaying() == 1 && handle.IsPlaying();
        handle.Stop(0.0f);
        const bool stopped = !handle.channel && !handle.IsPlaying();
        gAudioManager.Update(0.0f);
        return played && stopped && gAudioManager.mPlayingSounds.empty();
    }

    // The timed reference play below, once, asking OpenAL after each step: the source must
    // play its one queued buffer after the start, and be stopped with nothing queued after
    // the stop, without an OpenAL error.
    bool ReferencePlayAndStopChecked(Reference& reference, bool spatialize, bool directChannels)
    {
        const ALuint source = reference.sources[0];
        ALint state = AL_INITIAL;
        ALint queued = 0;
        ReferencePlay(reference, spatialize, directChannels);
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        const bool played = state == AL_PLAYING && queued == 1;
        ReferenceStop(reference);
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        const bool stopped = state == AL_STOPPED && queued == 0;
        return played && stopped && alGetError() == AL_NO_ERROR;
    }
}

// CPU time per second of audio while 32 looping 3D sounds play: the whole process (mixer
// thread, stream feeder, the 60 Hz updates), the engine beside OpenAL Soft driven by hand
// doing the same per-frame work, in alternate slices of real time (the other's device is
// paused meanwhile). "engine" and "reference" are CPU seconds per second of audio. All 32
// sounds must be playing on each side at the start and at the end of each of its slices.
static void BM_Mix32ThreeDimensionalSounds(benchmark::State& state)
{
    gAudioManager.Initialize();
    std::unique_ptr<Audio> audio = MakeAudio("LOOP.WAV", WritePcm16Wav(LoopTone(), 1, kRate));
    int started = 0;
    for(int i = 0; i < kSounds; ++i)
    {
        PlayAudioParams params;
        params.audio = audio.get();
        params.is3D = true;
        params.loopCount = -1;
        params.position = Around(i);
        started += gAudioManager.Play(params).channel ? 1 : 0;
    }
    std::unique_ptr<Reference> reference = std::make_unique<Reference>();
    auto finish = [&reference, &audio] {
        reference.reset();
        gAudioManager.Resume();
        gAudioManager.StopAll();
        audio.reset();
        gAudioManager.Shutdown();
    };
    if(reference->context == nullptr || alcIsExtensionPresent(reference->device, "ALC_SOFT_pause_device") != ALC_TRUE)
    {
        finish();
        state.SkipWithError("no OpenAL device to pause for the reference");
        return;
    }
    alcMakeContextCurrent(reference->context);
    for(int i = 0; i < kSounds; ++i)
    {
        const Vector3 p = Around(i);
        alSourcei(reference->sources[i], AL_BUFFER, static_cast<ALint>(reference->buffer));
        alSourcei(reference->sources[i], AL_LOOPING, AL_TRUE);
        alSource3f(reference->sources[i], AL_POSITION, p.x, p.y, -p.z);
        alSourcePlay(reference->sources[i]);
    }
    const char* notAlike = "the engine or the reference was not playing all 32 sounds";
    bool alike = started == kSounds && EnginePlaying() == kSounds && ReferencePlaying(*reference) == kSounds;
    alcDevicePauseSOFT(reference->device);
    if(!alike)
    {
        finish();
        state.SkipWithError(notAlike);
        return;
    }

    int slices = 0;
    double engineCpu = 0.0;
    double referenceCpu = 0.0;
    for(auto _ : state)
    {
        gAudioManager.Resume();
        double start = ProcessCpuSeconds();
        RunSlice([] {
            gAudioManager.UpdateListener(Vector3::Zero, Vector3::Zero, Vector3::UnitZ, Vector3::UnitY);
            gAudioManager.Update(1.0f / 60.0f);
        });
        engineCpu += ProcessCpuSeconds() - start;
        alike = alike && EnginePlaying() == kSounds;
        gAudioManager.Pause();

        alcDeviceResumeSOFT(reference->device);
        start = ProcessCpuSeconds();
        RunSlice([&reference] { ReferenceFrame(*reference); });
        referenceCpu += ProcessCpuSeconds() - start;
        alike = alike && ReferencePlaying(*reference) == kSounds;
        alcDevicePauseSOFT(reference->device);
        ++slices;
        if(!alike)
        {
            state.SkipWithError(notAlike);
            break;
        }
    }
    finish();
    if(!alike)
    {
        return;
    }
    const double seconds = slices * kSliceSeconds;
    ReportBesideReference(state, engineCpu / seconds, referenceCpu / seconds);
}
BENCHMARK(BM_Mix32ThreeDimensionalSounds)->Iterations(8)->UseRealTime()->Unit(benchmark::kMillisecond);

// One 2D effect started (its sound already made), stopped and its channel freed by the
// frame's update, beside the same source set-up, start and stop done by hand on OpenAL;
// batches alternate. Seconds per play. Before and after the timed batches each side does
// one play asking after every step: the effect must play, then stop and be freed (on the
// reference, without an OpenAL error left by the timed plays either).
static void BM_PlayLatency(benchmark::State& state)
{
    gAudioManager.Initialize();
    std::unique_ptr<Audio> audio = MakeAudio("CLICK.WAV", WritePcm16Wav(MakeTone(1000.0f, 0.3f, 0.05f, kRate), 1, kRate));
    // The first play makes the sound; the figure is for the plays after it.
    PlayingSoundHandle first = gAudioManager.PlaySFX(audio.get(), nullptr);
    first.Stop(0.0f);
    gAudioManager.Update(0.0f);
    auto finish = [&audio] {
        gAudioManager.StopAll();
        audio.reset();
        gAudioManager.Shutdown();
    };

    Reference reference;
    if(reference.context == nullptr)
    {
        finish();
        state.SkipWithError("no OpenAL device for the reference");
        return;
    }
    alcMakeContextCurrent(reference.context);
    const bool spatialize = alIsExtensionPresent("AL_SOFT_source_spatialize") == AL_TRUE;
    const bool directChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
    const bool alikeBefore = EnginePlayAndStopChecked(audio.get()) &&
                             ReferencePlayAndStopChecked(reference, spatialize, directChannels);
    RunBesideReference(
        state, 200,
        [&audio] {
            PlayingSoundHandle handle = gAudioManager.PlaySFX(audio.get(), nullptr);
            handle.Stop(0.0f);
            gAudioManager.Update(0.0f);
        },
        [&reference, spatialize, directChannels] {
            ReferencePlay(reference, spatialize, directChannels);
            ReferenceStop(reference);
        });
    const bool alikeAfter = EnginePlayAndStopChecked(audio.get()) &&
                            ReferencePlayAndStopChecked(reference, spatialize, directChannels);
    finish();
    if(!alikeBefore || !alikeAfter)
    {
        state.SkipWithError("an effect did not play, stop and free its source alike on both sides");
    }
}
BENCHMARK(BM_PlayLatency)->UseRealTime()->Unit(benchmark::kMicrosecond)->Iterations(50);
