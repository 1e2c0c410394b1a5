/*
 * Gathers the attributes, value arrays and indices that describe geometry for upload; the index
 * array is only pointed to, so its memory must outlive its use.
 */
#include "MeshDefinition.h"

MeshDefinition::MeshDefinition(MeshUsage usage, unsigned int vertexCount) :
    usage(usage),
    vertexCount(vertexCount)
{
}

void MeshDefinition::AddVertexAttribute(const VertexAttribute& attribute)
{
    vertexDefinition.attributes.push_back(attribute);
}

void MeshDefinition::SetIndexData(unsigned int count, unsigned short* indices)
{
    indexCount = count;
    indexData = indices;
}

void MeshDefinition::ClearVertexData()
{
    if(ownsData)
    {
        for(size_t i = 0; i < vertexData.size(); ++i)
        {
            // An array without a type handler is skipped, because the handler supplies the
            // matching delete.
            if(i < vertexDataTypes.size() && vertexDataTypes[i] != nullptr)
            {
                vertexDataTypes[i]->DestroyArray(vertexData[i]);
            }
        }
    }
    vertexData.clear();
    vertexDataTypes.clear();
}
