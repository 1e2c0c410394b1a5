#pragma once
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GameSession.h"
#include "TestSupport.h"

// A screenshot the sample game wrote, as RGBA rows top first.
struct SampleShot
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;

    // Pixels of the rectangle for which the test holds (clipped to the picture).
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(int r, int g, int b)>& test) const;

    // Mean column of the pixels for which the test holds, in rows y0 to y1 (all rows
    // without them); -1 without any.
    double MeanX(const std::function<bool(int r, int g, int b)>& test, uint32_t y0 = 0, uint32_t y1 = UINT32_MAX) const;
};

// A pixel test for SampleShot::Count: every channel within `tolerance` of the colour (which
// must outlive the test).
std::function<bool(int r, int g, int b)> NearColour(const uint8_t (&colour)[3], int tolerance);

// The program's output holds none of the words of its fault reports (a missing text, picture,
// sound or script, a refused line).
void ExpectNoFaults(const std::string& output);

// The real executable on the sample game the build generated, in a temporary game folder
// with its own per-user folder, driven by an input script (see InputScript.h). Each run is a
// GameSession: a run that outlives its limit, or leaves processes behind, fails the test
// and is killed with all it started.
class SampleGameRun
{
public:
    // The archive the build made.
    static std::filesystem::path BuiltArchive();

    // Lays out the game folder; false (with a message) when the build's archive is missing.
    bool Prepare(std::string& error);

    // Runs the program from the title screen: the script's first lines press its play key
    // and let the new game's card go by twenty times as fast. Standard output and errors
    // together. The program draws with Mesa's default software driver, as on a player's
    // machine without a GPU, not with the slow reference driver the test process picks for
    // its own windows: screenshots come from the back buffer. `environment` ("NAME=value"
    // each) adds to (or replaces) the sound driver's settings.
    CommandResult Run(const std::string& script, const std::vector<std::string>& environment = { "ALSOFT_DRIVERS=null" });
    CommandResult RunFromTheTitle(const std::string& script,
                                  const std::vector<std::string>& environment = { "ALSOFT_DRIVERS=null" });

    // Runs the program with the frame hook alone: a screenshot after that many frames of the scene.
    CommandResult RunFrames(int frames);

    // Runs the script with OpenAL Soft's wave-file output recording what the program mixed;
    // the levels of its 50 ms windows (0 to 1).
    std::vector<double> RunRecording(const std::string& script, CommandResult& result, bool throughTheTitle = true);

    // How a run starts the program in the game folder with the test environment and
    // `environment`, its output and errors together in the file, for callers that run it
    // their own way.
    GameSession::Options Session(const std::vector<std::string>& environment, const std::filesystem::path& output) const;

    // How long a run may take (the program's start and shutdown in a sanitizer build
    // included): a run that hangs fails, and is cleaned up, before the test's own time is up.
    void SetLimit(std::chrono::milliseconds limit) { mLimit = limit; }
    // Runs start this program instead of the game (the helper's own tests use a stand-in).
    void UseProgram(const std::string& program) { mProgram = program; }

    // The game folder.
    const TempDir& Folder() const { return mDir; }
    std::filesystem::path UserFolder() const;
    // The player's preferences turn captions on for the runs that follow, so that the
    // captions overlay shows the lines "print captions" reports.
    void CaptionsOn() const;
    // Screenshot number n of the runs so far; empty (with a test failure) when there is none.
    SampleShot LoadShot(int number) const;

private:
    // One run to its end; standard output and errors together.
    CommandResult RunToEnd(const std::vector<std::string>& environment);

    TempDir mDir;
    int mRuns = 0;
    int mSessions = 0;
    std::chrono::milliseconds mLimit = std::chrono::seconds(240);
    std::string mProgram;
};

// The fixture of the sample's end-to-end tests: skipped without an X display, the game
// folder laid out before each test.
class SampleGameGLTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if(std::getenv("DISPLAY") == nullptr)
        {
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        }
        std::string error;
        ASSERT_TRUE(mGame.Prepare(error)) << error;
    }

    SampleGameRun mGame;
};
