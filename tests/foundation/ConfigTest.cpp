#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

#include "Config.h"
#include "FileSystem.h"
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
    // An empty or non-numeric value keeps the caller's default (see UnreadableValuesKeepTheDefault).
    {
        StdoutCapture quiet;
        EXPECT_EQ(config.GetInt("Other", "Empty", 42), 42);
        EXPECT_EQ(config.GetInt("Other", "Word", 42), 42);
        EXPECT_TRUE(config.GetBool("Other", "Word", true));
    }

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

TEST(ConfigTest, UnreadableValuesKeepTheDefault)
{
    Config config("Prefs.ini", AssetScope::Manual);
    LoadText(config, "[Sound]\n"
                     "Volume = banana\n"
                     "Sound Enabled = maybe\n"
                     "Music Volume = 80\n"
                     "SFX Volume = 12abc\n"
                     "Ambient Volume = -7\n"
                     "Music Sound Enabled = FALSE\n"
                     "VO Sound Enabled = on\n"
                     "Empty =\n"
                     "Gain = 0.5\n"
                     "Bad Gain = half\n"
                     "Huge = 99999999999\n");
    struct Case { const char* key; std::string read; std::string warning; };
    StdoutCapture capture;
    const Case cases[] = {
        { "Volume", std::to_string(config.GetInt("Sound", "Volume", 100)),
          "Prefs.ini: \"Volume\" in [Sound] is \"banana\", not a whole number; using 100.\n" },
        { "Sound Enabled", config.GetBool("Sound", "Sound Enabled", true) ? "true" : "false",
          "Prefs.ini: \"Sound Enabled\" in [Sound] is \"maybe\", not true or false; using true.\n" },
        { "SFX Volume", std::to_string(config.GetInt("Sound", "SFX Volume", 100)),
          "Prefs.ini: \"SFX Volume\" in [Sound] is \"12abc\", not a whole number; using 100.\n" },
        { "Empty", std::to_string(config.GetInt("Sound", "Empty", 5)),
          "Prefs.ini: \"Empty\" in [Sound] is \"\", not a whole number; using 5.\n" },
        { "Bad Gain", std::to_string(config.GetFloat("Sound", "Bad Gain", 1.0f)),
          "Prefs.ini: \"Bad Gain\" in [Sound] is \"half\", not a number; using 1.\n" },
        // Values that read as their type, without a word.
        { "Music Volume", std::to_string(config.GetInt("Sound", "Music Volume", 100)), "" },
        { "Ambient Volume", std::to_string(config.GetInt("Sound", "Ambient Volume", 100)), "" },
        { "Music Sound Enabled", config.GetBool("Sound", "Music Sound Enabled", true) ? "true" : "false", "" },
        { "VO Sound Enabled", config.GetBool("Sound", "VO Sound Enabled", false) ? "true" : "false", "" },
        { "Gain", std::to_string(config.GetFloat("Sound", "Gain", 1.0f)), "" },
        { "Huge", std::to_string(config.GetInt("Sound", "Huge", 0)), "" },
    };
    const std::string output = capture.Stop();
    const std::vector<std::string> expected = { "100", "true", "100", "5", std::to_string(1.0f), "80", "-7", "false",
                                                "true", std::to_string(0.5f), "2147483647" };
    std::string warnings;
    for(size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(cases[i].read, expected[i]) << cases[i].key;
        warnings += cases[i].warning;
    }
    EXPECT_EQ(output, warnings);

    // Read again (as some readers do every frame): the same default, no second warning; the
    // sectionless lookup falls back the same way.
    StdoutCapture again;
    EXPECT_EQ(config.GetInt("Sound", "Volume", 100), 100);
    EXPECT_FALSE(config.GetBool("Sound", "Sound Enabled", false));
    EXPECT_EQ(again.Stop(), "");
    StdoutCapture sectionless;
    EXPECT_EQ(config.GetInt("volume", 70), 70);
    EXPECT_EQ(sectionless.Stop(), "Prefs.ini: \"Volume\" is \"banana\", not a whole number; using 70.\n");
    // The text stays as it was written: nothing reads it as a choice of 0 or false.
    EXPECT_EQ(config.GetString("Sound", "Volume", ""), "banana");
}

