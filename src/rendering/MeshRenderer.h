#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "AABB.h"
#include "Frustum.h"
#include "Color32.h"
#include "Component.h"
#include "Material.h"

class Mesh;
class Model;
class Ray;
class Shader;
struct RaycastHit;

// Puts a model's meshes (or one loose mesh) on screen with one material per submesh,
// answers ray casts against them and lets animations hide submeshes or change materials.
// Submeshes of all meshes are numbered in one flattened order, mesh 0's first.
class MeshRenderer : public Component
{
    TYPEINFO_SUB(MeshRenderer, Component);
public:
    // What the type record's factory makes: no owner, not registered with the renderer.
    explicit MeshRenderer(TypeInfoNewTag);
    // Registers with the frame renderer.
    explicit MeshRenderer(Actor* owner);
    ~MeshRenderer() override;

    // The shader of the materials that SetModel and SetMesh make from then on.
    void SetShader(Shader* shader) { mShader = shader; }

    // Replaces every mesh and material; the hidden submeshes stay hidden.
    void SetModel(Model* model);
    Model* GetModel() const { return mModel; }
    // Replaces every mesh and material with one mesh; the model stays as it was.
    void SetMesh(Mesh* mesh);
    // Null meshes and meshes without submeshes are ignored.
    void AddMesh(Mesh* mesh);

    // Out-of-range indices are ignored or answered with null.
    void SetMaterial(int index, const Material& material);
    Material* GetMaterial(int index);
    Material* GetMaterial(int meshIndex, int submeshIndex);
    Mesh* GetMesh(int index) const;

    const std::vector<Mesh*>& GetMeshes() const { return mMeshes; }
    std::vector<Material>& GetMaterials() { return mMaterials; }

    // Empty without a model.
    std::string GetModelName() const;

    // Only flattened submeshes 0 to 63 can be hidden.
    void SetVisibility(int meshIndex, int submeshIndex, bool visible);
    // A mesh index below 1 gives the submesh index itself; -1 for indices outside the meshes.
    int GetIndexFromMeshSubmeshIndexes(int meshIndex, int submeshIndex) const;

    // Called by the frame renderer in its opaque pass (true, false) and translucent pass
    // (false, true).
    void Render(bool opaque, bool translucent);
    // While set (the frame renderer's 3D passes), parts lying wholly outside this view are
    // not drawn; they could not show a single pixel.
    static void SetViewFrustum(const Frustum* frustum) { sViewFrustum = frustum; }

    // Nearest hit in world space; texels of alpha 0 in alpha-tested or translucent textures
    // let the ray through. Sets only the hit's distance.
    bool Raycast(const Ray& ray, RaycastHit& hit);

    // World-space box around the meshes' boxes; both corners at the origin without meshes.
    AABB GetAABB();

    void DebugDrawAABBs(const Color32& aabbColor, const Color32& meshAabbColor);

private:
    static const Frustum* sViewFrustum;

    Model* mModel = nullptr;
    Shader* mShader = nullptr;
    std::vector<Mesh*> mMeshes;
    std::vector<Material> mMaterials;
    // Bit k set: flattened submesh k is hidden.
    uint64_t mHiddenMask = 0;

    // The owner's local-to-world matrix (identity without an owner).
    Matrix4 GetOwnerToWorldMatrix() const;
};
