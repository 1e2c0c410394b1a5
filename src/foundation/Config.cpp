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

    // The words a flag is written with, and 1 for on and 0 for off; anything else is no flag.
    bool ReadsAsBool(const std::string& text)
    {
        for(const char* word : { "on", "yes", "true", "off", "no", "false", "1", "0" })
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

    // Why the checked loading leaves a line out, if it does.
    enum class LeftOut { No, NotText, TooLong, NotPair };

    // One line of a file the player edits, as the INI reader takes it.
    struct EditedLine
    {
        IniLineInfo::Kind kind = IniLineInfo::Kind::Blank;
        LeftOut leftOut = LeftOut::No;
        // Without its line ending, which follows as it stands in the file ("\n", "\r\n", or
        // nothing on a last line without one).
        std::string_view text;
        std::string_view ending;
        // The section name of a header; the key of a pair.
        std::string name;
        // Non-text bytes of a line that is not text.
        size_t notText = 0;

        bool IsHeader() const { return leftOut == LeftOut::No && kind == IniLineInfo::Kind::Header; }
        bool IsPair() const { return leftOut == LeftOut::No && kind == IniLineInfo::Kind::Pair; }
    };

    // A file as it is on disk, line by line; its views point into the text it was made from.
    struct EditedFile
    {
        bool byteOrderMark = false;
        std::vector<EditedLine> lines;
        // Whether the text ends inside a block comment.
        bool endsInComment = false;
        // The ending of the first line that has one: the lines the file gets are written with it.
        std::string_view lineEnding = "\n";
    };

    EditedFile ReadEditedFile(std::string_view text)
    {
        EditedFile file;
        // A byte-order mark is the file's, no part of its first line.
        if(text.starts_with(kByteOrderMark))
        {
            text.remove_prefix(kByteOrderMark.size());
            file.byteOrderMark = true;
        }
        bool endingSeen = false;
        bool inComment = false;
        while(!text.empty())
        {
            const size_t feed = text.find('\n');
            const std::string_view whole = text.substr(0, feed == std::string_view::npos ? text.size() : feed + 1);
            text.remove_prefix(whole.size());
            EditedLine& line = file.lines.emplace_back();
            line.text = whole;
            if(line.text.ends_with('\n'))
            {
                line.text.remove_suffix(1);
            }
            if(line.text.ends_with('\r'))
            {
                line.text.remove_suffix(1);
            }
            line.ending = whole.substr(line.text.size());
            if(!endingSeen && line.ending.ends_with('\n'))
            {
                file.lineEnding = line.ending;
                endingSeen = true;
            }

            // Every line counts for the block comment, whatever its bytes and length, and a line
            // of one (or one that opens it) is the player's comment, kept as it stands: leaving
            // out a "/*" would bring the settings under it to life.
            const bool withinComment = inComment;
            const IniLineInfo info = IniParser::ClassifyLine(line.text, inComment);
            line.kind = info.kind;
            line.name = info.kind == IniLineInfo::Kind::Header ? info.name : info.key;
            if(withinComment || info.kind == IniLineInfo::Kind::CommentStart)
            {
                continue;
            }
            if(line.text.size() > Config::kMaxLineLength)
            {
                line.leftOut = LeftOut::TooLong;
            }
            else if((line.notText = CountNotTextBytes(line.text)) > 0)
            {
                line.leftOut = LeftOut::NotText;
            }
            else if(info.IsJunk())
            {
                line.leftOut = LeftOut::NotPair;
            }
        }
        file.endsInComment = inComment;
        return file;
    }

    // A section as the INI reader makes it out of the lines kept: headers with no pair between
    // them name one section (by the last of them), a header after pairs begins the next one, and
    // the pairs before any header are the section with the empty name.
    struct FileSection
    {
        std::string name;
        // The first and last header line naming it (none for the pairs before any header), and
        // its last pair line (none for a section of headers alone).
        size_t firstHeader = std::string::npos;
        size_t lastHeader = std::string::npos;
        size_t lastPair = std::string::npos;
        std::set<std::string> keys;
    };

    // The file's sections, and the one each line belongs to (none before the first).
    struct FileSections
    {
        std::vector<FileSection> sections;
        std::vector<size_t> sectionOf;
        // The section of each name that is read: a section seen again replaces the earlier one.
        std::map<std::string, size_t> readOfName;
    };

    FileSections FindSections(const EditedFile& file)
    {
        FileSections found;
        found.sectionOf.assign(file.lines.size(), std::string::npos);
        std::vector<FileSection>& sections = found.sections;
        for(size_t i = 0; i < file.lines.size(); ++i)
        {
            const EditedLine& line = file.lines[i];
            if(line.IsHeader())
            {
                if(sections.empty() || sections.back().lastPair != std::string::npos)
                {
                    sections.emplace_back().firstHeader = i;
                }
                sections.back().lastHeader = i;
                sections.back().name = line.name;
            }
            else if(line.IsPair())
            {
                if(sections.empty())
                {
                    sections.emplace_back();
                }
                sections.back().lastPair = i;
                sections.back().keys.insert(line.name);
            }
            if(!sections.empty())
            {
                found.sectionOf[i] = sections.size() - 1;
            }
        }
        for(size_t s = 0; s < sections.size(); ++s)
        {
            found.readOfName[sections[s].name] = s;
        }
        return found;
    }

    using Changes = std::map<std::string, std::map<std::string, std::string>>;

    // Where the changes go that are no new value of a line: keys new to a section after its last
    // line, keys new to the empty-named section at the top, new sections at the end.
    struct Additions
    {
        std::map<size_t, std::string> afterLine;
        std::string top;
        std::string newSections;
        size_t newSectionsBefore = 0;
    };

    Additions PlanAdditions(const EditedFile& file, const FileSections& found, const Changes& changes)
    {
        const std::string ending(file.lineEnding);
        Additions additions;
        for(const auto& [name, keys] : changes)
        {
            auto read = found.readOfName.find(name);
            const FileSection* section = read != found.readOfName.end() ? &found.sections[read->second] : nullptr;
            std::string missing;
            for(const auto& [key, value] : keys)
            {
                if(section == nullptr || section->keys.count(key) == 0)
                {
                    missing += key + " = " + value + ending;
                }
            }
            if(section != nullptr)
            {
                additions.afterLine[section->lastPair != std::string::npos ? section->lastPair : section->lastHeader] += missing;
            }
            else if(name.empty())
            {
                additions.top += missing;
            }
            else
            {
                additions.newSections += ending + "[" + name + "]" + ending + missing;
            }
        }
        // A section of headers alone at the end would take a header after it for its own: new
        // sections go before it, where they leave it as it is read.
        additions.newSectionsBefore = file.lines.size();
        if(!found.sections.empty() && found.sections.back().lastPair == std::string::npos)
        {
            additions.newSectionsBefore = found.sections.back().firstHeader;
        }
        return additions;
    }

    // A key's line with its new value after the line's own key and "=" (the spaces before a key
    // that begins "[" or "/*" are what make it a key); a remark after it stays.
    std::string ChangedLine(std::string_view line, const std::string& value)
    {
        std::string changed(line.substr(0, line.find('=') + 1));
        changed += " " + value;
        const size_t comment = line.find("//");
        if(comment != std::string_view::npos)
        {
            changed += " ";
            changed.append(line.substr(comment));
        }
        return changed;
    }

    // The new value of a changed key on a line of the section that is read, or null.
    const std::string* NewValueOf(size_t i, const EditedFile& file, const FileSections& found, const Changes& changes)
    {
        const size_t s = found.sectionOf[i];
        if(!file.lines[i].IsPair() || s == std::string::npos || found.readOfName.at(found.sections[s].name) != s)
        {
            return nullptr;
        }
        auto section = changes.find(found.sections[s].name);
        if(section == changes.end())
        {
            return nullptr;
        }
        auto key = section->second.find(file.lines[i].name);
        return key != section->second.end() ? &key->second : nullptr;
    }

    // The text of the file with the changes placed where the reader will find them: a key's line
    // in the section that is read gets its new value, the rest goes where PlanAdditions says. The
    // lines the checked loading leaves out go; the mark, the lines' endings and a last line
    // without one stay.
    std::string PlaceChanges(const EditedFile& file, const Changes& changes)
    {
        const FileSections found = FindSections(file);
        Additions additions = PlanAdditions(file, found, changes);
        const std::string ending(file.lineEnding);
        const std::string_view mark = file.byteOrderMark ? kByteOrderMark : std::string_view();

        std::string text(mark);
        text += additions.top;
        const auto addNewSections = [&]() {
            if(additions.newSections.empty())
            {
                return;
            }
            // After a last line without an ending.
            if(text.size() > mark.size() && !text.ends_with('\n'))
            {
                text += ending;
            }
            // A block comment left open at the end would take in what follows it.
            if(additions.newSectionsBefore == file.lines.size() && file.endsInComment)
            {
                text += "*/" + ending;
            }
            // One blank line between sections.
            if(text.size() == mark.size() || text.ends_with(ending + ending))
            {
                additions.newSections.erase(0, ending.size());
            }
            text += additions.newSections;
            if(additions.newSectionsBefore < file.lines.size())
            {
                text += ending;
            }
        };
        for(size_t i = 0; i < file.lines.size(); ++i)
        {
            if(i == additions.newSectionsBefore)
            {
                addNewSections();
            }
            const EditedLine& line = file.lines[i];
            if(line.leftOut != LeftOut::No)
            {
                continue;
            }
            const std::string* newValue = NewValueOf(i, file, found, changes);
            text += newValue != nullptr ? ChangedLine(line.text, *newValue) : std::string(line.text);
            text.append(line.ending);
            auto added = additions.afterLine.find(i);
            if(added != additions.afterLine.end() && !added->second.empty())
            {
                text += line.ending.ends_with('\n') ? "" : ending;
                text += added->second;
            }
        }
        if(additions.newSectionsBefore == file.lines.size())
        {
            addNewSections();
        }

        // A line that begins with a byte-order mark, moved up to the top by the lines left out,
        // would lose the mark as the file's own when read again.
        if(mark.empty() && text.starts_with(kByteOrderMark))
        {
            text.insert(0, ending);
        }
        return text;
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
        if(line.leftOut == LeftOut::TooLong)
        {
            size_t longest = 0;
            for(size_t i = first; i <= last; ++i)
            {
                longest = std::max(longest, lines[i].text.size());
            }
            why = (one ? "is " : "are up to ") + std::to_string(longest) + " bytes long, longer than " +
                  std::to_string(Config::kMaxLineLength);
        }
        else if(line.leftOut == LeftOut::NotText)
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
    const EditedFile file = ReadEditedFile(std::string_view(reinterpret_cast<const char*>(data), length));
    std::string kept;
    std::string section;
    for(size_t i = 0; i < file.lines.size(); ++i)
    {
        const EditedLine& line = file.lines[i];
        if(line.leftOut == LeftOut::No)
        {
            if(line.IsHeader())
            {
                section = line.name;
            }
            kept.append(line.text);
            kept += '\n';
            continue;
        }
        size_t last = i;
        while(last + 1 < file.lines.size() && file.lines[last + 1].leftOut == line.leftOut)
        {
            ++last;
        }
        WarnLeftOut(GetName(), file.lines, i, last, section);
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

    // Another copy of the game saving meanwhile waits, so that neither's changes are lost.
    FileLock lock(filePath);
    if(!lock.IsHeld())
    {
        std::printf("Can't write to text file %s: %s\n", filePath.c_str(), lock.GetReason().c_str());
        return false;
    }
    std::string current;
    if(!ReadFileToChange(filePath, current))
    {
        return false;
    }
    const std::string text = PlaceChanges(ReadEditedFile(current), changes);
    std::string reason;
    if(!lock.ReplaceContents(text.data(), text.size(), reason))
    {
        std::printf("Can't write to text file %s: %s\n", filePath.c_str(), reason.c_str());
        return false;
    }
    mWarnedUnreadableFile = false;
    ForgetWrittenChanges(changes);
    return true;
}

bool Config::ReadFileToChange(const std::string& filePath, std::string& outText)
{
    // Only a file that is not there is absent; one that is there but cannot be read is not
    // written over blind, and said once (the game tries again at every save).
    bool absent = false;
    std::string reason;
    if(File::ReadAll(filePath, outText, absent, reason) || absent)
    {
        return true;
    }
    if(!mWarnedUnreadableFile)
    {
        const std::string why = reason == File::kNotARegularFile ? reason : "it cannot be read (" + reason + ")";
        std::printf("Can't write to text file %s: %s\n", filePath.c_str(), why.c_str());
        mWarnedUnreadableFile = true;
    }
    return false;
}

void Config::ForgetWrittenChanges(const std::map<std::string, std::map<std::string, std::string>>& written)
{
    // A change made meanwhile (a read on the loader thread) waits for the next write.
    std::lock_guard<std::mutex> lock(sWarnedMutex);
    for(const auto& [name, keys] : written)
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
    FileLock lock(filePath);
    if(!lock.ReplaceContents(text.data(), text.size(), reason))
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
    // The value's own reading knows only words.
    return found->value == "1" || found->GetValueAsBool();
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
