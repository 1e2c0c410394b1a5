#pragma once
#include <memory>
#include <vector>

#include "Window.h"

class BSP;
class Camera;
class Mesh;
class MeshRenderer;
class Skybox;
class Texture;

// Starts the graphics side (window, back end, "Uber" shader variants, built-in meshes) and
// draws each frame in a fixed pass order: skybox, opaque scene geometry and models,
// translucent ones, UI canvases, debug shapes. It borrows the camera, the mesh renderers,
// the scene geometry and the skybox a frame draws.
class Renderer
{
public:
    Renderer();
    ~Renderer();

    // The game window titled "Rowan Quade 3", the OpenGL back end, the shader variants and
    // the shared meshes; false (which stops the program's start-up) when any is missing.
    bool Initialize();
    // Releases the shared meshes, the back end and the window; harmless when they never started.
    void Shutdown();

    void Clear();
    void Render();
    void Present();

    // The most recently constructed camera; null when there is none.
    Camera* GetCamera() const { return mCamera; }
    void SetCamera(Camera* camera) { mCamera = camera; }

    // Every mesh renderer registers itself on construction and leaves on destruction.
    void AddMeshRenderer(MeshRenderer* meshRenderer);
    void RemoveMeshRenderer(MeshRenderer* meshRenderer);
    const std::vector<MeshRenderer*>& GetMeshRenderers() const { return mMeshRenderers; }

    // The current scene's geometry and sky; null for none.
    BSP* GetBSP() const { return mBSP; }
    void SetBSP(BSP* bsp) { mBSP = bsp; }
    Skybox* GetSkybox() const { return mSkybox; }
    void SetSkybox(Skybox* skybox) { mSkybox = skybox; }

    // Texture-quality preferences ("Mip Mapping" and "Trilinear Filtering" in
    // [Engine\Hardware]); setting one also changes every cached texture that is not
    // point-filtered.
    bool GetUseMipmaps() const { return mUseMipmaps; }
    void SetUseMipmaps(bool useMipmaps);
    bool GetUseTrilinearFiltering() const { return mUseTrilinearFiltering; }
    void SetUseTrilinearFiltering(bool useTrilinearFiltering);

    // The window's front buffer as a new RGBA texture, top row first; the caller owns it.
    // Null without a back end or a window size.
    Texture* TakeScreenshotToTexture() const;
    // Writes "screenshot_%03d.png" with the lowest free number to "Screenshots" of the
    // per-user folder.
    void TakeScreenshotToFile() const;

    // Resizes the window and lays every screen out again.
    void ChangeResolution(const Window::Resolution& resolution);

private:
    Camera* mCamera = nullptr;
    std::vector<MeshRenderer*> mMeshRenderers;
    BSP* mBSP = nullptr;
    Skybox* mSkybox = nullptr;
    bool mUseMipmaps = true;
    bool mUseTrilinearFiltering = true;

    void CreateBuiltInMeshes();
    void DestroyBuiltInMeshes();
};

extern Renderer gRenderer;

// Meshes shared by the whole program, built by Initialize: a white line from (0, 0, 0) to
// (1, 1, 1), coloured axes of length 5, a unit quad centred on the origin and a unit quad
// with its bottom-left corner at the origin (UI).
extern Mesh* line;
extern Mesh* axes;
extern Mesh* quad;
extern Mesh* uiQuad;
