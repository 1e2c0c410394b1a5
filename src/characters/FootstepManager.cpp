/*
 * Turns three text tables into two lookups and picks a random sound from them for a shoe type on a
 * floor texture. Init fills one map from texture to floor type and another from shoe type to its
 * lists of steps and scuffs per floor type. The getters join the two maps at lookup time in
 * Choose, so the tables can load in any order but must be loaded before a sound can be found.
 */
#include "FootstepManager.h"

#include <chrono>
#include <random>

#include "AssetManager.h"
#include "CharacterManager.h"
#include "IniParser.h"

FootstepManager gFootstepManager;

namespace
{
    namespace Random
    {
        // Seeded from the clock once; minstd turns a seed of 0 into 1.
        std::minstd_rand generator(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 2147483647u);
    }
}

void FootstepManager::Init()
{
    ParseTextTable("FLOORMAP.TXT", [this](const uint8_t* text, uint32_t length) { ParseFloorMap(text, length); });
    ParseTextTable("FOOTSTEPS.TXT", [this](const uint8_t* text, uint32_t length) { ParseFootsteps(text, length); });
    ParseTextTable("FOOTSCUFFS.TXT", [this](const uint8_t* text, uint32_t length) { ParseFootscuffs(text, length); });
}

void FootstepManager::ParseFloorMap(const uint8_t* text, uint32_t length)
{
    IniParser parser(text, length);
    IniSection section;
    while(parser.ReadNextSection(section))
    {
        for(const IniLine& line : section.lines)
        {
            const std::string& floorType = line.entries[0].key;
            // Every value on the line, the first included, gets the first entry's key as its floor
            // type. A first entry with key Wood and value A, followed by value B, maps both A and
            // B to Wood. A texture listed again takes the later type.
            for(const IniKeyValue& pair : line.entries)
            {
                mFloorTypes[pair.value] = floorType;
            }
        }
    }
}

void FootstepManager::ParseFootsteps(const uint8_t* text, uint32_t length)
{
    ParseSounds(text, length, false);
}

void FootstepManager::ParseFootscuffs(const uint8_t* text, uint32_t length)
{
    ParseSounds(text, length, true);
}

void FootstepManager::ParseSounds(const uint8_t* text, uint32_t length, bool scuffs)
{
    IniParser parser(text, length);
    IniSection section;
    while(parser.ReadNextSection(section))
    {
        // Creates the shoe's entry on first use. Steps and scuffs fill separate lists of the same
        // entry, and a repeated section or line appends.
        ShoeSounds& shoe = mShoeSounds[section.name];
        auto& lists = scuffs ? shoe.footscuffs : shoe.footsteps;
        for(const IniLine& line : section.lines)
        {
            std::vector<Audio*>& sounds = lists[line.entries[0].key];
            for(const IniKeyValue& pair : line.entries)
            {
                Audio* audio = gAssetManager.LoadAudioAsync(pair.value, AssetScope::Global);
                // Leaving nulls out means Choose never draws one from a list.
                if(audio != nullptr)
                {
                    sounds.push_back(audio);
                }
            }
        }
    }
}

Audio* FootstepManager::Choose(const std::string& shoeType, const std::string& floorTextureName, bool scuffs)
{
    auto floorType = mFloorTypes.find(floorTextureName);
    if(floorType == mFloorTypes.end())
    {
        return nullptr;
    }
    auto shoe = mShoeSounds.find(shoeType);
    if(shoe == mShoeSounds.end())
    {
        return nullptr;
    }
    const auto& lists = scuffs ? shoe->second.footscuffs : shoe->second.footsteps;
    auto list = lists.find(floorType->second);
    if(list == lists.end() || list->second.empty())
    {
        return nullptr;
    }
    // The bounds are inclusive, so three sounds give 0 to 2. The empty check above is needed
    // because size() - 1 would wrap to a huge index.
    std::uniform_int_distribution<size_t> pick(0, list->second.size() - 1);
    return list->second[pick(Random::generator)];
}

Audio* FootstepManager::GetFootstep(const std::string& shoeType, const std::string& floorTextureName)
{
    return Choose(shoeType, floorTextureName, false);
}

Audio* FootstepManager::GetFootscuff(const std::string& shoeType, const std::string& floorTextureName)
{
    return Choose(shoeType, floorTextureName, true);
}
