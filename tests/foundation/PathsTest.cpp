/*
 * Checks where the program looks for its data folder and its per-user folder, and what happens
 * when no per-user folder can be found. Each Check function sets up the environment, asks Paths,
 * and returns 0 or the 1 that Fail gives after printing the reason. The tests run these functions
 * in child processes and accept only exit code 0, so a check must prepare the environment before
 * its first call into Paths.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "FileSystem.h"
#include "Paths.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

// Paths caches its folders for the whole run, so each check runs in a fresh
// process (a re-executed death-test child) where nothing has filled them yet.

namespace
{
    // Returns the exit code for a failed check, so callers can print and leave in one statement.
    // The reason goes to stderr, which the death test shows when the exit code is wrong.
    int Fail(const std::string& why)
    {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }

    int CheckUserFolder()
    {
        // Has to exist before the first call to GetUserDataPath, because that call settles the
        // folder for the rest of the process.
        ScopedUserFolder folder;
        const std::string expected = (folder.Path() / "Halvern On-Line" / "Rowan Quade 3").string();
        const std::string user = Paths::GetUserDataPath();
        if(user != expected) { return Fail("user folder " + user + " expected " + expected); }
        if(!Directory::Exists(user)) { return Fail("user folder not created"); }
        // A relative name is joined to the folder with one slash, which works because the folder
        // itself has no slash at its end.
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
        // On Linux this link leads to the running program. Resolving it gives the real folder,
        // whatever the working directory is.
        const std::string exeFolder = fs::canonical("/proc/self/exe").parent_path().string();
        if(data != exeFolder) { return Fail("data folder " + data + " expected " + exeFolder); }
        if(Paths::GetDataPath("Data") != exeFolder + "/Data") { return Fail("relative form"); }
        return 0;
    }

    // An empty or relative XDG_DATA_HOME counts as unset: the folder is under
    // $HOME/.local/share, each folder made on the way private to the user.
    int CheckDataHomeThatCountsAsUnset(const char* value)
    {
        TempDir home;
        TempDir work;
        // Works in an empty folder, so that a relative value wrongly used as a path would leave
        // something behind there. The check near the end looks for exactly that.
        WorkingDirGuard inWork(work.Path());
        setenv("HOME", home.Str().c_str(), 1);
        // A null value stands for a variable that is not set at all, which setenv cannot express.
        if(value == nullptr) { unsetenv("XDG_DATA_HOME"); } else { setenv("XDG_DATA_HOME", value, 1); }
        const fs::path base = home.Path() / ".local" / "share";
        const std::string expected = (base / "Halvern On-Line" / "Rowan Quade 3").string();
        const std::string user = Paths::GetUserDataPath();
        if(user != expected) { return Fail("user folder " + user + " expected " + expected); }
        if(!Directory::Exists(user)) { return Fail("user folder not created"); }
        // Looks at each level, not just the last one, since folders made on the way could end up
        // with wider rights.
        for(const fs::path& folder : { home.Path() / ".local", base, base / "Halvern On-Line", fs::path(expected) })
        {
            struct stat info {};
            // The mask keeps the nine permission bits, and 0700 lets only the owner in. A folder
            // that cannot be examined fails as well.
            if(stat(folder.c_str(), &info) != 0 || (info.st_mode & 0777) != 0700) { return Fail(folder.string() + " is not private"); }
        }
        if(!fs::is_empty(work.Path())) { return Fail("something was made in the working folder"); }
        return 0;
    }

    int CheckNoUserFolder()
    {
        // With both variables gone, neither the data home nor the home folder can supply a base.
        unsetenv("XDG_DATA_HOME");
        unsetenv("HOME");
        // Covers both calls below, so the message may come from either of them.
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
    // The "threadsafe" style starts the test program anew for each child. A plain fork would copy
    // the current process, along with folders that an earlier test had already cached.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(PathsTest, UserFolderComesFromSdlWithoutTrailingSeparator)
{
    // The check's result becomes the exit code of the child. The statement runs only there, so
    // nothing it does to the environment or the cache reaches the test process or the other tests.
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

TEST_F(PathsTest, AnEmptyOrRelativeDataHomeCountsAsUnset)
{
    // Each value gets a child of its own. Within one process the first call would cache the
    // folder, and the other two values would never be looked at.
    EXPECT_EXIT(std::exit(CheckDataHomeThatCountsAsUnset("")), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::exit(CheckDataHomeThatCountsAsUnset("relative/data")), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::exit(CheckDataHomeThatCountsAsUnset(nullptr)), ::testing::ExitedWithCode(0), "");
}
