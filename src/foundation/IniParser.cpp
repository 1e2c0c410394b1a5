/*
 * Parses ini-style text in two ways over one stream. Line reading advances with ReadLine and then
 * takes pairs off that line with ReadKeyValuePair; section reading gathers headers and pairs in
 * ReadNextSection, which ParseAll repeats from the top to fill the list that GetSections and
 * GetSection search. Both ways share the stream position and TakePair, so using one moves the
 * other's place, but they differ on headers, block comments and keys without "=". Values stay text
 * until a GetValueAs method converts them, with a fallback such as zero or black for text that
 * does not fit.
 */
#include "IniParser.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <limits>

#include "FileSystem.h"
#include "StringUtil.h"
#include "mstream.h"

namespace
{
// A text of c only becomes empty; otherwise c is taken off both ends.
std::string_view TrimChar(std::string_view text, char c)
{
    const std::size_t first = text.find_first_not_of(c);
    if(first == std::string_view::npos)
    {
        return std::string_view();
    }
    return text.substr(first, text.find_last_not_of(c) - first + 1);
}

std::string_view CutAtComment(std::string_view text)
{
    // Without a comment find gives npos and substr keeps the whole text. The mark counts anywhere,
    // also inside a value: "a=b//c" becomes "a=b".
    return text.substr(0, text.find("//"));
}

// Line reading has a header of its own: "[" to "]" and nothing after.
bool IsLineReadingHeader(std::string_view prepared)
{
    // Needs at least one character between the brackets. "[a] x" is no header here, though
    // ClassifyLine takes it for one.
    return prepared.size() >= 3 && prepared.front() == '[' && prepared.back() == ']';
}

// Key and value of one pair of section reading, each trimmed of spaces and tabs; a pair
// without "=" is both. Returns whether it holds "=".
bool SplitPair(std::string_view pair, std::string_view& key, std::string_view& value)
{
    // Only the first "=" splits, so "a=b=c" gives key "a" and value "b=c".
    const std::size_t equals = pair.find('=');
    if(equals == std::string_view::npos)
    {
        key = StringUtil::TrimSpacesAndTabs(pair);
        value = key;
        return false;
    }
    key = StringUtil::TrimSpacesAndTabs(pair.substr(0, equals));
    value = StringUtil::TrimSpacesAndTabs(pair.substr(equals + 1));
    return true;
}
}

std::unordered_map<std::string, IniKeyValue> IniSection::GetAsMap() const
{
    std::unordered_map<std::string, IniKeyValue> map;
    for(const IniLine& line : lines)
    {
        for(const IniKeyValue& entry : line.entries)
        {
            // Assignment lets a later entry replace an earlier one, so the last use of a key in
            // the section wins. Keys differ by case here, unlike section names.
            map[entry.key] = entry;
        }
    }
    return map;
}

IniParser::IniParser(const unsigned char* data, unsigned int length)
    : mStream(new imstream(reinterpret_cast<const char*>(data), length))
{
}

IniParser::IniParser(const char* filePath)
    : mStream(new std::ifstream())
{
    // Checked before opening, because opening a FIFO would block. The failbit set otherwise makes
    // reads yield nothing, just as after a failed open.
    if(filePath != nullptr && File::IsRegular(filePath))
    {
        static_cast<std::ifstream*>(mStream)->open(filePath, std::ios::in | std::ios::binary);
    }
    else
    {
        mStream->setstate(std::ios::failbit);
    }
    if(!mStream->good())
    {
        std::printf("IniParser can't read from file %s!\n", filePath);
    }
}

IniParser::~IniParser()
{
    delete mStream;
}

std::streamoff IniParser::Tell() const
{
    // Straight from the buffer, so that telling works whatever the stream's state.
    return mStream->rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
}