// The digit 0 is a flag that is off and 1 one that is on; another digit is no flag (it keeps
// the default, as any other word); not-a-number and infinity are no number.
TEST(ConfigTest, ZeroIsOffOneIsOnAndNonFiniteNumbersKeepTheDefault)
{
    Config config("Prefs.ini", AssetScope::Manual);
    LoadText(config, "[Sound]\n"
                     "Sound Enabled = 0\n"
                     "Music Sound Enabled = 2\n"
                     "VO Sound Enabled = 1\n"
                     "[UI]\n"
                     "Not A Number = nan\n"
                     "Minus Infinity = -inf\n"
                     "Infinity = Infinity\n"
                     "Too Large = 1e99\n"
                     "Bias = -1.5\n");
    StdoutCapture capture;
    EXPECT_FALSE(config.GetBool("Sound", "Sound Enabled", true));
    EXPECT_TRUE(config.GetBool("Sound", "VO Sound Enabled", false));
    EXPECT_TRUE(config.GetBool("Sound", "Music Sound Enabled", true));
    EXPECT_FALSE(config.GetBool("Sound", "Music Sound Enabled", false));
    EXPECT_EQ(config.GetFloat("UI", "Not A Number", 0.25f), 0.25f);
    EXPECT_EQ(config.GetFloat("UI", "Minus Infinity", 0.25f), 0.25f);
    EXPECT_EQ(config.GetFloat("UI", "Infinity", 0.25f), 0.25f);
    EXPECT_EQ(config.GetFloat("UI", "Too Large", 0.25f), 0.25f);
    EXPECT_EQ(config.GetFloat("UI", "Bias", 0.25f), -1.5f);
    EXPECT_EQ(capture.Stop(), "Prefs.ini: \"Music Sound Enabled\" in [Sound] is \"2\", not true or false; using true.\n"
                              "Prefs.ini: \"Not A Number\" in [UI] is \"nan\", not a number; using 0.25.\n"
                              "Prefs.ini: \"Minus Infinity\" in [UI] is \"-inf\", not a number; using 0.25.\n"
                              "Prefs.ini: \"Infinity\" in [UI] is \"Infinity\", not a number; using 0.25.\n"
                              "Prefs.ini: \"Too Large\" in [UI] is \"1e99\", not a number; using 0.25.\n");

    // A value set anew is judged anew: another unreadable one is named again.
    config.Set("UI", "Not A Number", "inf");
    StdoutCapture again;
    EXPECT_EQ(config.GetFloat("UI", "Not A Number", 0.25f), 0.25f);
    EXPECT_EQ(config.GetFloat("UI", "Not A Number", 0.25f), 0.25f);
    EXPECT_EQ(again.Stop(), "Prefs.ini: \"Not A Number\" in [UI] is \"inf\", not a number; using 0.25.\n");
    config.Set("UI", "Not A Number", "2");
    EXPECT_EQ(config.GetFloat("UI", "Not A Number", 0.25f), 2.0f);
}

