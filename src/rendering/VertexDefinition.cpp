/*
 * Ready-made attributes, and the sums over an attribute list that give a vertex's size, stride and
 * offsets for either buffer layout.
 */
#include "VertexDefinition.h"

#include <algorithm>

const VertexAttribute VertexAttribute::Position = { VertexAttribute::Semantic::Position, 0, 3, false };
const VertexAttribute VertexAttribute::Normal = { VertexAttribute::Semantic::Normal, 0, 3, true };
const VertexAttribute VertexAttribute::Color = { VertexAttribute::Semantic::Color, 0, 4, true };
const VertexAttribute VertexAttribute::UV1 = { VertexAttribute::Semantic::UV1, 0, 2, true };
const VertexAttribute VertexAttribute::UV2 = { VertexAttribute::Semantic::UV2, 0, 2, true };

unsigned int VertexDefinition::CalculateSize() const
{
    unsigned int size = 0;
    for(const VertexAttribute& attribute : attributes)
    {
        size += attribute.GetSize();
    }
    return size;
}

int VertexDefinition::CalculateStride() const
{
    return layout == Layout::Packed ? 0 : static_cast<int>(CalculateSize());
}

// Adds up what lies before the attribute. With Position, Normal and UV1 and 100 vertices, index 2
// gives 12 + 12 = 24 interleaved, or 1200 + 1200 = 2400 packed, where whole blocks are passed
// over.
int VertexDefinition::CalculateAttributeOffset(int attributeIndex, int vertexCount) const
{
    if(attributeIndex < 1)
    {
        return 0;
    }
    const size_t end = std::min(static_cast<size_t>(attributeIndex), attributes.size());
    int offset = 0;
    for(size_t i = 0; i < end; ++i)
    {
        const int size = static_cast<int>(attributes[i].GetSize());
        offset += layout == Layout::Packed ? vertexCount * size : size;
    }
    return offset;
}
