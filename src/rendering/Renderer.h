#pragma once

class Camera;

// Draws the frame. Only the camera and the texture-quality preferences exist so far.
// TODO: window and graphics back end (Initialize, Shutdown), the "Uber" variants and the
// built-in meshes, Clear/Render/Present with the pass order, mesh renderers, scene
// geometry, skybox, screenshots, resolution changes, and setters that also update
// cached textures.
class Renderer
{
public:
    // The most recently constructed camera; null when there is none.
    Camera* GetCamera() const { return mCamera; }
    void SetCamera(Camera* camera) { mCamera = camera; }

    // TODO: read from "Mip Mapping" and "Trilinear Filtering" in [Engine\Hardware] of the
    // preferences at Initialize; until then the preference defaults (both on).
    bool GetUseMipmaps() const { return mUseMipmaps; }
    bool GetUseTrilinearFiltering() const { return mUseTrilinearFiltering; }

private:
    Camera* mCamera = nullptr;
    bool mUseMipmaps = true;
    bool mUseTrilinearFiltering = true;
};

extern Renderer gRenderer;
