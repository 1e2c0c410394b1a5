/*
 * Feeds small VERBS.TXT tables to the verb manager and checks which table each name lands in and
 * which icon a lookup returns. The fixture writes the icon files and one cursor to a temporary
 * folder on the asset search path, and each test adds its own table before calling Init. Icon
 * widths of 8, 16 and 32 serve as fingerprints: a width read back tells which file was used.
 * Lookups ignore case and fall back to a default icon.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "AssetManager.h"
#include "ImageWriters.h"
#include "NvcWriter.h"
#include "TestSupport.h"
#include "Texture.h"
#include "VerbManager.h"

namespace
{
    class VerbManagerTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            gAssetManager.AddSearchPath(mAssets.Str());
            WriteIconBmp(mAssets, "W8.BMP", 8, 2);
            WriteIconBmp(mAssets, "W16.BMP", 16, 2);
            WriteIconBmp(mAssets, "W32.BMP", 32, 2);
            mAssets.Write("ARROW.CUR", "frame count = 1\r\n");
        }
        // The temporary folder is a member and is destroyed only after this call, so it outlives
        // the asset manager's shutdown.
        void TearDown() override
        {
            gAssetManager.Shutdown();
        }

        // Writes the table and then loads it, since Init reads the file from the search path. The
        // extra OTHER section goes into every table, so a test can check that lines outside VERBS
        // are skipped.
        void Init(VerbManager& verbs, const VerbsWriter& writer)
        {
            mAssets.Write("VERBS.TXT", writer.Text() + "[OTHER]\r\nIGNORED, up = W8\r\n");
            StdoutCapture quiet;
            verbs.Init();
        }

        TempDir mAssets;
    };
}

TEST_F(VerbManagerTest, TypesFileNamesIntoTheirTables)
{
    VerbManager verbs;
    // A line without a type, or with an unknown one such as "item", becomes a verb. Type keys and
    // values ignore case, and RecurringTopic counts as a topic. BOTH names topic and then
    // inventory and ends up in the inventory table alone.
    Init(verbs, VerbsWriter()
        .Icon("LOOK", { "up = W8", "down = W16", "hover = W16", "disable = W16", "cursor = ARROW" })
        .Icon("KEY", { "up = W16", "type = INVENTORY" })
        .Icon("SHOE", { "up = W16", "Type = inventory" })
        .Icon("OPEN", { "up = W8", "type = verb" })
        .Icon("PUSH", { "up = W8", "type = item" })
        .Icon("T_WEATHER", { "up = W8", "type = topic" })
        .Icon("T_AGAIN", { "up = W8", "type = RecurringTopic" })
        .Icon("BOTH", { "up = W8", "type = topic", "type = inventory" }));

    EXPECT_TRUE(verbs.IsVerb("Look"));
    EXPECT_TRUE(verbs.IsVerb("OPEN"));
    EXPECT_TRUE(verbs.IsVerb("PUSH"));
    EXPECT_TRUE(verbs.IsInventoryItem("key"));
    EXPECT_TRUE(verbs.IsInventoryItem("SHOE"));
    EXPECT_FALSE(verbs.IsVerb("KEY"));
    EXPECT_TRUE(verbs.IsTopic("T_WEATHER"));
    EXPECT_TRUE(verbs.IsTopic("t_again"));
    EXPECT_TRUE(verbs.IsInventoryItem("BOTH"));
    EXPECT_FALSE(verbs.IsTopic("BOTH"));
    EXPECT_FALSE(verbs.IsVerb("IGNORED"));

    const VerbIcon& look = verbs.GetVerbIcon("look");
    ASSERT_NE(look.mUpTexture, nullptr);
    EXPECT_EQ(look.mUpTexture->GetWidth(), 8u);
    EXPECT_NE(look.mDownTexture, nullptr);
    EXPECT_NE(look.mHoverTexture, nullptr);
    EXPECT_NE(look.mDisableTexture, nullptr);
    EXPECT_NE(look.mCursor, nullptr);
    EXPECT_FLOAT_EQ(look.GetWidth(), 8.0f);
    EXPECT_FLOAT_EQ(verbs.GetInventoryIcon("KEY").GetWidth(), 16.0f);
    // Both icons name W8, and they share one texture object instead of loading it twice.
    EXPECT_EQ(verbs.GetTopicIcon("T_WEATHER").mUpTexture, look.mUpTexture);
}

TEST_F(VerbManagerTest, LinesWithoutAssetsMakeNoEntry)
{
    VerbManager verbs;
    // One asset that loads is enough for an entry. HALF has no up texture, so its width comes from
    // the hover texture, 32; POINTER has only a cursor and is 0 wide. For TWICE the first line
    // wins, giving 8 and not 16.
    Init(verbs, VerbsWriter()
        .Icon("ALONE", {})
        .Icon("MISSING", { "up = NOPE" })
        .Icon("HALF", { "up = NOPE", "hover = W32" })
        .Icon("POINTER", { "cursor = ARROW" })
        .Icon("TWICE", { "up = W8" })
        .Icon("TWICE", { "up = W16" }));

    EXPECT_FALSE(verbs.IsVerb("ALONE"));
    EXPECT_FALSE(verbs.IsVerb("MISSING"));
    EXPECT_TRUE(verbs.IsVerb("HALF"));
    EXPECT_EQ(verbs.GetVerbIcon("HALF").mUpTexture, nullptr);
    EXPECT_FLOAT_EQ(verbs.GetVerbIcon("HALF").GetWidth(), 32.0f);
    EXPECT_TRUE(verbs.IsVerb("POINTER"));
    EXPECT_FLOAT_EQ(verbs.GetVerbIcon("POINTER").GetWidth(), 0.0f);
    EXPECT_FLOAT_EQ(verbs.GetVerbIcon("TWICE").GetWidth(), 8.0f);

    // No QUESTION line: unknown names answer an icon without anything.
    const VerbIcon& unknown = verbs.GetVerbIcon("ALONE");
    EXPECT_EQ(unknown.mUpTexture, nullptr);
    EXPECT_EQ(unknown.mCursor, nullptr);
    EXPECT_FLOAT_EQ(unknown.GetWidth(), 0.0f);
}

TEST_F(VerbManagerTest, QuestionIsTheDefaultIcon)
{
    VerbManager verbs;
    Init(verbs, VerbsWriter()
        .Icon("question", { "up = W8" })
        .Icon("QUESTION", { "up = W32" })
        .Icon("LOOK", { "up = W16" }));

    EXPECT_TRUE(verbs.IsVerb("QUESTION"));
    // The map keeps the first QUESTION; the default is the last one read.
    EXPECT_FLOAT_EQ(verbs.GetVerbIcon("QUESTION").GetWidth(), 8.0f);
    EXPECT_FLOAT_EQ(verbs.GetVerbIcon("UNKNOWN").GetWidth(), 32.0f);
    // LOOK exists as a verb only. Each lookup searches its own table, so asking for it as an
    // inventory item gives the default of width 32, not the verb's 16.
    EXPECT_FLOAT_EQ(verbs.GetInventoryIcon("LOOK").GetWidth(), 32.0f);
    EXPECT_FLOAT_EQ(verbs.GetTopicIcon("T_NONE").GetWidth(), 32.0f);
    EXPECT_FLOAT_EQ(verbs.GetVerbIcon("LOOK").GetWidth(), 16.0f);
}

TEST_F(VerbManagerTest, MissingTableLeavesEveryTableEmpty)
{
    VerbManager verbs;
    // Errors must be routed to standard output before the capture starts, or the message checked
    // below would not be in the captured text.
    LogStreamsToStdout logs({ "Error" });
    StdoutCapture capture;
    verbs.Init();
    EXPECT_NE(capture.Stop().find("VERBS.TXT could not be loaded"), std::string::npos);
    EXPECT_FALSE(verbs.IsVerb("LOOK"));
    EXPECT_FLOAT_EQ(verbs.GetVerbIcon("LOOK").GetWidth(), 0.0f);

    // A table without a VERBS section: the same.
    mAssets.Write("VERBS.TXT", "[NOT_VERBS]\r\nLOOK, up = W8\r\n");
    VerbManager other;
    other.Init();
    EXPECT_FALSE(other.IsVerb("LOOK"));
}
