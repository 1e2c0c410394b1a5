/*
 * Lays out a temporary game folder, runs the sample game in it and turns what the runs leave
 * behind into values a test can check. Prepare must come first; after it, scripted, frame-counted
 * and recorded runs all end in RunToEnd, which starts a session with the options Session builds
 * and returns the exit code and output. Two counters number the script and output files, so
 * successive runs in one folder don't overwrite each other's. Pictures come back through LoadShot
 * as a SampleShot, whose pixels Count and MeanX examine.
 */
#include "SampleGameRun.h"

#include <fstream>

#include <cstdlib>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include "PNG.h"
#include "WavWriter.h"

namespace fs = std::filesystem;

// The right and bottom edges are exclusive: x0 = 10, x1 = 12 covers columns 10 and 11. A rectangle
// wholly outside the picture, or an empty shot, gives 0.
int SampleShot::Count(int x0, int y0, int x1, int y1, const std::function<bool(int r, int g, int b)>& test) const
{
    int count = 0;
    for(int y = std::max(y0, 0); y < std::min(y1, static_cast<int>(height)); ++y)
    {
        for(int x = std::max(x0, 0); x < std::min(x1, static_cast<int>(width)); ++x)
        {
            // Four bytes a pixel, rows without padding: in a picture 640 wide, x = 3, y = 2 starts
            // at (2 * 640 + 3) * 4 = 5132. The alpha byte is not tested.
            const size_t at = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
            count += test(rgba[at], rgba[at + 1], rgba[at + 2]) ? 1 : 0;
        }
    }
    return count;
}

// Row y1 is exclusive, and clipping it to the height is what lets the default UINT32_MAX mean the
// last row. No match gives -1 because 0 is a real answer, the leftmost column.
double SampleShot::MeanX(const std::function<bool(int r, int g, int b)>& test, uint32_t y0, uint32_t y1) const
{
    double sum = 0.0;
    int count = 0;
    for(uint32_t y = y0; y < std::min(y1, height); ++y)
    {
        for(uint32_t x = 0; x < width; ++x)
        {
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            if(test(rgba[at], rgba[at + 1], rgba[at + 2]))
            {
                sum += x;
                ++count;
            }
        }
    }
    return count > 0 ? sum / count : -1.0;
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
            // Without an overwrite option copy_file throws when the target exists, so Prepare can
            // succeed just once per object.
            fs::copy_file(entry.path(), mDir.Path() / "Data" / entry.path().filename());
        }
    }
    // A link, not a copy: anything written under Assets during a run would land in the source
    // tree.
    fs::create_directory_symlink(fs::path(KELVANE_SOURCE_DIR) / "Assets", mDir.Path() / "Assets");
    return true;
}

CommandResult SampleGameRun::Run(const std::string& script, const std::vector<std::string>& environment)
{
    return RunFromTheTitle("t1 speed 20\nt5 key P\n" + script, environment);
}

CommandResult SampleGameRun::RunFromTheTitle(const std::string& script, const std::vector<std::string>& environment)
{
    // The number goes up with each script, so earlier scripts stay in the folder beside the new
    // one.
    const fs::path path = mDir.Write("script" + std::to_string(mRuns++) + ".txt", script);
    std::vector<std::string> withScript = environment;
    withScript.push_back("KELVANE_TEST_SCRIPT=" + path.string());
    return RunToEnd(withScript);
}

CommandResult SampleGameRun::RunFrames(int frames)
{
    return RunToEnd({ "ALSOFT_DRIVERS=null", "KELVANE_TEST_FRAMES=" + std::to_string(frames) });
}

CommandResult SampleGameRun::RunToEnd(const std::vector<std::string>& environment)
{
    // Beside the game folder, not in it: the game's own files are what the tests look at.
    const fs::path output = mDir.Path().parent_path() /
                            (mDir.Path().filename().string() + ".run" + std::to_string(mSessions++) + ".txt");
    CommandResult result;
    {
        // The inner scope destroys the session before its output file is read and removed.
        GameSession game(Session(environment, output));
        result.exitCode = game.Finish(mLimit);
    }
    result.output = ReadFileBytes(output);
    fs::remove(output);
    return result;
}

