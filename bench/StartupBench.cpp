#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PNG.h"
#include "SampleGameProcess.h"

namespace fs = std::filesystem;

namespace
{
    // The room's first frame as the engine shows it (through the title screen and the new
    // game's card at a hundred times their pace: their waiting is the game's, not start-up
    // work), written raw for the reference program; false when the engine or its
    // screenshot failed.
    bool CaptureFirstFrame(const SampleGameProcess::Folder& folder, const fs::path& picture, int& width, int& height)
    {
        const fs::path script = folder.WriteScript("first-frame-shot.txt", "t1 speed 100\nt2 key P\n1 shot\n1 quit\n");
        if(std::system(folder.ScriptedCommand(script).c_str()) != 0)
        {
            return false;
        }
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
}

// The real executable from process start to the first frame of the sample game's room
// (libraries, archive, renderer, tables, title screen, card, the scene's load, its first
// drawn frame) and a clean exit, beside the smallest SDL + OpenGL program that opens the
// same window and presents one frame with the same pixels (the engine's first room frame,
// captured before timing; the reference checks it shows exactly those). Runs alternate;
// best run of each.
static void BM_StartupToSampleRoomBesideMinimalProgram(benchmark::State& state)
{
    if(!SampleGameProcess::CanRun(state))
    {
        return;
    }
    const fs::path minimal = SampleGameProcess::BuildFolder() / "bench" / "minimal_frame";
    if(!fs::exists(minimal))
    {
        state.SkipWithError("no reference program (build the minimal_frame target)");
        return;
    }
    SampleGameProcess::Folder folder("startup-bench");
    const fs::path picture = folder.Root() / "first-frame.rgba";
    int width = 0;
    int height = 0;
    if(!CaptureFirstFrame(folder, picture, width, height))
    {
        state.SkipWithError("the engine did not show the room's first frame");
        return;
    }
    const std::string engine = folder.ScriptedCommand(folder.WriteScript("first-frame.txt", "t1 speed 100\nt2 key P\n1 quit\n"));
    const std::string reference = SampleGameProcess::Environment(folder.Root()) + "'" + minimal.string() + "' '" +
                                  picture.string() + "' " + std::to_string(width) + " " + std::to_string(height) +
                                  " >/dev/null 2>&1";
    // A reference that fails did not show the same pixels.
    SampleGameProcess::TimeBesideReference(state, engine, reference);
}
BENCHMARK(BM_StartupToSampleRoomBesideMinimalProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
