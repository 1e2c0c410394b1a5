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

#include "Audio.h"
#include "AudioManager.h"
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

    double ReferenceMixCost(int slices)
    {
        Reference reference;
        for(int i = 0; i < kSounds; ++i)
        {
            const Vector3 p = Around(i);
            alSourcei(reference.sources[i], AL_BUFFER, static_cast<ALint>(reference.buffer));
            alSourcei(reference.sources[i], AL_LOOPING, AL_TRUE);
            alSource3f(reference.sources[i], AL_POSITION, p.x, p.y, -p.z);
            alSourcePlay(reference.sources[i]);
        }
        const double start = ProcessCpuSeconds();
        for(int s = 0; s < slices; ++s)
        {
            RunSlice([] { });
        }
        return (ProcessCpuSeconds() - start) / (slices * kSliceSeconds);
    }

    double ReferencePlayNanoseconds(int count)
    {
        Reference reference;
        alSourcei(reference.sources[0], AL_BUFFER, static_cast<ALint>(reference.buffer));
        const auto start = std::chrono::steady_clock::now();
        for(int i = 0; i < count; ++i)
        {
            alSourcePlay(reference.sources[0]);
            alSourceStop(reference.sources[0]);
        }
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / count;
    }
}

// CPU time per second of audio while 32 looping 3D sounds play: the whole process (mixer
// thread, stream feeder, the 60 Hz updates), the engine first, then OpenAL Soft by hand.
static void BM_Mix32ThreeDimensionalSounds(benchmark::State& state)
{
    gAudioManager.Initialize();
    std::unique_ptr<Audio> audio = MakeAudio("LOOP.WAV", WritePcm16Wav(LoopTone(), 1, kRate));
    for(int i = 0; i < kSounds; ++i)
    {
        PlayAudioParams params;
        params.audio = audio.get();
        params.is3D = true;
        params.loopCount = -1;
        params.position = Around(i);
        gAudioManager.Play(params);
    }
    int slices = 0;
    double cpu = 0.0;
    for(auto _ : state)
    {
        const double start = ProcessCpuSeconds();
        RunSlice([] {
            gAudioManager.UpdateListener(Vector3::Zero, Vector3::Zero, Vector3::UnitZ, Vector3::UnitY);
            gAudioManager.Update(1.0f / 60.0f);
        });
        cpu += ProcessCpuSeconds() - start;
        ++slices;
    }
    gAudioManager.StopAll();
    audio.reset();
    gAudioManager.Shutdown();

    const double engine = cpu / (slices * kSliceSeconds);
    const double reference = ReferenceMixCost(slices);
    state.counters["engine_cpu_ms_per_audio_s"] = engine * 1000.0;
    state.counters["openal_cpu_ms_per_audio_s"] = reference * 1000.0;
    state.counters["ratio"] = reference > 0.0 ? engine / reference : 0.0;
}
BENCHMARK(BM_Mix32ThreeDimensionalSounds)->Iterations(8)->UseRealTime()->Unit(benchmark::kMillisecond);

// One effect started (its sound already made) and stopped again, against starting and
// stopping a prepared OpenAL source.
static void BM_PlayLatency(benchmark::State& state)
{
    gAudioManager.Initialize();
    std::unique_ptr<Audio> audio = MakeAudio("CLICK.WAV", WritePcm16Wav(MakeTone(1000.0f, 0.3f, 0.05f, kRate), 1, kRate));
    // The first play makes the sound; the figure is for the plays after it.
    PlayingSoundHandle first = gAudioManager.PlaySFX(audio.get(), nullptr);
    first.Stop(0.0f);
    gAudioManager.Update(0.0f);

    int64_t count = 0;
    const auto start = std::chrono::steady_clock::now();
    for(auto _ : state)
    {
        PlayingSoundHandle handle = gAudioManager.PlaySFX(audio.get(), nullptr);
        handle.Stop(0.0f);
        gAudioManager.Update(0.0f);
        ++count;
    }
    const double engine = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                          static_cast<double>(std::max<int64_t>(count, 1));
    gAudioManager.StopAll();
    audio.reset();
    gAudioManager.Shutdown();

    const double reference = ReferencePlayNanoseconds(static_cast<int>(std::clamp<int64_t>(count, 1000, 100000)));
    state.counters["engine_ns"] = engine;
    state.counters["openal_ns"] = reference;
    state.counters["ratio"] = reference > 0.0 ? engine / reference : 0.0;
}
BENCHMARK(BM_PlayLatency)->UseRealTime()->Unit(benchmark::kMicrosecond);
