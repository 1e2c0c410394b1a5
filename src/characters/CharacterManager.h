#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>

#include "CharacterConfig.h"
#include "FaceConfig.h"
#include "StringUtil.h"

// The per-character tables the engine needs before any scene is built: walk animations,
// body points, shoes, faces and outfits ("CHARACTERS.TXT", "FACES.TXT") and the valid
// actor names ("Actors.txt"). Read once on the background loader; afterwards only read.
// Entries are never removed, so pointers to them stay valid for the whole run.
class CharacterManager
{
public:
    // Queues the reading of the three tables on the background loader.
    void Init();

    // The entry of that model name (any letter case); the default entry when none.
    const CharacterConfig& GetCharacterConfig(const std::string& name) const;

    // The upper-cased name is listed in "Actors.txt"; otherwise logs an error.
    bool IsValidName(const std::string& name) const;

    // The whole loading task: the three tables in order. Runs on the loader thread.
    void Load();

    // Each table's text; assets the tables name are loaded at the global scope.
    void ParseFaces(const uint8_t* text, uint32_t length);
    void ParseCharacters(const uint8_t* text, uint32_t length);
    void ParseActorNames(const uint8_t* text, uint32_t length);

    const FaceConfig& GetDefaultFaceConfig() const { return mDefaultFaceConfig; }
    // Null when the face table has no section of that name.
    const FaceConfig* GetFaceConfig(const std::string& name) const;

private:
    using FaceConfigMap = std::unordered_map<std::string, FaceConfig, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare>;
    using CharacterConfigMap = std::unordered_map<std::string, CharacterConfig, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare>;

    std::set<std::string> mValidNames;
    FaceConfigMap mFaceConfigs;
    FaceConfig mDefaultFaceConfig;
    CharacterConfigMap mCharacterConfigs;
    CharacterConfig mDefaultCharacterConfig;
};

extern CharacterManager gCharacterManager;

// Loads a text table (not cached), hands its bytes to parse and frees it. A missing table
// is logged to "Error" and reads as empty (false).
bool ParseTextTable(const char* name, const std::function<void(const uint8_t*, uint32_t)>& parse);
