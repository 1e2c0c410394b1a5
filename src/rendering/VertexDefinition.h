#pragma once
#include <cstdint>
#include <vector>

// Buffer hint: static data is written once, anything else is dynamic.
enum class MeshUsage : uint32_t
{
    Static = 0,
    Dynamic = 1
};

// One attribute of a vertex; its semantic is also its shader location.
struct VertexAttribute
{
    enum class Semantic : uint32_t
    {
        Position = 0,
        Normal = 1,
        Color = 2,
        UV1 = 3,
        UV2 = 4
    };

    static const VertexAttribute Position;
    static const VertexAttribute Normal;
    static const VertexAttribute Color;
    static const VertexAttribute UV1;
    static const VertexAttribute UV2;

    Semantic semantic = Semantic::Position;
    // 0 is a 32-bit float, the only component type in use.
    uint32_t type = 0;
    uint32_t count = 0;
    bool normalize = false;

    // Every component takes 4 bytes.
    unsigned int GetSize() const { return count * 4; }
};

// Which attributes a vertex has and how they lie in a buffer.
struct VertexDefinition
{
    enum class Layout : uint32_t
    {
        // One array of whole vertices, attributes side by side.
        Interleaved = 0,
        // One block per attribute, each vertex-count values long.
        Packed = 1
    };

    Layout layout = Layout::Interleaved;
    std::vector<VertexAttribute> attributes;

    // Bytes of one vertex.
    unsigned int CalculateSize() const;
    // 0 when packed (tightly packed blocks).
    int CalculateStride() const;
    // Byte offset of an attribute's first value; an index past the end gives the
    // offset after the last attribute.
    int CalculateAttributeOffset(int attributeIndex, int vertexCount) const;
};