namespace
{
    void LoadChecked(Config& config, const std::string& text)
    {
        config.LoadChecked(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
    }

    // The text as the file "Prefs.ini" of the folder; its path.
    std::string WritePrefs(const TempDir& dir, const std::string& text)
    {
        const std::string path = (dir.Path() / "Prefs.ini").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return path;
    }
}

// A line that is not a key and a value in text is named, with its section, and left out;
// runs of such lines are named once; the lines around them read as ever.
TEST(ConfigTest, CheckedLoadingLeavesOutLinesThatAreNoPreferences)
{
    std::string junk;
    for(int i = 0; i < 600; ++i)
    {
        junk += static_cast<char>(0x80 + i % 64);
    }
    junk += "\n\x01\x02\x03 = 4\n";
    const std::string huge = "Volume = " + std::string(Config::kMaxLineLength, '0') + "7";
    Config config("Prefs.ini", AssetScope::Manual);
    StdoutCapture capture;
    LoadChecked(config, "// The player's own notes\n"
                        "[Sound]\n"
                        "Music Volume = 40\n" +
                        junk +
                        "= 30\n"
                        "Volume = 80\n" +
                        huge + "\n"
                        "[Engine]\n"
                        "just words\n"
                        "Captions = true // on\n"
                        "[]\n"
                        "Unknown = kept, as it is\n"
                        "Name = Zoë\r\n");
    EXPECT_EQ(capture.Stop(),
              "Prefs.ini: lines 4 to 5 in [Sound] are not text (603 of their 607 bytes); they are left out.\n"
              "Prefs.ini: line 6 in [Sound] is not a key and a value (\"= 30\"); it is left out.\n"
              "Prefs.ini: line 8 in [Sound] is " + std::to_string(huge.size()) + " bytes long, longer than 1024; it is left out.\n"
              "Prefs.ini: line 10 in [Engine] is not a key and a value (\"just words\"); it is left out.\n"
              "Prefs.ini: line 12 in [Engine] is not a key and a value (\"[]\"); it is left out.\n");
    EXPECT_EQ(config.GetInt("Sound", "Music Volume", 0), 40);
    EXPECT_EQ(config.GetInt("Sound", "Volume", 0), 80);
    EXPECT_FALSE(config.HasKey("Sound", ""));
    EXPECT_TRUE(config.GetBool("Engine", "Captions", false));
    EXPECT_EQ(config.GetString("Engine", "Unknown", ""), "kept, as it is");
    EXPECT_EQ(config.GetString("Engine", "Name", ""), "Zoë");
    EXPECT_FALSE(config.HasChanges());
}

// Only what changed is written, into the file as it stands: comments, unknown keys and the
// order stay, lines that are no preferences go, a value that fell back to its default is
// written as that default.
TEST(ConfigTest, SavingChangesKeepsTheRestOfTheFile)
{
    TempDir dir;
    const std::string text = "// The player's own notes\n"
                             "[Engine]\n"
                             "Screen Width =\n"
                             "Captions = false // off for now\n"
                             "Unknown = kept, as it is\n"
                             "= 30\n"
                             "\n"
                             "[Sound]\r\n"
                             "/* a block\n"
                             "Volume = 5\n"
                             "*/\n"
                             "Volume = 80\n";
    const std::string path = WritePrefs(dir, text);
    Config config("Prefs.ini", AssetScope::Manual);
    {
        StdoutCapture quiet;
        LoadChecked(config, text);
        EXPECT_EQ(config.GetInt("Engine", "Screen Width", 640), 640);
    }
    EXPECT_TRUE(config.HasChanges());
    config.Set("Sound", "Volume", 80);
    config.Set("Engine", "Captions", true);
    config.Set("Engine", "Camera Glide", false);
    config.Set("UI", "UI Scaling Bias", 1);
    config.Set("App", "Run Count", 3);
    ASSERT_TRUE(config.SaveChanges(path));
    EXPECT_EQ(ReadFileBytes(path), "// The player's own notes\n"
                                   "[Engine]\n"
                                   "Screen Width = 640\n"
                                   "Captions = true // off for now\n"
                                   "Unknown = kept, as it is\n"
                                   "Camera Glide = false\n"
                                   "\n"
                                   "[Sound]\r\n"
                                   "/* a block\n"
                                   "Volume = 5\n"
                                   "*/\n"
                                   "Volume = 80\n"
                                   "\n"
                                   "[App]\n"
                                   "Run Count = 3\n"
                                   "\n"
                                   "[UI]\n"
                                   "UI Scaling Bias = 1\n");
    EXPECT_FALSE(config.HasChanges());
    // Setting a value it already has is no change.
    config.Set("Engine", "Captions", true);
    EXPECT_FALSE(config.HasChanges());
}

// Two programs that share the file each write only their own changes into it.
TEST(ConfigTest, SavingChangesKeepsWhatAnotherProgramWrote)
{
    TempDir dir;
    const std::string text = "[Engine]\nCaptions = false\n[Sound]\nVolume = 100\n";
    const std::string path = WritePrefs(dir, text);
    Config first("Prefs.ini", AssetScope::Manual);
    Config second("Prefs.ini", AssetScope::Manual);
    LoadChecked(first, text);
    LoadChecked(second, text);

    second.Set("Engine", "Captions", true);
    ASSERT_TRUE(second.SaveChanges(path));
    first.Set("Sound", "Volume", 50);
    ASSERT_TRUE(first.SaveChanges(path));
    EXPECT_EQ(ReadFileBytes(path), "[Engine]\nCaptions = true\n[Sound]\nVolume = 50\n");
}

// A file that is there but cannot be read is not written over with the changes alone, and
// saying so once does: the game saves again and again.
TEST(ConfigTest, SavingChangesOverAFileThatCannotBeReadWritesNothing)
{
    TempDir dir;
    const std::string path = (dir.Path() / "Prefs.ini").string();
    std::filesystem::create_directory(path);
    Config config("Prefs.ini", AssetScope::Manual);
    config.Set("App", "Run Count", 1);
    StdoutCapture capture;
    EXPECT_FALSE(config.SaveChanges(path));
    config.Set("App", "Run Count", 2);
    EXPECT_FALSE(config.SaveChanges(path));
    EXPECT_EQ(capture.Stop(), "Can't write to text file " + path + ": not a regular file\n");
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(std::filesystem::is_empty(path));
    EXPECT_TRUE(config.HasChanges());
}

// A section seen again replaces the earlier one as the file is read: a change goes into the
// last one of its name, the one that is read, and the earlier one is left as it stands.
TEST(ConfigTest, SavingChangesGoesIntoTheSectionThatIsRead)
{
    TempDir dir;
    const std::string text = "Loose = 1\n[Sound]\nVolume = 10\n[UI]\nBias = 0\n[Sound\nVolume = 20\n/* never closed\n/*/ */\n";
    const std::string path = WritePrefs(dir, text);
    Config config("Prefs.ini", AssetScope::Manual);
    LoadChecked(config, text);
    EXPECT_EQ(config.GetInt("Sound", "Volume", 0), 20);
    config.Set("Sound", "Volume", 30);
    config.Set("Sound", "Music Volume", 40);
    config.Set("", "Loose", 2);
    config.Set("", "Also Loose", 3);
    config.Set("App", "Run Count", 4);
    ASSERT_TRUE(config.SaveChanges(path));
    // A new section after a block comment left open (a line beginning "/*" opens one, also
    // inside one) closes the comment first.
    EXPECT_EQ(ReadFileBytes(path), "Loose = 2\nAlso Loose = 3\n[Sound]\nVolume = 10\n[UI]\nBias = 0\n[Sound\n"
                                   "Volume = 30\nMusic Volume = 40\n/* never closed\n/*/ */\n*/\n\n[App]\nRun Count = 4\n");
    Config again("Prefs.ini", AssetScope::Manual);
    const std::string written = ReadFileBytes(path);
    LoadChecked(again, written);
    EXPECT_EQ(again.GetInt("Sound", "Volume", 0), 30);
    EXPECT_EQ(again.GetInt("", "Also Loose", 0), 3);
    EXPECT_EQ(again.GetInt("App", "Run Count", 0), 4);

    // A byte-order mark opens only the file: a line that begins with one, brought to the top
    // as the line before it goes, keeps it as part of the line.
    const std::string marked = "\x7f\n\xEF\xBB\xBF/* = a key\n";
    WritePrefs(dir, marked);
    Config withMark("Prefs.ini", AssetScope::Manual);
    {
        StdoutCapture quiet;
        LoadChecked(withMark, marked);
    }
    withMark.Set("App", "Run Count", 5);
    ASSERT_TRUE(withMark.SaveChanges(path));
    Config markedAgain("Prefs.ini", AssetScope::Manual);
    LoadChecked(markedAgain, ReadFileBytes(path));
    EXPECT_EQ(markedAgain.GetInt("App", "Run Count", 0), 5);
    EXPECT_EQ(markedAgain.GetString("", "\xEF\xBB\xBF/*", ""), "a key");
}

namespace
{
    using Kind = IniLineInfo::Kind;

