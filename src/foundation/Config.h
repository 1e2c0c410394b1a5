#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "Asset.h"
#include "IniParser.h"

// A key of a section together with the default that every reader of it uses.
template<typename T>
struct ConfigKey
{
    const char* section;
    const char* key;
    T defaultValue;
};

// The sections and keys of an INI file ("RQ3.ini", "GAME.CFG", "Prefs.ini"), with typed
// reads and writes. Lookups naming a section match section and key exactly; lookups
// without a section search every section and ignore the key's case.
class Config : public Asset
{
    TYPEINFO_SUB(Config, Asset);
public:
    Config() = default;
    Config(const std::string& name, AssetScope scope) : Asset(name, scope) { }

    // A value that does not read as the asked type (a word for a number, "maybe" or "2" for a
    // flag, "nan" or "inf" for a number) gives the caller's default, with one warning per key
    // naming the key and this file. A flag reads "on", "yes", "true", "off", "no", "false" (any
    // letter case), "1" or "0".

    // A line of a file the player edits that is longer than this is no preference.
    static constexpr size_t kMaxLineLength = 1024;

    // Parses INI text; a section seen again replaces the earlier one whole.
    void Load(uint8_t* data, uint32_t length);
    // Parses a file the player may have edited (the preferences) as Load does, leaving out,
    // with a warning naming the lines, every line outside a block comment that is not text, is
    // longer than kMaxLineLength, or is neither blank, a comment, a section header nor a key
    // with "=". The lines of a block comment (and one that opens it) are kept whatever they hold.
    void LoadChecked(const uint8_t* data, uint32_t length);

    // Writes every section as INI text; the order of sections and keys is unspecified.
    // The file is replaced whole or not at all, under the lock SaveChanges takes: a failed
    // write says why and leaves the previous file as it was.
    bool Save(const std::string& filePath);

    // Whether a value was set to a new text, or a section-named read fell back to its default,
    // since the last SaveChanges: what SaveChanges would write.
    bool HasChanges() const;
    // Writes those changes into the file as it is now, which may have been changed by another
    // program since it was read: its lines stay as they are (comments, keys and sections this
    // program does not know, their order, its byte-order mark and line ending), but for the lines
    // LoadChecked leaves out, which go, and the changed keys, which get their new values in the
    // sections the INI reader takes them from (a key not yet in the file goes after the last line
    // of its section, a new section at the end). Read, changed and replaced under a FileLock, so
    // that copies saving at once each keep the other's changes; replaced whole or not at all,
    // keeping the file's permissions and links. A file that is there but cannot be read is left
    // as it is (said once); false when the file was not written.
    bool SaveChanges(const std::string& filePath);

    bool HasKey(const std::string& section, const std::string& key) const;
    bool GetKeyValue(const std::string& section, const std::string& key, IniKeyValue& out) const;
    std::string GetString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const;
    float GetFloat(const std::string& section, const std::string& key, float defaultValue) const;
    bool GetBool(const std::string& section, const std::string& key, bool defaultValue) const;
    // The value text when readable accepts it, else the default with the warning above (wanted
    // says what the value should have been).
    std::string GetString(const std::string& section, const std::string& key, const std::string& defaultValue,
                          bool (*readable)(const std::string& text), const char* wanted) const;

    // The same reads, of a key with its default.
    bool Get(const ConfigKey<bool>& key) const { return GetBool(key.section, key.key, key.defaultValue); }
    int Get(const ConfigKey<int>& key) const { return GetInt(key.section, key.key, key.defaultValue); }
    float Get(const ConfigKey<float>& key) const { return GetFloat(key.section, key.key, key.defaultValue); }
    std::string Get(const ConfigKey<const char*>& key) const { return GetString(key.section, key.key, key.defaultValue); }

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
    template<typename T, typename V>
    void Set(const ConfigKey<T>& key, V value) { Set(key.section, key.key, value); }

private:
    std::unordered_map<std::string, std::unordered_map<std::string, IniKeyValue>> mSections;

    // Keys already warned about, so a value read every frame warns once.
    mutable std::set<std::string> mWarnedKeys;
    // Section, key and value text of every change not yet written by SaveChanges (a read that
    // fell back to its default counts as setting the default).
    mutable std::map<std::string, std::map<std::string, std::string>> mChanges;

    // Whether SaveChanges said that the file cannot be read, since it last wrote it.
    bool mWarnedUnreadableFile = false;

    // The file's text into outText (empty when it is not there); false when it is there but
    // cannot be read.
    bool ReadFileToChange(const std::string& filePath, std::string& outText);
    // Drops from the pending changes those written, unless set anew meanwhile.
    void ForgetWrittenChanges(const std::map<std::string, std::map<std::string, std::string>>& written);

    const IniKeyValue* Find(const std::string& section, const std::string& key) const;
    const IniKeyValue* Find(const std::string& key) const;

    int ReadInt(const IniKeyValue* found, const std::string& section, int defaultValue) const;
    float ReadFloat(const IniKeyValue* found, const std::string& section, float defaultValue) const;
    bool ReadBool(const IniKeyValue* found, const std::string& section, bool defaultValue) const;
    void WarnUnreadable(const IniKeyValue& found, const std::string& section, const char* wanted, const std::string& used) const;
};
