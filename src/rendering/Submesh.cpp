/*
 * Couples one vertex array with a way to draw it and with CPU queries on the same data. The
 * constructor finds the packed arrays inside the vertex array and keeps raw views into them. The
 * getters, the triangle lookup and the ray test read through those views, while the Set methods
 * for whole arrays go through the vertex array. The render mode picks the draw call and also
 * limits the queries, since triangle lookup and ray tests work for plain triangles only. A
 * bounding box of the positions is computed on demand and kept until SetPositions marks it stale.
 */
#include "Submesh.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "Collisions.h"
#include "Ray.h"

namespace
{
// Attribute i of the definition belongs to data array i, so the position in the attribute list is
// also the array index. The result is null when the semantic is absent or when fewer arrays than
// attributes were supplied.
float* FindPackedArray(const MeshDefinition& definition, VertexAttribute::Semantic semantic)
{
    const std::vector<VertexAttribute>& attributes = definition.vertexDefinition.attributes;
    for(size_t i = 0; i < attributes.size(); ++i)
    {
        if(attributes[i].semantic == semantic)
        {
            return i < definition.vertexData.size() ? static_cast<float*>(definition.vertexData[i]) : nullptr;
        }
    }
    return nullptr;
}
}

Submesh::Submesh(const MeshDefinition& definition) :
    mVertexArray(definition)
{
    // The views point at the vertex array's arrays, so they follow every change made through it.
    const MeshDefinition& own = mVertexArray.GetMeshDefinition();
    // Only the packed layout has a separate array for each attribute. With another layout the
    // views stay null, so the getters return zero vectors and GetDrawBounds reports nothing.
    if(own.vertexDefinition.layout == VertexDefinition::Layout::Packed)
    {
        mPositions = FindPackedArray(own, VertexAttribute::Semantic::Position);
        mColors = FindPackedArray(own, VertexAttribute::Semantic::Color);
        mNormals = FindPackedArray(own, VertexAttribute::Semantic::Normal);
        mUV1 = FindPackedArray(own, VertexAttribute::Semantic::UV1);
    }
    // A null index view marks a mesh without indices; Raycast and GetTriangleCount then take each
    // run of three vertices as a triangle.
    mIndexes = own.indexData;
}

void Submesh::Render()
{
    switch(mRenderMode)
    {
    case RenderMode::TriangleFan:
        mVertexArray.DrawTriangleFans();
        break;
    case RenderMode::Lines:
        mVertexArray.DrawLines();
        break;
    case RenderMode::LineLoop:
        mVertexArray.DrawLineLoop();
        break;
    case RenderMode::Points:
        mVertexArray.DrawPoints();
        break;
    default:
        mVertexArray.DrawTriangles();
        break;
    }
}

void Submesh::Render(unsigned int first, unsigned int count)
{
    switch(mRenderMode)
    {
    case RenderMode::TriangleFan:
        mVertexArray.DrawTriangleFans(first, count);
        break;
    case RenderMode::Lines:
        mVertexArray.DrawLines(first, count);
        break;
    case RenderMode::LineLoop:
        mVertexArray.DrawLineLoop(first, count);
        break;
    case RenderMode::Points:
        mVertexArray.DrawPoints(first, count);
        break;
    default:
        mVertexArray.DrawTriangles(first, count);
        break;
    }
}

Vector3 Submesh::GetVertexPosition(int index) const
{
    if(mPositions == nullptr || index < 0 || static_cast<unsigned int>(index) >= GetVertexCount())
    {
        return Vector3::Zero;
    }
    // Positions are three floats per vertex, so vertex 2 is read from floats 6, 7 and 8.
    return Vector3(mPositions[index * 3], mPositions[index * 3 + 1], mPositions[index * 3 + 2]);
}

Vector3 Submesh::GetVertexNormal(int index) const
{
    if(mNormals == nullptr || index < 0 || static_cast<unsigned int>(index) >= GetVertexCount())
    {
        return Vector3::Zero;
    }
    return Vector3(mNormals[index * 3], mNormals[index * 3 + 1], mNormals[index * 3 + 2]);
}

Vector2 Submesh::GetVertexUV(int index) const
{
    if(mUV1 == nullptr || index < 0 || static_cast<unsigned int>(index) >= GetVertexCount())
    {
        return Vector2::Zero;
    }
    // Texture coordinates are two floats per vertex, so vertex 5 is read from floats 10 and 11.
    return Vector2(mUV1[index * 2], mUV1[index * 2 + 1]);
}

void Submesh::SetVertexPosition(int index, const Vector3& position)
{
    if(mPositions == nullptr || index < 0 || static_cast<unsigned int>(index) >= GetVertexCount())
    {
        return;
    }
    // The GPU keeps the old position until SetPositions: the box must cover both.
    UpdateDrawBounds();
    mPositions[index * 3] = position.x;
    mPositions[index * 3 + 1] = position.y;
    mPositions[index * 3 + 2] = position.z;
    // The box only grows here. If x spans 0 to 10, moving a vertex to 12 gives 0 to 12, while
    // moving the vertex at 10 to 5 leaves 0 to 10 until SetPositions forces a fresh computation.
    mDrawBounds.min = Vector3(std::min(mDrawBounds.min.x, position.x), std::min(mDrawBounds.min.y, position.y),
                              std::min(mDrawBounds.min.z, position.z));
    mDrawBounds.max = Vector3(std::max(mDrawBounds.max.x, position.x), std::max(mDrawBounds.max.y, position.y),
                              std::max(mDrawBounds.max.z, position.z));
}

