#include "Config.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "StringUtil.h"
#include "FileSystem.h"

namespace
{
    // Guards every configuration's warned keys: readers on the loader thread read too.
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

    bool ReadsAsFloat(const std::string& text)
    {
        const char* start = text.c_str();
        char* end = nullptr;
        std::strtof(start, &end);
        return end != start && OnlySpacesFrom(end);
    }

    // The words a flag is written with; anything else is no flag.
    bool ReadsAsBool(const std::string& text)
    {
        for(const char* word : { "on", "yes", "true", "off", "no", "false" })
        {
            if(StringUtil::EqualsIgnoreCase(text, word))
            {
                return true;
            }
        }
        return false;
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
    IniKeyValue& entry = mSections[section][key];
    entry.key = key;
    entry.value = value;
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
