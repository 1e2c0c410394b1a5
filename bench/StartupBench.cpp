#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>

#include "BenchPair.h"
#include "PNG.h"

namespace fs = std::filesystem;

namespace
{
    fs::path BuildFolder()
    {
        // bench/bench_StartupBench in the build folder.
        return fs::canonical("/proc/self/exe").parent_path().parent_path();
    }

    fs::path SampleArchive() { return BuildFolder() / "game" / "Data" / "Rq3demo.brn"; }

    void WriteText(const fs::path& path, const char* text)
    {
        if(std::FILE* file = std::fopen(path.c_str(), "w"))
        {
            std::fputs(text, file);
            std::fclose(file);
        }
    }

    // The sample game in a folder of its own with its per-user folder, and the two input
    // scripts: through the title screen and the new game's card at a hundred times their
    // pace (their waiting is the game's, not start-up work), then out in the room's first
    // frame, the one with a screenshot first.
    struct SampleFolder
    {
        fs::path root;
        fs::path quitScript;
        fs::path shotScript;
        fs::path picture;
        SampleFolder()
        {
            root = fs::temp_directory_path() / ("kelvane-startup-bench-" + std::to_string(getpid()));
            fs::create_directories(root / "Data");
            std::error_code error;
            fs::copy_file(SampleArchive(), root / "Data" / "Rq3demo.brn", error);
            fs::create_directory_symlink(fs::path(KELVANE_SOURCE_DIR) / "Assets", root / "Assets", error);
            quitScript = root / "first-frame.txt";
            shotScript = root / "first-frame-shot.txt";
            picture = root / "first-frame.rgba";
            WriteText(quitScript, "t1 speed 100\nt2 key P\n1 quit\n");
            WriteText(shotScript, "t1 speed 100\nt2 key P\n1 shot\n1 quit\n");
        }
        ~SampleFolder()
        {
            std::error_code error;
            fs::remove_all(root, error);
        }

        std::string Environment() const
        {
            return "env -u SDL_VIDEODRIVER LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null XDG_DATA_HOME='" +
                   (root / "home").string() + "' ";
        }
        std::string EngineCommand(const fs::path& script) const
        {
            return "cd '" + root.string() + "' && " + Environment() + "KELVANE_TEST_SCRIPT='" + script.string() + "' '" +
                   (BuildFolder() / "bin" / "kelvane").string() + "' >/dev/null 2>&1";
        }

        // The room's first frame as the engine shows it, written raw for the reference
        // program; false when the engine or its screenshot failed.
        bool CaptureFirstFrame(int& width, int& height) const
        {
            if(std::system(EngineCommand(shotScript).c_str()) != 0)
            {
                return false;
            }
            fs::path shot;
            std::error_code error;
            for(const fs::directory_entry& entry : fs::recursive_directory_iterator(root / "home", error))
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
    };

    // Seconds from start to exit of the command; negative on failure.
    double TimeCommand(const std::string& command)
    {
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return status == 0 ? seconds : -1.0;
    }
}

// The real executable from process start to the first frame of the sample game's room
// (libraries, archive, renderer, tables, title screen, card, the scene's load, its first
// drawn frame) and a clean exit, beside the smallest SDL + OpenGL program that opens the
// same window and presents one frame with the same pixels (the engine's first room frame,
// captured before timing; the reference checks it shows exactly those). Runs alternate;
// best run of each.
static void BM_StartupToSampleRoomBesideMinimalProgram(benchmark::State& state)
{
    if(std::getenv("DISPLAY") == nullptr)
    {
        state.SkipWithError("needs an X display (run under xvfb-run)");
        return;
    }
    if(!fs::exists(SampleArchive()))
    {
        state.SkipWithError("no sample game archive (build the sample_game target)");
        return;
    }
    const fs::path minimal = BuildFolder() / "bench" / "minimal_frame";
    if(!fs::exists(minimal))
    {
        state.SkipWithError("no reference program (build the minimal_frame target)");
        return;
    }
    SampleFolder folder;
    int width = 0;
    int height = 0;
    if(!folder.CaptureFirstFrame(width, height))
    {
        state.SkipWithError("the engine did not show the room's first frame");
        return;
    }
    const std::string engine = folder.EngineCommand(folder.quitScript);
    const std::string reference = folder.Environment() + "'" + minimal.string() + "' '" + folder.picture.string() + "' " +
                                  std::to_string(width) + " " + std::to_string(height) + " >/dev/null 2>&1";
    double bestEngine = std::numeric_limits<double>::max();
    double bestReference = std::numeric_limits<double>::max();
    for(auto _ : state)
    {
        const double engineSeconds = TimeCommand(engine);
        const double referenceSeconds = TimeCommand(reference);
        if(engineSeconds < 0.0 || referenceSeconds < 0.0)
        {
            state.SkipWithError(engineSeconds < 0.0 ? "the engine failed" : "the reference did not show the same pixels");
            return;
        }
        bestEngine = std::min(bestEngine, engineSeconds);
        bestReference = std::min(bestReference, referenceSeconds);
    }
    ReportBesideReference(state, bestEngine, bestReference);
}
BENCHMARK(BM_StartupToSampleRoomBesideMinimalProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
