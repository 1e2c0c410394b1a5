/*
 * Runs one-off scripts that add search paths or extract archived files, then checks the path list,
 * the printed text and the files on disk. The statements under test are followed by a call that
 * records "on", so a log entry shows that the script got past them. Extraction cases share one
 * barn and one game folder, so earlier output is removed before each case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "AssetManager.h"
#include "BarnWriter.h"
#include "SheepAPITestSupport.h"

// Scripts adding search paths and extracting archived assets.
namespace
{
    class SheepAPIAssetsTest : public SheepAPITest
    {
    protected:
        // Each call writes ASSETS anew, so only the statements given last are run.
        std::string RunStatements(const std::string& statements)
        {
            WriteScript("ASSETS", "code { Main$() { " + statements + " ApiTestRecordString(\"on\"); } }\n");
            return Run("ASSETS");
        }

        // The comparison is case-sensitive, so Extra and EXTRA are counted as different paths.
        size_t SearchPathCount(const std::string& path)
        {
            const std::vector<std::string>& paths = gAssetManager.GetSearchPaths();
            return static_cast<size_t>(std::count(paths.begin(), paths.end(), path));
        }
    };
}

TEST_F(SheepAPIAssetsTest, AddPathAddsEachSpellingOnce)
{
    // Three additions leave two paths: the exact repeat is dropped and the other spelling is kept.
    EXPECT_EQ(RunStatements("AddPath(\"Extra\"); AddPath(\"Extra\"); AddPath(\"EXTRA\"); NeedDiscResources(3);"), "");
    EXPECT_EQ(SearchPathCount("Extra"), 1u);
    EXPECT_EQ(SearchPathCount("EXTRA"), 1u);
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
}

// Extraction writes below the working folder only.
TEST_F(SheepAPIAssetsTest, ExtractWritesOnlyBelowTheWorkingFolder)
{
    BarnWriter writer;
    writer.Add("NOTE.TXT", "hello");
    game.WriteBarn("Data/NOTES.BRN", writer);
    ASSERT_TRUE(gAssetManager.LoadBarn("NOTES.BRN", 1));
    const std::filesystem::path root = game.Dir().Path();

    // An empty written means that no file is expected.
    struct Case { const char* statement; std::string printed; std::string written; };
    const std::string outside = (root.parent_path() / "outside").string();
    const std::vector<Case> cases = {
        { "Extract(\"NOTE.TXT\", \"\");", "Wrote out NOTE.TXT\n", "NOTE.TXT" },
        { "Extract(\"NOTE.TXT\", \"out/deep\");", "Wrote out NOTE.TXT\n", "out/deep/NOTE.TXT" },
        { "Extract(\"MISSING.TXT\", \"out\");", "", "" },
        { "Extract(\"NOTE.TXT\", \"../outside\");",
          "Extract of NOTE.TXT refused: the folder ../outside is not below the game folder.\n", "" },
        { "Extract(\"NOTE.TXT\", \"out/../../outside\");",
          "Extract of NOTE.TXT refused: the folder out/../../outside is not below the game folder.\n", "" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statement);
        // A file left by the previous case would pass for a new one, so both possible targets are
        // removed first.
        std::filesystem::remove(root / "NOTE.TXT");
        std::filesystem::remove_all(root / "out");
        gApiTestLog.clear();
        EXPECT_EQ(RunStatements(c.statement), c.printed);
        EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
        if(!c.written.empty())
        {
            EXPECT_TRUE(std::filesystem::exists(root / c.written));
        }
        // Only the first case may write to the root itself. For "out/deep" this makes sure that no
        // second copy lands there.
        EXPECT_EQ(std::filesystem::exists(root / "NOTE.TXT"), c.written == "NOTE.TXT");
        EXPECT_FALSE(std::filesystem::exists(root.parent_path() / "outside"));
    }

    // An absolute folder is refused too.
    const std::string absolute = (root / "abs").string();
    // This folder would lie below the game folder, yet it is refused because the path is given in
    // absolute form.
    EXPECT_EQ(RunStatements("Extract(\"NOTE.TXT\", \"" + absolute + "\");"),
              "Extract of NOTE.TXT refused: the folder " + absolute + " is not below the game folder.\n");
    EXPECT_FALSE(std::filesystem::exists(root / "abs"));
}