    // Every section's keys as the configuration reads the text: the INI reader's sections,
    // commas not splitting, a section seen again replacing the earlier one.
    std::map<std::string, std::unordered_map<std::string, IniKeyValue>> ReadSections(const std::string& text)
    {
        std::map<std::string, std::unordered_map<std::string, IniKeyValue>> sections;
        IniParser parser(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned int>(text.size()));
        parser.mMultipleKeyValuePairsPerLine = false;
        IniSection section;
        while(parser.ReadNextSection(section))
        {
            sections[section.name] = section.GetAsMap();
        }
        return sections;
    }

    // The section in which the key has the value, or null when no section holds the key.
    const char* SectionHolding(const std::map<std::string, std::unordered_map<std::string, IniKeyValue>>& sections,
                               const std::string& key, const std::string& value)
    {
        for(const auto& [name, keys] : sections)
        {
            auto it = keys.find(key);
            if(it != keys.end() && it->second.value == value)
            {
                return name.c_str();
            }
        }
        return nullptr;
    }
}

// Lines that a looser reading would take otherwise than the INI reader does (whitespace
// mixed before "[" or "/*", a comment opened with text after it, headers of odd shape),
// between two keys of a section. What the reader says each line is, the configuration
// keeps (or leaves out, when it names nothing), reads, and writes its changes to, so that
// the written file reads back with the changes where they were made.
TEST(ConfigTest, CheckedLoadingAndWritingTellLinesApartAsTheReaderDoes)
{
    struct Case
    {
        const char* line;
        Kind kind;
        // A header's name; a pair's key.
        const char* name;
        bool junk;
        // Where "m = 2", the line after, is read; null inside a block comment.
        const char* sectionAfter;
    };
    const Case cases[] = {
        { "[B]", Kind::Header, "B", false, "B" },
        { "[B]\r", Kind::Header, "B", false, "B" },
        { "  [B=on] // [C]", Kind::Header, "B", false, "B" },
        { "[B]]=x", Kind::Header, "B", false, "B" },
        { "[Bb", Kind::Header, "Bb", false, "Bb" },
        { "\t[B]", Kind::Header, "B", false, "B" },
        // Spaces, then tabs, are trimmed once each: a space is left before the "[" or "/*".
        { "\t [B]", Kind::Pair, "[B]", true, "A" },
        { " \t [B] = x", Kind::Pair, "[B]", false, "A" },
        { "\t /* a note", Kind::Pair, "/* a note", true, "A" },
        { "\t /* = x", Kind::Pair, "/*", false, "A" },
        { "\t \t", Kind::Pair, "", true, "A" },
        { " \t ", Kind::Blank, "", false, "A" },
        { "// [B]", Kind::Blank, "", false, "A" },
        // A comment opens on a line beginning "/*", whatever follows on it.
        { "/* = x */", Kind::CommentStart, "", false, nullptr },
        { "  /*", Kind::CommentStart, "", false, nullptr },
        { "*/", Kind::Pair, "*/", true, "A" },
        { "x = 1 // /*", Kind::Pair, "x", false, "A" },
        { "x\t=\t[B]", Kind::Pair, "x", false, "A" },
        { "[=on]", Kind::Header, "", true, "A" },
        { "[]]", Kind::Header, "", true, "A" },
        { "[]", Kind::Pair, "[]", true, "A" },
        { "\t=\t5", Kind::Pair, "", true, "A" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        bool inComment = false;
        const IniLineInfo info = IniParser::ClassifyLine(c.line, inComment);
        EXPECT_EQ(info.kind, c.kind);
        EXPECT_EQ(info.kind == Kind::Header ? info.name : info.key, c.name);
        EXPECT_EQ(info.IsJunk(), c.junk);
        EXPECT_EQ(inComment, c.kind == Kind::CommentStart);

        const std::string text = std::string("[A]\nk = 1\n") + c.line + "\nm = 2\n";
        if(!c.junk)
        {
            EXPECT_STREQ(SectionHolding(ReadSections(text), "m", "2"), c.sectionAfter);
        }
        TempDir dir;
        const std::string path = WritePrefs(dir, text);
        Config config("Prefs.ini", AssetScope::Manual);
        StdoutCapture capture;
        LoadChecked(config, text);
        // A line that names nothing is left out, with a warning.
        EXPECT_EQ(capture.Stop().empty(), !c.junk);
        const std::string section = c.sectionAfter != nullptr ? c.sectionAfter : "A";
        EXPECT_EQ(config.GetString(section, "m", "none"), c.sectionAfter != nullptr ? "2" : "none");

        config.Set(section, "m", "changed");
        config.Set(section, "new", "3");
        config.Set("Z", "z", "4");
        ASSERT_TRUE(config.SaveChanges(path));
        const std::string written = ReadFileBytes(path);
        EXPECT_EQ(written.find(std::string("\n") + c.line + "\n") != std::string::npos, !c.junk) << written;
        auto read = ReadSections(written);
        EXPECT_EQ(read[section]["m"].value, "changed") << written;
        EXPECT_EQ(read[section]["new"].value, "3") << written;
        EXPECT_EQ(read["A"]["k"].value, "1") << written;
        EXPECT_EQ(read["Z"]["z"].value, "4") << written;
    }
}

namespace
{
    using SectionMap = std::map<std::string, std::map<std::string, std::string>>;

    // Every key the plain INI reader finds in the text (a byte-order mark at the top being the
    // file's own), sections without keys left out.
    SectionMap PlainRead(std::string text)
    {
        if(text.starts_with("\xEF\xBB\xBF"))
        {
            text.erase(0, 3);
        }
        SectionMap read;
        for(const auto& [name, keys] : ReadSections(text))
        {
            for(const auto& [key, pair] : keys)
            {
                read[name][key] = pair.value;
            }
        }
        return read;
    }

    std::string Show(const SectionMap& sections)
    {
        std::string shown;
        for(const auto& [name, keys] : sections)
        {
            shown += "[" + name + "]";
            for(const auto& [key, value] : keys)
            {
                shown += " {" + key + "=" + value + "}";
            }
            shown += "\n";
        }
        return shown;
    }

    // Loads the file with the checked loading (quietly), makes the changes and saves them; the
    // file as written.
    std::string LoadChangeAndSave(const std::string& path, const SectionMap& changes)
    {
        Config config("Prefs.ini", AssetScope::Manual);
        {
            StdoutCapture quiet;
            LoadChecked(config, ReadFileBytes(path));
        }
        for(const auto& [section, keys] : changes)
        {
            for(const auto& [key, value] : keys)
            {
                config.Set(section, key, value);
            }
        }
        EXPECT_TRUE(config.SaveChanges(path));
        return ReadFileBytes(path);
    }
}

// A "/*" or "*/" on a line the checked loading would leave out (not text, too long) opens or
// closes the comment as the reader takes it: the lines of a comment are the player's, kept
// and never read, and what is read and written back is what the plain reader reads.
TEST(ConfigTest, LinesOfABlockCommentCountWhateverTheyHold)
{
    const std::string longRemark = "/* " + std::string(1100, 'x');
    struct Case
    {
        const char* name;
        std::string text;
        SectionMap read;
    };
    const Case cases[] = {
        { "a Latin-1 letter in the line opening it",
          "[Sound]\n/* old values, caf\xE9\nVolume = 0\nSound Enabled = false\n*/\nMusic Volume = 40\n",
          { { "Sound", { { "Music Volume", "40" } } } } },
        { "a first line of 1,103 bytes opening it",
          "[Sound]\n" + longRemark + "\nVolume = 0\nSound Enabled = false\n*/\nMusic Volume = 40\n",
          { { "Sound", { { "Music Volume", "40" } } } } },
        { "a Latin-1 letter in the line closing it",
          "[Sound]\n/* old values\nVolume = 0\ncaf\xE9 */\nMusic Volume = 40\n",
          { { "Sound", { { "Music Volume", "40" } } } } },
        { "a line of 1,200 bytes closing it",
          "[Sound]\n/* old values\nVolume = 0\n" + std::string(1200, '-') + " */\nMusic Volume = 40\n",
          { { "Sound", { { "Music Volume", "40" } } } } },
        { "a control character inside it",
          "[Sound]\n/*\n\x01 Volume = 0\n*/\nMusic Volume = 40\n",
          { { "Sound", { { "Music Volume", "40" } } } } },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(PlainRead(c.text), c.read) << Show(PlainRead(c.text));
        Config config("Prefs.ini", AssetScope::Manual);
        StdoutCapture capture;
        LoadChecked(config, c.text);
        EXPECT_EQ(capture.Stop(), "");
        EXPECT_EQ(config.GetInt("Sound", "Music Volume", 0), 40);
        EXPECT_FALSE(config.HasKey("Sound", "Volume"));
        EXPECT_FALSE(config.HasKey("Sound", "Sound Enabled"));

        // Written back, the comment stays one, byte for byte.
        TempDir dir;
        const std::string path = WritePrefs(dir, c.text);
        const std::string written = LoadChangeAndSave(path, { { "Sound", { { "Music Volume", "50" } } } });
        SectionMap expected = c.read;
        expected["Sound"]["Music Volume"] = "50";
        EXPECT_EQ(PlainRead(written), expected) << written;
        std::string unchanged = c.text;
        unchanged.replace(unchanged.rfind("Music Volume = 40"), 17, "Music Volume = 50");
        EXPECT_EQ(written, unchanged);
    }
}

// Headers with no pair between them are one section to the reader, named by the last: a change
// goes where the reader finds its section, new sections where they leave the others as read.
TEST(ConfigTest, SavingChangesFindsSectionsAsTheReaderDoes)
{
    struct Case
    {
        const char* name;
        const char* text;
        SectionMap changes;
        SectionMap read;
        const char* written;
    };
    const Case cases[] = {
        { "a key new to a section whose name a merged header repeats",
          "[Sound]\nMusic Volume = 30\n[Sound]\n[UI]\nPixel Perfect UI Scaling = false\n",
          { { "Sound", { { "Volume", "50" } } } },
          { { "Sound", { { "Music Volume", "30" }, { "Volume", "50" } } }, { "UI", { { "Pixel Perfect UI Scaling", "false" } } } },
          "[Sound]\nMusic Volume = 30\nVolume = 50\n[Sound]\n[UI]\nPixel Perfect UI Scaling = false\n" },
        { "a section that only a merged header names",
          "[Sound]\n[UI]\nPixel Perfect UI Scaling = false\n",
          { { "Sound", { { "Volume", "50" } } } },
          { { "Sound", { { "Volume", "50" } } }, { "UI", { { "Pixel Perfect UI Scaling", "false" } } } },
          "[Sound]\n[UI]\nPixel Perfect UI Scaling = false\n\n[Sound]\nVolume = 50\n" },
        { "a new section after an empty one at the end, which hides an earlier one",
          "[Sound]\nMusic Volume = 30\n[Sound]\n",
          { { "Engine", { { "Captions", "true" } } } },
          { { "Engine", { { "Captions", "true" } } } },
          "[Sound]\nMusic Volume = 30\n\n[Engine]\nCaptions = true\n\n[Sound]\n" },
        { "a key of the empty section at the end",
          "[Sound]\nMusic Volume = 30\n// notes\n[Sound]\n[UI]\n// more notes\n",
          { { "UI", { { "Bias", "1" } } }, { "Sound", { { "Volume", "50" } } } },
          { { "Sound", { { "Music Volume", "30" }, { "Volume", "50" } } }, { "UI", { { "Bias", "1" } } } },
          "[Sound]\nMusic Volume = 30\nVolume = 50\n// notes\n[Sound]\n[UI]\nBias = 1\n// more notes\n" },
        { "keys before any header, where the file has none",
          "/* a note\n*/\n[Sound]\nVolume = 10\n",
          { { "", { { "Loose", "1" } } } },
          { { "", { { "Loose", "1" } } }, { "Sound", { { "Volume", "10" } } } },
          "Loose = 1\n/* a note\n*/\n[Sound]\nVolume = 10\n" },
        { "keys whose lines begin with a space before \"[\" or \"/*\"",
          "[A]\n \t [B] = 1\n \t /* = 2\n",
          { { "A", { { "[B]", "3" }, { "/*", "4" } } } },
          { { "A", { { "[B]", "3" }, { "/*", "4" } } } },
          "[A]\n \t [B] = 3\n \t /* = 4\n" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = WritePrefs(dir, c.text);
        const std::string written = LoadChangeAndSave(path, c.changes);
        EXPECT_EQ(PlainRead(written), c.read) << Show(PlainRead(written));
        EXPECT_EQ(written, c.written);
    }
}

// "1" is a switch that is on, as "0" is one that is off: nothing to warn about or write back.
TEST(ConfigTest, OneForASwitchIsKept)
{
    TempDir dir;
    const std::string text = "[Engine]\nCaptions = 1\nCamera Glide = 0\n";
    const std::string path = WritePrefs(dir, text);
    Config config("Prefs.ini", AssetScope::Manual);
    StdoutCapture capture;
    LoadChecked(config, text);
    EXPECT_TRUE(config.GetBool("Engine", "Captions", false));
    EXPECT_FALSE(config.GetBool("Engine", "Camera Glide", true));
    EXPECT_TRUE(config.GetBool("captions", false));
    EXPECT_EQ(capture.Stop(), "");
    EXPECT_FALSE(config.HasChanges());
    config.Set("App", "Run Count", 2);
    ASSERT_TRUE(config.SaveChanges(path));
    EXPECT_EQ(ReadFileBytes(path), text + "\n[App]\nRun Count = 2\n");
}

// Saving changes only the keys: the file's byte-order mark, its permissions, the link it is
// reached through (also one to a file not yet there) and its line ending all stay.
TEST(ConfigTest, SavingChangesKeepsTheFilesMarkModeLinkAndLineEnding)
{
    TempDir dir;
    {
        SCOPED_TRACE("byte-order mark");
        const std::string path = WritePrefs(dir, "\xEF\xBB\xBF[App]\nRun Count = 1\n");
        EXPECT_EQ(LoadChangeAndSave(path, { { "App", { { "Run Count", "2" } } }, { "", { { "Loose", "3" } } } }),
                  "\xEF\xBB\xBFLoose = 3\n[App]\nRun Count = 2\n");
    }
    for(const std::filesystem::perms mode : { std::filesystem::perms(0600), std::filesystem::perms(0640), std::filesystem::perms(0604) })
    {
        SCOPED_TRACE(static_cast<int>(mode));
        const std::string path = WritePrefs(dir, "[App]\nRun Count = 1\n");
        std::filesystem::permissions(path, mode);
        EXPECT_EQ(LoadChangeAndSave(path, { { "App", { { "Run Count", "2" } } } }), "[App]\nRun Count = 2\n");
        EXPECT_EQ(std::filesystem::status(path).permissions(), mode);
    }
    {
        SCOPED_TRACE("a link to a file not yet there");
        const std::filesystem::path link = dir.Path() / "Linked.ini";
        std::filesystem::create_directory(dir.Path() / "elsewhere");
        std::filesystem::create_symlink("elsewhere/Prefs.ini", link);
        for(const char* count : { "1", "2" })
        {
            Config config("Prefs.ini", AssetScope::Manual);
            config.Set("App", "Run Count", count);
            ASSERT_TRUE(config.SaveChanges(link.string()));
            EXPECT_TRUE(std::filesystem::is_symlink(link));
            EXPECT_EQ(ReadFileBytes(dir.Path() / "elsewhere" / "Prefs.ini"), std::string("[App]\nRun Count = ") + count + "\n");
        }
    }
    {
        SCOPED_TRACE("line ending");
        const std::string path = WritePrefs(dir, "[App]\r\nRun Count = 1\r\n[Sound]\r\nVolume = 5");
        EXPECT_EQ(LoadChangeAndSave(path, { { "App", { { "Run Count", "2" } } }, { "Sound", { { "Music Volume", "3" } } },
                                            { "UI", { { "Bias", "1" } } } }),
                  "[App]\r\nRun Count = 2\r\n[Sound]\r\nVolume = 5\r\nMusic Volume = 3\r\n\r\n[UI]\r\nBias = 1\r\n");
        // A file whose block comment is left open gets it closed with its own ending too.
        WritePrefs(dir, "[App]\r\nRun Count = 1\r\n/* open");
        EXPECT_EQ(LoadChangeAndSave(path, { { "UI", { { "Bias", "1" } } } }),
                  "[App]\r\nRun Count = 1\r\n/* open\r\n*/\r\n\r\n[UI]\r\nBias = 1\r\n");
        // Nothing after the last line: it stays without an ending.
        WritePrefs(dir, "[App]\nRun Count = 1");
        EXPECT_EQ(LoadChangeAndSave(path, { { "App", { { "Run Count", "2" } } } }), "[App]\nRun Count = 2");
    }
}

namespace
{
    // A process of the test's own, bounded in time: it runs body and exits with what body
    // returns; past its limit the system ends it.
    pid_t StartChild(const std::function<int()>& body, unsigned limitSeconds)
    {
        std::fflush(stdout);
        const pid_t child = fork();
        if(child == 0)
        {
            alarm(limitSeconds);
            _exit(body());
        }
        return child;
    }
}

// A "Prefs.ini" its player cannot read (mode 000, read as an ordinary user) is no first run's
// file to write afresh: it stays as it is, byte for byte and mode for mode, and saying so is
// done once however often the game saves.
TEST(ConfigTest, SavingChangesLeavesAFileTheUserCannotReadAsItIs)
{
    TempDir dir;
    const std::string text = "// my settings\n[Sound]\nVolume = 30\n[App]\nRun Count = 12\n";
    const std::string path = WritePrefs(dir, text);
    const std::string outputPath = (dir.Path() / "output.txt").string();
    std::filesystem::permissions(path, std::filesystem::perms::none);
    // The folder is the user's to write in, as the per-user folder is.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);

    const pid_t child = StartChild([&]() {
        const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if(output < 0 || dup2(output, STDOUT_FILENO) < 0)
        {
            return 10;
        }
        // Root reads any file; an ordinary user does not.
        if(geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
        {
            return 11;
        }
        // As the game starts: the file gives nothing, so this looks like the first run.
        uint32_t size = 0;
        unsigned char* bytes = File::ReadIntoBuffer(path, size);
        Config config("Prefs.ini", AssetScope::Manual);
        config.LoadChecked(bytes, size > 0 ? size - 1 : 0);
        delete[] bytes;
        config.Set("App", "Run Count", config.GetInt("App", "Run Count", 0) + 1);
        const bool first = config.SaveChanges(path);
        config.Set("Sound", "Volume", 80);
        const bool second = config.SaveChanges(path);
        std::fflush(stdout);
        return !first && !second && config.HasChanges() ? 0 : 1;
    }, 60);
    std::string why;
    EXPECT_EQ(WaitForChildExit(child, std::chrono::steady_clock::now() + std::chrono::seconds(60), why), 0) << why;

    EXPECT_EQ(ReadFileBytes(outputPath), "Can't write to text file " + path + ": it cannot be read (" + std::strerror(EACCES) + ")\n");
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms::none);
    EXPECT_EQ(ReadFileBytes(path), text);
    std::set<std::string> names;
    for(const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{ "Prefs.ini", "Prefs.ini.lock", "output.txt" }));
}

// Two copies of the game saving into one file at once: every save of each lands and is reported
// as landed, and a third copy reading meanwhile always finds a whole file.
TEST(ConfigTest, CopiesSavingAtOnceKeepEverySave)
{
    TempDir dir;
    const std::string text = "[App]\nRun Count = 7\n";
    const std::string path = WritePrefs(dir, text);
    const std::string stopPath = (dir.Path() / "stop").string();
    constexpr int kSaves = 150;
    constexpr unsigned kLimitSeconds = 120;

    std::vector<pid_t> writers;
    for(int writer = 0; writer < 2; ++writer)
    {
        writers.push_back(StartChild([&, writer]() {
            Config config("Prefs.ini", AssetScope::Manual);
            LoadChecked(config, ReadFileBytes(path));
            int failures = 0;
            for(int save = 0; save < kSaves; ++save)
            {
                config.Set("Writer " + std::to_string(writer), "Save " + std::to_string(save), save);
                failures += config.SaveChanges(path) ? 0 : 1;
            }
            return std::min(failures, 100);
        }, kLimitSeconds));
    }
    // Exits with the number of reads (up to 100) that found the file short of its first lines.
    const pid_t reader = StartChild([&]() {
        int short_ = 0;
        while(!std::filesystem::exists(stopPath))
        {
            short_ += ReadFileBytes(path).starts_with(text) ? 0 : 1;
        }
        return std::min(short_, 100);
    }, kLimitSeconds);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kLimitSeconds);
    for(size_t writer = 0; writer < writers.size(); ++writer)
    {
        std::string why;
        EXPECT_EQ(WaitForChildExit(writers[writer], deadline, why), 0) << "writer " << writer << " (saves failed) " << why;
    }
    std::ofstream(stopPath) << "stop";
    std::string why;
    EXPECT_EQ(WaitForChildExit(reader, deadline, why), 0) << "reads that found the file short " << why;

    const std::string written = ReadFileBytes(path);
    EXPECT_TRUE(written.starts_with(text));
    const SectionMap read = PlainRead(written);
    for(int writer = 0; writer < 2; ++writer)
    {
        const std::string section = "Writer " + std::to_string(writer);
        for(int save = 0; save < kSaves; ++save)
        {
            auto sectionIt = read.find(section);
            const bool landed = sectionIt != read.end() && sectionIt->second.count("Save " + std::to_string(save)) != 0 &&
                                sectionIt->second.at("Save " + std::to_string(save)) == std::to_string(save);
            EXPECT_TRUE(landed) << section << ", save " << save;
        }
    }
    // Nothing is left beside the file but its lock (and the test's own stop file).
    std::set<std::string> names;
    for(const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{ "Prefs.ini", "Prefs.ini.lock", "stop" }));
}

