#pragma once
// Shared by the targets that write files, or whose readers report as they read: a
// folder of the process's own in the system's temporary folder (TMPDIR), removed when the
// process exits, and a standard output that goes nowhere. libFuzzer and the sanitizers
// report on standard error, which stays, so a crash still shows.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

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
