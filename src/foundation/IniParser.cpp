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
void TrimChar(std::string& text, char c)
{
    const std::size_t first = text.find_first_not_of(c);
    if(first == std::string::npos)
    {
        text.clear();
        return;
    }
    const std::size_t last = text.find_last_not_of(c);
    text.erase(last + 1);
    text.erase(0, first);
}

void CutAtComment(std::string& text)
{
    const std::size_t comment = text.find("//");
    if(comment != std::string::npos)
    {
        text.erase(comment);
    }
}
}

std::unordered_map<std::string, IniKeyValue> IniSection::GetAsMap() const
{
    std::unordered_map<std::string, IniKeyValue> map;
    for(const IniLine& line : lines)
    {
        for(const IniKeyValue& entry : line.entries)
        {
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
    mStream->clear();
    if(position < 0 || mStream->rdbuf()->pubseekpos(position, std::ios::in) == std::streampos(std::streamoff(-1)))
    {
        mStream->setstate(std::ios::failbit);
    }
}

bool IniParser::ReadPreparedLine(std::string& line)
{
    if(!std::getline(*mStream, line))
    {
        return false;
    }
    CutAtComment(line);
    while(!line.empty() && (line.back() == '\r' || line.back() == '\0'))
    {
        line.pop_back();
    }
    TrimChar(line, ' ');
    TrimChar(line, '\t');
    return true;
}

bool IniParser::ReadLine()
{
    if(mStream->eof())
    {
        return false;
    }
    std::string line;
    while(ReadPreparedLine(line))
    {
        if(line.empty())
        {
            continue;
        }
        if(line.size() >= 3 && line.front() == '[' && line.back() == ']')
        {
            continue;
        }
        mCurrentLine = line;
        mRemainingLine = line;
        return true;
    }
    return false;
}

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
    std::string pair(TakePair(rest));
    mRemainingLine.erase(0, mRemainingLine.size() - rest.size());
    CutAtComment(pair);
    pair.erase(std::remove(pair.begin(), pair.end(), '\t'), pair.end());
    TrimChar(pair, ' ');

    const std::size_t equals = pair.find('=');
    if(equals == std::string::npos)
    {
        // A key alone keeps the value of the previous pair.
        mCurrentKeyValue.key = pair;
        return true;
    }
    mCurrentKeyValue.key = pair.substr(0, equals);
    mCurrentKeyValue.value = pair.substr(equals + 1);
    TrimChar(mCurrentKeyValue.key, ' ');
    TrimChar(mCurrentKeyValue.value, ' ');
    return true;
}

bool IniParser::ReadNextSection(IniSection& section)
{
    section.name.clear();
    section.condition.clear();
    section.lines.clear();

    std::streamoff remembered = Tell();
    bool inComment = false;
    std::string line;
    while(true)
    {
        if(!ReadPreparedLine(line))
        {
            return !section.name.empty() || !section.condition.empty() || !section.lines.empty();
        }

        if(line.empty())
        {
            // Inside a block comment the position stays on the comment's first line,
            // so that the next call reads the whole comment again.
            if(!inComment)
            {
                remembered = Tell();
            }
            continue;
        }
        if(line.starts_with("/*"))
        {
            inComment = true;
            continue;
        }
        if(inComment)
        {
            if(line.find("*/") != std::string::npos)
            {
                inComment = false;
            }
            continue;
        }
        if(line.size() >= 3 && line.front() == '[')
        {
            if(!section.lines.empty())
            {
                // This header starts the next section: leave it for the next call.
                SeekTo(remembered);
                return true;
            }
            const std::size_t close = line.find(']', 1);
            std::string name = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            const std::size_t equals = name.find('=');
            if(equals != std::string::npos)
            {
                section.condition = name.substr(equals + 1);
                name.erase(equals);
            }
            section.name = std::move(name);
            remembered = Tell();
            continue;
        }

        IniLine& iniLine = section.lines.emplace_back();
        std::string_view remaining = line;
        while(!remaining.empty())
        {
            const std::string_view pair = TakePair(remaining);
            IniKeyValue& entry = iniLine.entries.emplace_back();
            const std::size_t equals = pair.find('=');
            if(equals == std::string_view::npos)
            {
                entry.key = StringUtil::TrimSpacesAndTabs(pair);
                entry.value = entry.key;
            }
            else
            {
                entry.key = StringUtil::TrimSpacesAndTabs(pair.substr(0, equals));
                entry.value = StringUtil::TrimSpacesAndTabs(pair.substr(equals + 1));
            }
        }
        remembered = Tell();
        inComment = false;
    }
}

void IniParser::ParseAll()
{
    mSections.clear();
    ResetToTop();
    IniSection section;
    while(ReadNextSection(section))
    {
        mSections.push_back(std::move(section));
    }
}

std::unordered_map<std::string, IniKeyValue> IniParser::ParseAllAsMap()
{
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
    errno = 0;
    out = std::strtof(start, &end);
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
    if(end == start || errno == ERANGE || value < INT_MIN || value > INT_MAX)
    {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}
}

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
    return StringUtil::EqualsIgnoreCase(value, "on") ||
           StringUtil::EqualsIgnoreCase(value, "yes") ||
           StringUtil::EqualsIgnoreCase(value, "true");
}

Vector2 IniKeyValue::GetValueAsVector2() const
{
    float c[2];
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
        if(end > begin)
        {
            if(!ParseFloat(text.substr(begin, end - begin), numbers[count]))
            {
                return Rect();
            }
            ++count;
        }
        begin = end + 1;
    }
    if(count < 4)
    {
        return Rect();
    }
    return Rect(Vector2(numbers[0], numbers[1]), Vector2(numbers[2], numbers[3]));
}

unsigned int IniParser::LengthBeforeFirstHeader(const unsigned char* data, unsigned int size)
{
    unsigned int start = 0;
    while(start < size)
    {
        unsigned int end = start;
        while(end < size && data[end] != '\n')
        {
            ++end;
        }
        std::string line(reinterpret_cast<const char*>(data + start), end - start);
        const size_t comment = line.find("//");
        if(comment != std::string::npos)
        {
            line.erase(comment);
        }
        while(!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        StringUtil::Trim(line, ' ');
        StringUtil::Trim(line, '\t');
        if(line.size() >= 3 && line.front() == '[' && line.back() == ']')
        {
            return start;
        }
        start = end + 1;
    }
    return size;
}
