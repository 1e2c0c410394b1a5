#include "Paths.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <SDL.h>

#include "FileSystem.h"

namespace
{
    const char* kOrganization = "Halvern On-Line";
    const char* kApplication = "Rowan Quade 3";

    // Function-local statics: these are asked for during static initialisation
    // (the save manager), so they must not depend on this file's init order.
    // They are also asked for during static destruction (the save manager writes
    // the preferences at exit), so they are never destroyed.
    std::mutex& CacheMutex()
    {
        static std::mutex* mutex = new std::mutex;
        return *mutex;
    }

    // A folder SDL gives: its path once given, else why SDL gave none the last time it was asked.
    struct FolderCache
    {
        std::string path;
        std::string failure;
    };

    FolderCache& DataFolder()
    {
        static FolderCache* folder = new FolderCache;
        return *folder;
    }

    FolderCache& UserDataFolder()
    {
        static FolderCache* folder = new FolderCache;
        return *folder;
    }

    // Takes ownership of SDL's string. A null answer leaves the path empty, so a later call
    // asks again; the reason is printed once, not at every call.
    std::string FillCache(FolderCache& cache, char* sdlPath, const char* what)
    {
        if(sdlPath == nullptr || sdlPath[0] == '\0')
        {
            const std::string reason = sdlPath == nullptr ? SDL_GetError() : "empty path";
            if(reason != cache.failure)
            {
                std::printf("Could not find the %s folder: %s\n", what, reason.c_str());
            }
            cache.failure = reason;
            SDL_free(sdlPath);
            return std::string();
        }
        cache.failure.clear();
        cache.path = sdlPath;
        SDL_free(sdlPath);
        // SDL always ends the folder with a separator; Combine adds its own.
        cache.path.pop_back();
        return cache.path;
    }
}

std::string Paths::GetDataPath()
{
    FolderCache& cache = DataFolder();
    std::lock_guard<std::mutex> lock(CacheMutex());
    if(!cache.path.empty()) { return cache.path; }
    return FillCache(cache, SDL_GetBasePath(), "game data");
}

std::string Paths::GetDataPath(const std::string& relativePath)
{
    const std::string base = GetDataPath();
    // Without a base folder, don't quietly fall back to the working directory.
    if(base.empty()) { return std::string(); }
    return Path::Combine({ base, relativePath });
}

std::string Paths::GetUserDataPath()
{
    FolderCache& cache = UserDataFolder();
    std::lock_guard<std::mutex> lock(CacheMutex());
    if(!cache.path.empty()) { return cache.path; }
    // SDL takes XDG_DATA_HOME as it is: an empty value put the folder at the root, a relative
    // one under the working folder. The XDG base-directory convention counts either as unset,
    // and so does SDL then: the folder goes under $HOME/.local/share.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if(dataHome != nullptr && dataHome[0] != '/')
    {
        unsetenv("XDG_DATA_HOME");
    }
    return FillCache(cache, SDL_GetPrefPath(kOrganization, kApplication), "per-user");
}

std::string Paths::GetDataPathFailure()
{
    std::lock_guard<std::mutex> lock(CacheMutex());
    return DataFolder().failure;
}

std::string Paths::GetUserDataPathFailure()
{
    std::lock_guard<std::mutex> lock(CacheMutex());
    return UserDataFolder().failure;
}

std::string Paths::GetExpectedUserDataPath()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string base;
    if(dataHome != nullptr && dataHome[0] == '/')
    {
        base = dataHome;
    }
    else if(home != nullptr && home[0] != '\0')
    {
        base = Path::Combine({ home, ".local/share" });
    }
    return base.empty() ? base : Path::Combine({ base, kOrganization, kApplication });
}

std::string Paths::GetUserDataPath(const std::string& relativePath)
{
    const std::string base = GetUserDataPath();
    if(base.empty()) { return std::string(); }
    return Path::Combine({ base, relativePath });
}