void IniParser::SeekTo(std::streamoff position)
{
    // Reading to the end leaves eofbit and failbit set, which would stop every later read, so they
    // are cleared first. failbit then comes back only if the seek itself fails.
    mStream->clear();
    if(position < 0 || mStream->rdbuf()->pubseekpos(position, std::ios::in) == std::streampos(std::streamoff(-1)))
    {
        mStream->setstate(std::ios::failbit);
    }
}

std::string_view IniParser::PrepareLine(std::string_view line)
{
    line = CutAtComment(line);
    // Files are opened as binary, so a CRLF line still carries its '\r'. A NUL can end the text
    // when a buffer's length counts its terminator, as that of File::ReadIntoBuffer does.
    while(!line.empty() && (line.back() == '\r' || line.back() == '\0'))
    {
        line.remove_suffix(1);
    }
    return TrimChar(TrimChar(line, ' '), '\t');
}

// Decides what one line means to section reading. inBlockComment carries state between lines, so
// the same variable must be passed for consecutive lines. The views in the result point into
// line's text and last only as long as it does.
IniLineInfo IniParser::ClassifyLine(std::string_view line, bool& inBlockComment)
{
    IniLineInfo info;
    info.text = PrepareLine(line);
    const std::string_view text = info.text;
    if(text.empty())
    {
        info.kind = IniLineInfo::Kind::Blank;
    }
    else if(text.starts_with("/*"))
    {
        info.kind = IniLineInfo::Kind::CommentStart;
        inBlockComment = true;
    }
    else if(inBlockComment)
    {
        inBlockComment = text.find("*/") == std::string_view::npos;
        info.kind = inBlockComment ? IniLineInfo::Kind::Comment : IniLineInfo::Kind::CommentEnd;
    }
    else if(text.size() >= 3 && text.front() == '[')
    {
        info.kind = IniLineInfo::Kind::Header;
        // Up to the first "]", or to the end of the line without one.
        std::string_view name = text.substr(1);
        name = name.substr(0, name.find(']'));
        // "[Scene=day] x" gives name "Scene" and condition "day". hasEquals tells an empty
        // condition, as in "[Scene=]", from none at all.
        const std::size_t equals = name.find('=');
        info.hasEquals = equals != std::string_view::npos;
        info.name = name.substr(0, equals);
        info.condition = info.hasEquals ? name.substr(equals + 1) : std::string_view();
    }
    else
    {
        info.kind = IniLineInfo::Kind::Pair;
        info.hasEquals = SplitPair(text, info.key, info.value);
    }
    return info;
}

bool IniParser::ReadLine()
{
    if(mStream->eof())
    {
        return false;
    }
    std::string raw;
    while(std::getline(*mStream, raw))
    {
        const std::string_view line = PrepareLine(raw);
        if(line.empty())
        {
            continue;
        }
        // Headers are passed over, so pairs of different sections arrive as one sequence. A caller
        // that wants only the part above them can shorten the text with LengthBeforeFirstHeader.
        if(IsLineReadingHeader(line))
        {
            continue;
        }
        mCurrentLine = line;
        // ReadKeyValuePair eats this copy from the front, while mCurrentLine keeps the whole line.
        mRemainingLine = line;
        return true;
    }
    return false;
}

// Cuts the next pair off the front of remaining and returns it without its comma. Commas inside
// braces do not separate: "pos={1,2},size=3" gives "pos={1,2}" and leaves "size=3". With
// mMultipleKeyValuePairsPerLine off, the whole rest is one pair.
std::string_view IniParser::TakePair(std::string_view& remaining) const
{
    if(mMultipleKeyValuePairsPerLine)
    {
        int depth = 0;
        for(std::size_t i = 0; i < remaining.size(); ++i)
        {
            const char c = remaining[i];
            if(c == '{')
            {
                ++depth;
            }
            else if(c == '}')
            {
                --depth;
            }
            else if(c == ',' && depth == 0)
            {
                std::string_view pair = remaining.substr(0, i);
                remaining.remove_prefix(i + 1);
                return pair;
            }
        }
    }
    // No separator is left, so the rest is the last pair; emptying remaining is what ends the
    // callers' loops.
    std::string_view pair = remaining;
    remaining = std::string_view();
    return pair;
}

