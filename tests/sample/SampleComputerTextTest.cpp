/*
 * Searches two sample data files, read from the source tree without starting the game, for the
 * unwanted spelling, then looks for three exact lines in one.
 */
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace
{
    std::string ReadSample(const std::string& name)
    {
        // Binary keeps line ends as stored, which the newline-bound searches below need; a file
        // that fails to open yields "".
        std::ifstream file(std::string(KELVANE_SOURCE_DIR) + "/sample/data/" + name, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
}

// The computer's tool is spelled one way wherever the player reads it: "Analyze" (its desk
// button reads ANALYZE), never "Analyse".
TEST(SampleComputerTextTest, TheAnalysisToolIsSpelledOneWay)
{
    for(const char* name : { "ECORVEL.TXT", "ECORVELEMAIL.TXT" })
    {
        SCOPED_TRACE(name);
        const std::string text = ReadSample(name);
        ASSERT_FALSE(text.empty());
        std::smatch match;
        // With no word boundary in front, "MatchAnalyse" is caught too, while "analysis" passes.
        EXPECT_FALSE(std::regex_search(text, match, std::regex("analys(e|ed|es|ing)\\b", std::regex::icase)))
            << "\"" << match.str() << "\" in " << name;
    }
    const std::string corvel = ReadSample("ECORVEL.TXT");
    // The newlines at both ends pin the whole line, so "ScreenName=Analyzer" would not match.
    for(const char* line : { "\nScreenName=Analyze\n", "\nMenuItem2=Analyze\n", "\nMatchAnalyze=Analyze\n" })
    {
        EXPECT_NE(corvel.find(line), std::string::npos) << line;
    }
}
