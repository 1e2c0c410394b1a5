#pragma once
#include <string>

class Audio;

// Footstep and scuff sounds per floor texture.
// TODO: read "FLOORMAP.TXT", "FOOTSTEPS.TXT" and "FOOTSCUFFS.TXT".
class FootstepManager
{
public:
    void Init();

    // One sound for the shoe type on the floor texture; null when the tables know none.
    // TODO: the floor type of the texture, then a random entry of the shoe's list.
    Audio* GetFootstep(const std::string& shoeType, const std::string& floorTextureName);
    Audio* GetFootscuff(const std::string& shoeType, const std::string& floorTextureName);
};

extern FootstepManager gFootstepManager;
