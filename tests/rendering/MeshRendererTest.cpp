/*
 * Checks MeshRenderer from registration to ray hits, by giving small generated models to a
 * renderer on an actor and reading the results from recorded back-end calls, the debug draw queue
 * or a ray hit. Setting a model lists the meshes that have submeshes and makes one material per
 * submesh. Submeshes are numbered straight through the meshes, and materials and visibility share
 * that numbering. Render draws the submeshes that are not hidden and whose material suits the
 * pass. Raycast works on the same meshes and materials, but answers even when the renderer is
 * inactive.
 */
#include <cstdlib>

#include "Actor.h"
#include "Mesh.h"
#include "MeshRenderer.h"
#include "RaycastHit.h"
#include "Ray.h"
#include "RenderTestSupport.h"
#include "Renderer.h"
#include "Submesh.h"
#include "Texture.h"

namespace
{
    // A model of one mesh per entry, each with that many one-triangle groups.
    ModelWriter MeshesOf(const std::vector<int>& submeshCounts)
    {
        // { 2, 3 } gives mesh 0 two submeshes and mesh 1 three; a 0 gives a mesh without any. The
        // groups go in before the box is fitted, since the box is made from them.
        ModelWriter writer;
        for(int count : submeshCounts)
        {
            ModelWriter::Mesh mesh;
            for(int i = 0; i < count; ++i)
            {
                mesh.groups.push_back(ModelWriter::MakeGroup({ { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } }, { { 0, 1, 2 } }));
            }
            ModelWriter::FitBox(mesh);
            writer.meshes.push_back(mesh);
        }
        return writer;
    }

    // Which flattened submeshes were drawn: only drawn submeshes have a vertex buffer.
    std::vector<bool> Drawn(const MeshRenderer& renderer)
    {
        // Position i in the result is flattened index i. A vertex buffer stays after its first
        // draw, so this tells what was ever drawn; later renders of the same model are judged by
        // the call count instead.
        std::vector<bool> drawn;
        for(Mesh* mesh : renderer.GetMeshes())
        {
            for(Submesh* submesh : mesh->GetSubmeshes())
            {
                drawn.push_back(submesh->GetVertexArray().GetVertexBuffer() != nullptr);
            }
        }
        return drawn;
    }
}

class MeshRendererTest : public RecordingRenderTest
{
protected:
    void WriteAssets() override
    {
        // Left column transparent, right column opaque.
        const Color32 clear(0, 0, 0, 0);
        mFolder.Write("Assets/LEAF.BMP", Bmp32(2, 2, { clear, Color32::Red, clear, Color32::Green }));
        mFolder.Write("Assets/WALL.BMP", Bmp32(2, 2, { Color32::Blue, Color32::Red, Color32::Blue, Color32::Green }));
        // Lies one folder above Assets, where the texture name "../OUTSIDE" would lead.
        mFolder.Write("OUTSIDE.BMP", Bmp32(2, 2, { Color32::Blue, Color32::Red, Color32::Blue, Color32::Green }));
    }

    MeshRenderer* MakeRenderer(Actor** ownerOut = nullptr)
    {
        Actor* owner = new Actor();
        if(ownerOut != nullptr)
        {
            *ownerOut = owner;
        }
        return owner->AddComponent<MeshRenderer>();
    }
};

TEST_F(MeshRendererTest, RegistersWithTheFrameRendererForItsLifetime)
{
    // Positions are counted from the current size, as renderers made earlier may still be
    // registered.
    const size_t before = gRenderer.GetMeshRenderers().size();
    Actor* owner = nullptr;
    MeshRenderer* first = MakeRenderer(&owner);
    MeshRenderer* second = MakeRenderer();
    ASSERT_EQ(gRenderer.GetMeshRenderers().size(), before + 2);
    EXPECT_EQ(gRenderer.GetMeshRenderers()[before], first);
    EXPECT_EQ(gRenderer.GetMeshRenderers()[before + 1], second);

    owner->Destroy();
    gSceneManager.DeleteDestroyedActors();
    // Deleting the owner takes its renderer off the list, and the second moves down into its
    // place.
    ASSERT_EQ(gRenderer.GetMeshRenderers().size(), before + 1);
    EXPECT_EQ(gRenderer.GetMeshRenderers()[before], second);

    // The type record's factory makes an unregistered renderer with no owner.
    std::unique_ptr<MeshRenderer> made(static_cast<MeshRenderer*>(MeshRenderer::sTypeInfo.New()));
    EXPECT_EQ(gRenderer.GetMeshRenderers().size(), before + 1);
    EXPECT_EQ(made->GetOwner(), nullptr);
    EXPECT_TRUE(made->IsEnabled());
    EXPECT_EQ(MeshRenderer::sTypeInfo.GetTypeId(), 13u);
    const VariableInfo* model = MeshRenderer::sTypeInfo.GetVariableByName("mModel");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->type, VariableType::Asset);
}

