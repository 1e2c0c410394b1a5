/*
 * Reads the face, character and actor name tables into maps and answers lookups from them. One
 * loading task parses the three texts in turn: each is split into sections and lines, and the key
 * readers write each recognised key into the entry being built, loading named textures and
 * animations on the way. Faces must come before characters, because a character entry stores a
 * pointer to its face entry. Lookups hand out references and pointers into the same maps, with
 * defaults for unknown characters.
 */
#include "CharacterManager.h"

#include <functional>
#include <vector>

#include "AssetManager.h"
#include "IniParser.h"
#include "Loader.h"
#include "ReportManager.h"
#include "Sample.h"
#include "TextAsset.h"
#include "Texture.h"

CharacterManager gCharacterManager;

bool ParseTextTable(const char* name, const std::function<void(const uint8_t*, uint32_t)>& parse)
{
    // The manual scope leaves the asset to this function, which deletes it below. The bytes die
    // with it, so parse must copy whatever it wants to keep.
    TextAsset* text = gAssetManager.LoadText(name, AssetScope::Manual);
    if(text == nullptr)
    {
        gReportManager.Log("Error", std::string("Could not load table ") + name + ".");
        return false;
    }
    parse(text->GetText(), text->GetTextLength());
    delete text;
    return true;
}

namespace
{
    // The tables keep these raw pointers for the whole run, so the assets must not be tied to a
    // single scene.
    Texture* LoadGlobalTexture(const std::string& name)
    {
        return gAssetManager.LoadTexture(name, AssetScope::Global);
    }

    Animation* LoadGlobalAnimation(const std::string& name)
    {
        return gAssetManager.LoadAnimation(name, AssetScope::Global);
    }

    // The items of "Blink Anims": the first pair's value (braces dropped) split at commas,
    // then the values of the line's further pairs, since the INI dialect splits the list
    // there unless braces hold it together.
    std::vector<std::string> BlinkAnimItems(const IniLine& line)
    {
        // Both spellings give the same list: "{a,70,b,30}" is one value that is split here, while
        // an unbraced a,70,b,30 arrives as several pairs whose values are appended. Either way the
        // result is a, 70, b, 30.
        std::string first = line.entries[0].value;
        if(first.size() >= 2 && first.front() == '{' && first.back() == '}')
        {
            first = first.substr(1, first.size() - 2);
        }
        std::vector<std::string> items = StringUtil::Split(first, ',', false);
        for(size_t i = 1; i < line.entries.size(); ++i)
        {
            items.push_back(line.entries[i].value);
        }
        return items;
    }

    int ToInt(const std::string& text)
    {
        // Borrows the pair's own conversion, so numbers inside a list are read by the same rules
        // as ordinary values.
        IniKeyValue pair;
        pair.value = text;
        return pair.GetValueAsInt();
    }

    // Keys shared by the "Default" section and face sections: the running defaults.
    bool ReadFaceDefaultKey(const IniKeyValue& pair, FaceConfig& face)
    {
        // The result tells whether the key was recognised. ReadFaceKey uses that as one link of
        // its own key chain, so a face section can override any default; the "Default" section
        // ignores the result and so skips unknown keys.
        const std::string& key = pair.key;
        if(StringUtil::EqualsIgnoreCase(key, "Max Look Distance")) { face.maxLookDistance = pair.GetValueAsVector2(); }
        else if(StringUtil::EqualsIgnoreCase(key, "Jitter Frequency")) { face.eyeJitterFrequency = pair.GetValueAsVector2(); }
        else if(StringUtil::EqualsIgnoreCase(key, "Max Jitter Distance")) { face.maxEyeJitterDistance = pair.GetValueAsVector2(); }
        else if(StringUtil::EqualsIgnoreCase(key, "Eye Field of View")) { face.eyeFieldOfView = pair.GetValueAsVector2(); }
        else if(StringUtil::EqualsIgnoreCase(key, "Eye Short Field of View")) { face.eyeShortFieldOfView = pair.GetValueAsVector2(); }
        else if(StringUtil::EqualsIgnoreCase(key, "Eye Separation")) { face.eyeSeparation = pair.GetValueAsFloat(); }
        else if(StringUtil::EqualsIgnoreCase(key, "Head Radius")) { face.headRadius = pair.GetValueAsFloat(); }
        else if(StringUtil::EqualsIgnoreCase(key, "Head Center Offset")) { face.headCenterOffset = pair.GetValueAsVector3(); }
        else if(StringUtil::EqualsIgnoreCase(key, "Blink Frequency")) { face.blinkFrequency = pair.GetValueAsVector2(); }
        else { return false; }
        return true;
    }

