#pragma once

// Footstep and scuff sounds per floor texture.
// TODO: read "FLOORMAP.TXT", "FOOTSTEPS.TXT" and "FOOTSCUFFS.TXT".
class FootstepManager
{
public:
    void Init();
};

extern FootstepManager gFootstepManager;