bool IniParser::ReadKeyValuePair()
{
    if(mRemainingLine.empty())
    {
        return false;
    }
    std::string_view rest = mRemainingLine;
    std::string pair(CutAtComment(TakePair(rest)));
    // rest is the tail of mRemainingLine, so the difference in length is what was taken, comma
    // included: "a=1,b=2" has 7 characters, rest has 3, and 4 are erased. rest must not be used
    // after this, as the erase moves the text under it.
    mRemainingLine.erase(0, mRemainingLine.size() - rest.size());
    // Tabs go everywhere, also from inside a value; section reading trims them only at the ends.
    pair.erase(std::remove(pair.begin(), pair.end(), '\t'), pair.end());
    const std::string_view trimmed = TrimChar(pair, ' ');

    const std::size_t equals = trimmed.find('=');
    if(equals == std::string_view::npos)
    {
        // A key alone keeps the value of the previous pair.
        mCurrentKeyValue.key = trimmed;
        return true;
    }
    mCurrentKeyValue.key = TrimChar(trimmed.substr(0, equals), ' ');
    mCurrentKeyValue.value = TrimChar(trimmed.substr(equals + 1), ' ');
    return true;
}

// Reads until a header follows at least one pair line, or the text ends. remembered is the
// position the next call should start from; it moves past headers, pairs and blank lines but not
// past comments, so a comment above the next header is read again. Pairs above the first header
// form a section without a name.
bool IniParser::ReadNextSection(IniSection& section)
{
    section.name.clear();
    section.condition.clear();
    section.lines.clear();

    std::streamoff remembered = Tell();
    bool inComment = false;
    std::string raw;
    while(std::getline(*mStream, raw))
    {
        const IniLineInfo line = ClassifyLine(raw, inComment);
        switch(line.kind)
        {
        case IniLineInfo::Kind::Blank:
            // Inside a block comment the position stays on the comment's first line,
            // so that the next call reads the whole comment again.
            if(!inComment)
            {
                remembered = Tell();
            }
            break;
        case IniLineInfo::Kind::Comment:
        case IniLineInfo::Kind::CommentStart:
        case IniLineInfo::Kind::CommentEnd:
            break;
        case IniLineInfo::Kind::Header:
            // Only pair lines close a section, so of several headers in a row the last one names
            // it: "[a]", "[b]", "x=1" gives one section "b".
            if(!section.lines.empty())
            {
                // This header starts the next section: leave it for the next call.
                SeekTo(remembered);
                return true;
            }
            section.name = line.name;
            // A header without a condition keeps the one of the header it replaces.
            if(line.hasEquals)
            {
                section.condition = line.condition;
            }
            remembered = Tell();
            break;
        case IniLineInfo::Kind::Pair:
        {
            // One line of text makes one IniLine; "a=1, b=2" puts two entries in it when several
            // pairs per line are allowed.
            IniLine& iniLine = section.lines.emplace_back();
            std::string_view remaining = line.text;
            while(!remaining.empty())
            {
                std::string_view key;
                std::string_view value;
                SplitPair(TakePair(remaining), key, value);
                IniKeyValue& entry = iniLine.entries.emplace_back();
                // The strings take copies, since the views point into raw, which the next getline
                // overwrites.
                entry.key = key;
                entry.value = value;
            }
            remembered = Tell();
            break;
        }
        }
    }
    // The last section ends with the text instead of a header and is returned here, even if it is
    // a header alone. False means nothing was collected, which stops ParseAll.
    return !section.name.empty() || !section.condition.empty() || !section.lines.empty();
}

void IniParser::ParseAll()
{
    mSections.clear();
    ResetToTop();
    IniSection section;
    while(ReadNextSection(section))
    {
        // Reusing section after the move is fine because ReadNextSection clears it before filling
        // it.
        mSections.push_back(std::move(section));
    }
}