    void ReadFaceKey(const IniLine& line, FaceConfig& face)
    {
        const IniKeyValue& pair = line.entries[0];
        const std::string& key = pair.key;
        auto is = [&key](const char* name) { return StringUtil::EqualsIgnoreCase(key, name); };
        if(is("Left Eye Name")) { face.leftEyeTexture = LoadGlobalTexture(pair.value); }
        else if(is("Right Eye Name")) { face.rightEyeTexture = LoadGlobalTexture(pair.value); }
        else if(is("Left Eye Offset")) { face.leftEyeOffset = pair.GetValueAsVector2(); }
        else if(is("Right Eye Offset")) { face.rightEyeOffset = pair.GetValueAsVector2(); }
        else if(is("Left Eye Bias")) { face.leftEyeBias = pair.GetValueAsVector2(); }
        else if(is("Right Eye Bias")) { face.rightEyeBias = pair.GetValueAsVector2(); }
        else if(ReadFaceDefaultKey(pair, face)) { }
        else if(is("Forehead Offset")) { face.foreheadOffset = pair.GetValueAsVector2(); }
        else if(is("Eyelids Offset")) { face.eyelidsOffset = pair.GetValueAsVector2(); }
        else if(is("Eyelids Alpha Channel"))
        {
            // The alpha is applied to the eyelids texture that ParseFaces loaded before it began
            // reading keys. If that load came after the keys, there would be nothing here to apply
            // it to.
            face.eyelidsAlphaTexture = LoadGlobalTexture(pair.value);
            if(face.eyelidsAlphaTexture != nullptr && face.eyelidsTexture != nullptr)
            {
                face.eyelidsTexture->ApplyAlphaChannel(*face.eyelidsAlphaTexture);
            }
        }
        else if(is("Blink Anims"))
        {
            const std::vector<std::string> items = BlinkAnimItems(line);
            if(!items.empty())
            {
                // Items alternate between a name and its percentage. A missing percentage counts
                // as 0, which means ChooseBlinkAnimation never picks the first animation.
                face.blinkAnim1 = LoadGlobalAnimation(items[0]);
                face.blinkAnim1Percent = items.size() > 1 ? ToInt(items[1]) : 0;
            }
            // Each further name and percentage goes into the second slot, so with more than two
            // animations the last one stays.
            for(size_t i = 2; i < items.size(); i += 2)
            {
                face.blinkAnim2 = LoadGlobalAnimation(items[i]);
                face.blinkAnim2Percent = i + 1 < items.size() ? ToInt(items[i + 1]) : 0;
            }
        }
        else if(is("Mouth Offset")) { face.mouthOffset = pair.GetValueAsVector2(); }
        else if(is("Mouth Size")) { face.mouthSize = pair.GetValueAsVector2(); }
        else if(is("Face Name")) { face.faceTexture = gAssetManager.LoadSceneTexture(pair.value, AssetScope::Global); }
    }

