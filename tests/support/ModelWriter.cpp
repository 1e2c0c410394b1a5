/*
 * Writes a tree of meshes, groups and LOD blocks depth first as the bytes of a model file, and can
 * load them into a Model. Counts come from the containers unless an override is set, which lets a
 * header disagree with the data after it. The Make functions prepare groups to put into a mesh.
 * Build writes each mesh's box as it stands, so FitBox has to run after the groups are in place
 * and before Build.
 */
#include "ModelWriter.h"

#include <algorithm>

#include "LittleEndian.h"
#include "Model.h"

namespace
{
    void PutTag(std::vector<uint8_t>& out, const std::string& tag)
    {
        // Takes exactly four bytes: a longer tag is cut, a shorter one filled with zeros.
        for(size_t i = 0; i < 4; ++i)
        {
            out.push_back(i < tag.size() ? static_cast<uint8_t>(tag[i]) : 0);
        }
    }

    template<size_t N>
    void PutFloats(std::vector<uint8_t>& out, const std::array<float, N>& values)
    {
        for(float value : values)
        {
            PutFloat(out, value);
        }
    }

    void PutFixedString(std::vector<uint8_t>& out, const std::string& text, size_t length)
    {
        // A text of the full length or more gets no terminating zero.
        for(size_t i = 0; i < length; ++i)
        {
            out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
        }
    }

    void PutGroup(std::vector<uint8_t>& out, const ModelWriter::Group& group)
    {
        PutTag(out, group.tag);
        PutFixedString(out, group.textureName, 32);
        PutU32(out, group.color);
        PutU32(out, 0xDEADBEEF);
        PutU32(out, group.vertexCountOverride.value_or(static_cast<uint32_t>(group.positions.size())));
        PutU32(out, group.faceCountOverride.value_or(static_cast<uint32_t>(group.faces.size())));
        PutU32(out, group.lodCountOverride.value_or(static_cast<uint32_t>(group.lods.size())));
        PutU32(out, 0);
        // Positions, normals and UVs are three separate runs, not interleaved per vertex.
        for(const auto& p : group.positions)
        {
            PutFloats(out, p);
        }
        // Counted by positions, so all three runs have equal length: missing normals become +Z and
        // surplus ones are left out. The UVs follow the same rule.
        for(size_t i = 0; i < group.positions.size(); ++i)
        {
            PutFloats(out, i < group.normals.size() ? group.normals[i] : std::array<float, 3> { 0.0f, 0.0f, 1.0f });
        }
        for(size_t i = 0; i < group.positions.size(); ++i)
        {
            PutFloats(out, i < group.uvs.size() ? group.uvs[i] : std::array<float, 2> { 0.0f, 0.0f });
        }
        // Each face takes 8 bytes, three indices and one more 16-bit value.
        for(const auto& face : group.faces)
        {
            PutU16(out, face[0]);
            PutU16(out, face[1]);
            PutU16(out, face[2]);
            PutU16(out, 0x7777);
        }
        for(const ModelWriter::Lod& lod : group.lods)
        {
            PutTag(out, lod.tag);
            PutU32(out, lod.count1);
            PutU32(out, lod.count2);
            PutU32(out, lod.count3);
            // Without data the counts stay in the file but nothing follows them.
            if(lod.withData)
            {
                // Counts of 1, 2 and 3 give 8 + 8 + 6 = 22 bytes. The size_t factors keep large
                // counts from wrapping at 32 bits.
                out.insert(out.end(), size_t(8) * lod.count1 + size_t(4) * lod.count2 + size_t(2) * lod.count3, 0x11);
            }
        }
    }
}

std::vector<uint8_t> ModelWriter::Build() const
{
    std::vector<uint8_t> out;
    PutTag(out, tag);
    out.push_back(1);
    out.push_back(2);
    PutU16(out, 3);
    PutU32(out, meshCountOverride.value_or(static_cast<uint32_t>(meshes.size())));
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, flags);
    // Brings the header to 48 bytes: 4 for the tag, 4 for the next three values, 4 for the mesh
    // count, 12 zeros, 4 for the flags and these 20.
    out.insert(out.end(), 20, 0);

    for(const Mesh& mesh : meshes)
    {
        PutTag(out, mesh.tag);
        PutFloats(out, mesh.xAxis);
        PutFloats(out, mesh.yAxis);
        PutFloats(out, mesh.zAxis);
        PutFloats(out, mesh.position);
        PutU32(out, mesh.groupCountOverride.value_or(static_cast<uint32_t>(mesh.groups.size())));
        PutFloats(out, mesh.boxMin);
        PutFloats(out, mesh.boxMax);
        for(const Group& group : mesh.groups)
        {
            PutGroup(out, group);
        }
    }

    if(!trailer.empty())
    {
        PutTag(out, trailer);
    }
    return out;
}

