#include <memory>
#include <vector>

#include "Actor.h"
#include "Camera.h"
#include "Mesh.h"
#include "MeshRenderer.h"
#include "RenderTestSupport.h"
#include "Renderer.h"
#include "Submesh.h"
#include "Transform.h"

namespace
{
    // A camera at the origin looking along +Z and props carrying one quad each, 50 units
    // ahead of their origin.
    class ViewCullingTest : public RecordingRenderTest
    {
    protected:
        void SetUp() override
        {
            RecordingRenderTest::SetUp();
            Actor* cameraActor = new Actor();
            cameraActor->AddComponent<Camera>();
            ASSERT_NE(gRenderer.GetCamera(), nullptr);
        }

        // Each prop has a model of its own, so that moving its vertices moves only it.
        MeshRenderer* AddProp(const Vector3& position, float halfSize = 1.0f)
        {
            ModelWriter writer;
            ModelWriter::Mesh mesh;
            mesh.groups.push_back(ModelWriter::MakeQuadGroup(halfSize, 50.0f));
            writer.meshes.push_back(mesh);
            mModels.push_back(BuildModel(writer));
            Actor* prop = new Actor();
            prop->GetTransform()->SetPosition(position);
            MeshRenderer* renderer = prop->AddComponent<MeshRenderer>();
            renderer->SetModel(mModels.back().get());
            return renderer;
        }

        static Submesh* QuadOf(MeshRenderer* renderer) { return renderer->GetMeshes()[0]->GetSubmesh(0); }

        size_t DrawsOfAFrame()
        {
            mGapi.gapi.ClearCalls();
            gRenderer.Render();
            return mGapi.gapi.CallsStartingWith("DrawIndexed").size();
        }

        std::vector<std::unique_ptr<Model>> mModels;
    };
}

TEST_F(ViewCullingTest, OnlyPartsWhollyOutsideTheViewAreSkipped)
{
    AddProp(Vector3::Zero);
    // Its middle lies outside the view, one edge inside.
    AddProp(Vector3(110.0f, 0.0f, 0.0f), 100.0f);
    ASSERT_EQ(DrawsOfAFrame(), 2u);

    // Far to the side, far above, and behind the camera.
    AddProp(Vector3(1000.0f, 0.0f, 0.0f));
    AddProp(Vector3(0.0f, 1000.0f, 0.0f));
    AddProp(Vector3(0.0f, 0.0f, -200.0f));
    EXPECT_EQ(DrawsOfAFrame(), 2u);
}

TEST_F(ViewCullingTest, MovedVerticesAreFollowed)
{
    MeshRenderer* prop = AddProp(Vector3(1000.0f, 0.0f, 0.0f));
    ASSERT_EQ(DrawsOfAFrame(), 0u);
    Submesh* quad = QuadOf(prop);
    std::vector<float> positions;
    for(int i = 0; i < 4; ++i)
    {
        const Vector3 p = quad->GetVertexPosition(i) - Vector3(1000.0f, 0.0f, 0.0f);
        positions.insert(positions.end(), { p.x, p.y, p.z });
    }
    quad->SetPositions(positions.data());
    EXPECT_EQ(DrawsOfAFrame(), 1u);

    // Moved on the CPU only, the drawn quad is still in view and still drawn.
    for(int i = 0; i < 4; ++i)
    {
        quad->SetVertexPosition(i, quad->GetVertexPosition(i) + Vector3(0.0f, 5000.0f, 0.0f));
    }
    EXPECT_EQ(DrawsOfAFrame(), 1u);
    // Once the moved positions are drawn, it is out of view.
    std::vector<float> away;
    for(int i = 0; i < 4; ++i)
    {
        const Vector3 p = quad->GetVertexPosition(i);
        away.insert(away.end(), { p.x, p.y, p.z });
    }
    quad->SetPositions(away.data());
    EXPECT_EQ(DrawsOfAFrame(), 0u);
}

TEST_F(ViewCullingTest, PointsAndLinesAndDrawsOutsideAFrameAreNeverSkipped)
{
    MeshRenderer* prop = AddProp(Vector3(1000.0f, 0.0f, 0.0f));
    // Points may be drawn larger than their positions.
    QuadOf(prop)->SetRenderMode(RenderMode::Points);
    EXPECT_EQ(DrawsOfAFrame(), 1u);
    QuadOf(prop)->SetRenderMode(RenderMode::Triangles);
    EXPECT_EQ(DrawsOfAFrame(), 0u);

    // Drawn by itself, not by the frame renderer, it knows no view.
    mGapi.gapi.ClearCalls();
    prop->Render(true, false);
    EXPECT_EQ(mGapi.gapi.CallsStartingWith("DrawIndexed").size(), 1u);
}