    void ReadCharacterKey(const IniKeyValue& pair, CharacterConfig& config, std::string& faceName)
    {
        const std::string& key = pair.key;
        auto is = [&key](const char* name) { return StringUtil::EqualsIgnoreCase(key, name); };
        // The casts narrow to the field sizes, so mesh and group indices must lie within -128 to
        // 127 and point indices within -32768 to 32767.
        auto int8 = [&pair]() { return static_cast<int8_t>(pair.GetValueAsInt()); };
        auto int16 = [&pair]() { return static_cast<int16_t>(pair.GetValueAsInt()); };
        if(is("WalkerHeight")) { config.walkerHeight = pair.GetValueAsFloat(); }
        else if(is("ShoeThickness")) { config.shoeThickness = pair.GetValueAsFloat(); }
        else if(is("ShoeType")) { config.shoeType = pair.value; }
        else if(is("StartAnim")) { config.walkStartAnim = LoadGlobalAnimation(pair.value); }
        else if(is("ContAnim")) { config.walkContAnim = LoadGlobalAnimation(pair.value); }
        else if(is("StopAnim")) { config.walkStopAnim = LoadGlobalAnimation(pair.value); }
        else if(is("StartTurnRightAnim")) { config.walkStartTurnRightAnim = LoadGlobalAnimation(pair.value); }
        else if(is("StartTurnLeftAnim")) { config.walkStartTurnLeftAnim = LoadGlobalAnimation(pair.value); }
        else if(is("HipAxesMeshIndex")) { config.hipAxes.meshIndex = int8(); }
        else if(is("HipAxesGroupIndex")) { config.hipAxes.groupIndex = int8(); }
        else if(is("HipAxesPointIndex")) { config.hipAxes.pointIndex = int16(); }
        else if(is("LShoeAxesMeshIndex")) { config.leftShoeAxes.meshIndex = int8(); }
        else if(is("LShoeAxesGroupIndex")) { config.leftShoeAxes.groupIndex = int8(); }
        else if(is("LShoeAxesPointIndex")) { config.leftShoeAxes.pointIndex = int16(); }
        else if(is("RShoeAxesMeshIndex")) { config.rightShoeAxes.meshIndex = int8(); }
        else if(is("RShoeAxesGroupIndex")) { config.rightShoeAxes.groupIndex = int8(); }
        else if(is("RShoeAxesPointIndex")) { config.rightShoeAxes.pointIndex = int16(); }
        else if(is("HeadMeshIndex")) { config.headMeshIndex = int8(); }
        else if(StringUtil::StartsWithIgnoreCase(key, "Clothes"))
        {
            // A slot is free while its time block is empty. The break makes one key fill one slot;
            // once all three are taken, further outfits are ignored.
            for(CharacterClothes& clothes : config.clothesAnims)
            {
                if(clothes.timeblock.empty())
                {
                    // Drops the seven letters of "Clothes": the key "ClothesDefault" leaves
                    // "Default".
                    clothes.timeblock = key.substr(7);
                    clothes.animation = LoadGlobalAnimation(pair.value);
                    break;
                }
            }
        }
        else if(is("MouthName")) { faceName = pair.value; }
    }
}

void CharacterManager::Init()
{
    // The task fills the maps without a lock, so lookups belong after it has finished. It captures
    // this, so the manager must outlive it, as the global one does.
    Loader::Load([this]() { Load(); });
}

void CharacterManager::Load()
{
    Sample sample("CharacterManager::Load");
    // Faces go first: ParseCharacters looks each face up by name and would otherwise settle for
    // the default one. A table that fails to load does not stop the next.
    ParseTextTable("FACES.TXT", [this](const uint8_t* text, uint32_t length) { ParseFaces(text, length); });
    ParseTextTable("CHARACTERS.TXT", [this](const uint8_t* text, uint32_t length) { ParseCharacters(text, length); });
    ParseTextTable("Actors.txt", [this](const uint8_t* text, uint32_t length) { ParseActorNames(text, length); });
}

