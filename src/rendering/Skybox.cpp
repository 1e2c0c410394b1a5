/*
 * Draws a textured cube around the camera and tells which palette index of a side's mask a ray
 * hits. The constructor stores the borrowed side textures and loads their masks; the first Render
 * builds the mesh and the cubemap, filling missing sides and evening out sizes. Raycast reads its
 * triangles from that same mesh, so it answers 0 until Render has run once. 0 also stands for no
 * mask and no hit, so a caller cannot tell these from a texel of index 0.
 */
#include "Skybox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Actor.h"
#include "AssetManager.h"
#include "Camera.h"
#include "Collisions.h"
#include "GAPI.h"
#include "Mesh.h"
#include "MeshDefinition.h"
#include "Renderer.h"
#include "Submesh.h"
#include "Texture.h"

namespace
{
    // These values index the sides, the masks and the cubemap faces alike, so renumbering them
    // would move pictures to other faces.
    enum Side { Left = 0, Right = 1, Back = 2, Front = 3, Down = 4, Up = 5 };

    constexpr float kHalfSize = 20.0f;

    // Twelve triangles of a cube of half-size 20, two per face.
    float skybox_vertices[] = {
        -20.0f, 20.0f, -20.0f,  -20.0f, -20.0f, -20.0f,  20.0f, -20.0f, -20.0f,
        20.0f, -20.0f, -20.0f,  20.0f, 20.0f, -20.0f,  -20.0f, 20.0f, -20.0f,

        -20.0f, -20.0f, 20.0f,  -20.0f, -20.0f, -20.0f,  -20.0f, 20.0f, -20.0f,
        -20.0f, 20.0f, -20.0f,  -20.0f, 20.0f, 20.0f,  -20.0f, -20.0f, 20.0f,

        20.0f, -20.0f, -20.0f,  20.0f, -20.0f, 20.0f,  20.0f, 20.0f, 20.0f,
        20.0f, 20.0f, 20.0f,  20.0f, 20.0f, -20.0f,  20.0f, -20.0f, -20.0f,

        -20.0f, -20.0f, 20.0f,  -20.0f, 20.0f, 20.0f,  20.0f, 20.0f, 20.0f,
        20.0f, 20.0f, 20.0f,  20.0f, -20.0f, 20.0f,  -20.0f, -20.0f, 20.0f,

        -20.0f, 20.0f, -20.0f,  20.0f, 20.0f, -20.0f,  20.0f, 20.0f, 20.0f,
        20.0f, 20.0f, 20.0f,  -20.0f, 20.0f, 20.0f,  -20.0f, 20.0f, -20.0f,

        -20.0f, -20.0f, -20.0f,  -20.0f, -20.0f, 20.0f,  20.0f, -20.0f, -20.0f,
        20.0f, -20.0f, -20.0f,  -20.0f, -20.0f, 20.0f,  20.0f, -20.0f, 20.0f
    };

    bool Near(float value, float target)
    {
        // The hit point is computed in floating point and seldom lies exactly on a face, hence the
        // tolerance of 0.1 on a cube 40 units wide.
        return std::fabs(value - target) < 0.1f;
    }

    // A texture position as a texel number, truncated toward zero; false when it is none.
    bool ToTexel(float value, uint32_t& out)
    {
        // 127.9 becomes 127, and -0.4 becomes 0 because truncation comes before the sign test.
        // NaN, infinities and values beyond 32 bits are refused, since converting them to an
        // unsigned integer is undefined.
        double t = std::trunc(static_cast<double>(value));
        if(!std::isfinite(t) || t < 0.0 || t > 4294967295.0)
        {
            return false;
        }
        out = static_cast<uint32_t>(t);
        return true;
    }
}