TEST_F(MeshRendererTest, FlattenedIndicesAddressMaterialsAndVisibility)
{
    // Mesh 0 holds flattened indices 0 and 1, mesh 1 holds 2, 3 and 4.
    auto model = BuildModel(MeshesOf({ 2, 3 }));
    MeshRenderer* renderer = MakeRenderer();
    renderer->SetModel(model.get());
    ASSERT_EQ(renderer->GetMaterials().size(), 5u);

    EXPECT_EQ(renderer->GetMaterial(1, 0), renderer->GetMaterial(2));
    EXPECT_EQ(renderer->GetMaterial(0, 4), renderer->GetMaterial(4)); // reaches into mesh 1
    // The materials end at index 4 and the meshes at 1, so this lookup and the four after it fall
    // outside and give null.
    EXPECT_EQ(renderer->GetMaterial(0, 5), nullptr);
    EXPECT_EQ(renderer->GetMaterial(2, 0), nullptr);
    EXPECT_EQ(renderer->GetMaterial(-1, 0), nullptr);
    EXPECT_EQ(renderer->GetMaterial(5), nullptr);
    EXPECT_EQ(renderer->GetMaterial(-1), nullptr);
    EXPECT_EQ(renderer->GetMesh(1), model->GetMeshes()[1]);
    EXPECT_EQ(renderer->GetMesh(2), nullptr);

    // From mesh 1 on, the submesh counts of earlier meshes are added: { 1, 2 } is 2 + 2 = 4, and a
    // mesh or submesh out of range gives -1. Mesh 0 or a negative mesh returns the submesh number
    // as it is, even 70.
    const std::vector<std::tuple<int, int, int>> indices = {
        { 0, 1, 1 }, { 1, 0, 2 }, { 1, 2, 4 }, { 0, 70, 70 }, { -3, 2, 2 },
        { 1, 3, -1 }, { 2, 0, -1 }, { 1, -1, -1 },
    };
    for(const auto& [mesh, submesh, flattened] : indices)
    {
        EXPECT_EQ(renderer->GetIndexFromMeshSubmeshIndexes(mesh, submesh), flattened) << mesh << ", " << submesh;
    }

    // Of these three only the first names a real submesh, index 4. The others come out as 70 and
    // -1 and must hide nothing.
    renderer->SetVisibility(1, 2, false);
    renderer->SetVisibility(0, 70, false);
    renderer->SetVisibility(1, 7, false);
    renderer->Render(true, false);
    EXPECT_EQ(Drawn(*renderer), (std::vector<bool> { true, true, true, true, false }));
    EXPECT_EQ(mGapi.gapi.CountCalls("DrawIndexed"), 4u);

    // Hidden submeshes stay hidden across a model change; showing one draws it again.
    renderer->SetModel(model.get());
    mGapi.gapi.ClearCalls();
    renderer->Render(true, false);
    EXPECT_EQ(mGapi.gapi.CountCalls("DrawIndexed"), 4u);
    renderer->SetVisibility(1, 2, true);
    mGapi.gapi.ClearCalls();
    renderer->Render(true, false);
    EXPECT_EQ(mGapi.gapi.CountCalls("DrawIndexed"), 5u);
}

TEST_F(MeshRendererTest, SubmeshesFrom64OnAreAlwaysDrawn)
{
    auto model = BuildModel(MeshesOf({ 66 }));
    MeshRenderer* renderer = MakeRenderer();
    renderer->SetModel(model.get());
    // Hiding works for flattened indices 0 to 63, so 64 and 65 are drawn although they are asked
    // to hide. The loop runs on past the 66 submeshes to cover numbers that name none.
    for(int i = 0; i < 70; ++i)
    {
        renderer->SetVisibility(0, i, false);
    }
    renderer->Render(true, false);
    std::vector<bool> expected(66, false);
    expected[64] = true;
    expected[65] = true;
    EXPECT_EQ(Drawn(*renderer), expected);
}

