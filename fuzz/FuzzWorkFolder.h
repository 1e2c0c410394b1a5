#pragma once
// Shared by the targets that write files, or whose readers report as they read: a
// folder of the process's own in the system's temporary folder (TMPDIR), removed when the
// process exits, and a standard output that goes nowhere. libFuzzer and the sanitizers
// report on standard error, which stays, so a crash still shows.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

// Weak: present whenever a sanitizer's runtime is linked in.
extern "C" __attribute__((weak)) void __sanitizer_set_report_fd(void* fd);

namespace FuzzWork
{
    inline std::string& Root()
    {
        static std::string root;
        return root;
    }
}

// The folder; empty when it could not be made. Made once per process.
inline const std::string& FuzzWorkFolder()
{
    static const std::string folder = [] {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "kelvane_fuzz_XXXXXX").string();
        if(error || mkdtemp(pattern.data()) == nullptr)
        {
            return std::string();
        }
        FuzzWork::Root() = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(FuzzWork::Root(), ignored);
        });
        return pattern;
    }();
    return folder;
}

// A file of the folder.
inline std::string FuzzWorkPath(const std::string& name)
{
    return FuzzWorkFolder() + "/" + name;
}

// Writes the bytes as the whole file; false when it does not hold all of them (it cannot be
// made, a full disk).
inline bool FuzzWriteFile(const std::string& path, const void* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if(file == nullptr)
    {
        return false;
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

inline bool FuzzWriteFile(const std::string& path, const std::string& bytes)
{
    return FuzzWriteFile(path, bytes.data(), bytes.size());
}

// A file's whole bytes; empty when it cannot be read.
inline std::string FuzzReadFile(const std::string& path)
{
    std::string bytes;
    if(std::FILE* file = std::fopen(path.c_str(), "rb"))
    {
        char buffer[4096];
        size_t count = 0;
        while((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        {
            bytes.append(buffer, count);
        }
        std::fclose(file);
    }
    return bytes;
}

// Readers' messages about every damaged input would drown the fuzzer's own report. The
// C++ error stream is silenced as a stream, not as a descriptor, so the sanitizers'
// reports still show.
inline void QuietFuzzOutput()
{
    static const bool quiet = [] {
        std::cerr.rdbuf(nullptr);
        return std::freopen("/dev/null", "w", stdout) != nullptr;
    }();
    (void)quiet;
}

// Some libraries write to descriptor 2 themselves, below any stream: libmpg123, which
// libsndfile uses for MPEG sound in a WAV file, prints a note for every damaged frame and
// offers no switch for it through libsndfile. While one is alive, descriptor 2 goes
// nowhere; the sanitizers report on a copy of the real one made before the first, so a
// crash inside the library still shows. libFuzzer's own lines about a crash in that window
// are lost, but its exit status and the input it keeps are not.
class LibraryStderrSilenced
{
public:
    LibraryStderrSilenced()
    {
        static const int real = [] {
            const int copy = fcntl(2, F_DUPFD_CLOEXEC, 3);
            if(copy >= 0 && __sanitizer_set_report_fd != nullptr)
            {
                __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(copy)));
            }
            return copy;
        }();
        static const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        mReal = real;
        if(mReal >= 0 && nowhere >= 0)
        {
            std::fflush(stderr);
            mSilenced = dup2(nowhere, 2) == 2;
        }
    }
    ~LibraryStderrSilenced()
    {
        if(mSilenced)
        {
            std::fflush(stderr);
            dup2(mReal, 2);
        }
    }
    LibraryStderrSilenced(const LibraryStderrSilenced&) = delete;
    LibraryStderrSilenced& operator=(const LibraryStderrSilenced&) = delete;

private:
    int mReal = -1;
    bool mSilenced = false;
};
