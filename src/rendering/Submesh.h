#pragma once
#include "AABB.h"
#include <string>

#include "Color32.h"
#include "Vector2.h"
#include "Vector3.h"
#include "VertexArray.h"

class Ray;

// How a submesh's vertices are drawn; any other value draws triangles.
enum class RenderMode : uint32_t
{
    Triangles = 0,
    TriangleFan = 2,
    Lines = 3,
    LineLoop = 4,
    Points = 5
};

// One vertex array with a primitive kind, CPU views of its data for queries, and the
// texture name and colour a model gives it.
class Submesh
{
public:
    explicit Submesh(const MeshDefinition& definition);

    void Render();
    void Render(unsigned int first, unsigned int count);

    // Zero vectors for indexes out of range or missing data.
    Vector3 GetVertexPosition(int index) const;
    Vector3 GetVertexNormal(int index) const;
    Vector2 GetVertexUV(int index) const;
    // CPU copy only; pass the whole array to SetPositions to update the GPU.
    void SetVertexPosition(int index, const Vector3& position);

    int GetTriangleCount() const;
    // False unless drawn as triangles with indices.
    bool GetTriangle(int triangle, Vector3& a, Vector3& b, Vector3& c) const;

    // Ray in mesh space; the nearest hit with its texture coordinates.
    bool Raycast(const Ray& ray, float& distance, Vector2& uv) const;

    // Replace all values of one attribute, on the CPU and, once it exists, the GPU.
    void SetPositions(float* values);
    void SetNormals(float* values);
    void SetColors(float* values);
    void SetUV1s(float* values);
    void SetIndexes(unsigned short* indices);

    RenderMode GetRenderMode() const { return mRenderMode; }
    void SetRenderMode(RenderMode mode) { mRenderMode = mode; }

    unsigned int GetVertexCount() const { return mVertexArray.GetVertexCount(); }
    unsigned int GetIndexCount() const { return mVertexArray.GetIndexCount(); }

    const std::string& GetTextureName() const { return mTextureName; }
    void SetTextureName(const std::string& name) { mTextureName = name; }
    const Color32& GetColor() const { return mColor; }
    void SetColor(const Color32& color) { mColor = color; }

    VertexArray& GetVertexArray() { return mVertexArray; }

    // A box around everything the submesh draws, in mesh space, for skipping it when it
    // lies wholly outside the view; false when that is not known (no CPU copy of the
    // positions, or points and lines, which may be drawn wider than their positions).
    bool GetDrawBounds(AABB& bounds);

private:
    RenderMode mRenderMode = RenderMode::Triangles;

    // Views into the vertex array's own arrays (3, 4, 3 and 2 floats per vertex).
    float* mPositions = nullptr;
    float* mColors = nullptr;
    float* mNormals = nullptr;
    float* mUV1 = nullptr;
    unsigned short* mIndexes = nullptr;

    VertexArray mVertexArray;

    // Cached box of the positions; recomputed after SetPositions, grown by SetVertexPosition
    // so that it holds both the drawn (GPU) and the CPU positions.
    AABB mDrawBounds;
    bool mDrawBoundsDirty = true;
    void UpdateDrawBounds();

    std::string mTextureName;
    Color32 mColor = Color32::White;
};
