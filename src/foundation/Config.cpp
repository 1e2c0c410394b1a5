#include "Config.h"

#include <cstdio>

#include "StringUtil.h"
#include "FileSystem.h"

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
    const IniKeyValue* found = Find(section, key);
    return found != nullptr ? found->GetValueAsInt() : defaultValue;
}

float Config::GetFloat(const std::string& section, const std::string& key, float defaultValue) const
{
    const IniKeyValue* found = Find(section, key);
    return found != nullptr ? found->GetValueAsFloat() : defaultValue;
}

bool Config::GetBool(const std::string& section, const std::string& key, bool defaultValue) const
{
    const IniKeyValue* found = Find(section, key);
    return found != nullptr ? found->GetValueAsBool() : defaultValue;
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
    const IniKeyValue* found = Find(key);
    return found != nullptr ? found->GetValueAsInt() : defaultValue;
}

float Config::GetFloat(const std::string& key, float defaultValue) const
{
    const IniKeyValue* found = Find(key);
    return found != nullptr ? found->GetValueAsFloat() : defaultValue;
}

bool Config::GetBool(const std::string& key, bool defaultValue) const
{
    const IniKeyValue* found = Find(key);
    return found != nullptr ? found->GetValueAsBool() : defaultValue;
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
