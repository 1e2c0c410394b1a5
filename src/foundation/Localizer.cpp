/*
 * Fills a key-to-text table from the sections of a localized text file, resolving backslash
 * escapes while loading so that lookups return finished text. Repeated loads add to the same
 * table. The language prefix does not depend on the table: it is worked out from the configuration
 * on first use and kept in a static string.
 */
#include "Localizer.h"

#include <cstdio>
#include <memory>

#include "AssetManager.h"
#include "Config.h"
#include "IniParser.h"
#include "TextAsset.h"

Localizer gLocalizer;

namespace
{
    // "\n" is a line break and "\t" one space; any other escaped character stands for
    // itself, and a run of backslashes acts as its last one.
    std::string ResolveEscapes(const std::string& text)
    {
        std::string result;
        result.reserve(text.size());
        for(std::size_t i = 0; i < text.size(); ++i)
        {
            if(text[i] != '\\')
            {
                result.push_back(text[i]);
                continue;
            }
            // Moves to the last backslash of the run, so two backslashes before an "n" still give
            // a line break.
            while(i + 1 < text.size() && text[i + 1] == '\\')
            {
                ++i;
            }
            // A run that ends the text has nothing to escape and leaves a single backslash.
            if(i + 1 >= text.size())
            {
                result.push_back('\\');
                break;
            }
            ++i;
            if(text[i] == 'n')
            {
                result.push_back('\n');
            }
            else if(text[i] == 't')
            {
                result.push_back(' ');
            }
            else
            {
                result.push_back(text[i]);
            }
        }
        return result;
    }
}

Localizer::Localizer(const std::string& fileName, const std::string& sectionName)
{
    Load(fileName, sectionName);
}

void Localizer::Load(const std::string& fileName, const std::string& sectionName)
{
    // Declared before the parser, which reads these bytes in place, so the text is destroyed after
    // it.
    std::unique_ptr<TextAsset> text(gAssetManager.LoadLocalizedText(fileName, AssetScope::Manual));
    if(text == nullptr)
    {
        return;
    }
    IniParser parser(text->GetText(), text->GetTextLength());
    // Commas never split a line of these files.
    parser.mMultipleKeyValuePairsPerLine = false;
    IniSection section;
    while(parser.ReadNextSection(section))
    {
        if(!sectionName.empty() && !StringUtil::EqualsIgnoreCase(section.name, sectionName))
        {
            continue;
        }
        for(const IniLine& line : section.lines)
        {
            if(line.entries.empty())
            {
                continue;
            }
            // With comma splitting off, the first pair is the whole line, commas included.
            const IniKeyValue& pair = line.entries.front();
            // The parser treats a line beginning with a semicolon as an ordinary pair, so such
            // comment lines have to be dropped here.
            if(!pair.key.empty() && pair.key[0] == ';')
            {
                continue;
            }
            mTexts[pair.key] = ResolveEscapes(pair.value);
        }
    }
}

bool Localizer::HasText(const std::string& key) const
{
    return mTexts.find(key) != mTexts.end();
}

std::string Localizer::GetText(const std::string& key) const
{
    auto it = mTexts.find(key);
    return it != mTexts.end() ? it->second : key;
}

const std::string& Localizer::GetLanguagePrefix()
{
    static std::string prefix;
    // An empty prefix means "not worked out yet", so the value stored below should not be empty if
    // the configuration is to be consulted once.
    if(!prefix.empty())
    {
        return prefix;
    }
    Config* config = gAssetManager.LoadConfig("RQ3.ini");
    if(config != nullptr && config->HasKey("Localization", "Locale"))
    {
        prefix = config->GetString("Localization", "Locale", "E");
        std::printf("Language preference set to %s (from RQ3.ini)\n", prefix.c_str());
        std::fflush(stdout);
        return prefix;
    }
    prefix.assign(1, 'E');
    return prefix;
}