void CharacterManager::ParseFaces(const uint8_t* text, uint32_t length)
{
    IniParser parser(text, length);
    FaceConfig defaults;
    IniSection section;
    while(parser.ReadNextSection(section))
    {
        if(StringUtil::EqualsIgnoreCase(section.name, "Default"))
        {
            // The defaults are running values, so position in the text counts. A face keeps the
            // values in force where its section first appears; a later "Default" section affects
            // only new faces after it and the fallback face.
            for(const IniLine& line : section.lines)
            {
                ReadFaceDefaultKey(line.entries[0], defaults);
            }
            mDefaultFaceConfig = defaults;
            mDefaultFaceConfig.identifier.clear();
        }
        else if(!StringUtil::EqualsIgnoreCase(section.name, "Eyes"))
        {
            const std::string& name = section.name;
            // A new face starts from the defaults as they stand now; a repeated one is reworked.
            auto it = mFaceConfigs.try_emplace(name, defaults).first;
            FaceConfig& face = it->second;
            face.identifier = name;
            // Parts are first looked for under names built from the section's own: "Abc" gives
            // "Abc_face", "Abc_eyelids" and so on. This has to precede the keys, which may replace
            // the face texture or alter the eyelids.
            face.faceTexture = gAssetManager.LoadSceneTexture(name + "_face", AssetScope::Global);
            face.eyelidsTexture = LoadGlobalTexture(name + "_eyelids");
            face.foreheadTexture = LoadGlobalTexture(name + "_forehead");
            face.mouthTexture = LoadGlobalTexture(name + "_mouth00");
            for(const IniLine& line : section.lines)
            {
                ReadFaceKey(line, face);
            }
        }
    }
}

void CharacterManager::ParseCharacters(const uint8_t* text, uint32_t length)
{
    IniParser parser(text, length);
    IniSection section;
    while(parser.ReadNextSection(section))
    {
        // A repeated section reopens the existing entry: keys it does not mention keep their
        // earlier values, and outfit slots already filled stay filled.
        CharacterConfig& config = mCharacterConfigs.try_emplace(section.name).first->second;
        config.identifier = section.name;
        // A character uses the face of its own name unless a "MouthName" key points to another, so
        // the lookup waits until all lines are read.
        std::string faceName = section.name;
        for(const IniLine& line : section.lines)
        {
            ReadCharacterKey(line.entries[0], config, faceName);
        }
        auto face = mFaceConfigs.find(faceName);
        // Pointing into the map is sound because an unordered_map does not move its elements when
        // it grows. Parsed characters therefore never have a null face; only the default character
        // entry does.
        config.faceConfig = face != mFaceConfigs.end() ? &face->second : &mDefaultFaceConfig;
    }
}

void CharacterManager::ParseActorNames(const uint8_t* text, uint32_t length)
{
    IniParser parser(text, length);
    parser.ParseAll();
    const IniSection actors = parser.GetSection("ACTORS");
    for(const IniLine& line : actors.lines)
    {
        // Names are stored as the parser delivers them and the set is case-sensitive. IsValidName
        // upper-cases what it is asked, so only upper-case entries can match.
        mValidNames.insert(line.entries[0].key);
    }
}

const CharacterConfig& CharacterManager::GetCharacterConfig(const std::string& name) const
{
    auto it = mCharacterConfigs.find(name);
    // The fallback is a member rather than a temporary, so callers may keep the address of either
    // result, as FaceController does.
    return it != mCharacterConfigs.end() ? it->second : mDefaultCharacterConfig;
}

const FaceConfig* CharacterManager::GetFaceConfig(const std::string& name) const
{
    auto it = mFaceConfigs.find(name);
    return it != mFaceConfigs.end() ? &it->second : nullptr;
}

bool CharacterManager::IsValidName(const std::string& name) const
{
    // Until the name table has been read the set is empty, and every name is rejected and logged.
    if(mValidNames.count(StringUtil::ToUpperCopy(name)) > 0)
    {
        return true;
    }
    gReportManager.Log("Error", "Error: who the hell is '" + name + "'?");
    return false;
}
