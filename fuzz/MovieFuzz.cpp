// Opens movies from memory through the player's opening path and plays them briefly:
// demuxing, decoding, sound conversion and picture conversion all see the input.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "VideoState.h"

extern "C"
{
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace
{
    constexpr int kBufferSize = 4096;
    constexpr int kUpdates = 40;

    // The fuzzer's bytes as a read-only file.
    struct MemoryFile
    {
        const uint8_t* data = nullptr;
        size_t size = 0;
        size_t position = 0;
    };

    int Read(void* opaque, uint8_t* buffer, int size)
    {
        MemoryFile* file = static_cast<MemoryFile*>(opaque);
        const size_t left = file->size - file->position;
        if(left == 0 || size <= 0)
        {
            return AVERROR_EOF;
        }
        const size_t count = left < static_cast<size_t>(size) ? left : static_cast<size_t>(size);
        std::memcpy(buffer, file->data + file->position, count);
        file->position += count;
        return static_cast<int>(count);
    }

    int64_t Seek(void* opaque, int64_t offset, int whence)
    {
        MemoryFile* file = static_cast<MemoryFile*>(opaque);
        int64_t base = 0;
        switch(whence & ~AVSEEK_FORCE)
        {
        case AVSEEK_SIZE:
            return static_cast<int64_t>(file->size);
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = static_cast<int64_t>(file->position);
            break;
        case SEEK_END:
            base = static_cast<int64_t>(file->size);
            break;
        default:
            return AVERROR(EINVAL);
        }
        if(offset > static_cast<int64_t>(file->size) - base || offset < -base)
        {
            return AVERROR(EINVAL);
        }
        file->position = static_cast<size_t>(base + offset);
        return static_cast<int64_t>(file->position);
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryFile file { data, size, 0 };
    uint8_t* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
    if(buffer == nullptr)
    {
        return 0;
    }
    AVIOContext* input = avio_alloc_context(buffer, kBufferSize, 0, &file, Read, nullptr, Seek);
    if(input == nullptr)
    {
        av_free(buffer);
        return 0;
    }
    {
        VideoState state("fuzz.bik", input);
        for(int i = 0; i < kUpdates && state.GetPlayState() != VideoState::Stopped; ++i)
        {
            state.Update();
            SDL_Delay(1);
        }
    }
    // The context may have swapped its buffer for a larger one.
    av_freep(&input->buffer);
    avio_context_free(&input);
    return 0;
}
