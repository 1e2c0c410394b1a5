
/*
 * Checks how vertex layouts are measured and when a VertexArray talks to the graphics API. A
 * recording GAPI stands in for a real one and writes each call down as a line of text, so the
 * tests compare whole call sequences, including buffer ids, byte offsets and counts. Buffers come
 * into being at the first draw; after that, changes to the data go to the existing buffers, or
 * drop the index buffer when its size no longer fits. The later tests cover who frees the arrays
 * and what moving and destruction do to the buffers.
 */
#include <gtest/gtest.h>

#include "MeshDefinition.h"
#include "RecordingGAPI.h"
#include "TestSupport.h"
#include "ThreadUtil.h"
#include "VertexArray.h"

namespace
{
struct OffsetCase
{
    VertexDefinition::Layout layout;
    int attributeIndex;
    // In bytes, for a mesh of four vertices.
    int expectedOffset;
};

VertexDefinition PositionUVDefinition(VertexDefinition::Layout layout)
{
    VertexDefinition definition;
    definition.layout = layout;
    definition.attributes = { VertexAttribute::Position, VertexAttribute::UV1 };
    return definition;
}

// Four vertices with positions and texture coordinates, six indices; owned arrays.
MeshDefinition MakeQuadDefinition(bool withIndices)
{
    MeshDefinition definition(MeshUsage::Static, 4);
    // The tests that leave the layout alone get interleaved data, so packed has to be asked for.
    // Each attribute then has an array of its own, and the order of the AddVertexData calls is the
    // order of the blocks in the buffer.
    definition.vertexDefinition.layout = VertexDefinition::Layout::Packed;
    float* positions = new float[12] { -1, 1, 0, 1, 1, 0, 1, -1, 0, -1, -1, 0 };
    float* uvs = new float[8] { 0, 0, 1, 0, 1, 1, 0, 1 };
    definition.AddVertexData(VertexAttribute::Position, positions);
    definition.AddVertexData(VertexAttribute::UV1, uvs);
    if(withIndices)
    {
        definition.SetIndexData(6, new unsigned short[6] { 0, 1, 2, 2, 3, 0 });
    }
    return definition;
}

class VertexArrayTest : public testing::Test
{
protected:
    void SetUp() override { ThreadUtil::Init(); }
    ScopedRecordingGAPI mRecording;
    // Bound to a member of mRecording, which therefore has to be declared, and so constructed,
    // first.
    RecordingGAPI& mGapi = mRecording.gapi;
};
}

TEST(VertexDefinitionTest, AttributeSizesStridesAndOffsets)
{
    const VertexDefinition packed = PositionUVDefinition(VertexDefinition::Layout::Packed);
    const VertexDefinition interleaved = PositionUVDefinition(VertexDefinition::Layout::Interleaved);
    // Three floats of position and two of UV make 12 + 8 = 20 bytes a vertex in either layout.
    // Only interleaved data steps by that much from one vertex to the next; packed data reports a
    // stride of 0.
    EXPECT_EQ(packed.CalculateSize(), 20u);
    EXPECT_EQ(packed.CalculateStride(), 0);
    EXPECT_EQ(interleaved.CalculateSize(), 20u);
    EXPECT_EQ(interleaved.CalculateStride(), 20);

    // Packed offsets skip whole blocks: UV1 starts after 4 x 12 = 48 bytes of positions, and its
    // own 4 x 8 = 32 bytes end at 80. Interleaved offsets stay within one vertex, so the vertex
    // count plays no part: 12, then 20. A negative index gives 0.
    const OffsetCase cases[] = {
        { VertexDefinition::Layout::Packed, -3, 0 },
        { VertexDefinition::Layout::Packed, 0, 0 },
        { VertexDefinition::Layout::Packed, 1, 48 },
        // Past the last attribute: the offset after it.
        { VertexDefinition::Layout::Packed, 7, 80 },
        { VertexDefinition::Layout::Interleaved, 0, 0 },
        { VertexDefinition::Layout::Interleaved, 1, 12 },
        { VertexDefinition::Layout::Interleaved, 2, 20 },
    };
    for(const OffsetCase& c : cases)
    {
        const VertexDefinition& definition = c.layout == VertexDefinition::Layout::Packed ? packed : interleaved;
        EXPECT_EQ(definition.CalculateAttributeOffset(c.attributeIndex, 4), c.expectedOffset)
            << "layout " << static_cast<int>(c.layout) << " index " << c.attributeIndex;
    }
}

