/*
 * Keeps a list of meshes and a parallel list of materials, and uses them for drawing, ray casts
 * and bounds. AddMesh appends one material per submesh, which gives the flattened numbering that
 * the hidden mask, the material lookups, Render and Raycast share; a change to the order in one
 * place must be made in all. World matrices are worked out anew on each call from the owner's
 * transform and the mesh's own matrix, so a moved owner needs no notice.
 */
#include "MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "Actor.h"
#include "AssetManager.h"
#include "Debug.h"
#include "Mesh.h"
#include "Model.h"
#include "RaycastHit.h"
#include "Ray.h"
#include "Renderer.h"
#include "Submesh.h"
#include "Texture.h"

TYPEINFO_INIT(MeshRenderer, Component, 13);

void MeshRenderer::InitTypeInfo()
{
    TYPEINFO_VAR(MeshRenderer, VariableType::Asset, mModel);
}

namespace
{
    // A texture coordinate times an image size, truncated toward zero; false when that
    // is no texel number at all (not finite, negative, or beyond 32 bits).
    bool ToTexelCoordinate(float coordinate, uint32_t size, uint32_t& out)
    {
        // Working in double keeps the product exact for large sizes. For example 0.7 at size 256
        // is about 179.2 and gives 179, while -0.001 gives -0.256, which truncates to zero and
        // passes.
        double value = std::trunc(static_cast<double>(coordinate) * size);
        // Converting a double outside the target's range to an integer is undefined behaviour, so
        // the test comes before the cast.
        if(!std::isfinite(value) || value < 0.0 || value > 4294967295.0)
        {
            return false;
        }
        out = static_cast<uint32_t>(value);
        return true;
    }
}

MeshRenderer::MeshRenderer(TypeInfoNewTag) :
    Component(nullptr),
    mShader(Material::sDefaultShader)
{
}

MeshRenderer::MeshRenderer(Actor* owner) :
    Component(owner),
    mShader(Material::sDefaultShader)
{
    gRenderer.AddMeshRenderer(this);
}

MeshRenderer::~MeshRenderer()
{
    // This also runs for an object from the tag constructor, which was never added, so removal has
    // to cope with an unknown renderer.
    gRenderer.RemoveMeshRenderer(this);
}

void MeshRenderer::SetModel(Model* model)
{
    mModel = model;
    mMeshes.clear();
    mMaterials.clear();
    if(model != nullptr)
    {
        for(Mesh* mesh : model->GetMeshes())
        {
            AddMesh(mesh);
        }
    }
}

void MeshRenderer::SetMesh(Mesh* mesh)
{
    mMeshes.clear();
    mMaterials.clear();
    AddMesh(mesh);
}

void MeshRenderer::AddMesh(Mesh* mesh)
{
    // Skipped meshes take no place in mMeshes, so later mesh indices count the accepted ones
    // alone.
    if(mesh == nullptr || mesh->GetSubmeshCount() == 0)
    {
        return;
    }
    mMeshes.push_back(mesh);

    // Textures get scene scope if the owner is destroyed on load; a renderer without an owner uses
    // global scope.
    const AssetScope scope = mOwner != nullptr && mOwner->IsDestroyOnLoad() ? AssetScope::Scene : AssetScope::Global;
    for(Submesh* submesh : mesh->GetSubmeshes())
    {
        Material material(mShader);
        if(!submesh->GetTextureName().empty())
        {
            material.SetTexture("uDiffuse", gAssetManager.LoadSceneTexture(submesh->GetTextureName(), scope));
        }
        else
        {
            // The white texture gives the shader's "uDiffuse" sampler a defined input, leaving the
            // submesh colour to set the look.
            material.SetTexture("uDiffuse", &Texture::White);
        }
        material.SetColor("uColor", submesh->GetColor());
        mMaterials.push_back(material);
    }
}

void MeshRenderer::SetMaterial(int index, const Material& material)
{
    if(index >= 0 && static_cast<size_t>(index) < mMaterials.size())
    {
        mMaterials[index] = material;
    }
}

Material* MeshRenderer::GetMaterial(int index)
{
    if(index >= 0 && static_cast<size_t>(index) < mMaterials.size())
    {
        // The pointer leads into the vector: adding a mesh or setting a new model can leave it
        // dangling, so it should not be kept.
        return &mMaterials[index];
    }
    return nullptr;
}

Material* MeshRenderer::GetMaterial(int meshIndex, int submeshIndex)
{
    if(meshIndex < 0 || static_cast<size_t>(meshIndex) >= mMeshes.size() || submeshIndex < 0)
    {
        return nullptr;
    }
    // A submesh index beyond this mesh's own count reaches into the next mesh's materials.
    size_t index = static_cast<size_t>(submeshIndex);
    for(int i = 0; i < meshIndex; ++i)
    {
        index += mMeshes[i]->GetSubmeshCount();
    }
    return index < mMaterials.size() ? &mMaterials[index] : nullptr;
}

