#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "StringUtil.h"

class Audio;

// Chooses the sound of one footstep or shoe scuff from the shoe type a character wears
// and the floor texture under it: "FLOORMAP.TXT" groups floor textures into floor types,
// "FOOTSTEPS.TXT" and "FOOTSCUFFS.TXT" list sounds per shoe type and floor type.
class FootstepManager
{
public:
    template<typename T>
    using CaseInsensitiveMap = std::unordered_map<std::string, T, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare>;

    struct ShoeSounds
    {
        // Floor type to sounds (owned by the asset manager).
        CaseInsensitiveMap<std::vector<Audio*>> footsteps;
        CaseInsensitiveMap<std::vector<Audio*>> footscuffs;
    };

    // Reads the three tables; main thread, at start-up.
    void Init();

    // One sound of the list at random; null when the texture, shoe or floor type is
    // unknown or the list is empty.
    Audio* GetFootstep(const std::string& shoeType, const std::string& floorTextureName);
    Audio* GetFootscuff(const std::string& shoeType, const std::string& floorTextureName);

    void ParseFloorMap(const uint8_t* text, uint32_t length);
    void ParseFootsteps(const uint8_t* text, uint32_t length);
    void ParseFootscuffs(const uint8_t* text, uint32_t length);

private:
    CaseInsensitiveMap<std::string> mFloorTypes;
    CaseInsensitiveMap<ShoeSounds> mShoeSounds;

    void ParseSounds(const uint8_t* text, uint32_t length, bool scuffs);
    Audio* Choose(const std::string& shoeType, const std::string& floorTextureName, bool scuffs);
};

extern FootstepManager gFootstepManager;
