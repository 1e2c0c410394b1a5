#include "Config.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <vector>

#include "StringUtil.h"
#include "FileSystem.h"

namespace
{
    // Guards every configuration's warned keys and changes: readers on the loader thread read too.
    std::mutex sWarnedMutex;

    bool OnlySpacesFrom(const char* at)
    {
        while(*at == ' ' || *at == '\t')
        {
            ++at;
        }
        return *at == '\0';
    }

    // The whole text is one base-10 integer (beyond int it still reads, saturated).
    bool ReadsAsInt(const std::string& text)
    {
        const char* start = text.c_str();
        char* end = nullptr;
        std::strtol(start, &end, 10);
        return end != start && OnlySpacesFrom(end);
    }

    // Not-a-number and infinity (also a number too large for a float) are no setting.
    bool ReadsAsFloat(const std::string& text)
    {
        const char* start = text.c_str();
        char* end = nullptr;
        const float value = std::strtof(start, &end);
        return end != start && OnlySpacesFrom(end) && std::isfinite(value);
    }

    // The words a flag is written with, and 0 for off; anything else (1 among it) is no flag.
    bool ReadsAsBool(const std::string& text)
    {
        for(const char* word : { "on", "yes", "true", "off", "no", "false", "0" })
        {
            if(StringUtil::EqualsIgnoreCase(text, word))
            {
                return true;
            }
        }
        return false;
    }

    // The bytes of a text line that are not text: control characters other than the tab, and
    // bytes that are not part of a well-formed UTF-8 sequence.
    size_t CountNotTextBytes(std::string_view line)
    {
        size_t count = 0;
        size_t i = 0;
        while(i < line.size())
        {
            const unsigned char c = static_cast<unsigned char>(line[i]);
            // The length of the UTF-8 sequence this byte begins; 0 for one that begins none.
            const size_t length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
            bool text = length == 1 ? (c >= 0x20 && c != 0x7F) || c == '\t' : length > 0 && i + length <= line.size();
            for(size_t j = 1; text && j < length; ++j)
            {
                text = (static_cast<unsigned char>(line[i + j]) & 0xC0) == 0x80;
            }
            i += text ? length : 1;
            count += text ? 0 : 1;
        }
        return count;
    }

    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

    // One line of a file the player edits, as the INI reader would take it.
    struct EditedLine
    {
        enum class Kind { Kept, Header, Pair, NotText, TooLong, NotPair };
        Kind kind = Kind::Kept;
        // Without its line feed (and carriage return).
        std::string_view text;
        bool carriageReturn = false;
        // The section name of a header; the key of a pair.
        std::string name;
        // Non-text bytes of a line that is not text.
        size_t notText = 0;

        bool IsJunk() const { return kind == Kind::NotText || kind == Kind::TooLong || kind == Kind::NotPair; }
    };

    // The lines of the text, each told apart as the INI reader's section reading tells it;
    // endsInComment tells whether the text ends inside a block comment.
    std::vector<EditedLine> SplitEditedLines(std::string_view text, bool& endsInComment)
    {
        // A byte-order mark is no part of the first line.
        if(text.starts_with(kByteOrderMark))
        {
            text.remove_prefix(kByteOrderMark.size());
        }
        std::vector<EditedLine> lines;
        bool inComment = false;
        while(!text.empty())
        {
            const size_t end = text.find('\n');
            EditedLine& line = lines.emplace_back();
            line.text = text.substr(0, end);
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            if(line.text.ends_with('\r'))
            {
                line.text.remove_suffix(1);
                line.carriageReturn = true;
            }

            if(line.text.size() > Config::kMaxLineLength)
            {
                line.kind = EditedLine::Kind::TooLong;
                continue;
            }
            line.notText = CountNotTextBytes(line.text);
            if(line.notText > 0)
            {
                line.kind = EditedLine::Kind::NotText;
                continue;
            }
            const IniLineInfo info = IniParser::ClassifyLine(line.text, inComment);
            if(info.IsJunk())
            {
                line.kind = EditedLine::Kind::NotPair;
            }
            else if(info.kind == IniLineInfo::Kind::Header)
            {
                line.kind = EditedLine::Kind::Header;
                line.name = info.name;
            }
            else if(info.kind == IniLineInfo::Kind::Pair)
            {
                line.kind = EditedLine::Kind::Pair;
                line.name = info.key;
            }
        }
        endsInComment = inComment;
        return lines;
    }

