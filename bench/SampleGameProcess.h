#pragma once
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include <algorithm>
#include <limits>

#include <benchmark/benchmark.h>

#include "BenchPair.h"
#include "PNG.h"

// Start-up benchmarks run the engine's executable on the sample game the build generated
// and time the whole process. What they share: where the build put things, a game folder
// of their own, and the timing of one command.
namespace SampleGameProcess
{
    // The build folder: every benchmark executable lies in its "bench" folder.
    inline std::filesystem::path BuildFolder() { return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path(); }

    // "game/Data/Rq3demo.brn" of the build folder.
    inline std::filesystem::path SampleArchive() { return BuildFolder() / "game" / "Data" / "Rq3demo.brn"; }

    inline std::filesystem::path Executable() { return BuildFolder() / "bin" / "kelvane"; }

    // The smallest SDL + OpenGL program showing a given picture (bench/reference/MinimalFrame.cpp).
    inline std::filesystem::path MinimalProgram() { return BuildFolder() / "bench" / "minimal_frame"; }

    // Whether there is a display and the sample game's archive; else the benchmark is
    // skipped with the reason.
    inline bool CanRun(benchmark::State& state)
    {
        if(std::getenv("DISPLAY") == nullptr)
        {
            state.SkipWithError("needs an X display (run under xvfb-run)");
            return false;
        }
        if(!std::filesystem::exists(SampleArchive()))
        {
            state.SkipWithError("no sample game archive (build the sample_game target)");
            return false;
        }
        return true;
    }

    // The environment of every run: the display's software OpenGL, silent sound and a
    // per-user folder under the given game folder.
    inline std::string Environment(const std::filesystem::path& folder)
    {
        return "env -u SDL_VIDEODRIVER LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null XDG_DATA_HOME='" +
               (folder / "home").string() + "' ";
    }

    // Seconds from start to exit of the shell command; negative on failure.
    inline double TimeCommand(const std::string& command)
    {
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return status == 0 ? seconds : -1.0;
    }

    // Runs the engine's command and the reference's alternately, once each per iteration,
    // and reports the best run of each beside the other.
    inline void TimeBesideReference(benchmark::State& state, const std::string& engine, const std::string& reference)
    {
        double bestEngine = std::numeric_limits<double>::max();
        double bestReference = std::numeric_limits<double>::max();
        for(auto _ : state)
        {
            const double engineSeconds = TimeCommand(engine);
            const double referenceSeconds = TimeCommand(reference);
            if(engineSeconds < 0.0 || referenceSeconds < 0.0)
            {
                state.SkipWithError("a process failed");
                return;
            }
            bestEngine = std::min(bestEngine, engineSeconds);
            bestReference = std::min(bestReference, referenceSeconds);
        }
        ReportBesideReference(state, bestEngine, bestReference);
    }

    // A temporary game folder holding the sample game (the archive copied, the engine's
    // shaders linked), or left empty for another game, and input scripts written into it;
    // removed with the object.
    class Folder
    {
    public:
        explicit Folder(const std::string& name, bool sampleGame = true)
        {
            mRoot = std::filesystem::temp_directory_path() / ("kelvane-" + name + "-" + std::to_string(getpid()));
            std::filesystem::create_directories(mRoot / "Data");
            if(sampleGame)
            {
                std::error_code error;
                std::filesystem::copy_file(SampleArchive(), mRoot / "Data" / "Rq3demo.brn", error);
                std::filesystem::create_directory_symlink(std::filesystem::path(KELVANE_SOURCE_DIR) / "Assets", mRoot / "Assets", error);
            }
        }
        ~Folder()
        {
            std::error_code error;
            std::filesystem::remove_all(mRoot, error);
        }
        Folder(const Folder&) = delete;
        Folder& operator=(const Folder&) = delete;

        const std::filesystem::path& Root() const { return mRoot; }

        // Writes an input script into the folder; its path.
        std::filesystem::path WriteScript(const std::string& name, const std::string& text) const
        {
            const std::filesystem::path path = mRoot / name;
            if(std::FILE* file = std::fopen(path.c_str(), "w"))
            {
                std::fputs(text.c_str(), file);
                std::fclose(file);
            }
            return path;
        }