Skybox::Skybox(const SkyboxTextures& textures)
{
    mSides[Left] = textures.left;
    mSides[Right] = textures.right;
    mSides[Back] = textures.back;
    mSides[Front] = textures.front;
    mSides[Down] = textures.down;
    mSides[Up] = textures.up;
    for(int i = 0; i < 6; ++i)
    {
        if(mSides[i] != nullptr)
        {
            // A side named SKY gets the mask SKY_MASK, loaded in the same scope as the side. This
            // happens before missing sides are filled in, so a borrowed side brings no mask with
            // it.
            mMasks[i] = gAssetManager.LoadSceneTexture(mSides[i]->GetNameNoExtension() + "_MASK", mSides[i]->GetScope());
        }
    }
}

Skybox::~Skybox()
{
    // Only the mesh and the cubemap are owned; the side and mask textures are left to the asset
    // manager.
    delete mMesh;
    if(mCubemap != nullptr && GAPI::sCurrent != nullptr)
    {
        GAPI::sCurrent->DestroyCubemap(mCubemap);
    }
}

Texture* Skybox::GetSide(int index) const
{
    return index >= 0 && index < 6 ? mSides[index] : nullptr;
}

Texture* Skybox::GetMask(int index) const
{
    return index >= 0 && index < 6 ? mMasks[index] : nullptr;
}

void Skybox::CreateMeshAndCubemap()
{
    MeshDefinition definition(MeshUsage::Static, 36);
    definition.vertexDefinition.layout = VertexDefinition::Layout::Packed;
    definition.AddVertexData(VertexAttribute::Position, skybox_vertices);
    // The vertex table is a global array, so the mesh must not free it.
    definition.ownsData = false;
    mMesh = new Mesh();
    mMesh->AddSubmesh(definition);

    mMaterial.SetShader(gAssetManager.GetShader("Skybox"));

    if(mSides[Left] == nullptr)
    {
        for(int i = Right; i <= Up; ++i)
        {
            if(mSides[i] != nullptr)
            {
                mSides[Left] = mSides[i];
                break;
            }
        }
    }
    if(mSides[Left] == nullptr)
    {
        std::printf("Can't create skybox - no textures were provided!\n");
        // The mesh is already set, so Render does not come back here and the message is printed
        // once per skybox.
        return;
    }
    for(Texture*& side : mSides)
    {
        if(side == nullptr)
        {
            side = mSides[Left];
        }
    }

    // Cubemap faces must be square and equal in size. The widest side sets the edge: next to a 512
    // side, a 256 one is resized to 512 x 512.
    uint32_t size = 0;
    for(Texture* side : mSides)
    {
        size = std::max(size, side->GetWidth());
    }
    for(Texture* side : mSides)
    {
        // Shared textures are changed in place; a side met twice is resized only once.
        if(side->GetWidth() != size)
        {
            side->Resize(size, size);
        }
    }

    if(GAPI::sCurrent == nullptr)
    {
        // Made on the first draw with a back end.
        return;
    }
    GAPI::CubemapParams params;
    for(int i = 0; i < 6; ++i)
    {
        params.faces[i].width = mSides[i]->GetWidth();
        params.faces[i].height = mSides[i]->GetHeight();
        params.faces[i].format = mSides[i]->GetFormat();
        params.faces[i].pixels = mSides[i]->GetPixelData();
    }
    mCubemap = GAPI::sCurrent->CreateCubemap(params);
}

void Skybox::Render()
{
    if(GAPI::sCurrent == nullptr)
    {
        return;
    }
    // Built on the first draw, when the back end and the shaders are available, and kept until
    // destruction.
    if(mMesh == nullptr)
    {
        CreateMeshAndCubemap();
    }
    if(mMaterial.GetShader() == nullptr)
    {
        return;
    }
    mMaterial.Activate(mTransform);
    GAPI::sCurrent->ActivateCubemap(mCubemap);
    mMesh->Render();
}