std::unordered_map<std::string, IniKeyValue> IniParser::ParseAllAsMap()
{
    // Inside a section the last use of a key wins, across sections the first: x=1 and x=2 in one
    // section, then x=3 in the next, give x=2.
    ParseAll();
    std::unordered_map<std::string, IniKeyValue> map;
    for(const IniSection& section : mSections)
    {
        // The earliest section that holds a key wins.
        for(auto& [key, entry] : section.GetAsMap())
        {
            map.try_emplace(key, entry);
        }
    }
    return map;
}

std::vector<IniSection> IniParser::GetSections(const std::string& name) const
{
    std::vector<IniSection> found;
    for(const IniSection& section : mSections)
    {
        if(StringUtil::EqualsIgnoreCase(section.name, name))
        {
            found.push_back(section);
        }
    }
    return found;
}

// Returns a copy of the first match in text order, or an empty section when no name matches.
// ParseAll has to run first, as it fills the list searched here.
IniSection IniParser::GetSection(const std::string& name) const
{
    for(const IniSection& section : mSections)
    {
        if(StringUtil::EqualsIgnoreCase(section.name, name))
        {
            return section;
        }
    }
    return IniSection();
}

void IniParser::ResetToTop()
{
    // Also rewinds a stream that has met the end of the text.
    SeekTo(0);
}

