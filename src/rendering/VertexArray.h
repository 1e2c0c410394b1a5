#pragma once
#include "GAPI.h"
#include "MeshDefinition.h"

// Vertex and index data that reach the GPU at the first draw. It owns the
// definition's arrays when the definition says so; it can be built on any thread,
// and it releases its GPU buffers on the main thread.
class VertexArray
{
public:
    VertexArray() = default;
    explicit VertexArray(const MeshDefinition& definition);
    ~VertexArray();

    VertexArray(VertexArray&& other) noexcept;
    VertexArray& operator=(VertexArray&& other) noexcept;
    VertexArray(const VertexArray&) = delete;
    VertexArray& operator=(const VertexArray&) = delete;

    // Count indices (or vertices without indices) from first.
    void Draw(GAPI::Primitive primitive, unsigned int first, unsigned int count);
    // Every index, or every vertex without indices.
    void Draw(GAPI::Primitive primitive);

    void DrawPoints() { Draw(GAPI::Primitive::Points); }
    void DrawPoints(unsigned int first, unsigned int count) { Draw(GAPI::Primitive::Points, first, count); }
    void DrawLines() { Draw(GAPI::Primitive::Lines); }
    void DrawLines(unsigned int first, unsigned int count) { Draw(GAPI::Primitive::Lines, first, count); }
    void DrawLineLoop() { Draw(GAPI::Primitive::LineLoop); }
    void DrawLineLoop(unsigned int first, unsigned int count) { Draw(GAPI::Primitive::LineLoop, first, count); }
    void DrawTriangles() { Draw(GAPI::Primitive::Triangles); }
    void DrawTriangles(unsigned int first, unsigned int count) { Draw(GAPI::Primitive::Triangles, first, count); }
    void DrawTriangleStrips() { Draw(GAPI::Primitive::TriangleStrip); }
    void DrawTriangleStrips(unsigned int first, unsigned int count) { Draw(GAPI::Primitive::TriangleStrip, first, count); }
    void DrawTriangleFans() { Draw(GAPI::Primitive::TriangleFan); }
    void DrawTriangleFans(unsigned int first, unsigned int count) { Draw(GAPI::Primitive::TriangleFan, first, count); }

    // Whole vertices of interleaved data.
    void ChangeVertexData(void* data);
    // One attribute's values of packed data.
    void ChangeVertexData(VertexAttribute::Semantic semantic, void* data);
    // Same index count; the array's own index array, changed in place, is sent again.
    void ChangeIndexData(unsigned short* indices);
    // A new index count recreates the index buffer at the next draw.
    void ChangeIndexData(unsigned short* indices, unsigned int count);

    void CreateVertexBuffer();
    void CreateIndexBuffer();

    const MeshDefinition& GetMeshDefinition() const { return mMeshDefinition; }
    unsigned int GetVertexCount() const { return mMeshDefinition.vertexCount; }
    unsigned int GetIndexCount() const { return mMeshDefinition.indexCount; }
    unsigned short* GetIndexData() const { return mMeshDefinition.indexData; }
    void* GetVertexBuffer() const { return mVertexBuffer; }
    void* GetIndexBuffer() const { return mIndexBuffer; }

private:
    MeshDefinition mMeshDefinition;
    void* mVertexBuffer = nullptr;
    void* mIndexBuffer = nullptr;
    // Set when this array allocated the index array itself; a borrowed one is never freed.
    bool mAllocatedIndexData = false;

    // Allocates a fresh index array of this array's own.
    void AllocateIndexData(unsigned int count);
    // Frees what this array owns and posts the release of its buffers.
    void Release();
};
