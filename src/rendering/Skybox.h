#pragma once
#include "Material.h"
#include "Matrix4.h"

class Mesh;
class Ray;
class Texture;

// The six side images of a sky, in this order; any may be null.
struct SkyboxTextures
{
    Texture* left = nullptr;
    Texture* right = nullptr;
    Texture* back = nullptr;
    Texture* front = nullptr;
    Texture* down = nullptr;
    Texture* up = nullptr;
};

// A cube of six images drawn around the camera before everything else. Beside each side
// it may hold an 8-bit palette mask, so that a click on the sky yields a palette index.
// The mesh and the cube map are made on the first draw, so loading needs no graphics.
class Skybox
{
public:
    // Loads each present side's mask ("<side>_MASK") at the side's scope.
    explicit Skybox(const SkyboxTextures& textures);
    ~Skybox();

    Skybox(const Skybox&) = delete;
    Skybox& operator=(const Skybox&) = delete;

    void Render();

    // The palette index (0 to 255) of the mask texel the ray points at; 0 for none.
    int Raycast(const Ray& ray);

    void CreateMeshAndCubemap();

    // Replaced by the scene with a turn about Y by the sky's azimuth.
    void SetTransform(const Matrix4& transform) { mTransform = transform; }
    const Matrix4& GetTransform() const { return mTransform; }

    // Index 0 to 5 in the SkyboxTextures order; null outside it.
    Texture* GetSide(int index) const;
    Texture* GetMask(int index) const;
    Mesh* GetMesh() const { return mMesh; }
    void* GetCubemap() const { return mCubemap; }

private:
    Mesh* mMesh = nullptr;
    void* mCubemap = nullptr;
    Matrix4 mTransform = Matrix4::Identity;
    Material mMaterial;
    Texture* mSides[6] = { };
    Texture* mMasks[6] = { };
};