    // Says once for a run of left-out lines of one kind (from first to last, counted from 1) why they go.
    void WarnLeftOut(const std::string& file, const std::vector<EditedLine>& lines, size_t first, size_t last, const std::string& section)
    {
        const EditedLine& line = lines[first];
        const bool one = first == last;
        std::string which = one ? "line " + std::to_string(first + 1) : "lines " + std::to_string(first + 1) + " to " + std::to_string(last + 1);
        if(!section.empty())
        {
            which += " in [" + section + "]";
        }
        std::string why;
        if(line.kind == EditedLine::Kind::TooLong)
        {
            size_t longest = 0;
            for(size_t i = first; i <= last; ++i)
            {
                longest = std::max(longest, lines[i].text.size());
            }
            why = (one ? "is " : "are up to ") + std::to_string(longest) + " bytes long, longer than " +
                  std::to_string(Config::kMaxLineLength);
        }
        else if(line.kind == EditedLine::Kind::NotText)
        {
            size_t notText = 0;
            size_t bytes = 0;
            for(size_t i = first; i <= last; ++i)
            {
                notText += lines[i].notText;
                bytes += lines[i].text.size();
            }
            why = std::string(one ? "is" : "are") + " not text (" + std::to_string(notText) + " of " + (one ? "its " : "their ") +
                  std::to_string(bytes) + " bytes)";
        }
        else
        {
            // Text of a short length: shown as it stands.
            std::string shown(StringUtil::TrimSpacesAndTabs(line.text).substr(0, 60));
            why = std::string(one ? "is not a key and a value" : "are not keys and values") + " (\"" + shown +
                  (StringUtil::TrimSpacesAndTabs(line.text).size() > 60 ? "...\"" : "\"") + (one ? "" : " first") + ")";
        }
        std::printf("%s: %s %s; %s left out.\n", file.c_str(), which.c_str(), why.c_str(), one ? "it is" : "they are");
    }
}

TYPEINFO_INIT(Config, Asset, 0);

void Config::InitTypeInfo()
{
}

void Config::Load(uint8_t* data, uint32_t length)
{
    if(data == nullptr || length == 0)
    {
        return;
    }
    IniParser parser(data, length);
    // A comma never splits a configuration line.
    parser.mMultipleKeyValuePairsPerLine = false;
    IniSection section;
    while(parser.ReadNextSection(section))
    {
        mSections[section.name] = section.GetAsMap();
    }
}

void Config::LoadChecked(const uint8_t* data, uint32_t length)
{
    if(data == nullptr || length == 0)
    {
        return;
    }
    bool endsInComment = false;
    const std::vector<EditedLine> lines = SplitEditedLines(std::string_view(reinterpret_cast<const char*>(data), length), endsInComment);
    std::string kept;
    std::string section;
    for(size_t i = 0; i < lines.size(); ++i)
    {
        const EditedLine& line = lines[i];
        if(!line.IsJunk())
        {
            if(line.kind == EditedLine::Kind::Header)
            {
                section = line.name;
            }
            kept.append(line.text);
            kept += '\n';
            continue;
        }
        size_t last = i;
        while(last + 1 < lines.size() && lines[last + 1].kind == line.kind)
        {
            ++last;
        }
        WarnLeftOut(GetName(), lines, i, last, section);
        i = last;
    }
    Load(reinterpret_cast<uint8_t*>(kept.data()), static_cast<uint32_t>(kept.size()));
}

