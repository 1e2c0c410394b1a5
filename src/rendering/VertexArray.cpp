/*
 * Keeps mesh data in CPU arrays and mirrors it in GPU buffers that are made lazily: a draw first
 * creates whichever buffer is still missing, then issues the call. The change methods write the
 * CPU array and, if a buffer already exists, send the same bytes to it, so an update made before
 * the first draw is picked up when the buffer is created. A null buffer pointer is the only mark
 * of "not created yet". Creating buffers and drawing use GAPI::sCurrent unchecked, so it must be
 * set by then.
 */
#include "VertexArray.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "ThreadUtil.h"

VertexArray::VertexArray(const MeshDefinition& definition) :
    mMeshDefinition(definition)
{
}

VertexArray::~VertexArray()
{
    Release();
}

VertexArray::VertexArray(VertexArray&& other) noexcept :
    mMeshDefinition(std::move(other.mMeshDefinition)),
    mVertexBuffer(other.mVertexBuffer),
    mIndexBuffer(other.mIndexBuffer),
    mAllocatedIndexData(other.mAllocatedIndexData)
{
    // The moved-from definition still holds the same raw index pointer and ownership flag.
    // Resetting it keeps the other destructor from freeing arrays that now belong here.
    other.mMeshDefinition = MeshDefinition();
    other.mAllocatedIndexData = false;
    other.mVertexBuffer = nullptr;
    other.mIndexBuffer = nullptr;
}

VertexArray& VertexArray::operator=(VertexArray&& other) noexcept
{
    // Without this test, self-assignment would free the arrays and then take them over from
    // itself.
    if(this != &other)
    {
        // Whatever this array held is released before taking the other's.
        Release();
        mMeshDefinition = std::move(other.mMeshDefinition);
        mVertexBuffer = other.mVertexBuffer;
        mIndexBuffer = other.mIndexBuffer;
        mAllocatedIndexData = other.mAllocatedIndexData;
        other.mMeshDefinition = MeshDefinition();
        other.mAllocatedIndexData = false;
        other.mVertexBuffer = nullptr;
        other.mIndexBuffer = nullptr;
    }
    return *this;
}

void VertexArray::Release()
{
    if(mMeshDefinition.ownsData)
    {
        mMeshDefinition.ClearVertexData();
    }
    // Either flag alone makes the index array this object's to free. A borrowed definition can
    // still have an index array allocated here, which is why ownsData is not enough.
    if(mMeshDefinition.ownsData || mAllocatedIndexData)
    {
        delete[] mMeshDefinition.indexData;
    }
    mMeshDefinition.indexData = nullptr;
    mAllocatedIndexData = false;

    // May run on the loader thread: the GPU side goes through the main thread.
    void* vertexBuffer = mVertexBuffer;
    // The handles are copied to locals so that the lambda captures values and not this, which may
    // be destroyed before the lambda runs.
    void* indexBuffer = mIndexBuffer;
    ThreadUtil::RunOnMainThread([vertexBuffer, indexBuffer]() {
        if(GAPI::sCurrent != nullptr)
        {
            GAPI::sCurrent->DestroyVertexBuffer(vertexBuffer);
            GAPI::sCurrent->DestroyIndexBuffer(indexBuffer);
        }
    });
    mVertexBuffer = nullptr;
    mIndexBuffer = nullptr;
}

void VertexArray::CreateVertexBuffer()
{
    if(mVertexBuffer != nullptr)
    {
        return;
    }
    const MeshDefinition& def = mMeshDefinition;
    if(def.vertexDefinition.layout == VertexDefinition::Layout::Interleaved)
    {
        // Interleaved data is one block holding whole vertices, so only the first array is used.
        void* data = def.vertexData.empty() ? nullptr : def.vertexData[0];
        mVertexBuffer = GAPI::sCurrent->CreateVertexBuffer(def.vertexCount, def.vertexDefinition, data, def.usage);
        return;
    }

    // Packed data is one array per attribute, so the buffer is created at full size without data
    // and filled block by block below.
    mVertexBuffer = GAPI::sCurrent->CreateVertexBuffer(def.vertexCount, def.vertexDefinition, nullptr, def.usage);
    if(mVertexBuffer == nullptr)
    {
        return;
    }
    unsigned int offset = 0;
    const std::vector<VertexAttribute>& attributes = def.vertexDefinition.attributes;
    for(size_t i = 0; i < attributes.size(); ++i)
    {
        const unsigned int blockSize = def.vertexCount * attributes[i].GetSize();
        if(i < def.vertexData.size() && def.vertexData[i] != nullptr)
        {
            GAPI::sCurrent->SetVertexBufferData(mVertexBuffer, offset, blockSize, def.vertexData[i]);
        }
        // The offset advances even when an attribute has no array, so later blocks keep their
        // place. With 100 vertices and attributes of 12, 12 and 8 bytes, the blocks start at 0,
        // 1200 and 2400.
        offset += blockSize;
    }
}