Mesh* MeshRenderer::GetMesh(int index) const
{
    if(index >= 0 && static_cast<size_t>(index) < mMeshes.size())
    {
        return mMeshes[index];
    }
    return nullptr;
}

std::string MeshRenderer::GetModelName() const
{
    return mModel != nullptr ? mModel->GetNameNoExtension() : std::string();
}

int MeshRenderer::GetIndexFromMeshSubmeshIndexes(int meshIndex, int submeshIndex) const
{
    // The submesh index passes through unchecked here, so a negative one comes back negative and
    // one past mesh 0 names a later mesh's submesh.
    if(meshIndex < 1)
    {
        return submeshIndex;
    }
    // Indices come from animation files: a mesh or submesh the renderer does not have
    // names nothing.
    if(static_cast<size_t>(meshIndex) >= mMeshes.size() || submeshIndex < 0 ||
       static_cast<size_t>(submeshIndex) >= mMeshes[meshIndex]->GetSubmeshCount())
    {
        return -1;
    }
    // With meshes of 3 and 2 submeshes, mesh 1 and submesh 1 give 1 + 3 = 4.
    size_t index = static_cast<size_t>(submeshIndex);
    for(int i = 0; i < meshIndex; ++i)
    {
        index += mMeshes[i]->GetSubmeshCount();
    }
    return index <= 0x7FFFFFFF ? static_cast<int>(index) : -1;
}

void MeshRenderer::SetVisibility(int meshIndex, int submeshIndex, bool visible)
{
    int index = GetIndexFromMeshSubmeshIndexes(meshIndex, submeshIndex);
    // The mask has 64 bits, and a shift by a negative amount or by 64 and more is undefined.
    if(index < 0 || index > 63)
    {
        return;
    }
    const uint64_t bit = uint64_t(1) << index;
    if(visible)
    {
        mHiddenMask &= ~bit;
    }
    else
    {
        mHiddenMask |= bit;
    }
}

Matrix4 MeshRenderer::GetOwnerToWorldMatrix() const
{
    if(mOwner != nullptr && mOwner->GetTransform() != nullptr)
    {
        return mOwner->GetTransform()->GetLocalToWorldMatrix();
    }
    return Matrix4::Identity;
}

const Frustum* MeshRenderer::sViewFrustum = nullptr;

namespace
{
    // True when every corner of the submesh's box lies behind one side plane of the view.
    // The near and far planes are not used: the side planes alone bound the visible
    // region in front of the eye, whatever the depth range.
    bool IsOutsideView(Submesh& submesh, const Matrix4& meshToWorld, const Frustum& frustum)
    {
        AABB bounds;
        // Without known bounds nothing can be ruled out, so the submesh counts as visible.
        if(!submesh.GetDrawBounds(bounds))
        {
            return false;
        }
        Vector3 corners[8];
        for(int i = 0; i < 8; ++i)
        {
            // The three bits of i choose max or min per axis: i = 5 is binary 101, giving max x,
            // min y and max z.
            corners[i] = meshToWorld.TransformPoint(Vector3((i & 1) != 0 ? bounds.max.x : bounds.min.x,
                                                            (i & 2) != 0 ? bounds.max.y : bounds.min.y,
                                                            (i & 4) != 0 ? bounds.max.z : bounds.min.z));
        }
        for(int p = 2; p < 6; ++p)
        {
            const Plane& plane = frustum.planes[p];
            bool allOutside = true;
            for(const Vector3& corner : corners)
            {
                // A small allowance keeps rounding from skipping what touches the edge.
                if(!(plane.GetSignedDistance(corner) < -1e-3f * (1.0f + std::fabs(plane.distance))))
                {
                    allOutside = false;
                    break;
                }
            }
            // One plane must have all eight corners behind it. A box beyond a corner of the view,
            // split between two planes, is still drawn, which costs time but loses nothing.
            if(allOutside)
            {
                return true;
            }
        }
        return false;
    }
}

void MeshRenderer::Render(bool opaque, bool translucent)
{
    if(!IsActiveAndEnabled())
    {
        return;
    }

    const Matrix4 ownerToWorld = GetOwnerToWorldMatrix();
    size_t index = 0;
    for(Mesh* mesh : mMeshes)
    {
        const Matrix4 meshToWorld = ownerToWorld * mesh->GetMeshToLocalMatrix();
        for(Submesh* submesh : mesh->GetSubmeshes())
        {
            // Counting comes before any skip, so hidden or culled submeshes still use up their
            // number and later ones keep the right material and mask bit.
            const size_t i = index++;
            if(i <= 63 && (mHiddenMask & (uint64_t(1) << i)) != 0)
            {
                continue;
            }
            if(mMaterials.empty())
            {
                continue;
            }
            // Submeshes beyond the material list share the last material.
            Material& material = i < mMaterials.size() ? mMaterials[i] : mMaterials.back();
            bool draw = false;
            if(opaque)
            {
                // Opaque materials are drawn whenever opaque is set; translucent ones need the
                // translucent flag. Both flags together draw everything in one pass.
                draw = !material.IsTranslucent() || translucent;
            }
            else if(translucent)
            {
                draw = material.IsTranslucent();
            }
            // A material whose shader was never found has nothing to draw with.
            if(!draw || material.GetShader() == nullptr)
            {
                continue;
            }
            // Culling comes before Activate, so a skipped submesh costs no uniform writes.
            if(sViewFrustum != nullptr && IsOutsideView(*submesh, meshToWorld, *sViewFrustum))
            {
                continue;
            }
            material.Activate(meshToWorld);
            submesh->Render();
            if(Debug::sRenderSubmeshLocalAxes)
            {
                Debug::DrawAxes(meshToWorld, 0.0f);
            }
        }
    }

    if(Debug::sDebugFlags.Get("ShowBoundingBoxes"))
    {
        DebugDrawAABBs(Color32::White, Color32(255, 255, 132));
    }
}

