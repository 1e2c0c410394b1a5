#pragma once
#include <vector>

#include "AABB.h"
#include "Matrix4.h"
#include "Submesh.h"

class Ray;

// Drawable geometry made of submeshes, with a local transform and a bounding box
// that its builder sets.
class Mesh
{
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // The mesh owns the new submesh.
    Submesh* AddSubmesh(const MeshDefinition& definition);

    void Render();
    // The index must be below the submesh count.
    void Render(unsigned int submeshIndex);
    void Render(unsigned int submeshIndex, unsigned int first, unsigned int count);

    // Ray in mesh space; the nearest hit over every submesh.
    bool Raycast(const Ray& ray, float& distance, int& submeshIndex, Vector2& uv) const;

    const std::vector<Submesh*>& GetSubmeshes() const { return mSubmeshes; }
    size_t GetSubmeshCount() const { return mSubmeshes.size(); }
    Submesh* GetSubmesh(size_t index) const { return index < mSubmeshes.size() ? mSubmeshes[index] : nullptr; }

    const Matrix4& GetMeshToLocalMatrix() const { return mLocalTransform; }
    void SetMeshToLocalMatrix(const Matrix4& matrix) { mLocalTransform = matrix; }

    const AABB& GetAABB() const { return mAABB; }
    void SetAABB(const AABB& aabb) { mAABB = aabb; }

private:
    std::vector<Submesh*> mSubmeshes;
    Matrix4 mLocalTransform = Matrix4::Identity;
    AABB mAABB;
};
