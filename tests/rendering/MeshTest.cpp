/*
 * Checks Submesh and Mesh on two sides: what their CPU-side queries answer, and which calls reach
 * the recording graphics back end. Tests build geometry with MakeDefinition, hand it to a Submesh
 * or to Mesh::AddSubmesh, and then ask for triangles, vertices or ray hits, or render and compare
 * the recorded strings. The fixture supplies the recorder, whose call list must be cleared after
 * setup work when a test wants only the calls that follow.
 */
#include <limits>

#include <gtest/gtest.h>

#include "Mesh.h"
#include "Ray.h"
#include "RecordingGAPI.h"
#include "TestSupport.h"
#include "ThreadUtil.h"

namespace
{
// A packed definition over owned copies of the given positions and uvs.
MeshDefinition MakeDefinition(const std::vector<float>& positions, const std::vector<float>& uvs,
                              const std::vector<unsigned short>& indices)
{
    // Three floats make one vertex, so the 12 floats of the quad give 4 vertices. The uvs must
    // hold two floats for each of those vertices; nothing here checks it.
    const unsigned int vertexCount = static_cast<unsigned int>(positions.size() / 3);
    MeshDefinition definition(MeshUsage::Static, vertexCount);
    definition.vertexDefinition.layout = VertexDefinition::Layout::Packed;
    // The definition stores raw pointers, so it gets heap copies rather than pointers into the
    // caller's vectors, some of which are temporaries. This function does not free them, because
    // they travel on with the returned definition.
    float* ownPositions = new float[positions.size()];
    std::copy(positions.begin(), positions.end(), ownPositions);
    definition.AddVertexData(VertexAttribute::Position, ownPositions);
    if(!uvs.empty())
    {
        float* ownUVs = new float[uvs.size()];
        std::copy(uvs.begin(), uvs.end(), ownUVs);
        definition.AddVertexData(VertexAttribute::UV1, ownUVs);
    }
    // An empty list means no index data is set at all, which is how the tests make a non-indexed
    // submesh.
    if(!indices.empty())
    {
        unsigned short* ownIndices = new unsigned short[indices.size()];
        std::copy(indices.begin(), indices.end(), ownIndices);
        definition.SetIndexData(static_cast<unsigned int>(indices.size()), ownIndices);
    }
    return definition;
}

// A unit quad in the z = 0 plane.
const std::vector<float> kQuadPositions = { 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0 };
// Two floats per vertex in the same corner order as the positions, so a point on the quad has a
// stored uv equal to its own x and y.
const std::vector<float> kQuadUVs = { 0, 0, 1, 0, 1, 1, 0, 1 };
// Two triangles, 0-1-2 and 2-3-0, sharing the diagonal between corners 0 and 2.
const std::vector<unsigned short> kQuadIndices = { 0, 1, 2, 2, 3, 0 };

class MeshTest : public testing::Test
{
protected:
    void SetUp() override { ThreadUtil::Init(); }
    ScopedRecordingGAPI mRecording;
    // Refers into mRecording, so it must stay declared after it: members are initialised in
    // declaration order.
    RecordingGAPI& mGapi = mRecording.gapi;
};
}

TEST_F(MeshTest, IndexedQuadGivesTwoTriangles)
{
    Submesh submesh(MakeDefinition(kQuadPositions, kQuadUVs, kQuadIndices));
    EXPECT_EQ(submesh.GetTriangleCount(), 2);
    Vector3 a;
    Vector3 b;
    Vector3 c;
    // Triangle 1 takes indices 3 to 5, which are 2, 3 and 0, hence the corners (1,1,0), (0,1,0)
    // and (0,0,0) in that order.
    ASSERT_TRUE(submesh.GetTriangle(1, a, b, c));
    EXPECT_EQ(a, Vector3(1, 1, 0));
    EXPECT_EQ(b, Vector3(0, 1, 0));
    EXPECT_EQ(c, Vector3(0, 0, 0));
    // A triangle past the end is refused rather than read past the indices.
    EXPECT_FALSE(submesh.GetTriangle(2, a, b, c));
}

TEST_F(MeshTest, NonIndexedSubmeshCountsTrianglesButGivesNone)
{
    // The same quad written out as six loose vertices; 6 / 3 gives the two triangles counted
    // below.
    const std::vector<float> six = { 0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0 };
    Submesh submesh(MakeDefinition(six, {}, {}));
    EXPECT_EQ(submesh.GetTriangleCount(), 2);
    Vector3 a;
    Vector3 b;
    Vector3 c;
    EXPECT_FALSE(submesh.GetTriangle(0, a, b, c));
    // The ray cast still tests both triangles.
    float distance = 0.0f;
    Vector2 uv;
    // With x = 0.9 and y = 0.1 the ray passes below the diagonal, inside the first triangle, and
    // travels from z = -5 to z = 0.
    EXPECT_TRUE(submesh.Raycast(Ray(Vector3(0.9f, 0.1f, -5.0f), Vector3(0, 0, 1)), distance, uv));
    EXPECT_FLOAT_EQ(distance, 5.0f);
}

