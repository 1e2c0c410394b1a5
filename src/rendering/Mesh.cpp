/*
 * Owns the submeshes and passes drawing and ray casts on to them. Raycast tests the mesh's box
 * first, so a box smaller than the geometry would lose hits.
 */
#include "Mesh.h"

#include <limits>

#include "Collisions.h"
#include "Ray.h"

Mesh::~Mesh()
{
    for(Submesh* submesh : mSubmeshes)
    {
        delete submesh;
    }
}

Submesh* Mesh::AddSubmesh(const MeshDefinition& definition)
{
    Submesh* submesh = new Submesh(definition);
    mSubmeshes.push_back(submesh);
    return submesh;
}

void Mesh::Render()
{
    for(Submesh* submesh : mSubmeshes)
    {
        submesh->Render();
    }
}

void Mesh::Render(unsigned int submeshIndex)
{
    if(submeshIndex < mSubmeshes.size())
    {
        mSubmeshes[submeshIndex]->Render();
    }
}

void Mesh::Render(unsigned int submeshIndex, unsigned int first, unsigned int count)
{
    if(submeshIndex < mSubmeshes.size())
    {
        mSubmeshes[submeshIndex]->Render(first, count);
    }
}

bool Mesh::Raycast(const Ray& ray, float& distance, int& submeshIndex, Vector2& uv) const
{
    // Starting at the largest float lets the first hit win the comparison; after a miss the caller
    // finds this value here.
    distance = std::numeric_limits<float>::max();
    float boxDistance = 0.0f;
    if(!Intersect::TestRayAABB(ray, mAABB, boxDistance))
    {
        return false;
    }
    for(size_t i = 0; i < mSubmeshes.size(); ++i)
    {
        float hitDistance = 0.0f;
        Vector2 hitUV;
        // The strict comparison keeps the earlier submesh on equal distances. On a miss,
        // submeshIndex and uv keep what the caller put in them.
        if(mSubmeshes[i]->Raycast(ray, hitDistance, hitUV) && hitDistance < distance)
        {
            distance = hitDistance;
            submeshIndex = static_cast<int>(i);
            uv = hitUV;
        }
    }
    return distance < std::numeric_limits<float>::max();
}