std::vector<double> SampleGameRun::RunRecording(const std::string& script, CommandResult& result, bool throughTheTitle)
{
    // mRuns is read here before RunFromTheTitle raises it, so the recording, its configuration and
    // the script share a number: mix2.wav, alsoft2.conf, script2.txt.
    const std::string wavPath = (mDir.Path() / ("mix" + std::to_string(mRuns) + ".wav")).string();
    const std::string conf = "[general]\ndrivers = wave\nfrequency = 22050\nchannels = mono\nsample-type = int16\n"
                             "output-limiter = false\ndither = false\n[wave]\nfile = " + wavPath + "\n";
    const fs::path confPath = mDir.Write("alsoft" + std::to_string(mRuns) + ".conf", conf);
    const std::vector<std::string> environment = { "ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + confPath.string() };
    result = throughTheTitle ? Run(script, environment) : RunFromTheTitle(script, environment);
    const std::string bytes = ReadFileBytes(wavPath);
    const DecodedWav wav = ReadPcm16Wav(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    std::vector<double> levels;
    // Integer division: 22050 / 20 gives 1102 frames, a hair under 50 ms. A rate below 20 or no
    // channels gives 0, which the loop must refuse or it would never advance.
    const size_t window = static_cast<size_t>(wav.sampleRate / 20) * static_cast<size_t>(wav.channels);
    for(size_t start = 0; window > 0 && start + window <= wav.samples.size(); start += window)
    {
        double sum = 0.0;
        for(size_t i = start; i < start + window; ++i)
        {
            sum += static_cast<double>(wav.samples[i]) * wav.samples[i];
        }
        // Root mean square over full scale: a window of samples all at 16384 gives 0.5. A last,
        // partly filled window is dropped.
        levels.push_back(std::sqrt(sum / static_cast<double>(window)) / 32768.0);
    }
    return levels;
}

GameSession::Options SampleGameRun::Session(const std::vector<std::string>& environment, const fs::path& output) const
{
    std::vector<std::string> variables = { "-SDL_VIDEODRIVER", "-GALLIUM_DRIVER", "LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy" };
    variables.insert(variables.end(), environment.begin(), environment.end());
    const std::string preload = KeepGLDriverLoadedEnvironment();
    if(!preload.empty())
    {
        variables.push_back(preload);
    }
    // UserFolder builds on the same "home" folder; change the two together, or preferences and
    // screenshots are looked for in the wrong place.
    variables.push_back("XDG_DATA_HOME=" + (mDir.Path() / "home").string());
    GameSession::Options options;
    options.environment = variables;
    options.folder = mDir.Path();
    options.output = output;
    options.program = mProgram;
    return options;
}

fs::path SampleGameRun::UserFolder() const
{
    return mDir.Path() / "home" / "Halvern On-Line" / "Rowan Quade 3";
}

void SampleGameRun::CaptionsOn() const
{
    fs::create_directories(UserFolder());
    // Opening the stream truncates the file, so preferences saved by an earlier run are replaced.
    std::ofstream(UserFolder() / "Prefs.ini") << "[Engine]\nCaptions = true\n";
}

SampleShot SampleGameRun::LoadShot(int number) const
{
    char name[32];
    // Padded to three digits: number 7 is screenshot_007.png.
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
    // The pixels were copied into the shot above, so the decoder's array is released here.
    delete[] image.pixels;
    return shot;
}

std::function<bool(int r, int g, int b)> NearColour(const uint8_t (&colour)[3], int tolerance)
{
    // The comparison is on signed ints, so a difference below zero doesn't wrap: channel 200 with
    // tolerance 10 accepts 190 to 210.
    return [&colour, tolerance](int r, int g, int b) {
        return std::abs(r - colour[0]) <= tolerance && std::abs(g - colour[1]) <= tolerance &&
               std::abs(b - colour[2]) <= tolerance;
    };
}

void ExpectNoFaults(const std::string& output)
{
    // The search is case-sensitive and matches inside longer words. EXPECT_EQ doesn't stop the
    // loop, so one output can report several of the words.
    for(const char* fault : { "Error", "Failed", "Could not", "Couldn't", "not found", "Illegal" })
    {
        EXPECT_EQ(output.find(fault), std::string::npos) << fault << "\n" << output;
    }
}