TEST_F(MeshRendererTest, MeshesWithoutSubmeshesAreNotAdded)
{
    MeshRenderer* renderer = MakeRenderer();
    Mesh empty;
    renderer->AddMesh(nullptr);
    renderer->AddMesh(&empty);
    EXPECT_TRUE(renderer->GetMeshes().empty());
    EXPECT_TRUE(renderer->GetMaterials().empty());

    // The middle mesh is dropped, so the model's mesh 2 is the renderer's mesh 1, and 1 + 2
    // submeshes give three materials.
    auto model = BuildModel(MeshesOf({ 1, 0, 2 }));
    renderer->SetModel(model.get());
    EXPECT_EQ(renderer->GetMeshes().size(), 2u);
    EXPECT_EQ(renderer->GetMaterials().size(), 3u);
}

TEST_F(MeshRendererTest, MaterialsTakeTheSubmeshTextureAndColour)
{
    ModelWriter writer;
    ModelWriter::Mesh mesh;
    mesh.groups.push_back(ModelWriter::MakeQuadGroup(1.0f, 0.0f, "WALL"));
    mesh.groups.push_back(ModelWriter::MakeQuadGroup(1.0f, 0.0f));
    mesh.groups.push_back(ModelWriter::MakeQuadGroup(1.0f, 0.0f, "MISSING"));
    // Texture names come from the file: they never reach outside the asset folders.
    mesh.groups.push_back(ModelWriter::MakeQuadGroup(1.0f, 0.0f, "../OUTSIDE"));
    // The lowest byte is red and the top byte is not used as alpha: 0x00102030 becomes red 0x30,
    // green 0x20, blue 0x10 with alpha 255.
    mesh.groups[0].color = 0x00102030;
    writer.meshes.push_back(mesh);
    auto model = BuildModel(writer, "PROP.MOD");

    Actor* owner = nullptr;
    MeshRenderer* renderer = MakeRenderer(&owner);
    renderer->SetModel(model.get());
    ASSERT_EQ(renderer->GetMaterials().size(), 4u);
    EXPECT_EQ(renderer->GetMaterial(3)->GetTexture("uDiffuse"), nullptr);

    Texture* wall = renderer->GetMaterial(0)->GetTexture("uDiffuse");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->GetName(), "WALL.BMP");
    // Actors are destroyed on scene load by default, so their textures are the scene's.
    EXPECT_EQ(wall->GetScope(), AssetScope::Scene);
    // Scene textures take the renderer's filtering preferences.
    EXPECT_EQ(wall->GetFilterMode(), Texture::FilterMode::Trilinear);
    EXPECT_EQ(*renderer->GetMaterial(0)->GetColor("uColor"), Color32(0x30, 0x20, 0x10, 255));
    EXPECT_EQ(renderer->GetMaterial(0)->GetShader(), Material::sDefaultShader);
    // A group without a texture name gets plain white, whereas a name that cannot be loaded leaves
    // the texture null.
    EXPECT_EQ(renderer->GetMaterial(1)->GetTexture("uDiffuse"), &Texture::White);
    EXPECT_EQ(*renderer->GetMaterial(1)->GetColor("uColor"), Color32::White);
    EXPECT_EQ(renderer->GetMaterial(2)->GetTexture("uDiffuse"), nullptr);
    EXPECT_EQ(renderer->GetModelName(), "PROP");

    // A kept actor's textures stay loaded for good.
    owner->SetIsDestroyOnLoad(false);
    // The scope is settled while the model is being set, so the flag has to change first and the
    // model be set again.
    renderer->SetModel(model.get());
    EXPECT_EQ(renderer->GetMaterial(0)->GetTexture("uDiffuse")->GetScope(), AssetScope::Global);

    // A loose mesh replaces the meshes but leaves the model's name.
    renderer->SetMesh(model->GetMeshes()[0]);
    EXPECT_EQ(renderer->GetModelName(), "PROP");
    renderer->SetModel(nullptr);
    EXPECT_EQ(renderer->GetModelName(), "");
    EXPECT_TRUE(renderer->GetMeshes().empty());
}