TEST(VertexDefinitionTest, SharedAttributesMatchShaderLocations)
{
    EXPECT_EQ(VertexAttribute::Position.semantic, VertexAttribute::Semantic::Position);
    // The number is part of the contract with the shaders' attribute locations, so reordering the
    // enumeration breaks this check on purpose.
    EXPECT_EQ(static_cast<int>(VertexAttribute::UV2.semantic), 4);
    EXPECT_EQ(VertexAttribute::Color.GetSize(), 16u);
    EXPECT_FALSE(VertexAttribute::Position.normalize);
    EXPECT_TRUE(VertexAttribute::Normal.normalize);
}

TEST_F(VertexArrayTest, BuffersAreCreatedAtTheFirstDrawInUploadOrder)
{
    VertexArray array(MakeQuadDefinition(true));
    // Construction makes no graphics call at all; the draw below is what creates the buffers.
    EXPECT_TRUE(mGapi.calls.empty());

    array.Draw(GAPI::Primitive::Triangles);
    // Buffer ids come from one counter, so the vertex buffer is 1 and the index buffer 2. The
    // uploads name buffer, byte offset and size: 4 x 12 = 48 bytes of positions at 0, then 4 x 8 =
    // 32 bytes of UVs at 48. The draw names primitive, vertex buffer, index buffer, first index
    // and count.
    const std::vector<std::string> expected = {
        "CreateVertexBuffer 1 4 2 0 0",
        "SetVertexBufferData 1 0 48",
        "SetVertexBufferData 1 48 32",
        "CreateIndexBuffer 2 6 0",
        "DrawIndexed 3 1 2 0 6",
    };
    EXPECT_EQ(mGapi.calls, expected);

    // Later draws reuse the buffers.
    mGapi.ClearCalls();
    // A range of the indices: the recorded call ends in first index 2 and count 3.
    array.DrawLines(2, 3);
    EXPECT_EQ(mGapi.calls, std::vector<std::string>{ "DrawIndexed 1 1 2 2 3" });
}

TEST_F(VertexArrayTest, DrawWithoutIndicesDrawsEveryVertex)
{
    VertexArray array(MakeQuadDefinition(false));
    array.DrawTriangleFans();
    EXPECT_EQ(mGapi.CountCalls("CreateIndexBuffer"), 0u);
    // With no index buffer the plain draw call is used, and its count is the definition's vertex
    // count, 4.
    EXPECT_EQ(mGapi.CallsStartingWith("Draw"), std::vector<std::string>{ "Draw 5 1 0 4" });
}

TEST_F(VertexArrayTest, InterleavedDataIsUploadedWithTheBuffer)
{
    MeshDefinition definition(MeshUsage::Dynamic, 3);
    definition.AddVertexAttribute(VertexAttribute::Position);
    definition.AddVertexAttribute(VertexAttribute::Color);
    // One array holds both attributes: 3 vertices of 3 + 4 floats make 21. The expected calls
    // therefore have no SetVertexBufferData, as the data goes along with the buffer's creation.
    definition.vertexData.push_back(new float[21] { });
    definition.vertexDataTypes.push_back(GetTypeHandler<float>());
    VertexArray array(definition);
    array.DrawPoints();
    EXPECT_EQ(mGapi.calls, (std::vector<std::string>{ "CreateVertexBuffer 1 3 2 1 1", "Draw 0 1 0 3" }));
}