namespace
{
// From the first '-', '.' or digit up to the last digit: strips braces, letters and
// spaces around a vector while keeping the commas and spaces inside it.
std::string TrimVectorToCommaSeparatedString(const std::string& text)
{
    const std::size_t first = text.find_first_of("-.0123456789");
    if(first == std::string::npos)
    {
        return std::string();
    }
    std::string result = text.substr(first);
    // Ending at the last digit turns "(1.5, 2, -3f)" into "1.5, 2, -3". Text with a sign or dot
    // but no digit ends up empty.
    while(!result.empty() && (result.back() < '0' || result.back() > '9'))
    {
        result.pop_back();
    }
    return result;
}

// False when the text holds no number or the number is out of float range.
bool ParseFloat(const std::string& text, float& out)
{
    const char* start = text.c_str();
    char* end = nullptr;
    // strtof sets errno on a range error but does not reset it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    out = std::strtof(start, &end);
    // end stays at start when nothing was converted. Text behind the number is accepted: "2 px"
    // gives 2.
    return end != start && errno != ERANGE;
}

// Reads N comma-separated components; false leaves the caller's zero vector.
template<int N>
bool ParseVector(const std::string& value, float (&components)[N])
{
    const std::string text = TrimVectorToCommaSeparatedString(value);
    std::size_t commas[N - 1];
    std::size_t from = 0;
    for(int i = 0; i < N - 1; ++i)
    {
        commas[i] = text.find(',', from);
        if(commas[i] == std::string::npos)
        {
            return false;
        }
        from = commas[i] + 1;
    }
    for(int i = 0; i < N; ++i)
    {
        const std::size_t begin = i == 0 ? 0 : commas[i - 1] + 1;
        // The last part runs to the end of the text, so surplus components are ignored: for N = 2,
        // "1,2,3" leaves "2,3", which reads as 2.
        const std::size_t end = i == N - 1 ? text.size() : commas[i];
        std::string part = text.substr(begin, end - begin);
        // A run of minus signs reads as one.
        while(part.size() >= 2 && part[0] == '-' && part[1] == '-')
        {
            part.erase(0, 1);
        }
        if(!ParseFloat(part, components[i]))
        {
            return false;
        }
    }
    return true;
}

// False when the text holds no integer or one outside the 32-bit range.
bool ParseInt32(const std::string& text, int& out)
{
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(start, &end, 10);
    // long can be wider than int, so a value may pass strtol without ERANGE and still not fit.
    if(end == start || errno == ERANGE || value < INT_MIN || value > INT_MAX)
    {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}
}

// Text that does not start with a number gives 0, the same as a real 0; "12px" gives 12.
int IniKeyValue::GetValueAsInt() const
{
    // Saturated: a number beyond int must not wrap round to an unrelated value.
    const long number = std::strtol(value.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

float IniKeyValue::GetValueAsFloat() const
{
    // Read as a float directly: narrowing a double beyond float's range is undefined.
    return std::strtof(value.c_str(), nullptr);
}

bool IniKeyValue::GetValueAsBool() const
{
    // Any other text is false, "1" included.
    return StringUtil::EqualsIgnoreCase(value, "on") ||
           StringUtil::EqualsIgnoreCase(value, "yes") ||
           StringUtil::EqualsIgnoreCase(value, "true");
}

Vector2 IniKeyValue::GetValueAsVector2() const
{
    float c[2];
    // c is read only on success, because a failed parse can leave some components unset.
    return ParseVector(value, c) ? Vector2(c[0], c[1]) : Vector2::Zero;
}

Vector3 IniKeyValue::GetValueAsVector3() const
{
    float c[3];
    return ParseVector(value, c) ? Vector3(c[0], c[1], c[2]) : Vector3::Zero;
}

Vector4 IniKeyValue::GetValueAsVector4() const
{
    float c[4];
    return ParseVector(value, c) ? Vector4(c[0], c[1], c[2], c[3]) : Vector4::Zero;
}

Color32 IniKeyValue::GetValueAsColor32() const
{
    const std::size_t first = value.find('/');
    if(first == std::string::npos)
    {
        return Color32::Black;
    }
    const std::size_t second = value.find('/', first + 1);
    if(second == std::string::npos)
    {
        return Color32::Black;
    }
    int r = 0;
    int g = 0;
    int b = 0;
    // The middle length leaves out both slashes: in "255/128/0" they stand at 3 and 7, so 7 - 3 -
    // 1 = 3 characters, "128", are read.
    if(!ParseInt32(value.substr(0, first), r) ||
       !ParseInt32(value.substr(first + 1, second - first - 1), g) ||
       !ParseInt32(value.substr(second + 1), b))
    {
        return Color32::Black;
    }
    return Color32(r, g, b);
}

Rect IniKeyValue::GetValueAsRect() const
{
    std::string text = value;
    if(text.size() >= 2 && text.front() == '{' && text.back() == '}')
    {
        text = text.substr(1, text.size() - 2);
    }
    float numbers[4];
    int count = 0;
    std::size_t begin = 0;
    while(count < 4 && begin <= text.size())
    {
        std::size_t end = text.find(',', begin);
        if(end == std::string::npos)
        {
            end = text.size();
        }
        // Empty parts are skipped without counting: "1,,2,3,4" still gives the four numbers 1, 2,
        // 3 and 4. Numbers after the fourth are not read.
        if(end > begin)
        {
            if(!ParseFloat(text.substr(begin, end - begin), numbers[count]))
            {
                return Rect();
            }
            ++count;
        }
        // After the last part begin becomes size + 1, which ends the loop even when fewer than
        // four numbers were found.
        begin = end + 1;
    }
    if(count < 4)
    {
        return Rect();
    }
    return Rect(Vector2(numbers[0], numbers[1]), Vector2(numbers[2], numbers[3]));
}

// Gives the byte offset of the first header line, so that a parser built with this length sees
// only the lines above it. "a=1\n[b]\n" gives 4; text without a header gives its full size.
unsigned int IniParser::LengthBeforeFirstHeader(const unsigned char* data, unsigned int size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while(start < text.size())
    {
        // min turns the npos of a last line without a newline into the end of the text.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        // The header line reading passes over, prepared as line reading prepares it.
        if(IsLineReadingHeader(PrepareLine(text.substr(start, end - start))))
        {
            return static_cast<unsigned int>(start);
        }
        start = end + 1;
    }
    return size;
}