bool Config::HasChanges() const
{
    std::lock_guard<std::mutex> lock(sWarnedMutex);
    return !mChanges.empty();
}

bool Config::SaveChanges(const std::string& filePath)
{
    std::map<std::string, std::map<std::string, std::string>> changes;
    {
        std::lock_guard<std::mutex> lock(sWarnedMutex);
        changes = mChanges;
    }

    // The file as it is now; one that is there but cannot be read is not written over blind.
    std::string current;
    if(File::Exists(filePath))
    {
        const bool regular = File::IsRegular(filePath);
        uint32_t size = 0;
        unsigned char* bytes = regular ? File::ReadIntoBuffer(filePath, size) : nullptr;
        if(bytes == nullptr)
        {
            std::printf("Can't write to text file %s: %s\n", filePath.c_str(), regular ? "it cannot be read" : "not a regular file");
            return false;
        }
        // The buffer ends in a NUL byte of its own.
        current.assign(reinterpret_cast<const char*>(bytes), size > 0 ? size - 1 : 0);
        delete[] bytes;
    }
    bool endsInComment = false;
    const std::vector<EditedLine> lines = SplitEditedLines(current, endsInComment);

    // A section seen again replaces the earlier one, so the changes go into the last of each
    // name; the lines before any header are the one section with the empty name.
    std::map<std::string, size_t> lastHeader;
    for(size_t i = 0; i < lines.size(); ++i)
    {
        if(lines[i].kind == EditedLine::Kind::Header)
        {
            lastHeader[lines[i].name] = i;
        }
    }

    std::string text;
    std::string section;
    bool effective = true;
    // Where the keys not yet in the section go: after its last key, or after its header.
    size_t insertAt = 0;
    std::set<std::string> present;
    std::set<std::string> placed;
    const auto placeMissingKeys = [&]() {
        if(!effective)
        {
            return;
        }
        std::string missing;
        if(auto it = changes.find(section); it != changes.end())
        {
            for(const auto& [key, value] : it->second)
            {
                if(present.count(key) == 0)
                {
                    missing += key + " = " + value + "\n";
                }
            }
        }
        text.insert(insertAt, missing);
        placed.insert(section);
    };
    for(size_t i = 0; i < lines.size(); ++i)
    {
        const EditedLine& line = lines[i];
        if(line.IsJunk())
        {
            continue;
        }
        const std::string* newValue = nullptr;
        if(line.kind == EditedLine::Kind::Header)
        {
            placeMissingKeys();
            section = line.name;
            effective = lastHeader[section] == i;
            present.clear();
        }
        else if(line.kind == EditedLine::Kind::Pair && effective)
        {
            present.insert(line.name);
            if(auto it = changes.find(section); it != changes.end())
            {
                auto keyIt = it->second.find(line.name);
                newValue = keyIt != it->second.end() ? &keyIt->second : nullptr;
            }
        }

        if(newValue != nullptr)
        {
            // The new value; a remark after it stays.
            text += line.name + " = " + *newValue;
            const size_t comment = line.text.find("//");
            if(comment != std::string_view::npos)
            {
                text += " ";
                text.append(line.text.substr(comment));
            }
        }
        else
        {
            text.append(line.text);
        }
        text += line.carriageReturn ? "\r\n" : "\n";
        if(effective && (line.kind == EditedLine::Kind::Header || line.kind == EditedLine::Kind::Pair))
        {
            insertAt = text.size();
        }
    }
    placeMissingKeys();
    for(const auto& [name, keys] : changes)
    {
        if(placed.count(name) != 0)
        {
            continue;
        }
        // A block comment left open would take in the sections that follow it.
        if(endsInComment)
        {
            text += "*/\n";
            endsInComment = false;
        }
        if(!text.empty() && !text.ends_with("\n\n"))
        {
            text += "\n";
        }
        text += "[" + name + "]\n";
        for(const auto& [key, value] : keys)
        {
            text += key + " = " + value + "\n";
        }
    }

    // A line that begins with a byte-order mark, moved up to the top by the lines left out,
    // would lose the mark as the file's own when read again.
    if(text.starts_with(kByteOrderMark))
    {
        text.insert(0, "\n");
    }

    std::string reason;
    if(!File::ReplaceContents(filePath, text.data(), text.size(), reason))
    {
        std::printf("Can't write to text file %s: %s\n", filePath.c_str(), reason.c_str());
        return false;
    }
    // Written: a change made meanwhile (a read on the loader thread) waits for the next write.
    std::lock_guard<std::mutex> lock(sWarnedMutex);
    for(const auto& [name, keys] : changes)
    {
        auto sectionIt = mChanges.find(name);
        if(sectionIt == mChanges.end())
        {
            continue;
        }
        for(const auto& [key, value] : keys)
        {
            auto keyIt = sectionIt->second.find(key);
            if(keyIt != sectionIt->second.end() && keyIt->second == value)
            {
                sectionIt->second.erase(keyIt);
            }
        }
        if(sectionIt->second.empty())
        {
            mChanges.erase(sectionIt);
        }
    }
    return true;
}