void VertexArray::CreateIndexBuffer()
{
    if(mIndexBuffer != nullptr || mMeshDefinition.indexData == nullptr || mMeshDefinition.indexCount == 0)
    {
        return;
    }
    mIndexBuffer = GAPI::sCurrent->CreateIndexBuffer(mMeshDefinition.indexCount, mMeshDefinition.indexData, mMeshDefinition.usage);
}

void VertexArray::Draw(GAPI::Primitive primitive, unsigned int first, unsigned int count)
{
    CreateVertexBuffer();
    CreateIndexBuffer();
    // Without index data CreateIndexBuffer leaves the pointer null, which selects the non-indexed
    // draw.
    if(mIndexBuffer != nullptr)
    {
        GAPI::sCurrent->Draw(primitive, mVertexBuffer, mIndexBuffer, first, count);
    }
    else
    {
        GAPI::sCurrent->Draw(primitive, mVertexBuffer, first, count);
    }
}

void VertexArray::Draw(GAPI::Primitive primitive)
{
    // A quad with 4 vertices and 6 indices draws 6; without indices it draws 4.
    const unsigned int count = mMeshDefinition.indexCount != 0 ? mMeshDefinition.indexCount : mMeshDefinition.vertexCount;
    Draw(primitive, 0, count);
}

void VertexArray::ChangeVertexData(void* data)
{
    const unsigned int size = mMeshDefinition.vertexCount * mMeshDefinition.vertexDefinition.CalculateSize();
    if(!mMeshDefinition.vertexData.empty() && mMeshDefinition.vertexData[0] != nullptr)
    {
        std::memcpy(mMeshDefinition.vertexData[0], data, size);
    }
    if(mVertexBuffer != nullptr)
    {
        GAPI::sCurrent->SetVertexBufferData(mVertexBuffer, 0, size, data);
    }
}

void VertexArray::ChangeVertexData(VertexAttribute::Semantic semantic, void* data)
{
    if(mMeshDefinition.vertexDefinition.layout == VertexDefinition::Layout::Interleaved)
    {
        printf("WARNING: You can only update an individual vertex attribute's data when using non-interleaved data!\n");
        // The data is then read as whole vertices, not as values of the one attribute.
        ChangeVertexData(data);
        return;
    }

    const std::vector<VertexAttribute>& attributes = mMeshDefinition.vertexDefinition.attributes;
    unsigned int offset = 0;
    for(size_t i = 0; i < attributes.size(); ++i)
    {
        // The offsets must add up exactly as in CreateVertexBuffer, or the update would land in
        // another attribute's block.
        const unsigned int blockSize = mMeshDefinition.vertexCount * attributes[i].GetSize();
        if(attributes[i].semantic == semantic)
        {
            if(i < mMeshDefinition.vertexData.size() && mMeshDefinition.vertexData[i] != nullptr)
            {
                std::memcpy(mMeshDefinition.vertexData[i], data, blockSize);
            }
            if(mVertexBuffer != nullptr)
            {
                GAPI::sCurrent->SetVertexBufferData(mVertexBuffer, offset, blockSize, data);
            }
            // Only the first attribute with this semantic is updated; if none matches, nothing
            // changes.
            return;
        }
        offset += blockSize;
    }
}

void VertexArray::ChangeIndexData(unsigned short* indices)
{
    MeshDefinition& def = mMeshDefinition;
    if(def.indexData == nullptr)
    {
        AllocateIndexData(def.indexCount);
    }
    // The array itself, changed in place by its owner, only needs sending again.
    if(indices != def.indexData)
    {
        std::memcpy(def.indexData, indices, def.indexCount * sizeof(unsigned short));
    }
    if(mIndexBuffer != nullptr)
    {
        GAPI::sCurrent->SetIndexBufferData(mIndexBuffer, def.indexCount, def.indexData);
    }
}

void VertexArray::ChangeIndexData(unsigned short* indices, unsigned int count)
{
    MeshDefinition& def = mMeshDefinition;
    if(mIndexBuffer != nullptr && count != def.indexCount)
    {
        // The existing buffer was created for the old count, so it is dropped and the next draw
        // makes one of the new size.
        GAPI::sCurrent->DestroyIndexBuffer(mIndexBuffer);
        mIndexBuffer = nullptr;
    }
    if(def.indexData == nullptr || count != def.indexCount)
    {
        AllocateIndexData(count);
    }
    // Stored only now because both tests above compare against the old count.
    def.indexCount = count;
    std::memcpy(def.indexData, indices, count * sizeof(unsigned short));
    if(mIndexBuffer != nullptr)
    {
        GAPI::sCurrent->SetIndexBufferData(mIndexBuffer, def.indexCount, def.indexData);
    }
}

void VertexArray::AllocateIndexData(unsigned int count)
{
    // A borrowed array (a static table shared by meshes) is left alone.
    if(mMeshDefinition.ownsData || mAllocatedIndexData)
    {
        delete[] mMeshDefinition.indexData;
    }
    // The new array is uninitialised and indexCount is untouched; callers fill the array and set
    // the count themselves.
    mMeshDefinition.indexData = new unsigned short[count];
    mAllocatedIndexData = true;
}