TEST_F(MeshTest, VertexQueriesOutOfRangeGiveZero)
{
    Submesh submesh(MakeDefinition(kQuadPositions, kQuadUVs, kQuadIndices));
    EXPECT_EQ(submesh.GetVertexPosition(2), Vector3(1, 1, 0));
    // Four vertices make 0 to 3 the valid range, so -1 and 4 probe the values just outside both
    // ends.
    EXPECT_EQ(submesh.GetVertexPosition(-1), Vector3::Zero);
    EXPECT_EQ(submesh.GetVertexPosition(4), Vector3::Zero);
    EXPECT_EQ(submesh.GetVertexUV(1), Vector2(1, 0));
    // No normals at all.
    EXPECT_EQ(submesh.GetVertexNormal(0), Vector3::Zero);

    submesh.SetVertexPosition(3, Vector3(5, 6, 7));
    // A write past the end must leave vertex 3 as the line before set it.
    submesh.SetVertexPosition(4, Vector3(9, 9, 9));
    EXPECT_EQ(submesh.GetVertexPosition(3), Vector3(5, 6, 7));
    // The CPU copy only.
    EXPECT_TRUE(mGapi.calls.empty());
}

TEST_F(MeshTest, LineSubmeshesHaveNoTrianglesAndRefuseRayCasts)
{
    Submesh submesh(MakeDefinition(kQuadPositions, {}, {}));
    // The mode changes after construction, so the triangle count has to follow the current mode.
    submesh.SetRenderMode(RenderMode::Lines);
    EXPECT_EQ(submesh.GetTriangleCount(), 0);
    Vector3 a;
    Vector3 b;
    Vector3 c;
    EXPECT_FALSE(submesh.GetTriangle(0, a, b, c));

    float distance = 0.0f;
    Vector2 uv;
    StdoutCapture capture;
    EXPECT_FALSE(submesh.Raycast(Ray(Vector3(0.5f, 0.5f, -1), Vector3(0, 0, 1)), distance, uv));
    EXPECT_EQ(capture.Stop(), "Submesh::Raycast only supports 'Triangles' RenderMode - aborting.\n");
    // Distance went in as 0, so a refused cast overwrites it with the largest float, a value that
    // cannot win a nearest-hit comparison.
    EXPECT_EQ(distance, std::numeric_limits<float>::max());
}

TEST_F(MeshTest, RayCastReportsShiftedTextureCoordinates)
{
    // The hit lands on a corner whose texture coordinate is (0.25, -0.75).
    const std::vector<float> uvs = { 0.25f, -0.75f, 1, 0, 1, 1, 0, 1 };
    Submesh submesh(MakeDefinition(kQuadPositions, uvs, kQuadIndices));
    float distance = 0.0f;
    Vector2 uv;
    // The ray meets vertex 0 head on, so the interpolated coordinate is that corner's own, without
    // any share of the other two.
    ASSERT_TRUE(submesh.Raycast(Ray(Vector3(0, 0, -2), Vector3(0, 0, 1)), distance, uv));
    EXPECT_FLOAT_EQ(distance, 2.0f);
    EXPECT_NEAR(uv.x, 0.25f, 1e-5f);
    // V comes back one higher than stored: -0.75 + 1 = 0.25, while u is unchanged.
    EXPECT_NEAR(uv.y, 0.25f, 1e-5f);
}

