#include "SampleGameRun.h"

#include <fstream>

#include <cstdlib>

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include "PNG.h"

namespace fs = std::filesystem;

int SampleShot::Count(int x0, int y0, int x1, int y1, const std::function<bool(int r, int g, int b)>& test) const
{
    int count = 0;
    for(int y = std::max(y0, 0); y < std::min(y1, static_cast<int>(height)); ++y)
    {
        for(int x = std::max(x0, 0); x < std::min(x1, static_cast<int>(width)); ++x)
        {
            const size_t at = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
            count += test(rgba[at], rgba[at + 1], rgba[at + 2]) ? 1 : 0;
        }
    }
    return count;
}

fs::path SampleGameRun::BuiltArchive()
{
    // The build's game folder lies beside the folder of the executable.
    return fs::path(KELVANE_BINARY).parent_path().parent_path() / "game" / "Data" / "Rq3demo.brn";
}

bool SampleGameRun::Prepare(std::string& error)
{
    if(!fs::exists(BuiltArchive()))
    {
        error = BuiltArchive().string() + " (build the sample_game target)";
        return false;
    }
    fs::create_directories(mDir.Path() / "Data");
    // The archive and the movies the build wrote beside it.
    for(const fs::directory_entry& entry : fs::directory_iterator(BuiltArchive().parent_path()))
    {
        if(entry.is_regular_file())
        {
            fs::copy_file(entry.path(), mDir.Path() / "Data" / entry.path().filename());
        }
    }
    fs::create_directory_symlink(fs::path(KELVANE_SOURCE_DIR) / "Assets", mDir.Path() / "Assets");
    return true;
}

CommandResult SampleGameRun::Run(const std::string& script)
{
    return RunFromTheTitle("t1 speed 20\nt5 key P\n" + script);
}

CommandResult SampleGameRun::RunFromTheTitle(const std::string& script)
{
    const fs::path path = mDir.Write("script" + std::to_string(mRuns++) + ".txt", script);
    return RunCommand("cd " + ShellQuote(mDir.Str()) + " && env -u SDL_VIDEODRIVER -u GALLIUM_DRIVER LIBGL_ALWAYS_SOFTWARE=1 "
                      "SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null " + KeepGLDriverLoadedEnvironment() +
                      " KELVANE_TEST_SCRIPT=" + ShellQuote(path.string()) + " XDG_DATA_HOME=" +
                      ShellQuote((mDir.Path() / "home").string()) + " " + ShellQuote(KELVANE_BINARY) + " </dev/null 2>&1");
}

fs::path SampleGameRun::UserFolder() const
{
    return mDir.Path() / "home" / "Halvern On-Line" / "Rowan Quade 3";
}

void SampleGameRun::CaptionsOn() const
{
    fs::create_directories(UserFolder());
    std::ofstream(UserFolder() / "Prefs.ini") << "[Engine]\nCaptions = true\n";
}

SampleShot SampleGameRun::LoadShot(int number) const
{
    char name[32];
    std::snprintf(name, sizeof(name), "screenshot_%03d.png", number);
    const fs::path path = UserFolder() / "Screenshots" / name;
    SampleShot shot;
    PNG::ImageData image;
    if(!fs::exists(path) || PNG::Decode(path.string().c_str(), image) != 0)
    {
        ADD_FAILURE() << "no screenshot " << path;
        return shot;
    }
    EXPECT_EQ(image.bytesPerPixel, 4u);
    shot.width = image.width;
    shot.height = image.height;
    shot.rgba.assign(image.pixels, image.pixels + static_cast<size_t>(image.width) * image.height * 4);
    delete[] image.pixels;
    return shot;
}

std::function<bool(int r, int g, int b)> NearColour(const uint8_t (&colour)[3], int tolerance)
{
    return [&colour, tolerance](int r, int g, int b) {
        return std::abs(r - colour[0]) <= tolerance && std::abs(g - colour[1]) <= tolerance &&
               std::abs(b - colour[2]) <= tolerance;
    };
}