int Skybox::Raycast(const Ray& ray)
{
    if(mMesh == nullptr || mMesh->GetSubmeshCount() == 0)
    {
        return 0;
    }
    bool anyMask = false;
    for(Texture* mask : mMasks)
    {
        anyMask = anyMask || mask != nullptr;
    }
    // Without masks every hit would give 0 anyway, so the triangle tests are skipped.
    if(!anyMask)
    {
        return 0;
    }

    Vector3 cameraPosition;
    Camera* camera = gRenderer.GetCamera();
    if(camera != nullptr && camera->GetOwner() != nullptr && camera->GetOwner()->GetTransform() != nullptr)
    {
        cameraPosition = camera->GetOwner()->GetTransform()->GetLocalPosition();
    }
    Vector3 direction = Matrix4::InverseTransform(mTransform).TransformVector(ray.direction);
    direction.Normalize();
    // The sky is drawn centred on the camera, so the ray is moved into the same space. A ray that
    // starts at the camera then starts at the cube's centre.
    const Ray localRay(ray.origin - cameraPosition, direction);

    const Submesh* submesh = mMesh->GetSubmesh(0);
    bool found = false;
    float t = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    Vector3 corners[3];
    // From inside the cube a ray leaves through one face, so the first hit is enough. The loop
    // stops before loading another triangle, which leaves the hit one in corners, with t, u and v
    // to match.
    for(int triangle = 0; triangle < 12 && !found; ++triangle)
    {
        for(int k = 0; k < 3; ++k)
        {
            corners[k] = submesh->GetVertexPosition(triangle * 3 + k);
        }
        found = Intersect::TestRayTriangle(localRay, corners[0], corners[1], corners[2], t, u, v);
    }
    if(!found)
    {
        return 0;
    }

    const Vector3 p = localRay.origin + localRay.direction * t;
    // The same point as p, rebuilt from the barycentric weights; d then maps -20..20 to 0..1 on
    // each axis. A hit at (-20, 10, 0) gives d = (0, 0.75, 0.5).
    const Vector3 q = corners[0] * (1.0f - u - v) + corners[1] * u + corners[2] * v;
    const Vector3 d = (q / kHalfSize + Vector3::One) * 0.5f;

    Texture* mask = nullptr;
    float s = 0.0f;
    float tt = 0.0f;
    // The face is known by the coordinate that lies at plus or minus 20. On a shared edge the x
    // faces win over z, and z over y. Each branch picks and mirrors the two remaining axes to suit
    // its picture's orientation.
    if(Near(p.x, -kHalfSize))
    {
        mask = mMasks[Left];
        s = d.z;
        tt = d.y;
    }
    else if(Near(p.x, kHalfSize))
    {
        mask = mMasks[Right];
        s = 1.0f - d.z;
        tt = d.y;
    }
    else if(Near(p.z, -kHalfSize))
    {
        mask = mMasks[Front];
        s = 1.0f - d.x;
        tt = d.y;
    }
    else if(Near(p.z, kHalfSize))
    {
        mask = mMasks[Back];
        s = d.x;
        tt = d.y;
    }
    else if(Near(p.y, -kHalfSize))
    {
        mask = mMasks[Down];
        s = 1.0f - d.z;
        tt = d.x;
    }
    else if(Near(p.y, kHalfSize))
    {
        mask = mMasks[Up];
        s = 1.0f - d.z;
        tt = 1.0f - d.x;
    }
    else
    {
        return 0;
    }
    if(mask == nullptr)
    {
        return 0;
    }

    uint32_t x = 0;
    uint32_t y = 0;
    // Row 0 is the top of the mask while tt grows upward, hence 1 - tt. The left-face hit above
    // has s = 0.5 and tt = 0.75, which in a 256 x 256 mask is texel (128, 64).
    if(!ToTexel(mask->GetWidth() * s, x) || !ToTexel(mask->GetHeight() * (1.0f - tt), y))
    {
        return 0;
    }
    return mask->GetPixelPaletteIndex(x, y);
}