        // The shell command running the engine in the folder with extra environment
        // settings, its output dropped.
        std::string EngineCommand(const std::string& environment) const
        {
            return "cd '" + mRoot.string() + "' && " + Environment(mRoot) + environment + " '" + Executable().string() +
                   "' >/dev/null 2>&1";
        }
        // The same, driven by an input script.
        std::string ScriptedCommand(const std::filesystem::path& script) const
        {
            return EngineCommand("KELVANE_TEST_SCRIPT='" + script.string() + "'");
        }

    private:
        std::filesystem::path mRoot;
    };

    // The start of an input script that goes from the title screen into the sample room
    // with as little of the game's own waiting as the screens allow: Play on the title's
    // first frame, and the new game's five-second card over in its first frame. That
    // waiting is the game's pacing, not start-up work.
    inline constexpr const char* kIntoTheRoom = "t1 speed 1000\nt1 key P\n";

    // The last screenshot the engine wrote into the folder's per-user folder, written raw
    // (8-bit red, green, blue, alpha, rows top first) for the reference program; false
    // when there is none or it cannot be read.
    inline bool WriteScreenshotRaw(const Folder& folder, const std::filesystem::path& picture, int& width, int& height)
    {
        namespace fs = std::filesystem;
        fs::path shot;
        std::error_code error;
        for(const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.Root() / "home", error))
        {
            if(entry.path().extension() == ".png" && entry.path().filename().string().rfind("screenshot_", 0) == 0)
            {
                shot = entry.path();
            }
        }
        PNG::ImageData image;
        if(shot.empty() || PNG::Decode(shot.c_str(), image) != 0 || image.bytesPerPixel != 4)
        {
            delete[] image.pixels;
            return false;
        }
        bool written = false;
        if(std::FILE* file = std::fopen(picture.c_str(), "wb"))
        {
            const size_t size = size_t(image.width) * image.height * 4;
            written = std::fwrite(image.pixels, 1, size, file) == size;
            written = std::fclose(file) == 0 && written;
        }
        width = static_cast<int>(image.width);
        height = static_cast<int>(image.height);
        delete[] image.pixels;
        return written;
    }

    // The room's first frame as the engine shows it, written raw for the reference
    // program; false when the engine or its screenshot failed.
    inline bool CaptureFirstFrame(const Folder& folder, const std::filesystem::path& picture, int& width, int& height)
    {
        const std::filesystem::path script = folder.WriteScript("first-frame-shot.txt", std::string(kIntoTheRoom) + "1 shot\n1 quit\n");
        return std::system(folder.ScriptedCommand(script).c_str()) == 0 && WriteScreenshotRaw(folder, picture, width, height);
    }

    // The minimal program with the engine's first room frame for it to show, captured in a
    // game folder of the benchmark's.
    struct MinimalReference
    {
        std::filesystem::path program;
        std::filesystem::path picture;
        int width = 0;
        int height = 0;

        // The shell command showing the picture, and `frames` more frames at 60 a second when given.
        std::string Command(const Folder& folder, long frames = 0) const
        {
            return Environment(folder.Root()) + "'" + program.string() + "' '" + picture.string() + "' " +
                   std::to_string(width) + " " + std::to_string(height) + (frames > 0 ? " " + std::to_string(frames) : "");
        }
    };

    // False, with the benchmark skipped and the reason, without a display, the sample
    // archive, the minimal program or the engine's first room frame.
    inline bool PrepareMinimalReference(benchmark::State& state, const Folder& folder, MinimalReference& reference)
    {
        if(!CanRun(state))
        {
            return false;
        }
        reference.program = MinimalProgram();
        if(!std::filesystem::exists(reference.program))
        {
            state.SkipWithError("no reference program (build the minimal_frame target)");
            return false;
        }
        reference.picture = folder.Root() / "first-frame.rgba";
        if(!CaptureFirstFrame(folder, reference.picture, reference.width, reference.height))
        {
            state.SkipWithError("the engine did not show the room's first frame");
            return false;
        }
        return true;
    }
}