TEST_F(VertexArrayTest, ChangingOneAttributeUploadsOnlyItsBlock)
{
    VertexArray array(MakeQuadDefinition(true));
    float newUVs[8] = { 9, 9, 9, 9, 9, 9, 9, 9 };
    // Before the first draw only the CPU copy changes.
    array.ChangeVertexData(VertexAttribute::Semantic::UV1, newUVs);
    EXPECT_TRUE(mGapi.calls.empty());
    // The UVs are the second array, and element 3 was 0 in the quad, so a 9 shows that the new
    // values arrived.
    EXPECT_EQ(static_cast<float*>(array.GetMeshDefinition().vertexData[1])[3], 9.0f);

    array.Draw(GAPI::Primitive::Triangles);
    mGapi.ClearCalls();
    array.ChangeVertexData(VertexAttribute::Semantic::UV1, newUVs);
    // Only the UV block is sent: 32 bytes from offset 48, leaving the positions before it
    // untouched.
    EXPECT_EQ(mGapi.calls, std::vector<std::string>{ "SetVertexBufferData 1 48 32" });

    // No normals in this array: nothing happens.
    mGapi.ClearCalls();
    float normals[12] = { };
    array.ChangeVertexData(VertexAttribute::Semantic::Normal, normals);
    EXPECT_TRUE(mGapi.calls.empty());
}

TEST_F(VertexArrayTest, ChangingOneAttributeOfInterleavedDataWarns)
{
    MeshDefinition definition(MeshUsage::Static, 1);
    definition.AddVertexAttribute(VertexAttribute::Position);
    definition.vertexData.push_back(new float[3] { 1, 2, 3 });
    definition.vertexDataTypes.push_back(GetTypeHandler<float>());
    VertexArray array(definition);

    float data[3] = { 4, 5, 6 };
    StdoutCapture capture;
    // The array has no normals, yet the call still takes effect: for interleaved data the semantic
    // does not select a block, and the three floats replace the one vertex there is.
    array.ChangeVertexData(VertexAttribute::Semantic::Normal, data);
    EXPECT_EQ(capture.Stop(),
              "WARNING: You can only update an individual vertex attribute's data when using non-interleaved data!\n");
    // The data is taken as whole vertices.
    EXPECT_EQ(static_cast<float*>(array.GetMeshDefinition().vertexData[0])[2], 6.0f);
}

TEST_F(VertexArrayTest, NewIndexCountRecreatesTheIndexBufferAtTheNextDraw)
{
    VertexArray array(MakeQuadDefinition(true));
    array.Draw(GAPI::Primitive::Triangles);
    mGapi.ClearCalls();

    unsigned short sameCount[6] = { 3, 2, 1, 1, 0, 3 };
    // Six indices fit the existing buffer, so it is overwritten in place and keeps id 2.
    array.ChangeIndexData(sameCount);
    EXPECT_EQ(mGapi.calls, std::vector<std::string>{ "SetIndexBufferData 2 6" });

    mGapi.ClearCalls();
    unsigned short twelve[12] = { 0, 1, 2, 2, 3, 0, 0, 1, 2, 2, 3, 0 };
    // Twelve do not fit: the old buffer goes at once and the handle stays null until the next
    // draw, which creates buffer 3. Vertex buffer 1 is kept throughout.
    array.ChangeIndexData(twelve, 12);
    EXPECT_EQ(mGapi.calls, std::vector<std::string>{ "DestroyIndexBuffer 2" });
    EXPECT_EQ(array.GetIndexBuffer(), nullptr);

    mGapi.ClearCalls();
    array.Draw(GAPI::Primitive::Triangles);
    EXPECT_EQ(mGapi.calls, (std::vector<std::string>{ "CreateIndexBuffer 3 12 0", "DrawIndexed 3 1 3 0 12" }));
}

