/*
 * Checks, against a back end that writes its calls down as text, that deleting a texture or a
 * vertex array on a second thread makes no GPU call there. The release is queued and runs once the
 * test's own thread calls ThreadUtil::RunFunctionsOnMainThread. The log is cleared after setup, so
 * it then shows only the release.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Color32.h"
#include "MeshDefinition.h"
#include "RecordingGAPI.h"
#include "Texture.h"
#include "ThreadUtil.h"
#include "VertexArray.h"

namespace
{
// GPU objects of things deleted on the loader thread are released on the main thread.
class GpuReleaseThreadTest : public testing::Test
{
protected:
    void SetUp() override { ThreadUtil::Init(); }
    ScopedRecordingGAPI mRecording;
    RecordingGAPI& mGapi = mRecording.gapi;
};

// A quad of four positions and texture coordinates with six indices.
MeshDefinition MakeIndexedQuadDefinition()
{
    MeshDefinition definition(MeshUsage::Static, 4);
    definition.vertexDefinition.layout = VertexDefinition::Layout::Packed;
    definition.AddVertexData(VertexAttribute::Position, new float[12] { -1, 1, 0, 1, 1, 0, 1, -1, 0, -1, -1, 0 });
    definition.AddVertexData(VertexAttribute::UV1, new float[8] { 0, 0, 1, 0, 1, 1, 0, 1 });
    definition.SetIndexData(6, new unsigned short[6] { 0, 1, 2, 2, 3, 0 });
    return definition;
}
}

TEST_F(GpuReleaseThreadTest, TextureReleaseWaitsForTheMainThread)
{
    // Never drawn: nothing to release.
    {
        Texture texture(1, 1, Color32::Red, Texture::Format::RGBA);
    }
    EXPECT_TRUE(mGapi.calls.empty());

    Texture* texture = new Texture(1, 1, Color32::Red, Texture::Format::RGBA);
    texture->UploadToGPU();
    // The id is read while the texture lives; after the delete its handle can no longer be asked
    // for.
    const std::string release = "DestroyTexture " + std::to_string(RecordingGAPI::Id(texture->GetTextureHandle()));
    mGapi.ClearCalls();
    std::thread loader([texture]() { delete texture; });
    // Joining first means the delete has finished, so an empty log shows a queued release rather
    // than one still to come.
    loader.join();
    EXPECT_TRUE(mGapi.calls.empty());
    ThreadUtil::RunFunctionsOnMainThread();
    EXPECT_EQ(mGapi.calls, std::vector<std::string>{ release });
}

TEST_F(GpuReleaseThreadTest, VertexArrayDestructionOnAnotherThreadWaitsForTheMainThread)
{
    VertexArray* array = new VertexArray(MakeIndexedQuadDefinition());
    // Drawing creates the buffers, vertex buffer 1 and index buffer 2.
    array->Draw(GAPI::Primitive::Triangles);
    mGapi.ClearCalls();

    std::thread loader([array]() { delete array; });
    loader.join();
    EXPECT_TRUE(mGapi.calls.empty());
    ThreadUtil::RunFunctionsOnMainThread();
    EXPECT_EQ(mGapi.calls, (std::vector<std::string>{ "DestroyVertexBuffer 1", "DestroyIndexBuffer 2" }));
}
