#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include "Asset.h"
#include "IniParser.h"

// The sections and keys of an INI file ("RQ3.ini", "GAME.CFG", "Prefs.ini"), with typed
// reads and writes. Lookups naming a section match section and key exactly; lookups
// without a section search every section and ignore the key's case.
class Config : public Asset
{
    TYPEINFO_SUB(Config, Asset);
public:
    Config() = default;
    Config(const std::string& name, AssetScope scope) : Asset(name, scope) { }

    // A value that does not read as the asked type (a word for a number, "maybe" for a flag)
    // gives the caller's default, with one warning per key naming the key and this file.

    // Parses INI text; a section seen again replaces the earlier one whole.
    void Load(uint8_t* data, uint32_t length);

    // Writes every section as INI text; the order of sections and keys is unspecified.
    // The file is replaced whole or not at all (File::ReplaceContents): a failed write
    // says why and leaves the previous file as it was.
    bool Save(const std::string& filePath);

    bool HasKey(const std::string& section, const std::string& key) const;
    bool GetKeyValue(const std::string& section, const std::string& key, IniKeyValue& out) const;
    std::string GetString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const;
    float GetFloat(const std::string& section, const std::string& key, float defaultValue) const;
    bool GetBool(const std::string& section, const std::string& key, bool defaultValue) const;

    bool HasKey(const std::string& key) const;
    bool GetKeyValue(const std::string& key, IniKeyValue& out) const;
    std::string GetString(const std::string& key, const std::string& defaultValue) const;
    int GetInt(const std::string& key, int defaultValue) const;
    float GetFloat(const std::string& key, float defaultValue) const;
    bool GetBool(const std::string& key, bool defaultValue) const;

    void Set(const std::string& section, const std::string& key, const std::string& value);
    // Without this, a string literal would pick the bool overload.
    void Set(const std::string& section, const std::string& key, const char* value);
    void Set(const std::string& section, const std::string& key, int value);
    void Set(const std::string& section, const std::string& key, float value);
    void Set(const std::string& section, const std::string& key, bool value);

private:
    std::unordered_map<std::string, std::unordered_map<std::string, IniKeyValue>> mSections;

    // Keys already warned about, so a value read every frame warns once.
    mutable std::set<std::string> mWarnedKeys;

    const IniKeyValue* Find(const std::string& section, const std::string& key) const;
    const IniKeyValue* Find(const std::string& key) const;

    int ReadInt(const IniKeyValue* found, const std::string& section, int defaultValue) const;
    float ReadFloat(const IniKeyValue* found, const std::string& section, float defaultValue) const;
    bool ReadBool(const IniKeyValue* found, const std::string& section, bool defaultValue) const;
    void WarnUnreadable(const IniKeyValue& found, const std::string& section, const char* wanted, const std::string& used) const;
};