TEST_F(MeshRendererTest, PassesDrawByTheMaterialsTranslucency)
{
    struct Case
    {
        bool translucentMaterial;
        bool opaque;
        bool translucent;
        bool drawn;
    };
    // These are the eight combinations of the three flags. A draw needs the flag of the material's
    // own kind: a translucent material with only the opaque pass on gives none.
    const std::vector<Case> cases = {
        { false, true, false, true }, { true, true, false, false }, { true, false, true, true },
        { false, false, true, false }, { true, true, true, true }, { false, true, true, true },
        { false, false, false, false }, { true, false, false, false },
    };
    auto model = BuildModel(MeshesOf({ 1 }));
    for(const Case& c : cases)
    {
        MeshRenderer* renderer = MakeRenderer();
        renderer->SetModel(model.get());
        // A changed copy is handed back through SetMaterial, and a new renderer per case keeps one
        // case's material out of the next.
        Material material(*renderer->GetMaterial(0));
        material.SetTranslucent(c.translucentMaterial);
        renderer->SetMaterial(0, material);
        renderer->SetMaterial(1, Material()); // outside the list: ignored
        mGapi.gapi.ClearCalls();
        renderer->Render(c.opaque, c.translucent);
        EXPECT_EQ(mGapi.gapi.CountCalls("DrawIndexed"), c.drawn ? 1u : 0u)
            << c.translucentMaterial << c.opaque << c.translucent;
    }
}

TEST_F(MeshRendererTest, InactiveRenderersDrawNothingButStillAnswerRays)
{
    auto model = BuildModel(MeshesOf({ 1 }));
    // With boxes switched on, an empty debug queue shows that Render skips its debug drawing too,
    // not just the meshes.
    Debug::sDebugFlags.Set("ShowBoundingBoxes");
    const Ray ray(Vector3(0.25f, 0.25f, -5.0f), Vector3(0.0f, 0.0f, 1.0f));
    for(int variant = 0; variant < 2; ++variant)
    {
        Actor* owner = nullptr;
        MeshRenderer* renderer = MakeRenderer(&owner);
        renderer->SetModel(model.get());
        if(variant == 0)
        {
            owner->SetActive(false);
        }
        else
        {
            renderer->SetEnabled(false);
        }
        mGapi.gapi.ClearCalls();
        Debug::sDrawCommands.clear();
        renderer->Render(true, false);
        EXPECT_EQ(mGapi.gapi.CountCalls("Draw"), 0u);
        EXPECT_TRUE(Debug::sDrawCommands.empty());
        RaycastHit hit;
        // The ray starts at z = -5 and meets the triangle at z = 0, inside its edges since 0.25 +
        // 0.25 is below 1.
        EXPECT_TRUE(renderer->Raycast(ray, hit));
        EXPECT_FLOAT_EQ(hit.distance, 5.0f);
    }
}

TEST_F(MeshRendererTest, DebugSwitchesQueueBoxesAndAxes)
{
    auto model = BuildModel(MeshesOf({ 1, 2 }));
    Actor* owner = nullptr;
    MeshRenderer* renderer = MakeRenderer(&owner);
    owner->GetTransform()->SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    renderer->SetModel(model.get());

    Debug::sRenderSubmeshLocalAxes = true;
    renderer->Render(true, false);
    // One set of axes per submesh, 1 + 2 = 3, placed by the owner's transform.
    ASSERT_EQ(Debug::sDrawCommands.size(), 3u);
    EXPECT_EQ(Debug::sDrawCommands[0].transform.TransformPoint(Vector3::Zero), Vector3(10, 0, 0));
    Debug::sRenderSubmeshLocalAxes = false;
    Debug::sDrawCommands.clear();

    Debug::sDebugFlags.Set("ShowBoundingBoxes");
    // The opaque meshes sit out this pass, yet their boxes are still queued.
    renderer->Render(false, true);
    // Twelve edges per mesh box, then twelve for the whole renderer's box.
    ASSERT_EQ(Debug::sDrawCommands.size(), 36u);
    for(size_t i = 0; i < 36; ++i)
    {
        EXPECT_EQ(Debug::sDrawCommands[i].color, i < 24 ? Color32(255, 255, 132) : Color32::White) << i;
    }

    // Without meshes the box sits at the origin and is still drawn.
    Debug::sDrawCommands.clear();
    renderer->SetModel(nullptr);
    renderer->Render(true, false);
    EXPECT_EQ(Debug::sDrawCommands.size(), 12u);
}