bool Config::Save(const std::string& filePath)
{
    std::string text;
    for(const auto& section : mSections)
    {
        text += "[" + section.first + "]\n";
        for(const auto& entry : section.second)
        {
            text += entry.first + " = " + entry.second.value + "\n";
        }
        text += "\n";
    }
    std::string reason;
    if(!File::ReplaceContents(filePath, text.data(), text.size(), reason))
    {
        std::printf("Can't write to text file %s: %s\n", filePath.c_str(), reason.c_str());
        return false;
    }
    return true;
}

const IniKeyValue* Config::Find(const std::string& section, const std::string& key) const
{
    auto sectionIt = mSections.find(section);
    if(sectionIt == mSections.end())
    {
        return nullptr;
    }
    auto keyIt = sectionIt->second.find(key);
    return keyIt != sectionIt->second.end() ? &keyIt->second : nullptr;
}

const IniKeyValue* Config::Find(const std::string& key) const
{
    for(const auto& section : mSections)
    {
        for(const auto& entry : section.second)
        {
            if(StringUtil::EqualsIgnoreCase(entry.first, key))
            {
                return &entry.second;
            }
        }
    }
    return nullptr;
}

bool Config::HasKey(const std::string& section, const std::string& key) const
{
    return Find(section, key) != nullptr;
}

bool Config::GetKeyValue(const std::string& section, const std::string& key, IniKeyValue& out) const
{
    const IniKeyValue* found = Find(section, key);
    if(found == nullptr)
    {
        return false;
    }
    out = *found;
    return true;
}

std::string Config::GetString(const std::string& section, const std::string& key, const std::string& defaultValue) const
{
    const IniKeyValue* found = Find(section, key);
    return found != nullptr ? found->value : defaultValue;
}

int Config::GetInt(const std::string& section, const std::string& key, int defaultValue) const
{
    return ReadInt(Find(section, key), section, defaultValue);
}

float Config::GetFloat(const std::string& section, const std::string& key, float defaultValue) const
{
    return ReadFloat(Find(section, key), section, defaultValue);
}

bool Config::GetBool(const std::string& section, const std::string& key, bool defaultValue) const
{
    return ReadBool(Find(section, key), section, defaultValue);
}

std::string Config::GetString(const std::string& section, const std::string& key, const std::string& defaultValue,
                              bool (*readable)(const std::string& text), const char* wanted) const
{
    const IniKeyValue* found = Find(section, key);
    if(found == nullptr)
    {
        return defaultValue;
    }
    if(!readable(found->value))
    {
        WarnUnreadable(*found, section, wanted, defaultValue);
        return defaultValue;
    }
    return found->value;
}

