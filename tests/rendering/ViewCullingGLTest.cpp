#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Actor.h"
#include "Camera.h"
#include "GAPI.h"
#include "Material.h"
#include "MeshRenderer.h"
#include "RendererWindowTest.h"
#include "Transform.h"

namespace
{
    // Small textured quads all along the edges of the view, some just inside, some just
    // outside, some across: the frame renderer, which skips parts wholly outside the view,
    // must give the very pixels of drawing every part.
    class ViewCullingGLTest : public RendererWindowTest
    {
    protected:
        void SetUp() override
        {
            RendererWindowTest::SetUp();
            WriteSignTexture();
            mFolder.InitAssets();
        }

        void TearDown() override
        {
            mProps.clear();
            RendererWindowTest::TearDown();
        }

        // Every part drawn, with the opaque pass's states and no view to skip by.
        std::vector<unsigned char> DrawEveryPart(Camera* camera)
        {
            gRenderer.Clear();
            GAPI::sCurrent->SetDepthWriteEnabled(true);
            GAPI::sCurrent->SetPolygonCullMode(GAPI::CullMode::Back);
            Material::UseAlphaTest(true);
            Material::SetViewMatrix(camera->GetLookAtMatrix());
            Material::SetProjMatrix(camera->GetProjectionMatrix());
            for(MeshRenderer* prop : mProps)
            {
                prop->Render(true, false);
            }
            std::vector<unsigned char> pixels = ReadBackBuffer();
            gRenderer.Present();
            return pixels;
        }

        std::vector<MeshRenderer*> mProps;
    };
}

TEST_F(ViewCullingGLTest, SkippingPartsOutsideTheViewKeepsEveryPixel)
{
    ASSERT_TRUE(StartRenderer());
    Actor* cameraActor = new Actor();
    Camera* camera = cameraActor->AddComponent<Camera>();
    std::unique_ptr<Model> model = MakeSignModel();
    // The sign is 40 units wide at distance 50; these are a tenth of it, spread from well
    // inside to well outside each edge of the view.
    const float edge = 50.0f * std::tan(camera->GetCameraFovRadians() * 0.5f);
    for(float offset = -3.0f; offset <= 3.0f; offset += 0.37f)
    {
        for(int side = 0; side < 4; ++side)
        {
            const float along = -edge + (edge * 2.0f) * ((offset + 3.0f) / 6.0f);
            const float across = (side % 2 == 0 ? 1.0f : -1.0f) * (edge + offset * 10.0f);
            Actor* prop = new Actor();
            prop->GetTransform()->SetPosition(side < 2 ? Vector3(across, along, 0.0f) : Vector3(along, across, 0.0f));
            prop->GetTransform()->SetScale(Vector3(0.1f, 0.1f, 1.0f));
            MeshRenderer* renderer = prop->AddComponent<MeshRenderer>();
            renderer->SetModel(model.get());
            mProps.push_back(renderer);
        }
    }

    const std::vector<unsigned char> everything = DrawEveryPart(camera);
    const std::vector<unsigned char> frame = DrawFramePixels();
    const FrameComparison comparison = CompareFrames(frame, everything);
    EXPECT_EQ(comparison.differing, 0u);
    // Something of the quads shows along the edges.
    EXPECT_GT(comparison.colours, 4u);
}
