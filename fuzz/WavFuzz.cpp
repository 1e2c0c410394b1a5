// Feeds WAV files to the sound asset's header reader and to the decoder that plays them
// (libsndfile reading from memory), whole and as a stream. Inputs whose first byte is odd
// get a "RIFF" size "WAVE" "fmt " prefix, so most runs reach the format fields. A "fmt "
// of MPEG layer 3 reaches libmpg123, whose notes on damaged frames are kept off the log.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Audio.h"
#include "FuzzWorkFolder.h"
#include "Sound.h"
#include "SoundDecoder.h"
#include "SoundSystem.h"

namespace
{
    // A system with no device: decoding and time keeping without an output.
    SoundSystem* Silent()
    {
        static SoundSystem* system = [] {
            SoundSystem* made = nullptr;
            SoundSystem::Create(&made);
            made->Init(4, 0, "no such output");
            return made;
        }();
        return system;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzOutput();
    const LibraryStderrSilenced quiet;
    std::vector<uint8_t> file;
    if(size > 0 && (data[0] & 1) != 0)
    {
        const uint8_t prefix[] = { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' };
        file.assign(prefix, prefix + sizeof(prefix));
        const uint32_t riffSize = static_cast<uint32_t>(size + 8);
        std::memcpy(file.data() + 4, &riffSize, 4);
        file.insert(file.end(), data + 1, data + size);
    }
    else
    {
        file.assign(data, data + size);
    }

    // The asset takes ownership of a buffer of its own.
    uint8_t* bytes = new uint8_t[file.size() + 1];
    if(!file.empty())
    {
        std::memcpy(bytes, file.data(), file.size());
    }
    Audio audio("FUZZ.WAV", AssetScope::Manual);
    audio.Load(bytes, static_cast<uint32_t>(file.size()));
    volatile float duration = audio.GetDuration();
    (void)duration;

    SoundDecoder decoder;
    if(decoder.Open(file.data(), static_cast<uint32_t>(file.size())))
    {
        // At most a few chunks, then once more from the start.
        std::vector<int16_t> out(static_cast<size_t>(1024) * decoder.GetChannels());
        for(int pass = 0; pass < 2; ++pass)
        {
            for(int i = 0; i < 8 && decoder.Read(out.data(), 1024) > 0; ++i)
            {
            }
            decoder.Rewind();
        }
    }

    SoundCreateInfo info;
    info.length = static_cast<uint32_t>(file.size());
    for(uint32_t mode : { SoundMode::OpenMemory, SoundMode::OpenMemory | SoundMode::CreateStream | SoundMode::LoopNormal })
    {
        Sound* sound = nullptr;
        if(Silent()->CreateSound(file.data(), mode, &info, &sound) == SoundResult::OK)
        {
            SoundChannel channel;
            Silent()->PlaySound(sound, SoundGroup(), false, &channel);
            Silent()->Update();
            sound->Release();
        }
    }
    return 0;
}