int Config::ReadInt(const IniKeyValue* found, const std::string& section, int defaultValue) const
{
    if(found == nullptr)
    {
        return defaultValue;
    }
    if(!ReadsAsInt(found->value))
    {
        WarnUnreadable(*found, section, "a whole number", std::to_string(defaultValue));
        return defaultValue;
    }
    return found->GetValueAsInt();
}

float Config::ReadFloat(const IniKeyValue* found, const std::string& section, float defaultValue) const
{
    if(found == nullptr)
    {
        return defaultValue;
    }
    if(!ReadsAsFloat(found->value))
    {
        char shown[64];
        std::snprintf(shown, sizeof(shown), "%g", defaultValue);
        WarnUnreadable(*found, section, "a number", shown);
        return defaultValue;
    }
    return found->GetValueAsFloat();
}

bool Config::ReadBool(const IniKeyValue* found, const std::string& section, bool defaultValue) const
{
    if(found == nullptr)
    {
        return defaultValue;
    }
    if(!ReadsAsBool(found->value))
    {
        WarnUnreadable(*found, section, "true or false", defaultValue ? "true" : "false");
        return defaultValue;
    }
    return found->GetValueAsBool();
}

void Config::WarnUnreadable(const IniKeyValue& found, const std::string& section, const char* wanted, const std::string& used) const
{
    {
        std::lock_guard<std::mutex> lock(sWarnedMutex);
        if(!mWarnedKeys.insert(section + "\n" + found.key).second)
        {
            return;
        }
        // The default is what the file gets back. A sectionless read does not say which
        // section it found the key in; those are never written.
        if(!section.empty())
        {
            mChanges[section].try_emplace(found.key, used);
        }
    }
    const std::string where = section.empty() ? std::string() : " in [" + section + "]";
    std::printf("%s: \"%s\"%s is \"%s\", not %s; using %s.\n", GetName().c_str(), found.key.c_str(), where.c_str(),
                found.value.c_str(), wanted, used.c_str());
}

bool Config::HasKey(const std::string& key) const
{
    return Find(key) != nullptr;
}

bool Config::GetKeyValue(const std::string& key, IniKeyValue& out) const
{
    const IniKeyValue* found = Find(key);
    if(found == nullptr)
    {
        return false;
    }
    out = *found;
    return true;
}

std::string Config::GetString(const std::string& key, const std::string& defaultValue) const
{
    const IniKeyValue* found = Find(key);
    return found != nullptr ? found->value : defaultValue;
}

int Config::GetInt(const std::string& key, int defaultValue) const
{
    return ReadInt(Find(key), std::string(), defaultValue);
}

float Config::GetFloat(const std::string& key, float defaultValue) const
{
    return ReadFloat(Find(key), std::string(), defaultValue);
}

bool Config::GetBool(const std::string& key, bool defaultValue) const
{
    return ReadBool(Find(key), std::string(), defaultValue);
}

void Config::Set(const std::string& section, const std::string& key, const std::string& value)
{
    auto& keys = mSections[section];
    auto found = keys.find(key);
    const bool changed = found == keys.end() || found->second.value != value;
    IniKeyValue& entry = keys[key];
    entry.key = key;
    entry.value = value;
    if(changed)
    {
        std::lock_guard<std::mutex> lock(sWarnedMutex);
        mChanges[section][key] = value;
        // A new value is judged afresh: an unreadable one is named again.
        mWarnedKeys.erase(section + "\n" + key);
    }
}

void Config::Set(const std::string& section, const std::string& key, const char* value)
{
    Set(section, key, std::string(value != nullptr ? value : ""));
}

void Config::Set(const std::string& section, const std::string& key, int value)
{
    Set(section, key, std::to_string(value));
}

void Config::Set(const std::string& section, const std::string& key, float value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%f", value);
    Set(section, key, std::string(text));
}

void Config::Set(const std::string& section, const std::string& key, bool value)
{
    Set(section, key, std::string(value ? "true" : "false"));
}
