#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "Config.h"
#include "TestSupport.h"

namespace
{
    void LoadText(Config& config, const std::string& text)
    {
        config.Load(reinterpret_cast<uint8_t*>(const_cast<char*>(text.data())), static_cast<uint32_t>(text.size()));
    }
}

TEST(ConfigTest, TypeRecord)
{
    EXPECT_STREQ(Config::sTypeInfo.GetName(), "Config");
    EXPECT_EQ(Config::sTypeInfo.GetTypeId(), 0xA1C0452Fu);
    EXPECT_TRUE(Config::sTypeInfo.IsTypeOf(100));
    Config* made = static_cast<Config*>(Config::sTypeInfo.New());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), "");
    EXPECT_FALSE(made->HasKey("anything"));
    delete made;
}

TEST(ConfigTest, SetAndGetWithExactSectionAndKey)
{
    Config config("TEST.CFG", AssetScope::Manual);
    EXPECT_EQ(config.GetInt("Sound", "Music Volume", 100), 100);
    config.Set("Sound", "Music Volume", 80);
    EXPECT_EQ(config.GetInt("Sound", "Music Volume", 100), 80);
    EXPECT_TRUE(config.HasKey("Sound", "Music Volume"));

    // Other letter case finds nothing with a section, but the sectionless form ignores case.
    EXPECT_FALSE(config.HasKey("sound", "Music Volume"));
    EXPECT_FALSE(config.HasKey("Sound", "music volume"));
    EXPECT_EQ(config.GetInt("sound", "Music Volume", 5), 5);
    EXPECT_EQ(config.GetInt("MUSIC VOLUME", 5), 80);
    EXPECT_TRUE(config.HasKey("music volume"));

    IniKeyValue pair;
    pair.key = "unchanged";
    EXPECT_FALSE(config.GetKeyValue("Sound", "Nope", pair));
    EXPECT_EQ(pair.key, "unchanged");
    ASSERT_TRUE(config.GetKeyValue("Sound", "Music Volume", pair));
    EXPECT_EQ(pair.key, "Music Volume");
    EXPECT_EQ(pair.value, "80");
    ASSERT_TRUE(config.GetKeyValue("MUSIC volume", pair));
    EXPECT_EQ(pair.value, "80");
}

TEST(ConfigTest, SettersWriteText)
{
    Config config("TEST.CFG", AssetScope::Manual);
    struct Case { const char* key; std::string expected; };
    config.Set("S", "Float", 2.5f);
    config.Set("S", "Bool", true);
    config.Set("S", "False", false);
    config.Set("S", "Int", -7);
    config.Set("S", "Literal", "text");
    config.Set("S", "String", std::string("more text"));
    const Case cases[] = {
        { "Float", "2.500000" }, { "Bool", "true" }, { "False", "false" },
        { "Int", "-7" }, { "Literal", "text" }, { "String", "more text" },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(config.GetString("S", c.key, "missing"), c.expected) << c.key;
    }
    EXPECT_FLOAT_EQ(config.GetFloat("S", "Float", 0.0f), 2.5f);
    EXPECT_TRUE(config.GetBool("S", "Bool", false));
    EXPECT_FALSE(config.GetBool("S", "False", true));
    EXPECT_EQ(config.GetString("S", "Nope", "default"), "default");
}

TEST(ConfigTest, LoadParsesSectionsWithoutSplittingAtCommas)
{
    Config config("TEST.CFG", AssetScope::Manual);
    LoadText(config,
             "[App]\n"
             "Run Count = 3\n"
             "List = a, b, c // comment\n"
             "[Twice]\n"
             "Old = 1\n"
             "[Other]\n"
             "Flag = Yes\n"
             "Empty =\n"
             "Word = abc\n"
             "[Twice]\n"
             "New = 2\n"
             "New = 3\n");
    EXPECT_EQ(config.GetInt("App", "Run Count", 0), 3);
    EXPECT_EQ(config.GetString("App", "List", ""), "a, b, c");
    // A repeated section replaces the earlier one; a repeated key keeps its last value.
    EXPECT_FALSE(config.HasKey("Twice", "Old"));
    EXPECT_EQ(config.GetInt("Twice", "New", 0), 3);
    EXPECT_TRUE(config.GetBool("Other", "Flag", false));
    // A present key is always converted, so an empty or non-numeric value is 0, not the default.
    EXPECT_EQ(config.GetInt("Other", "Empty", 42), 0);
    EXPECT_EQ(config.GetInt("Other", "Word", 42), 0);
    EXPECT_FALSE(config.GetBool("Other", "Word", true));

    // Loading more text keeps sections of other names.
    LoadText(config, "[Extra]\nK = v\n");
    EXPECT_TRUE(config.HasKey("App", "Run Count"));
    EXPECT_TRUE(config.HasKey("Extra", "K"));

    Config empty("E", AssetScope::Manual);
    empty.Load(nullptr, 0);
    EXPECT_FALSE(empty.HasKey("K"));
}

TEST(ConfigTest, SaveAndLoadRoundTrip)
{
    TempDir dir;
    Config config("TEST.CFG", AssetScope::Manual);
    config.Set("App", "Run Count", 3);
    const std::string path = (dir.Path() / "one.ini").string();
    config.Save(path);
    EXPECT_EQ(ReadFileBytes(path), "[App]\nRun Count = 3\n\n");

    config.Set("Sound", "Volume", 0.5f);
    config.Set("Sound", "Mute", false);
    config.Set("Engine\\Hardware", "Name", "Some value, with = signs");
    config.Save(path);

    std::string text = ReadFileBytes(path);
    Config loaded("AGAIN", AssetScope::Manual);
    LoadText(loaded, text);
    struct Case { const char* section; const char* key; const char* value; };
    const Case cases[] = {
        { "App", "Run Count", "3" },
        { "Sound", "Volume", "0.500000" },
        { "Sound", "Mute", "false" },
        { "Engine\\Hardware", "Name", "Some value, with = signs" },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(loaded.GetString(c.section, c.key, "missing"), c.value) << c.key;
    }
}

TEST(ConfigTest, SaveToMissingFolderReportsAndKeepsContent)
{
    TempDir dir;
    Config config("TEST.CFG", AssetScope::Manual);
    config.Set("App", "Run Count", 3);
    const std::string path = (dir.Path() / "missing" / "Prefs.ini").string();
    StdoutCapture capture;
    config.Save(path);
    EXPECT_EQ(capture.Stop(), "Can't write to text file " + path + ": No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(config.GetInt("App", "Run Count", 0), 3);
}