int Submesh::GetTriangleCount() const
{
    if(mRenderMode != RenderMode::Triangles)
    {
        return 0;
    }
    // Integer division drops an incomplete last triangle: 11 indices count as 3 triangles.
    return static_cast<int>((mIndexes != nullptr ? GetIndexCount() : GetVertexCount()) / 3);
}

// Triangle 2 uses index entries 6, 7 and 8. The three outputs are left untouched when the result
// is false.
bool Submesh::GetTriangle(int triangle, Vector3& a, Vector3& b, Vector3& c) const
{
    if(mRenderMode != RenderMode::Triangles || mIndexes == nullptr)
    {
        return false;
    }
    // Out of range triangles would read past the index array.
    if(triangle < 0 || triangle >= GetTriangleCount())
    {
        return false;
    }
    a = GetVertexPosition(mIndexes[triangle * 3]);
    b = GetVertexPosition(mIndexes[triangle * 3 + 1]);
    c = GetVertexPosition(mIndexes[triangle * 3 + 2]);
    return true;
}

// Tests the triangles one by one and keeps the smallest distance. On a miss distance holds the
// largest float and uv is left as it was, so check the result before using either.
bool Submesh::Raycast(const Ray& ray, float& distance, Vector2& uv) const
{
    distance = std::numeric_limits<float>::max();
    if(mRenderMode != RenderMode::Triangles)
    {
        printf("Submesh::Raycast only supports 'Triangles' RenderMode - aborting.\n");
        return false;
    }

    const unsigned int n = mIndexes != nullptr ? GetIndexCount() : GetVertexCount();
    // The bound stops before an incomplete triangle: with 7 entries, k takes 0 and 3 but not 6.
    for(unsigned int k = 0; k + 2 < n; k += 3)
    {
        int corners[3];
        for(int i = 0; i < 3; ++i)
        {
            corners[i] = mIndexes != nullptr ? mIndexes[k + i] : static_cast<int>(k + i);
        }
        float t = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
        if(Intersect::TestRayTriangle(ray, GetVertexPosition(corners[0]), GetVertexPosition(corners[1]),
                                      GetVertexPosition(corners[2]), t, u, v) && t < distance)
        {
            distance = t;
            // The weights u and v belong to the second and third corner and the first gets the
            // rest. With u and v both 0.25 the corners count 0.5, 0.25 and 0.25.
            uv = GetVertexUV(corners[0]) * (1.0f - u - v) + GetVertexUV(corners[1]) * u + GetVertexUV(corners[2]) * v;
            // The interpolated y is moved up by one whole unit, so -0.25 is returned as 0.75.
            uv.y += 1.0f;
        }
    }
    return distance < std::numeric_limits<float>::max();
}

void Submesh::SetPositions(float* values)
{
    mVertexArray.ChangeVertexData(VertexAttribute::Semantic::Position, values);
    mDrawBoundsDirty = true;
}

void Submesh::UpdateDrawBounds()
{
    if(!mDrawBoundsDirty || mPositions == nullptr)
    {
        return;
    }
    // Cleared before the empty check, so that an empty mesh caches its zero box as well.
    mDrawBoundsDirty = false;
    const unsigned int count = GetVertexCount();
    if(count == 0)
    {
        mDrawBounds = AABB(Vector3::Zero, Vector3::Zero);
        return;
    }
    // Starting from the first vertex rather than from zero keeps the origin out of the box when
    // the mesh lies away from it.
    Vector3 low(mPositions[0], mPositions[1], mPositions[2]);
    Vector3 high = low;
    for(unsigned int i = 1; i < count; ++i)
    {
        const float* p = mPositions + static_cast<size_t>(i) * 3;
        low = Vector3(std::min(low.x, p[0]), std::min(low.y, p[1]), std::min(low.z, p[2]));
        high = Vector3(std::max(high.x, p[0]), std::max(high.y, p[1]), std::max(high.z, p[2]));
    }
    mDrawBounds = AABB(low, high);
}

bool Submesh::GetDrawBounds(AABB& bounds)
{
    if(mPositions == nullptr || (mRenderMode != RenderMode::Triangles && mRenderMode != RenderMode::TriangleFan))
    {
        return false;
    }
    UpdateDrawBounds();
    bounds = mDrawBounds;
    return true;
}

void Submesh::SetNormals(float* values)
{
    mVertexArray.ChangeVertexData(VertexAttribute::Semantic::Normal, values);
}

void Submesh::SetColors(float* values)
{
    mVertexArray.ChangeVertexData(VertexAttribute::Semantic::Color, values);
}

void Submesh::SetUV1s(float* values)
{
    mVertexArray.ChangeVertexData(VertexAttribute::Semantic::UV1, values);
}

void Submesh::SetIndexes(unsigned short* indices)
{
    // The present index count is passed along, so this replaces the values but not the length. The
    // view is fetched again afterwards, so that it follows the array the vertex array now holds.
    mVertexArray.ChangeIndexData(indices, mVertexArray.GetIndexCount());
    mIndexes = mVertexArray.GetIndexData();
}
