#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FileSystem.h"
#include "Paths.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

// Paths caches its folders for the whole run, so each check runs in a fresh
// process (a re-executed death-test child) where nothing has filled them yet.

namespace
{
    int Fail(const std::string& why)
    {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }

    int CheckUserFolder()
    {
        ScopedUserFolder folder;
        const std::string expected = (folder.Path() / "Halvern On-Line" / "Rowan Quade 3").string();
        const std::string user = Paths::GetUserDataPath();
        if(user != expected) { return Fail("user folder " + user + " expected " + expected); }
        if(!Directory::Exists(user)) { return Fail("user folder not created"); }
        if(Paths::GetUserDataPath("Prefs.ini") != expected + "/Prefs.ini") { return Fail("relative form"); }

        // Cached: a changed environment no longer matters.
        {
            ScopedUserFolder other;
            if(Paths::GetUserDataPath() != expected) { return Fail("not cached"); }
        }
        return 0;
    }

    int CheckDataFolder()
    {
        const std::string data = Paths::GetDataPath();
        const std::string exeFolder = fs::canonical("/proc/self/exe").parent_path().string();
        if(data != exeFolder) { return Fail("data folder " + data + " expected " + exeFolder); }
        if(Paths::GetDataPath("Data") != exeFolder + "/Data") { return Fail("relative form"); }
        return 0;
    }

    int CheckNoUserFolder()
    {
        unsetenv("XDG_DATA_HOME");
        unsetenv("HOME");
        StdoutCapture capture;
        const std::string user = Paths::GetUserDataPath();
        const std::string prefs = Paths::GetUserDataPath("Prefs.ini");
        const std::string output = capture.Stop();
        if(!user.empty()) { return Fail("expected no user folder, got " + user); }
        // Never a silent fallback to a path relative to the working directory.
        if(!prefs.empty()) { return Fail("expected no prefs path, got " + prefs); }
        if(output.find("Could not find the per-user folder") == std::string::npos) { return Fail("no message: " + output); }
        return 0;
    }
}

class PathsTest : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(PathsTest, UserFolderComesFromSdlWithoutTrailingSeparator)
{
    EXPECT_EXIT(std::exit(CheckUserFolder()), ::testing::ExitedWithCode(0), "");
}

TEST_F(PathsTest, DataFolderIsTheExecutableFolder)
{
    EXPECT_EXIT(std::exit(CheckDataFolder()), ::testing::ExitedWithCode(0), "");
}

TEST_F(PathsTest, MissingUserFolderIsReportedAndEmpty)
{
    EXPECT_EXIT(std::exit(CheckNoUserFolder()), ::testing::ExitedWithCode(0), "");
}
