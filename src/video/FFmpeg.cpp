/*
 * Opens the FFmpeg shared libraries at run time and fills the class's static function pointers
 * from them. Load() tries this once under a mutex, and later calls return the stored result. The
 * pointers may be called only after Load() has returned true, since until then they can be null.
 */
#include "FFmpeg.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include <dlfcn.h>

namespace
{
    std::mutex sLoadMutex;
    std::atomic<bool> sLoaded { false };
    // Guarded by sLoadMutex. It stays true after a failure, so no second attempt is made.
    bool sTried = false;

    std::string SharedObjectName(const char* library, int major)
    {
        return std::string(library) + ".so." + std::to_string(major);
    }
}

bool FFmpeg::IsLoaded()
{
    return sLoaded.load(std::memory_order_acquire);
}

void FFmpeg::KeepLogToWarnings()
{
    // Written only when it changes: the threads of a movie already playing read the level.
    if(IsLoaded() && av_log_get_level() > AV_LOG_WARNING)
    {
        av_log_set_level(AV_LOG_WARNING);
    }
}

bool FFmpeg::Load()
{
    // Pairs with the release store at the end: a thread that reads true here also sees the
    // function pointers.
    if(sLoaded.load(std::memory_order_acquire))
    {
        return true;
    }
    std::lock_guard<std::mutex> lock(sLoadMutex);
    if(sTried)
    {
        return sLoaded.load(std::memory_order_relaxed);
    }
    sTried = true;

    // Dependencies first; the handles stay open for the rest of the run.
    const std::string libraries[] = {
        SharedObjectName("libavutil", LIBAVUTIL_VERSION_MAJOR),
        SharedObjectName("libswresample", LIBSWRESAMPLE_VERSION_MAJOR),
        SharedObjectName("libswscale", LIBSWSCALE_VERSION_MAJOR),
        SharedObjectName("libavcodec", LIBAVCODEC_VERSION_MAJOR),
        SharedObjectName("libavformat", LIBAVFORMAT_VERSION_MAJOR),
    };
    void* handles[std::size(libraries)] = {};
    for(size_t i = 0; i < std::size(libraries); ++i)
    {
        handles[i] = dlopen(libraries[i].c_str(), RTLD_NOW | RTLD_LOCAL);
        if(handles[i] == nullptr)
        {
            const char* error = dlerror();
            std::printf("FFmpeg: cannot open %s (%s): movies will not play.\n", libraries[i].c_str(),
                        error != nullptr ? error : "unknown error");
            return false;
        }
    }

    bool complete = true;
    // Carries on after a missing function, so one run reports each of them.
    auto resolve = [&](const char* name) -> void* {
        for(void* handle : handles)
        {
            if(void* symbol = dlsym(handle, name))
            {
                return symbol;
            }
        }
        std::printf("FFmpeg: no function %s: movies will not play.\n", name);
        complete = false;
        return nullptr;
    };
// For av_log this gives av_log = reinterpret_cast<decltype(&::av_log)>(resolve("av_log")): the
// plain name is the class's pointer, the :: one the header's declaration.
#define KELVANE_FFMPEG_RESOLVE(name) name = reinterpret_cast<decltype(&::name)>(resolve(#name));
    KELVANE_FFMPEG_FUNCTIONS(KELVANE_FFMPEG_RESOLVE)
#undef KELVANE_FFMPEG_RESOLVE
    sLoaded.store(complete, std::memory_order_release);
    return complete;
}
