#pragma once
#include <string>
#include <unordered_map>

#include "StringUtil.h"

// Texts the player reads, looked up by key (ignoring case) from a localized text file.
class Localizer
{
public:
    Localizer() = default;
    // An empty table, then Load of that file and section.
    Localizer(const std::string& fileName, const std::string& sectionName);

    // Adds the entries of the file (only the sections of that name, or all for an empty
    // name); a later text of a key replaces the earlier one. A missing file changes nothing.
    void Load(const std::string& fileName, const std::string& sectionName);

    bool HasText(const std::string& key) const;
    // The key itself when the table does not hold it.
    std::string GetText(const std::string& key) const;

    // "E" unless "RQ3.ini" sets [Localization] "Locale"; computed once and kept.
    static const std::string& GetLanguagePrefix();

private:
    std::unordered_map<std::string, std::string, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare> mTexts;
};

extern Localizer gLocalizer;
