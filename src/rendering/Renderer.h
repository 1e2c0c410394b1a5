#pragma once

// Draws the frame. Only the texture-quality preferences exist so far.
// TODO: window and graphics back end (Initialize, Shutdown), Clear/Render/Present with the
// pass order, screenshots, resolution changes, and setters that also update cached textures.
class Renderer
{
public:
    // TODO: read from "Mip Mapping" and "Trilinear Filtering" in [Engine\Hardware] of the
    // preferences at Initialize; until then the preference defaults (both on).
    bool GetUseMipmaps() const { return mUseMipmaps; }
    bool GetUseTrilinearFiltering() const { return mUseTrilinearFiltering; }

private:
    bool mUseMipmaps = true;
    bool mUseTrilinearFiltering = true;
};

extern Renderer gRenderer;