TEST_F(MeshTest, MeshRayCastTakesTheNearestSubmesh)
{
    Mesh mesh;
    // The box has to enclose both quads, since a ray that misses it reports no hit whatever the
    // submeshes hold.
    mesh.SetAABB(AABB(Vector3(-1, -1, -10), Vector3(2, 2, 10)));
    // Submesh 0 at z = 5, submesh 1 at z = 3: the second is nearer.
    std::vector<float> far = kQuadPositions;
    std::vector<float> near = kQuadPositions;
    // Starts at 2 and steps by 3 to touch only the z of each vertex.
    for(size_t i = 2; i < far.size(); i += 3)
    {
        far[i] = 5.0f;
        near[i] = 3.0f;
    }
    mesh.AddSubmesh(MakeDefinition(far, kQuadUVs, kQuadIndices));
    // The nearer quad goes in second, so stopping at the first submesh hit would give distance 5
    // and index 0.
    mesh.AddSubmesh(MakeDefinition(near, kQuadUVs, kQuadIndices));

    float distance = 0.0f;
    int submeshIndex = -1;
    Vector2 uv;
    ASSERT_TRUE(mesh.Raycast(Ray(Vector3(0.5f, 0.5f, 0), Vector3(0, 0, 1)), distance, submeshIndex, uv));
    EXPECT_FLOAT_EQ(distance, 3.0f);
    EXPECT_EQ(submeshIndex, 1);
    EXPECT_NEAR(uv.x, 0.5f, 1e-5f);
    // The stored v at the quad's centre is 0.5, reported as 1.5 after the same shift by one.
    EXPECT_NEAR(uv.y, 1.5f, 1e-5f);
}

TEST_F(MeshTest, MeshRayCastMissingTheBoxReportsNoHit)
{
    Mesh mesh;
    // The box leaves out the quad the ray would cross.
    mesh.SetAABB(AABB(Vector3(5, 5, 5), Vector3(6, 6, 6)));
    mesh.AddSubmesh(MakeDefinition(kQuadPositions, kQuadUVs, kQuadIndices));
    float distance = 0.0f;
    // Marker values: after a miss both the index and the uv must still hold what the caller put
    // in. The distance is not checked.
    int submeshIndex = -7;
    Vector2 uv(3, 3);
    EXPECT_FALSE(mesh.Raycast(Ray(Vector3(0.5f, 0.5f, -1), Vector3(0, 0, 1)), distance, submeshIndex, uv));
    EXPECT_EQ(submeshIndex, -7);
    EXPECT_EQ(uv, Vector2(3, 3));
}

TEST_F(MeshTest, RenderModesChooseThePrimitive)
{
    struct Case
    {
        RenderMode mode;
        int primitive;
    };
    // The last row casts the raw value 1 to a mode and expects the same primitive as Triangles.
    const Case cases[] = {
        { RenderMode::Triangles, 3 }, { RenderMode::TriangleFan, 5 }, { RenderMode::Lines, 1 },
        { RenderMode::LineLoop, 2 }, { RenderMode::Points, 0 }, { static_cast<RenderMode>(1), 3 },
    };
    for(const Case& c : cases)
    {
        Mesh mesh;
        Submesh* submesh = mesh.AddSubmesh(MakeDefinition(kQuadPositions, {}, {}));
        submesh->SetRenderMode(c.mode);
        mGapi.ClearCalls();
        mesh.Render();
        // The arguments 1 and 2 must come out as the last two numbers of the recorded draw.
        mesh.Render(0, 1, 2);
        const std::vector<std::string> draws = mGapi.CallsStartingWith("Draw");
        ASSERT_EQ(draws.size(), 2u);
        // Six characters cover "Draw " and a one-digit primitive number.
        EXPECT_EQ(draws[0].substr(0, 6), "Draw " + std::to_string(c.primitive)) << static_cast<int>(c.mode);
        EXPECT_EQ(draws[1].substr(draws[1].size() - 4), " 1 2");
    }
}

TEST_F(MeshTest, SettersReachTheGpuOnceBuffersExist)
{
    Mesh mesh;
    Submesh* submesh = mesh.AddSubmesh(MakeDefinition(kQuadPositions, kQuadUVs, kQuadIndices));
    // The first render creates the buffers. Clearing the calls afterwards leaves only the updates
    // made by the setters.
    submesh->Render();
    mGapi.ClearCalls();

    float positions[12] = { };
    submesh->SetPositions(positions);
    float uvs[8] = { };
    submesh->SetUV1s(uvs);
    unsigned short indices[6] = { 0, 2, 1, 0, 3, 2 };
    submesh->SetIndexes(indices);
    // Positions fill 12 floats, 48 bytes from offset 0; the uvs follow at offset 48 with 8 floats,
    // 32 bytes. The index call records a count of 6, not bytes.
    EXPECT_EQ(mGapi.calls, (std::vector<std::string>{ "SetVertexBufferData 1 0 48", "SetVertexBufferData 1 48 32",
                                                      "SetIndexBufferData 2 6" }));
    // The CPU copy changes along with the buffer: vertex 2 was (1,1,0) before.
    EXPECT_EQ(submesh->GetVertexPosition(2), Vector3::Zero);
    Vector3 a;
    Vector3 b;
    Vector3 c;
    ASSERT_TRUE(submesh->GetTriangle(0, a, b, c));
    EXPECT_EQ(submesh->GetIndexCount(), 6u);
}