TEST_F(VertexArrayTest, BorrowedArraysAreNeverFreed)
{
    // Stack arrays: freeing any of them would be caught by the sanitizer build.
    float positions[9] = { 0, 0, 0, 1, 0, 0, 0, 1, 0 };
    unsigned short indices[3] = { 0, 1, 2 };
    {
        MeshDefinition definition(MeshUsage::Static, 3);
        definition.vertexDefinition.layout = VertexDefinition::Layout::Packed;
        // Marks the arrays as borrowed. Without it the array would take them for its own and free
        // stack memory.
        definition.ownsData = false;
        definition.AddVertexData(VertexAttribute::Position, positions);
        definition.SetIndexData(3, indices);
        VertexArray array(definition);
        array.Draw(GAPI::Primitive::Triangles);

        // A new count needs a new array, but the borrowed one is left alone.
        unsigned short six[6] = { 0, 1, 2, 2, 1, 0 };
        array.ChangeIndexData(six, 6);
        EXPECT_NE(array.GetIndexData(), indices);
        // Element 3 exists only in the new list, so reading 2 there shows that the array now holds
        // all six indices.
        EXPECT_EQ(array.GetIndexData()[3], 2);
    }
    // Read after the array is gone: the caller's data has come through the index change and the
    // destruction unaltered.
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(positions[4], 0.0f);
}

TEST_F(VertexArrayTest, DestructionReleasesBuffersOnTheMainThread)
{
    {
        VertexArray array(MakeQuadDefinition(true));
        array.Draw(GAPI::Primitive::Triangles);
        // Cleared inside the scope, so that only the calls made by the destructor at the closing
        // brace are left to compare.
        mGapi.ClearCalls();
    }
    EXPECT_EQ(mGapi.calls, (std::vector<std::string>{ "DestroyVertexBuffer 1", "DestroyIndexBuffer 2" }));

    // Never drawn: the release is posted all the same, with null handles.
    mGapi.ClearCalls();
    {
        VertexArray array(MakeQuadDefinition(false));
    }
    EXPECT_EQ(mGapi.calls, (std::vector<std::string>{ "DestroyVertexBuffer 0", "DestroyIndexBuffer 0" }));
}

TEST_F(VertexArrayTest, MovingLeavesTheSourceEmpty)
{
    VertexArray source(MakeQuadDefinition(true));
    source.Draw(GAPI::Primitive::Triangles);
    // The handles and the data pass to the target. The source has to end up without them, or both
    // destructors would release the same buffers.
    VertexArray target(std::move(source));
    EXPECT_EQ(source.GetVertexBuffer(), nullptr);
    EXPECT_EQ(source.GetIndexBuffer(), nullptr);
    EXPECT_EQ(source.GetVertexCount(), 0u);
    EXPECT_TRUE(source.GetMeshDefinition().vertexData.empty());
    EXPECT_EQ(target.GetVertexCount(), 4u);
    EXPECT_EQ(RecordingGAPI::Id(target.GetVertexBuffer()), 1u);

    // Assigning into an array that holds buffers releases them first.
    VertexArray other(MakeQuadDefinition(false));
    // This quad has no indices, so it takes just one id, 3, and its missing index buffer is
    // released as handle 0 below.
    other.Draw(GAPI::Primitive::Triangles);
    mGapi.ClearCalls();
    other = std::move(target);
    EXPECT_EQ(mGapi.calls, (std::vector<std::string>{ "DestroyVertexBuffer 3", "DestroyIndexBuffer 0" }));
    // The index buffer created by the source's draw, now two moves away from it, still has its
    // first id.
    EXPECT_EQ(RecordingGAPI::Id(other.GetIndexBuffer()), 2u);
}

TEST(MeshDefinitionTest, ClearVertexDataKeepsAttributesAndIndices)
{
    MeshDefinition definition(MeshUsage::Static, 2);
    definition.AddVertexData(VertexAttribute::Position, new Vector3[2]);
    definition.AddVertexData(VertexAttribute::UV1, new Vector2[2]);
    unsigned short indices[2] = { 0, 1 };
    definition.SetIndexData(2, indices);
    definition.ClearVertexData();
    EXPECT_TRUE(definition.vertexData.empty());
    EXPECT_TRUE(definition.vertexDataTypes.empty());
    EXPECT_EQ(definition.vertexDefinition.attributes.size(), 2u);
    // Compares pointers, not contents: the definition refers to the very array it was given, and
    // clearing the vertices leaves that pointer in place.
    EXPECT_EQ(definition.indexData, indices);
}
