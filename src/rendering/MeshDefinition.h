#pragma once
#include <cstdint>
#include <vector>

#include "Value.h"
#include "Vector2.h"
#include "Vector3.h"
#include "VertexDefinition.h"

// Geometry to upload: attributes with the arrays that hold their values, and
// optional 16-bit indices. It never frees the arrays itself; a VertexArray that
// copies it does, when ownsData is set.
struct MeshDefinition
{
    MeshUsage usage = MeshUsage::Static;
    VertexDefinition vertexDefinition;
    unsigned int vertexCount = 0;
    // 0: no indices.
    unsigned int indexCount = 0;
    // Packed: entry i holds attribute i's values; interleaved: entry 0 holds every vertex.
    std::vector<void*> vertexData;
    // The element type of each array, to free it with the right type.
    std::vector<TypeHandler*> vertexDataTypes;
    unsigned short* indexData = nullptr;
    bool ownsData = true;

    MeshDefinition() = default;
    MeshDefinition(MeshUsage usage, unsigned int vertexCount);

    // An attribute whose values come in an interleaved array added separately.
    void AddVertexAttribute(const VertexAttribute& attribute);

    // Appends the attribute with its array (float, Vector2 or Vector3 elements).
    template<typename T>
    void AddVertexData(const VertexAttribute& attribute, T* values)
    {
        vertexDefinition.attributes.push_back(attribute);
        vertexData.push_back(values);
        vertexDataTypes.push_back(GetTypeHandler<T>());
    }

    void SetIndexData(unsigned int count, unsigned short* indices);

    // Frees the arrays when owned and forgets them; attributes and indices stay.
    void ClearVertexData();
};
