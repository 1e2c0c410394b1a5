/*
 * Feeds model files built in memory by ModelWriter to Model::Load and checks the meshes, submeshes
 * and console output that result. Most tests take a good writer, change a field or damage it, and
 * pass it to Parse, which returns the model together with the text printed while loading. Further
 * tests cover the reflected type record and the OBJ export. Damaged input is expected to print a
 * message and leave a usable, partly filled model, so the checks look at both.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Mesh.h"
#include "Model.h"
#include "ModelWriter.h"
#include "Submesh.h"
#include "TestSupport.h"

namespace
{
    // Keeps the model beside its output because a failed parse still leaves a model worth
    // inspecting.
    struct Parsed
    {
        std::unique_ptr<Model> model;
        std::string output;
    };

    Parsed Parse(const std::vector<uint8_t>& bytes, const std::string& name = "TEST.MOD")
    {
        Parsed parsed;
        parsed.model = std::make_unique<Model>(name, AssetScope::Manual);
        // Capturing starts after construction and stops right after Load, so the output holds the
        // loader's messages alone.
        StdoutCapture capture;
        parsed.model->Load(bytes.data(), static_cast<uint32_t>(bytes.size()));
        parsed.output = capture.Stop();
        return parsed;
    }

    // Serialises the writer at the moment of the call, so any damage must be applied before this.
    Parsed Parse(const ModelWriter& writer, const std::string& name = "TEST.MOD")
    {
        return Parse(writer.Build(), name);
    }

    // One mesh with a textured quad and a plain triangle.
    ModelWriter TwoGroupModel()
    {
        ModelWriter writer;
        ModelWriter::Mesh mesh;
        mesh.groups.push_back(ModelWriter::MakeQuadGroup(1.0f, 0.0f, "WOOD"));
        mesh.groups.push_back(ModelWriter::MakeGroup({ { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } }, { { 0, 1, 2 } }));
        // The box is fitted once the groups are in, and the mesh is then copied into the writer.
        // Later changes must go through writer.meshes, not this local.
        ModelWriter::FitBox(mesh);
        writer.meshes.push_back(mesh);
        return writer;
    }

    // One entry per mesh in file order: { 2, 1 } is two meshes, { 0 } is one mesh without
    // submeshes, and an empty list means no mesh was kept.
    std::vector<size_t> SubmeshCounts(const Model& model)
    {
        std::vector<size_t> counts;
        for(const Mesh* mesh : model.GetMeshes())
        {
            counts.push_back(mesh->GetSubmeshCount());
        }
        return counts;
    }

    std::vector<unsigned short> Indices(Submesh* submesh)
    {
        const unsigned short* data = submesh->GetVertexArray().GetIndexData();
        // A submesh without index data gives an empty list instead of a range built from a null
        // pointer.
        if(data == nullptr)
        {
            return {};
        }
        return std::vector<unsigned short>(data, data + submesh->GetIndexCount());
    }
}

TEST(ModelTest, ReadsMeshesGroupsAndTheirData)
{
    ModelWriter writer = TwoGroupModel();
    ModelWriter::Mesh& mesh = writer.meshes[0];
    // The axes describe a quarter turn about Z. Point (1,0,0) becomes (0,1,0), and adding the
    // position gives (10,21,30); the vector (0,1,0) becomes (-1,0,0), with no position added.
    mesh.xAxis = { 0.0f, 1.0f, 0.0f };
    mesh.yAxis = { -1.0f, 0.0f, 0.0f };
    mesh.position = { 10.0f, 20.0f, 30.0f };
    mesh.boxMin = { 5.0f, 4.0f, 3.0f }; // stored as given, even unsorted
    mesh.boxMax = { -1.0f, -2.0f, -3.0f };
    mesh.groups[0].color = 0x00FF8040; // bytes in file order: 40 80 FF 00
    // Stored low byte first as 30 20 10 7B, so red is 0x30 and the 7B must not turn up as alpha.
    mesh.groups[1].color = 0x7B102030;
    mesh.groups[0].normals[2] = { 0.5f, 0.25f, -1.0f };
    // A level-of-detail record sits between the two groups, so the second group reads correctly
    // only if the parser steps over exactly this record's data.
    mesh.groups[0].lods.push_back({ "KDOL", 2, 3, 1 });

    Parsed parsed = Parse(writer);
    EXPECT_EQ(parsed.output, "");
    // Must be an ASSERT, as the lines below index the first mesh and both of its submeshes.
    ASSERT_EQ(SubmeshCounts(*parsed.model), (std::vector<size_t> { 2 }));
    EXPECT_FALSE(parsed.model->IsBillboard());

    Mesh* m = parsed.model->GetMeshes()[0];
    EXPECT_EQ(m->GetMeshToLocalMatrix().TransformPoint(Vector3(1, 0, 0)), Vector3(10, 21, 30));
    EXPECT_EQ(m->GetMeshToLocalMatrix().TransformVector(Vector3(0, 1, 0)), Vector3(-1, 0, 0));
    EXPECT_EQ(m->GetAABB().min, Vector3(5, 4, 3));
    EXPECT_EQ(m->GetAABB().max, Vector3(-1, -2, -3));

    Submesh* quad = m->GetSubmesh(0);
    EXPECT_EQ(quad->GetTextureName(), "WOOD");
    EXPECT_EQ(quad->GetColor(), Color32(0x40, 0x80, 0xFF, 255));
    EXPECT_EQ(quad->GetRenderMode(), RenderMode::Triangles);
    EXPECT_EQ(quad->GetVertexCount(), 4u);
    // Positions and texture coordinates are kept as stored; so are normals for this name.
    EXPECT_EQ(quad->GetVertexPosition(1), Vector3(1, 1, 0));
    EXPECT_EQ(quad->GetVertexUV(2), Vector2(1, 0));
    EXPECT_EQ(quad->GetVertexNormal(2), Vector3(0.5f, 0.25f, -1.0f));
    EXPECT_EQ(Indices(quad), (std::vector<unsigned short> { 0, 1, 2, 2, 3, 0 }));
    EXPECT_EQ(quad->GetTriangleCount(), 2);

    Submesh* plain = m->GetSubmesh(1);
    EXPECT_EQ(plain->GetTextureName(), "");
    // The fourth colour byte is ignored: alpha is always opaque.
    EXPECT_EQ(plain->GetColor(), Color32(0x30, 0x20, 0x10, 255));
    EXPECT_EQ(Indices(plain), (std::vector<unsigned short> { 0, 1, 2 }));
}

TEST(ModelTest, BillboardIsBitOneOfTheFlagWord)
{
    // Bit one has the value 2. The row 6 sets it along with another bit, and 0xFFFFFFFD sets every
    // bit except it, so neither a comparison with 2 nor a test for non-zero would pass.
    const std::vector<std::pair<uint32_t, bool>> cases = { { 0, false }, { 1, false }, { 2, true }, { 4, false },
                                                           { 6, true }, { 0xFFFFFFFD, false }, { 0xFFFFFFFF, true } };
    for(const auto& [flags, billboard] : cases)
    {
        ModelWriter writer = TwoGroupModel();
        writer.flags = flags;
        EXPECT_EQ(Parse(writer).model->IsBillboard(), billboard) << "flags " << flags;
    }
}

TEST(ModelTest, ThreeLetterNamesTurnNormalsIntoTheMeshFrame)
{
    ModelWriter writer;
    ModelWriter::Mesh mesh;
    // A quarter turn about Z: x axis to +Y, y axis to -X.
    mesh.xAxis = { 0.0f, 1.0f, 0.0f };
    mesh.yAxis = { -1.0f, 0.0f, 0.0f };
    // One vertex and no faces: the group must still become a submesh, since its vertex is read
    // back below.
    ModelWriter::Group group = ModelWriter::MakeGroup({ { 1, 2, 3 } }, {});
    group.normals = { { 0.0f, 1.0f, 0.0f } };
    group.uvs = { { 0.5f, -0.5f } };
    mesh.groups.push_back(group);
    writer.meshes.push_back(mesh);

    // The length is counted without the extension, so ABC.MOD and ABC behave alike. Turning by the
    // transpose means taking the dot product with each axis: (0,1,0) against the x axis (0,1,0)
    // gives 1 and against the y axis (-1,0,0) gives 0, hence (1,0,0).
    const std::vector<std::pair<std::string, Vector3>> cases = {
        { "ABC.MOD", Vector3(1, 0, 0) },   // transposed rotation applied
        { "ABC", Vector3(1, 0, 0) },
        { "AB.MOD", Vector3(0, 1, 0) },    // kept as stored
        { "ABCD.MOD", Vector3(0, 1, 0) },
    };
    for(const auto& [name, normal] : cases)
    {
        Parsed parsed = Parse(writer, name);
        Submesh* submesh = parsed.model->GetMeshes()[0]->GetSubmesh(0);
        EXPECT_EQ(submesh->GetVertexNormal(0), normal) << name;
        // Only normals depend on the name; the position and uv must match the stored values in all
        // four cases.
        EXPECT_EQ(submesh->GetVertexPosition(0), Vector3(1, 2, 3)) << name;
        EXPECT_EQ(submesh->GetVertexUV(0), Vector2(0.5f, -0.5f)) << name;
    }
}

// Each case damages a good two-mesh file; the parse stops with one line and keeps
// what was built before the damage.
TEST(ModelTest, DamagedFilesReportAndKeepWhatWasRead)
{
    struct Case
    {
        const char* what;
        // Edits the writer before it is serialised, so a case can alter a tag or a count without
        // knowing byte offsets.
        std::function<void(ModelWriter&)> damage;
        std::string output;
        std::vector<size_t> submeshCounts;
    };
    // Tags sit in the file with their letters reversed: KDOL is the good level-of-detail tag, so
    // writing MESH or LODK the readable way round is itself the damage. With one mesh or group too
    // many, the parser reads the trailer where the next tag should be, which is why XDOM appears.
    // A bad level-of-detail tag in the first group still leaves { 1 }, because the submesh is
    // added before those records are read.
    const std::vector<Case> cases = {
        { "intact", [](ModelWriter&) { }, "", { 2, 1 } },
        { "first tag", [](ModelWriter& w) { w.tag = "MODL"; }, "MOD file does not have MODL identifier!\n", {} },
        { "first mesh tag", [](ModelWriter& w) { w.meshes[0].tag = "MESH"; },
          "Expected MESH identifier. Instead got MESH\n", {} },
        { "second mesh tag", [](ModelWriter& w) { w.meshes[1].tag = "ABCD"; },
          "Expected MESH identifier. Instead got ABCD\n", { 2 } },
        { "group tag", [](ModelWriter& w) { w.meshes[0].groups[1].tag = "MGRP"; }, "Expected MGRP identifier.\n", { 1 } },
        { "lod tag", [](ModelWriter& w) { w.meshes[0].groups[0].lods = { { "KDOL", 1, 1, 1 }, { "LODK", 0, 0, 0 } }; },
          "Expected LODK identifier. Instead found LODK\n", { 1 } },
        { "trailer wrong", [](ModelWriter& w) { w.trailer = "MODX"; }, "Expected MODX identifier.\n", { 2, 1 } },
        { "trailer missing", [](ModelWriter& w) { w.trailer.clear(); }, "Expected MODX identifier.\n", { 2, 1 } },
        { "one mesh too many", [](ModelWriter& w) { w.meshCountOverride = 3; },
          "Expected MESH identifier. Instead got XDOM\n", { 2, 1 } },
        { "one group too many", [](ModelWriter& w) { w.meshes[1].groupCountOverride = 2; }, "Expected MGRP identifier.\n",
          { 2, 1 } },
    };
    for(const Case& c : cases)
    {
        ModelWriter writer = TwoGroupModel();
        ModelWriter::Mesh second;
        // The second mesh has a single group, so an undamaged parse gives { 2, 1 } and the two
        // meshes cannot be confused.
        second.groups.push_back(ModelWriter::MakeQuadGroup(2.0f, 1.0f));
        writer.meshes.push_back(second);
        // Runs after the second mesh is in place, because several cases index meshes[1].
        c.damage(writer);
        Parsed parsed = Parse(writer);
        EXPECT_EQ(parsed.output, c.output) << c.what;
        EXPECT_EQ(SubmeshCounts(*parsed.model), c.submeshCounts) << c.what;
    }
}

// Counts are outside input: a count that runs past the end of the file stops the parse
// before anything is allocated for it or read from it.
TEST(ModelTest, CountsBeyondTheDataStopTheParse)
{
    struct Case
    {
        const char* what;
        std::function<void(ModelWriter&)> damage;
        std::vector<size_t> submeshCounts;
    };
    // Several cases also clear the trailer. With a huge mesh or group count, the trailer would
    // otherwise be read as the next tag and give an identifier message instead of the truncation
    // one. The counts show where parsing stopped: a bad face count in the first group leaves a
    // mesh with 0 submeshes, while bad level-of-detail counts in that group come after its submesh
    // was added and leave 1.
    const std::vector<Case> cases = {
        { "huge mesh count", [](ModelWriter& w) { w.meshCountOverride = 0xFFFFFFFF; w.trailer.clear(); }, { 2 } },
        { "huge group count", [](ModelWriter& w) { w.meshes[0].groupCountOverride = 0x7FFFFFFF; w.trailer.clear(); }, { 2 } },
        { "huge vertex count", [](ModelWriter& w) { w.meshes[0].groups[1].vertexCountOverride = 0xFFFFFFFF; }, { 1 } },
        { "vertex count one too many", [](ModelWriter& w) { w.meshes[0].groups[1].vertexCountOverride = 4; w.trailer.clear(); },
          { 1 } },
        { "huge face count", [](ModelWriter& w) { w.meshes[0].groups[0].faceCountOverride = 0xFFFFFFFF; }, { 0 } },
        { "huge lod counts", [](ModelWriter& w) { w.meshes[0].groups[0].lods = { { "KDOL", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, false } }; },
          { 1 } },
        { "huge lod count", [](ModelWriter& w) { w.meshes[0].groups[1].lodCountOverride = 0xFFFFFFFF; w.trailer.clear(); },
          { 2 } },
    };
    for(const Case& c : cases)
    {
        ModelWriter writer = TwoGroupModel();
        c.damage(writer);
        Parsed parsed = Parse(writer);
        // The text is the same for all the cases, so the submesh counts are what tells the
        // stopping points apart.
        EXPECT_EQ(parsed.output, "MOD file is truncated!\n") << c.what;
        EXPECT_EQ(SubmeshCounts(*parsed.model), c.submeshCounts) << c.what;
    }
}

TEST(ModelTest, EveryCutOfAFileParsesSafely)
{
    std::vector<uint8_t> bytes = TwoGroupModel().Build();
    // Stops short of the full length, so every piece tried is incomplete, beginning with zero
    // bytes.
    for(size_t length = 0; length < bytes.size(); ++length)
    {
        // A copy of exactly that size, so any read past it is caught by the sanitizers.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        Parsed parsed = Parse(cut);
        // Even a cut just before the last byte must print something, because the trailer is then
        // incomplete. The message itself depends on where the cut falls.
        EXPECT_FALSE(parsed.output.empty()) << length;
        EXPECT_LE(parsed.model->GetMeshes().size(), 1u) << length;
    }
    // With no bytes at all the first tag check reports the failure, not the truncation message.
    EXPECT_EQ(Parse(std::vector<uint8_t>()).output, "MOD file does not have MODL identifier!\n");
}

TEST(ModelTest, FacesNamingMissingVerticesAreLeftOut)
{
    ModelWriter writer;
    ModelWriter::Mesh mesh;
    // Three vertices allow indices 0 to 2. Index 3 is the first one out of range and 65535 the
    // largest an unsigned short can hold; a face with one bad index is dropped whole.
    mesh.groups.push_back(ModelWriter::MakeGroup({ { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } },
                                                 { { 0, 1, 2 }, { 0, 1, 3 }, { 2, 1, 0 }, { 65535, 0, 0 } }));
    writer.meshes.push_back(mesh);
    Parsed parsed = Parse(writer);
    EXPECT_EQ(parsed.output, "MOD group has 2 faces with vertex indices beyond its 3 vertices; they are left out.\n");
    Submesh* submesh = parsed.model->GetMeshes()[0]->GetSubmesh(0);
    // The good faces close up in their original order, so six indices remain from the four faces.
    EXPECT_EQ(Indices(submesh), (std::vector<unsigned short> { 0, 1, 2, 2, 1, 0 }));
}

TEST(ModelTest, TypeRecordReflectsTheBillboardFlag)
{
    EXPECT_STREQ(Model::sTypeInfo.GetName(), "Model");
    EXPECT_TRUE(Model::sTypeInfo.IsTypeOf(Asset::sTypeInfo.GetTypeId()));
    // Looked up by a string, so renaming the member without updating its registration shows up
    // here and not at compile time.
    const VariableInfo* variable = Model::sTypeInfo.GetVariableByName("mBillboard");
    ASSERT_NE(variable, nullptr);
    EXPECT_EQ(variable->type, VariableType::Bool);
    // New hands back a pointer that has to be cast to the concrete type, and the unique_ptr takes
    // over deleting it. A model made this way has an empty name and no meshes until something is
    // loaded.
    std::unique_ptr<Model> made(static_cast<Model*>(Model::sTypeInfo.New()));
    EXPECT_EQ(made->GetName(), "");
    EXPECT_TRUE(made->GetMeshes().empty());
}

TEST(ModelTest, ObjExportWritesVerticesCoordinatesNormalsAndFaces)
{
    ModelWriter writer;
    ModelWriter::Mesh mesh;
    // An offset on x alone makes it visible that vertices are exported with the mesh's placement
    // applied: the quad's corner at x = -1 is written as 9.
    mesh.position = { 10.0f, 0.0f, 0.0f };
    ModelWriter::Group quad = ModelWriter::MakeQuadGroup(1.0f, 2.0f);
    // The corners run backwards so that the face line shows whether the winding order is kept.
    ModelWriter::Group triangle = ModelWriter::MakeGroup({ { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } }, { { 2, 1, 0 } });
    triangle.normals[1] = { 0.25f, 0.5f, 0.75f };
    triangle.uvs[1] = { 0.125f, -0.5f };
    mesh.groups = { quad, triangle };
    writer.meshes.push_back(mesh);
    Parsed parsed = Parse(writer);

    TempDir dir;
    std::string path = (dir.Path() / "out.obj").string();
    StdoutCapture capture;
    parsed.model->WriteToObjFile(path);
    EXPECT_EQ(capture.Stop(), "");

    // Vertices of both submeshes form one list, and OBJ counts from 1. The triangle follows the
    // quad's four vertices, so its indices 2, 1, 0 become 7, 6, 5. Texture coordinates and normals
    // are written as stored, in the same vertex order, while the face lines name only vertex
    // numbers.
    const std::string expected =
        "# Vertices\n"
        "v 9.000000 1.000000 2.000000\n"
        "v 11.000000 1.000000 2.000000\n"
        "v 11.000000 -1.000000 2.000000\n"
        "v 9.000000 -1.000000 2.000000\n"
        "v 10.000000 0.000000 0.000000\n"
        "v 11.000000 0.000000 0.000000\n"
        "v 10.000000 1.000000 0.000000\n"
        "# Texture Coordinates\n"
        "vt 0.000000 -1.000000\n"
        "vt 1.000000 -1.000000\n"
        "vt 1.000000 0.000000\n"
        "vt 0.000000 0.000000\n"
        "vt 0.000000 0.000000\n"
        "vt 0.125000 -0.500000\n"
        "vt 0.000000 0.000000\n"
        "# Normals\n"
        "vn 0.000000 0.000000 -1.000000\n"
        "vn 0.000000 0.000000 -1.000000\n"
        "vn 0.000000 0.000000 -1.000000\n"
        "vn 0.000000 0.000000 -1.000000\n"
        "vn 0.000000 0.000000 1.000000\n"
        "vn 0.250000 0.500000 0.750000\n"
        "vn 0.000000 0.000000 1.000000\n"
        "# Faces\n"
        "f 1 2 3\n"
        "f 3 4 1\n"
        "f 7 6 5\n";
    EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST(ModelTest, ObjExportToAFolderThatCannotBeWrittenSaysSo)
{
    Parsed parsed = Parse(TwoGroupModel());
    TempDir dir;
    // The folder "missing" is never created, so opening the file fails without any need to change
    // permissions.
    std::string path = (dir.Path() / "missing" / "out.obj").string();
    StdoutCapture capture;
    parsed.model->WriteToObjFile(path);
    EXPECT_EQ(capture.Stop(), "Can't write to file " + path + "!\n");
    // A failed export must not create the folder or the file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(path));
}
