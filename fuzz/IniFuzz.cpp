#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "IniParser.h"

// Drives both ways of reading INI text and every typed reading of the values found.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if(size == 0)
    {
        return 0;
    }
    const bool multiplePairs = (data[0] & 1) != 0;
    const unsigned char* text = data + 1;
    const unsigned int length = static_cast<unsigned int>(size - 1);

    auto readValues = [](const IniKeyValue& pair)
    {
        volatile int i = pair.GetValueAsInt();
        volatile float f = pair.GetValueAsFloat();
        volatile bool b = pair.GetValueAsBool();
        volatile float v = pair.GetValueAsVector2().x + pair.GetValueAsVector3().y + pair.GetValueAsVector4().w;
        volatile unsigned char c = pair.GetValueAsColor32().GetR();
        volatile float r = pair.GetValueAsRect().width;
        (void)i; (void)f; (void)b; (void)v; (void)c; (void)r;
    };

    {
        IniParser parser(text, length);
        parser.mMultipleKeyValuePairsPerLine = multiplePairs;
        while(parser.ReadLine())
        {
            while(parser.ReadKeyValuePair())
            {
                readValues(parser.mCurrentKeyValue);
            }
        }
    }
    {
        IniParser parser(text, length);
        parser.mMultipleKeyValuePairsPerLine = multiplePairs;
        auto map = parser.ParseAllAsMap();
        for(const auto& [key, pair] : map)
        {
            readValues(pair);
        }
        // Every pair line, told apart line by line with the comment state carried along (as
        // the checked loading of a configuration does), is a line of exactly one section:
        // section reading, which starts each call outside a comment, agrees.
        size_t pairLines = 0;
        bool inComment = false;
        std::string_view rest(reinterpret_cast<const char*>(text), length);
        while(!rest.empty())
        {
            const size_t end = rest.find('\n');
            pairLines += IniParser::ClassifyLine(rest.substr(0, end), inComment).kind == IniLineInfo::Kind::Pair ? 1 : 0;
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
        size_t sectionLines = 0;
        for(const IniSection& section : parser.mSections)
        {
            sectionLines += section.lines.size();
        }
        if(sectionLines != pairLines)
        {
            __builtin_trap();
        }
        for(const IniSection& section : parser.mSections)
        {
            // A section that ReadNextSection returned always holds something.
            if(section.name.empty() && section.condition.empty() && section.lines.empty())
            {
                __builtin_trap();
            }
            for(const IniLine& line : section.lines)
            {
                if(line.entries.empty())
                {
                    __builtin_trap();
                }
            }
            parser.GetSections(section.name);
        }
    }
    return 0;
}