ModelWriter::Group ModelWriter::MakeGroup(const std::vector<std::array<float, 3>>& positions,
                                          const std::vector<std::array<uint16_t, 3>>& faces,
                                          const std::string& textureName)
{
    Group group;
    group.textureName = textureName;
    group.positions = positions;
    group.faces = faces;
    // Filled to one entry per vertex, so a caller can change single ones by index.
    group.normals.assign(positions.size(), { 0.0f, 0.0f, 1.0f });
    group.uvs.assign(positions.size(), { 0.0f, 0.0f });
    return group;
}

ModelWriter::Group ModelWriter::MakeQuadGroup(float halfSize, float z, const std::string& textureName)
{
    const float h = halfSize;
    // Clockwise seen from -Z looking toward +Z, the engine's front-face winding.
    Group group = MakeGroup({ { -h, h, z }, { h, h, z }, { h, -h, z }, { -h, -h, z } },
                            { { 0, 1, 2 }, { 2, 3, 0 } }, textureName);
    // Replaces the +Z default, so the normals point to the side the quad is seen from.
    group.normals.assign(4, { 0.0f, 0.0f, -1.0f });
    // V runs from -1 at the top edge to 0 at the bottom.
    group.uvs = { { 0.0f, -1.0f }, { 1.0f, -1.0f }, { 1.0f, 0.0f }, { 0.0f, 0.0f } };
    return group;
}

ModelWriter::Group ModelWriter::MakeBoundsBoxGroup(const std::array<float, 3>& min, const std::array<float, 3>& max, bool inward)
{
    std::vector<std::array<float, 3>> corners;
    // The bits of i choose the maximum for x, y and z: corner 5 (binary 101) has the largest x,
    // the smallest y and the largest z.
    for(int i = 0; i < 8; ++i)
    {
        corners.push_back({ (i & 1) ? max[0] : min[0], (i & 2) ? max[1] : min[1], (i & 4) ? max[2] : min[2] });
    }
    const std::array<float, 3> centre { (min[0] + max[0]) * 0.5f, (min[1] + max[1]) * 0.5f, (min[2] + max[2]) * 0.5f };
    // Each entry walks around one side, in the order z min, z max, y min, y max, x min, x max.
    // Going around the edge matters, as the split below cuts along the diagonal from the first to
    // the third corner.
    const std::vector<std::array<uint16_t, 4>> quads { { 0, 1, 3, 2 }, { 4, 6, 7, 5 }, { 0, 4, 5, 1 },
                                                       { 2, 3, 7, 6 }, { 0, 2, 6, 4 }, { 1, 5, 7, 3 } };
    std::vector<std::array<uint16_t, 3>> faces;
    for(const auto& q : quads)
    {
        for(std::array<uint16_t, 3> face : { std::array<uint16_t, 3> { q[0], q[1], q[2] }, std::array<uint16_t, 3> { q[2], q[3], q[0] } })
        {
            const std::array<float, 3>& a = corners[face[0]];
            const std::array<float, 3>& b = corners[face[1]];
            const std::array<float, 3>& c = corners[face[2]];
            const std::array<float, 3> u { b[0] - a[0], b[1] - a[1], b[2] - a[2] };
            const std::array<float, 3> v { c[0] - a[0], c[1] - a[1], c[2] - a[2] };
            // The cross product points to the side from which the winding is a front face, as with
            // the quad above.
            const std::array<float, 3> normal { u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0] };
            const std::array<float, 3> out { a[0] - centre[0], a[1] - centre[1], a[2] - centre[2] };
            // Compares that direction with the one from the centre to a corner. In a box from -1
            // to 1, corners 0, 1, 3 give the normal (0, 0, 4) and the offset (-1, -1, -1); the
            // product is -4, so the face looks inward.
            const bool facesOut = normal[0] * out[0] + normal[1] * out[1] + normal[2] * out[2] > 0.0f;
            if(facesOut == inward)
            {
                // Exchanging two corners reverses the winding. That face is kept for an inward box
                // and turned for an outward one.
                std::swap(face[1], face[2]);
            }
            faces.push_back(face);
        }
    }
    return MakeGroup(corners, faces);
}

void ModelWriter::FitBox(Mesh& mesh)
{
    bool first = true;
    for(const Group& group : mesh.groups)
    {
        for(const auto& p : group.positions)
        {
            for(int i = 0; i < 3; ++i)
            {
                // The first vertex replaces whatever the box held, so old values can't widen it. A
                // mesh without vertices keeps its box.
                mesh.boxMin[i] = first ? p[i] : std::min(mesh.boxMin[i], p[i]);
                mesh.boxMax[i] = first ? p[i] : std::max(mesh.boxMax[i], p[i]);
            }
            // Cleared only after all three axes have been seeded.
            first = false;
        }
    }
}

std::unique_ptr<Model> BuildModel(const ModelWriter& writer, const std::string& name)
{
    auto model = std::make_unique<Model>(name, AssetScope::Manual);
    // A named buffer, so the bytes outlive the Load call that reads them through a raw pointer.
    std::vector<uint8_t> bytes = writer.Build();
    model->Load(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return model;
}