bool MeshRenderer::Raycast(const Ray& ray, RaycastHit& hit)
{
    hit.distance = std::numeric_limits<float>::max();

    const Matrix4 ownerToWorld = GetOwnerToWorldMatrix();
    size_t firstIndex = 0;
    for(Mesh* mesh : mMeshes)
    {
        const size_t meshFirstIndex = firstIndex;
        // Advanced before the early exits below, so a missed mesh still moves the numbering on for
        // the next one.
        firstIndex += mesh->GetSubmeshCount();

        const Matrix4 meshToWorld = ownerToWorld * mesh->GetMeshToLocalMatrix();
        const Matrix4 worldToMesh = Matrix4::InverseTransform(meshToWorld);
        Vector3 localDirection = worldToMesh.TransformVector(ray.direction);
        // The inverse matrix may scale the direction. At unit length, t is a distance in mesh
        // space.
        localDirection.Normalize();
        const Ray localRay(worldToMesh.TransformPoint(ray.origin), localDirection);

        float t = 0.0f;
        int submeshIndex = 0;
        Vector2 uv;
        if(!mesh->Raycast(localRay, t, submeshIndex, uv))
        {
            continue;
        }

        // Transparent texels of alpha-tested and translucent textures let the ray through.
        if(!mMaterials.empty() && submeshIndex >= 0)
        {
            const size_t index = meshFirstIndex + static_cast<size_t>(submeshIndex);
            const Material& material = index < mMaterials.size() ? mMaterials[index] : mMaterials.back();
            Texture* texture = material.GetTexture("uDiffuse");
            uint32_t x = 0;
            uint32_t y = 0;
            // The order matters: both conversions must succeed before x and y are used for the
            // texel lookup.
            if(texture != nullptr && texture->GetRenderType() != Texture::RenderType::Opaque &&
               ToTexelCoordinate(uv.x, texture->GetWidth(), x) && ToTexelCoordinate(uv.y, texture->GetHeight(), y) &&
               texture->GetPixelColor(x, y).GetA() == 0)
            {
                continue;
            }
        }

        // Distances in mesh space cannot be compared between meshes of different scale, so the hit
        // point goes back to world space first. Under a uniform scale of 2, t = 3 becomes a world
        // distance of 6.
        const Vector3 worldPoint = meshToWorld.TransformPoint(localRay.origin + localRay.direction * t);
        const float distance = (worldPoint - ray.origin).GetLength();
        if(distance < hit.distance)
        {
            hit.distance = distance;
        }
    }
    return hit.distance < std::numeric_limits<float>::max();
}

AABB MeshRenderer::GetAABB()
{
    if(mMeshes.empty())
    {
        return AABB(Vector3::Zero, Vector3::Zero);
    }
    const Matrix4 ownerToWorld = GetOwnerToWorldMatrix();
    bool first = true;
    Vector3 min;
    Vector3 max;
    for(Mesh* mesh : mMeshes)
    {
        const Matrix4 meshToWorld = ownerToWorld * mesh->GetMeshToLocalMatrix();
        // Only the two stored corners are carried to world space.
        for(const Vector3& corner : { mesh->GetAABB().min, mesh->GetAABB().max })
        {
            const Vector3 p = meshToWorld.TransformPoint(corner);
            // The first corner seeds both ends of the box; starting from zero would wrongly
            // stretch it to the origin.
            if(first)
            {
                min = p;
                max = p;
                first = false;
            }
            else
            {
                min = Vector3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
                max = Vector3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
            }
        }
    }
    return AABB(min, max);
}

void MeshRenderer::DebugDrawAABBs(const Color32& aabbColor, const Color32& meshAabbColor)
{
    const Matrix4 ownerToWorld = GetOwnerToWorldMatrix();
    for(Mesh* mesh : mMeshes)
    {
        const Matrix4 meshToWorld = ownerToWorld * mesh->GetMeshToLocalMatrix();
        // Mesh boxes are in mesh space and need the matrix, while the combined box below is
        // already in world space and takes none.
        Debug::DrawAABB(mesh->GetAABB(), meshAabbColor, 0.0f, &meshToWorld);
    }
    Debug::DrawAABB(GetAABB(), aabbColor, 0.0f, nullptr);
}