namespace
{
    // A random "Prefs.ini" of the lines a player's file may hold: headers and keys of every
    // shape the reader takes, comments of both kinds opened and closed anywhere, lines that
    // name nothing, lines that are not text or too long (some opening or closing a comment),
    // with a byte-order mark, carriage returns and a last line without an ending now and then.
    std::string RandomPrefs(std::mt19937& random)
    {
        const std::string longRun(1100, '0');
        const std::vector<std::string> headers = { "[Sound]", "[UI]", "  [Engine]", "[App=on]", "[Sound] // x", "\t[UI]", "[Bb", "[Sound]]=x" };
        const std::vector<std::string> keys = { "Volume", "Music Volume", "Captions", "Run Count", "k" };
        const std::vector<std::string> separators = { " = ", "=", "\t=\t" };
        const std::vector<std::string> values = { "1", "0", "true", "banana", "", "a, b", "40" };
        const std::vector<std::string> others = {
            "", "// note", "/* c", "*/", "/* x */", "  /*", "x */", "= 30", "just words", "[]", "[=on]", "\t \t",
            "caf\xE9 = 1", "/* caf\xE9", "caf\xE9 */", "\x01[UI]", "Volume = \x02", "Volume = " + longRun, "/* " + longRun,
            longRun + " */", "[Sound" + longRun + "]", " \t [B] = 1", "\xEF\xBB\xBF[UI]",
        };
        auto pick = [&random](const std::vector<std::string>& from) { return from[random() % from.size()]; };

        std::string text = random() % 5 == 0 ? "\xEF\xBB\xBF" : "";
        const bool crlf = random() % 3 == 0;
        const int lines = static_cast<int>(random() % 15);
        for(int i = 0; i < lines; ++i)
        {
            const unsigned kind = random() % 10;
            if(kind < 3)
            {
                text += pick(headers);
            }
            else if(kind < 7)
            {
                text += pick(keys) + pick(separators) + pick(values) + (random() % 4 == 0 ? " // note" : "");
            }
            else
            {
                text += pick(others);
            }
            if(i + 1 < lines || random() % 5 != 0)
            {
                text += crlf != (random() % 10 == 0) ? "\r\n" : "\n";
            }
        }
        return text;
    }