TEST_F(MeshRendererTest, BoxCarriesTheTwoStoredCornersToWorldSpace)
{
    MeshRenderer* renderer = MakeRenderer();
    AABB empty = renderer->GetAABB();
    EXPECT_EQ(empty.min, Vector3::Zero);
    EXPECT_EQ(empty.max, Vector3::Zero);

    ModelWriter writer = MeshesOf({ 1, 1 });
    writer.meshes[0].boxMin = { -1.0f, -2.0f, -3.0f };
    writer.meshes[0].boxMax = { 1.0f, 2.0f, 3.0f };
    // Second mesh: a half turn about Y, placed at z = 100.
    writer.meshes[1].xAxis = { -1.0f, 0.0f, 0.0f };
    writer.meshes[1].zAxis = { 0.0f, 0.0f, -1.0f };
    writer.meshes[1].position = { 0.0f, 0.0f, 100.0f };
    writer.meshes[1].boxMin = { 0.0f, 0.0f, 0.0f };
    writer.meshes[1].boxMax = { 4.0f, 5.0f, 6.0f };
    auto model = BuildModel(writer);

    Actor* owner = nullptr;
    renderer = MakeRenderer(&owner);
    owner->GetTransform()->SetPosition(Vector3(0.0f, 10.0f, 0.0f));
    renderer->SetModel(model.get());
    // Mesh 0 gives (-1, 8, -3) to (1, 12, 3) with the owner's 10 added in y. The half turn carries
    // mesh 1's corners to (0, 10, 100) and (-4, 15, 94), so lower and upper swap in x and z and
    // have to be sorted again. The box around both is (-4, 8, -3) to (1, 15, 100).
    AABB box = renderer->GetAABB();
    EXPECT_EQ(box.min, Vector3(-4, 8, -3));
    EXPECT_EQ(box.max, Vector3(1, 15, 100));
}

TEST_F(MeshRendererTest, TransparentTexelsLetRaysThroughToTheNextMesh)
{
    // Mesh 0: a textured square at z = 0; mesh 1: a plain square behind it at z = 5.
    auto build = [](const std::string& texture) {
        ModelWriter writer;
        ModelWriter::Mesh front;
        front.groups.push_back(ModelWriter::MakeQuadGroup(1.0f, 0.0f, texture));
        ModelWriter::FitBox(front);
        ModelWriter::Mesh back;
        back.groups.push_back(ModelWriter::MakeQuadGroup(1.0f, 5.0f));
        ModelWriter::FitBox(back);
        writer.meshes = { front, back };
        return writer;
    };
    struct Case
    {
        const char* texture;
        float x;
        float distance;
    };
    const std::vector<Case> cases = {
        { "LEAF", -0.5f, 15.0f }, // alpha 0 in an alpha-tested texture: through to the back
        { "LEAF", 0.5f, 10.0f },
        { "WALL", -0.5f, 10.0f }, // an opaque texture stops every ray
        { "", -0.5f, 10.0f },
    };
    for(const Case& c : cases)
    {
        auto model = BuildModel(build(c.texture));
        Actor* owner = nullptr;
        MeshRenderer* renderer = MakeRenderer(&owner);
        // The owner's transform counts: the model sits 20 units further along +Z.
        owner->GetTransform()->SetPosition(Vector3(0.0f, 0.0f, 20.0f));
        renderer->SetModel(model.get());
        if(c.texture == std::string("LEAF"))
        {
            // A transparent texel lets a ray through only in an alpha-tested texture, so the test
            // stops if the bitmap was not classed as one.
            ASSERT_EQ(renderer->GetMaterial(0)->GetTexture("uDiffuse")->GetRenderType(), Texture::RenderType::AlphaTest);
        }
        RaycastHit hit;
        // Shorter than any true hit here, to show that the incoming distance is overwritten and
        // sets no limit.
        hit.distance = 1.0f;
        // The direction has length 2, but distances are in world units: from z = 10 the front at 0
        // + 20 is 10 away and the back at 5 + 20 is 15.
        EXPECT_TRUE(renderer->Raycast(Ray(Vector3(c.x, 0.5f, 10.0f), Vector3(0.0f, 0.0f, 2.0f)), hit)) << c.texture << c.x;
        EXPECT_FLOAT_EQ(hit.distance, c.distance) << c.texture << c.x;
    }

    auto model = BuildModel(build("LEAF"));
    MeshRenderer* renderer = MakeRenderer();
    renderer->SetModel(model.get());
    RaycastHit hit;
    // x = 5 passes beside both squares, and after a miss the distance is the largest float.
    EXPECT_FALSE(renderer->Raycast(Ray(Vector3(5.0f, 0.5f, -10.0f), Vector3(0.0f, 0.0f, 1.0f)), hit));
    EXPECT_EQ(hit.distance, std::numeric_limits<float>::max());
}
