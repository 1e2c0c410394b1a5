/*
 * Checks the exact bytes IniWriter produces and that IniParser can read them back. Each writer
 * lives in an inner scope, so it is destroyed before the file or the captured output is examined.
 * Values are written as given, which means that not every value survives the round trip.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "IniParser.h"
#include "IniWriter.h"
#include "TestSupport.h"

TEST(IniWriter, WritesHeadersPairsAndEmptyLines)
{
    TempDir dir;
    // The old content is 37 bytes and the new is 30, so leftovers would show if the file were not
    // truncated.
    auto path = dir.Write("out.ini", "older and longer content that must go");
    {
        IniWriter writer(path.c_str());
        writer.WriteSectionHeader("Engine");
        writer.WriteKeyValue("Width", "640");
        writer.WriteKeyValue("Name", "");
        writer.WriteEmptyLine();
    }
    EXPECT_EQ(ReadFileBytes(path), "[Engine]\nWidth = 640\nName = \n\n");
}

TEST(IniWriter, OutputReadsBack)
{
    TempDir dir;
    std::string path = (dir.Path() / "round.ini").string();
    {
        IniWriter writer(path.c_str());
        writer.WriteSectionHeader("First");
        writer.WriteKeyValue("a", "1");
        writer.WriteKeyValue("empty", "");
        writer.WriteKeyValue("url", "http://example.com");
        writer.WriteEmptyLine();
        writer.WriteSectionHeader("Second");
        writer.WriteKeyValue("v", "{1, 2, 3}");
    }
    IniParser parser(path.c_str());
    parser.ParseAll();
    ASSERT_EQ(parser.mSections.size(), 2u);
    auto first = parser.mSections[0].GetAsMap();
    EXPECT_EQ(first["a"].value, "1");
    // The count is checked before operator[], which would insert an empty entry itself and hide a
    // lost key.
    ASSERT_EQ(first.count("empty"), 1u);
    EXPECT_EQ(first["empty"].value, "");
    EXPECT_EQ(first["url"].value, "http:") << "written whole, read back cut at //";
    EXPECT_EQ(parser.mSections[1].name, "Second");
    EXPECT_EQ(parser.mSections[1].GetAsMap()["v"].value, "{1, 2, 3}");
}

TEST(IniWriter, FileThatCannotBeCreatedReportsOnce)
{
    TempDir dir;
    // The parent directory does not exist, and the writer does not create it.
    std::string path = (dir.Path() / "missing" / "out.ini").string();
    StdoutCapture capture;
    {
        IniWriter writer(path.c_str());
        writer.WriteSectionHeader("A");
        writer.WriteKeyValue("k", "v");
        writer.WriteEmptyLine();
    }
    // The exact match shows that the three writes after the failed open add no messages.
    EXPECT_EQ(capture.Stop(), "Can't write to text file " + path + "\n");
    EXPECT_FALSE(std::filesystem::exists(path));
}