    // What the configuration holds of every section and key the random files can name.
    SectionMap HeldKeys(const Config& config)
    {
        SectionMap held;
        for(const char* section : { "", "Sound", "UI", "Engine", "App", "Bb", "New" })
        {
            for(const char* key : { "Volume", "Music Volume", "Captions", "Run Count", "k", "[B]", "Fresh" })
            {
                if(config.HasKey(section, key))
                {
                    held[section][key] = config.GetString(section, key, "");
                }
            }
        }
        return held;
    }
}

// Random files, each loaded with the checked loading, one key changed, saved and read back:
// the key has its new value, every other key reads as it did, and no key appears.
TEST(ConfigTest, RandomFilesKeepEveryKeyButTheOneChanged)
{
    std::mt19937 random(20261227);
    TempDir dir;
    const std::string path = (dir.Path() / "Prefs.ini").string();
    const std::vector<std::string> sections = { "", "Sound", "UI", "Engine", "App", "Bb", "New" };
    const std::vector<std::string> keys = { "Volume", "Music Volume", "Captions", "k", "Fresh" };
    int failures = 0;
    for(int round = 0; round < 1000 && failures < 5; ++round)
    {
        const std::string text = RandomPrefs(random);
        WritePrefs(dir, text);
        Config config("Prefs.ini", AssetScope::Manual);
        StdoutCapture capture;
        LoadChecked(config, text);
        const bool warned = !capture.Stop().empty();
        SectionMap expected = HeldKeys(config);
        // A file with no line left out reads as the plain reader reads it.
        if(!warned && PlainRead(text) != expected)
        {
            ADD_FAILURE() << "round " << round << ": the checked loading read\n" << Show(expected) << "where the reader reads\n"
                          << Show(PlainRead(text)) << "from\n" << text;
            ++failures;
            continue;
        }

        const std::string section = sections[random() % sections.size()];
        const std::string key = keys[random() % keys.size()];
        const std::string value = "v" + std::to_string(round);
        config.Set(section, key, value);
        expected[section][key] = value;
        if(!config.SaveChanges(path))
        {
            ADD_FAILURE() << "round " << round << ": not saved";
            ++failures;
            continue;
        }
        const std::string written = ReadFileBytes(path);
        Config again("Prefs.ini", AssetScope::Manual);
        StdoutCapture quiet;
        LoadChecked(again, written);
        const std::string againWarned = quiet.Stop();
        const bool same = PlainRead(written) == expected && HeldKeys(again) == expected && againWarned.empty();
        const bool markKept = written.starts_with("\xEF\xBB\xBF") == text.starts_with("\xEF\xBB\xBF");
        const bool endingKept = text.find('\r') != std::string::npos || written.find('\r') == std::string::npos;
        if(!same || !markKept || !endingKept)
        {
            ADD_FAILURE() << "round " << round << ": [" << section << "] " << key << " = " << value << " from\n" << text
                          << "\nwritten as\n" << written << "\nreads\n" << Show(PlainRead(written)) << "where it should read\n"
                          << Show(expected) << againWarned << (markKept ? "" : "the mark changed\n")
                          << (endingKept ? "" : "carriage returns came in\n");
            ++failures;
        }
    }
}
