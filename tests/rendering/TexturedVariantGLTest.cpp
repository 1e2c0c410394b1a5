/*
 * Renders sixteen tinted signs twice, once with the shaders the asset manager supplies and once
 * with a copy of the text that multiplies uColor by fColor, and expects the two frames to match
 * pixel for pixel. SetUp prepares that copy by replacing one line of Uber.glsl, and the test
 * builds its own pair of shaders from it. Between the two frames only the shader of each material
 * changes; the signs, tints and lights stay the same.
 */
#include <memory>
#include <string>
#include <vector>

#include "Actor.h"
#include "AssetManager.h"
#include "Camera.h"
#include "Material.h"
#include "MeshRenderer.h"
#include "RendererWindowTest.h"
#include "Shader.h"
#include "Transform.h"
#include "Vector4.h"

namespace
{
    // The textured variants do not read the vertex colour, which is white for every mesh
    // they draw. Tinted, lit and unlit textured models must come out exactly as from the
    // same shader text that still multiplies by it.
    class TexturedVariantGLTest : public RendererWindowTest
    {
    protected:
        void SetUp() override
        {
            RendererWindowTest::SetUp();
            WriteSignTexture();

            std::string text = ReadFileBytes(std::string(KELVANE_SOURCE_DIR) + "/Assets/Uber.glsl");
            const std::string withoutVertexColour = "    vec4 color = uColor;\n";
            const size_t at = text.find(withoutVertexColour);
            // Remembered for the test to assert: with the line missing, the text would be written
            // unchanged and the two frames would no longer differ in their use of the vertex
            // colour, so a match would prove nothing.
            mFoundLine = at != std::string::npos;
            if(mFoundLine)
            {
                text.replace(at, withoutVertexColour.size(), "    vec4 color = uColor * fColor;\n");
            }
            mFolder.Write("Assets/WithVertexColour.glsl", text);
            mFolder.InitAssets();
        }

        bool mFoundLine = false;
    };
}

TEST_F(TexturedVariantGLTest, ModelsKeepEveryPixelWithoutTheVertexColour)
{
    ASSERT_TRUE(StartRenderer());
    ASSERT_TRUE(mFoundLine) << "the textured variants' colour line changed; update this test";
    Shader* texture = gAssetManager.GetShader("Texture");
    Shader* lit = gAssetManager.GetShader("LitTexture");
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(lit, nullptr);
    Shader oldTexture("OldTexture", "WithVertexColour", { "FEATURE_TEXTURING" });
    Shader oldLit("OldLitTexture", "WithVertexColour", { "FEATURE_TEXTURING", "FEATURE_LIGHTING" });
    ASSERT_NE(oldTexture.GetProgram(), nullptr);
    ASSERT_NE(oldLit.GetProgram(), nullptr);

    Actor* cameraActor = new Actor();
    cameraActor->AddComponent<Camera>();
    std::unique_ptr<Model> model = MakeSignModel();
    struct Prop
    {
        MeshRenderer* renderer;
        Shader* now;
        Shader* before;
    };
    std::vector<Prop> props;
    // A 4 x 4 grid of small signs across the view: odd ones lit, each with its own tint.
    for(int i = 0; i < 16; ++i)
    {
        Actor* actor = new Actor();
        // Column i % 4 and row i / 4 put the signs 10 units apart, from -15 to 15 on both axes: i
        // = 6 lands at x = 5, y = -5 and, being even, is unlit.
        actor->GetTransform()->SetPosition(Vector3(-15.0f + 10.0f * (i % 4), -15.0f + 10.0f * (i / 4), 0.0f));
        actor->GetTransform()->SetScale(Vector3(0.22f, 0.22f, 1.0f));
        MeshRenderer* renderer = actor->AddComponent<MeshRenderer>();
        renderer->SetModel(model.get());
        const bool isLit = i % 2 == 1;
        props.push_back({ renderer, isLit ? lit : texture, isLit ? &oldLit : &oldTexture });
    }

    auto drawWith = [&](bool before) {
        for(size_t i = 0; i < props.size(); ++i)
        {
            Material* material = props[i].renderer->GetMaterial(0);
            if(material == nullptr)
            {
                return std::vector<unsigned char>();
            }
            material->SetShader(before ? props[i].before : props[i].now);
            // The tint depends only on i, so both passes set the same one. The channels stay
            // within 0 to 255 up to the last prop: i = 15 gives 120, 233 and 125.
            material->SetColor("uColor", Color32(255 - int(i) * 9, 128 + int(i) * 7, 200 - int(i) * 5, 255));
            material->SetColor("uAmbientColor", Color32(60, 50, 40, 255));
            material->SetColor("uLightColor", Color32(230, 220, 200, 255));
            material->SetVector4("uLightPos", Vector4(10.0f, 20.0f, 10.0f, 1.0f));
        }
        return DrawFramePixels();
    };
    const std::vector<unsigned char> now = drawWith(false);
    const std::vector<unsigned char> before = drawWith(true);
    ASSERT_EQ(now.size(), before.size());
    // Two passes that met a null material would both return empty vectors and pass the size check,
    // so emptiness is ruled out on its own.
    ASSERT_FALSE(now.empty());

    const FrameComparison comparison = CompareFrames(now, before);
    EXPECT_EQ(comparison.differing, 0u);
    // Texels under tints and light: many colours, not a blank frame.
    EXPECT_GT(comparison.colours, 16u);
}
