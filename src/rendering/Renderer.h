#pragma once

#include "Window.h"

class Camera;
class GAPI;
class Texture;

// Draws the frame. The window, the back end, clearing, presenting and screenshots exist.
// TODO: the "Uber" variants and the built-in meshes, Render with the pass order, mesh
// renderers, scene geometry, skybox, the interface layout on resolution changes, and
// setters that also update cached textures.
class Renderer
{
public:
    // The game window titled "Rowan Quade 3" and the OpenGL back end; false when either
    // cannot be created.
    bool Initialize();
    // Releases the back end and the window; harmless when they never started.
    void Shutdown();

    void Clear();
    // TODO: skybox, opaque and translucent geometry, canvases, then the debug shapes.
    void Render();
    void Present();

    // The next free "screenshot_%03d.png" in "Screenshots" of the per-user folder.
    void TakeScreenshotToFile() const;
    // The window's contents as RGB rows top first, owned by the caller; null without a window.
    Texture* TakeScreenshotToTexture() const;

    // Adopts a new window size. TODO: the interface layout.
    void ChangeResolution(const Window::Resolution& resolution);

    // The most recently constructed camera; null when there is none.
    Camera* GetCamera() const { return mCamera; }
    void SetCamera(Camera* camera) { mCamera = camera; }

    // TODO: read from "Mip Mapping" and "Trilinear Filtering" in [Engine\Hardware] of the
    // preferences at Initialize; until then the preference defaults (both on).
    bool GetUseMipmaps() const { return mUseMipmaps; }
    bool GetUseTrilinearFiltering() const { return mUseTrilinearFiltering; }

private:
    GAPI* mGAPI = nullptr;
    Camera* mCamera = nullptr;
    bool mUseMipmaps = true;
    bool mUseTrilinearFiltering = true;
};

extern Renderer gRenderer;
