/*
 * Turns a binary model file into meshes and submeshes in one forward pass, and can write the
 * result out as OBJ text. ParseFromData reads a header and then nested mesh, group and detail
 * records, each opened by a four-byte tag, through ModReader, which tells it whether enough bytes
 * are left. A failed check prints a message and ends the parse, and the meshes built up to then
 * stay in mMeshes. WriteToObjFile walks those meshes in the same order for each kind of line,
 * which is what makes its face numbers match its vertex lines.
 */
#include "Model.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>

#include "BinaryReader.h"
#include "Mesh.h"
#include "MeshDefinition.h"
#include "Submesh.h"
#include "Vector4.h"

TYPEINFO_INIT(Model, Asset, 0);

void Model::InitTypeInfo()
{
    TYPEINFO_VAR(Model, VariableType::Bool, mBillboard);
}

Model::~Model()
{
    for(Mesh* mesh : mMeshes)
    {
        delete mesh;
    }
}

void Model::Load(const uint8_t* data, uint32_t size)
{
    ParseFromData(data, size);
}

namespace
{
    // Sizes of the fixed parts of a MOD file.
    constexpr uint32_t kHeaderSize = 48;
    // Each size includes the record's four-byte tag, so once the tag is read the parser asks for 4
    // bytes less. A mesh record is tag 4, four vectors 48, group count 4 and box 24, which makes
    // 80.
    constexpr uint32_t kMeshHeaderSize = 80;
    constexpr uint32_t kGroupHeaderSize = 60;
    constexpr uint32_t kLodHeaderSize = 16;

    // Counts in the file are outside input: every record is checked against the bytes left
    // before anything is allocated for it or read from it.
    class ModReader
    {
    public:
        ModReader(const uint8_t* data, uint32_t size) :
            mReader(data, size),
            mSize(size)
        {
        }

        // A reader that has failed counts as having nothing left, so the next Need for at least
        // one byte stops the parse. The position is compared before the subtraction because an
        // unsigned difference below zero would wrap to a huge number.
        uint64_t Remaining() const
        {
            uint64_t position = mReader.GetPosition();
            return mReader.OK() && position <= mSize ? mSize - position : 0;
        }

        // True when the given number of bytes is still there; otherwise reports the
        // truncated file once and the parse stops.
        bool Need(uint64_t bytes)
        {
            if(Remaining() >= bytes)
            {
                return true;
            }
            std::printf("MOD file is truncated!\n");
            return false;
        }

        std::string ReadTag()
        {
            // The array starts zeroed, so a byte the read does not fill is NUL, and the string is
            // built with an explicit length so that a NUL does not cut it short.
            char tag[4] = { };
            mReader.Read(tag, 4);
            return std::string(tag, 4);
        }

        BinaryReader& Get() { return mReader; }

    private:
        BinaryReader mReader;
        uint32_t mSize = 0;
    };

    // The four bytes read are written as they are, NUL bytes included.
    void PrintTagMessage(const char* text, const std::string& tag)
    {
        // The other messages go through printf; flushing it first keeps the two kinds of output in
        // order.
        std::fflush(stdout);
        std::cout << text;
        std::cout.write(tag.data(), static_cast<std::streamsize>(tag.size()));
        std::cout << std::endl;
    }

    // The submesh has an array for that attribute (the views the submesh reads through).
    bool HasVertexData(Submesh* submesh, VertexAttribute::Semantic semantic)
    {
        // In the packed layout the two lists run in parallel: entry i of vertexData is the array
        // of attribute i. The first attribute with the wanted meaning decides, and a null pointer
        // counts as no data.
        const MeshDefinition& definition = submesh->GetVertexArray().GetMeshDefinition();
        if(definition.vertexDefinition.layout != VertexDefinition::Layout::Packed)
        {
            return false;
        }
        const auto& attributes = definition.vertexDefinition.attributes;
        for(size_t i = 0; i < attributes.size() && i < definition.vertexData.size(); ++i)
        {
            if(attributes[i].semantic == semantic)
            {
                return definition.vertexData[i] != nullptr;
            }
        }
        return false;
    }
}

void Model::ParseFromData(const uint8_t* data, uint32_t size)
{
    ModReader mod(data, size);
    BinaryReader& reader = mod.Get();

    // The tags are compared in the byte order they have in the file, which is the reverse of the
    // spelling in the messages. The length test comes first, so a tag is read only when four bytes
    // are there.
    if(mod.Remaining() < 4 || mod.ReadTag() != "LDOM")
    {
        std::printf("MOD file does not have MODL identifier!\n");
        return;
    }
    // One check covers all header reads up to the first mesh tag; a field added to the header must
    // be counted in kHeaderSize.
    if(!mod.Need(kHeaderSize - 4))
    {
        return;
    }
    reader.Skip(4);
    uint32_t meshCount = reader.ReadUInt();
    reader.Skip(12);
    uint32_t flags = reader.ReadUInt();
    reader.Skip(20);
    mBillboard = (flags & 2) != 0;

    // Normals of models with three-letter names are stored in model space.
    const bool turnNormals = GetNameNoExtension().size() == 3;

    for(uint32_t meshIndex = 0; meshIndex < meshCount; ++meshIndex)
    {
        if(!mod.Need(4))
        {
            return;
        }
        std::string meshTag = mod.ReadTag();
        if(meshTag != "HSEM")
        {
            PrintTagMessage("Expected MESH identifier. Instead got ", meshTag);
            return;
        }
        if(!mod.Need(kMeshHeaderSize - 4))
        {
            return;
        }

        Vector3 xAxis = reader.ReadVector3();
        Vector3 yAxis = reader.ReadVector3();
        Vector3 zAxis = reader.ReadVector3();
        Vector3 position = reader.ReadVector3();
        Matrix4 meshToLocal;
        // The axes get w = 0 and the position w = 1, so points are turned and moved by this matrix
        // while directions are only turned.
        meshToLocal.SetColumns(Vector4(xAxis, 0.0f), Vector4(yAxis, 0.0f), Vector4(zAxis, 0.0f), Vector4(position, 1.0f));

        Mesh* mesh = new Mesh();
        mesh->SetMeshToLocalMatrix(meshToLocal);
        // The mesh joins the list before its groups are read, so the destructor frees it even when
        // one of the returns below cuts the parse short.
        mMeshes.push_back(mesh);

        uint32_t groupCount = reader.ReadUInt();
        Vector3 boxMin = reader.ReadVector3();
        Vector3 boxMax = reader.ReadVector3();
        mesh->SetAABB(AABB(boxMin, boxMax));

        for(uint32_t groupIndex = 0; groupIndex < groupCount; ++groupIndex)
        {
            if(!mod.Need(4))
            {
                return;
            }
            if(mod.ReadTag() != "PRGM")
            {
                std::printf("Expected MGRP identifier.\n");
                return;
            }
            if(!mod.Need(kGroupHeaderSize - 4))
            {
                return;
            }
            std::string textureName = reader.ReadString(32);
            uint32_t colorWord = reader.ReadUInt();
            reader.Skip(4);
            uint32_t vertexCount = reader.ReadUInt();
            uint32_t faceCount = reader.ReadUInt();
            uint32_t lodCount = reader.ReadUInt();
            reader.Skip(4);

            // A vertex takes 12 bytes of position, 12 of normal and 8 of texture coordinates; a
            // face takes three 2-byte indices and 2 bytes that are skipped. The counts are widened
            // first because 200,000,000 vertices already need 6,400,000,000 bytes, more than 32
            // bits hold. Passing this check also means the 32-bit products in the reads below
            // cannot overflow.
            const uint64_t arrayBytes = uint64_t(vertexCount) * 32 + uint64_t(faceCount) * 8;
            if(!mod.Need(arrayBytes))
            {
                return;
            }

            // No return lies between these allocations and the AddSubmesh call that passes the
            // arrays on. An early exit added in between would have to free all four.
            float* positions = new float[size_t(vertexCount) * 3];
            float* normals = new float[size_t(vertexCount) * 3];
            float* uvs = new float[size_t(vertexCount) * 2];
            unsigned short* indices = new unsigned short[size_t(faceCount) * 3];

            // The file stores all positions, then all normals, then all texture coordinates, so
            // the three reads must keep this order. The bytes go straight into the floats, in the
            // byte order of the machine.
            reader.Read(reinterpret_cast<unsigned char*>(positions), vertexCount * 12);
            // Positions are in mesh space and reach model space through the mesh matrix, so
            // normals already in model space have to be brought back. The transpose undoes the
            // turn as long as the axes are perpendicular and of unit length: with an x axis of (0,
            // 1, 0) and a y axis of (-1, 0, 0), the normal (0, 1, 0) becomes (1, 0, 0).
            if(turnNormals)
            {
                for(uint32_t i = 0; i < vertexCount; ++i)
                {
                    Vector3 normal = reader.ReadVector3();
                    // Transposed 3x3 part times the normal: one dot product per axis column.
                    normals[i * 3] = Vector3::Dot(xAxis, normal);
                    normals[i * 3 + 1] = Vector3::Dot(yAxis, normal);
                    normals[i * 3 + 2] = Vector3::Dot(zAxis, normal);
                }
            }
            else
            {
                reader.Read(reinterpret_cast<unsigned char*>(normals), vertexCount * 12);
            }
            reader.Read(reinterpret_cast<unsigned char*>(uvs), vertexCount * 8);

            // A face naming a vertex the group does not have would make the GPU read
            // outside the vertex buffer; such faces are left out.
            uint32_t keptFaces = 0;
            uint32_t droppedFaces = 0;
            for(uint32_t i = 0; i < faceCount; ++i)
            {
                uint16_t a = reader.ReadUShort();
                uint16_t b = reader.ReadUShort();
                uint16_t c = reader.ReadUShort();
                reader.Skip(2);
                if(a >= vertexCount || b >= vertexCount || c >= vertexCount)
                {
                    ++droppedFaces;
                    continue;
                }
                // Kept faces close up over dropped ones: if face 2 is dropped, face 3 goes to
                // entries 6 to 8. The array has room for every face, and only the first keptFaces
                // * 3 entries are handed on.
                indices[keptFaces * 3] = a;
                indices[keptFaces * 3 + 1] = b;
                indices[keptFaces * 3 + 2] = c;
                ++keptFaces;
            }
            if(droppedFaces > 0)
            {
                std::printf("MOD group has %" PRIu32 " faces with vertex indices beyond its %" PRIu32 " vertices; they are left out.\n",
                            droppedFaces, vertexCount);
            }

            MeshDefinition definition(MeshUsage::Dynamic, vertexCount);
            // HasVertexData accepts this layout alone, so with another one the OBJ export would
            // leave out these vertices.
            definition.vertexDefinition.layout = VertexDefinition::Layout::Packed;
            definition.AddVertexData(VertexAttribute::Position, positions);
            definition.AddVertexData(VertexAttribute::Normal, normals);
            definition.AddVertexData(VertexAttribute::UV1, uvs);
            definition.SetIndexData(keptFaces * 3, indices);

            Submesh* submesh = mesh->AddSubmesh(definition);
            submesh->SetTextureName(textureName);
            // The lowest byte is the first component and the top byte is ignored: 0x80402010 gives
            // 0x10, 0x20, 0x40 and an alpha of 255.
            submesh->SetColor(Color32(static_cast<unsigned char>(colorWord & 0xFF),
                                      static_cast<unsigned char>((colorWord >> 8) & 0xFF),
                                      static_cast<unsigned char>((colorWord >> 16) & 0xFF),
                                      static_cast<unsigned char>(255)));

            // Levels of detail are not used; they are checked and skipped.
            for(uint32_t lodIndex = 0; lodIndex < lodCount; ++lodIndex)
            {
                if(!mod.Need(4))
                {
                    return;
                }
                std::string lodTag = mod.ReadTag();
                if(lodTag != "KDOL")
                {
                    PrintTagMessage("Expected LODK identifier. Instead found ", lodTag);
                    return;
                }
                if(!mod.Need(kLodHeaderSize - 4))
                {
                    return;
                }
                uint64_t count1 = reader.ReadUInt();
                uint64_t count2 = reader.ReadUInt();
                uint64_t count3 = reader.ReadUInt();
                // The three counts are held in 64 bits so that the sum cannot wrap. Once Need
                // accepts it, the sum is no larger than the file, whose size is a 32-bit number,
                // so the cast for Skip loses nothing.
                uint64_t lodBytes = count1 * 8 + count2 * 4 + count3 * 2;
                if(!mod.Need(lodBytes))
                {
                    return;
                }
                reader.Skip(static_cast<uint32_t>(lodBytes));
            }
        }
    }

    // A missing end tag is only reported; by now all meshes are complete, and they are kept.
    if(mod.Remaining() < 4 || mod.ReadTag() != "XDOM")
    {
        std::printf("Expected MODX identifier.\n");
    }
}

void Model::WriteToObjFile(const std::string& filePath) const
{
    std::ofstream out(filePath, std::ios::out | std::ios::trunc);
    if(!out.is_open())
    {
        std::cout << "Can't write to file " << filePath << "!" << std::endl;
        return;
    }
    // Fixed notation keeps very small and very large numbers out of exponent form: 0.00001 is
    // written as 0.000010.
    out << std::fixed << std::setprecision(6);

    uint64_t vertexTotal = 0;
    out << "# Vertices\n";
    for(const Mesh* mesh : mMeshes)
    {
        const Matrix4& meshToLocal = mesh->GetMeshToLocalMatrix();
        for(Submesh* submesh : mesh->GetSubmeshes())
        {
            if(!HasVertexData(submesh, VertexAttribute::Semantic::Position) || submesh->GetVertexCount() == 0)
            {
                continue;
            }
            for(unsigned int i = 0; i < submesh->GetVertexCount(); ++i)
            {
                // OBJ has no transform per mesh, so the mesh matrix is applied here and all
                // positions end up in one space.
                Vector3 p = meshToLocal.TransformPoint(submesh->GetVertexPosition(static_cast<int>(i)));
                out << "v " << p.x << " " << p.y << " " << p.z << "\n";
                ++vertexTotal;
            }
        }
    }

    out << "# Texture Coordinates\n";
    for(const Mesh* mesh : mMeshes)
    {
        for(Submesh* submesh : mesh->GetSubmeshes())
        {
            if(!HasVertexData(submesh, VertexAttribute::Semantic::UV1) || submesh->GetVertexCount() == 0)
            {
                continue;
            }
            for(unsigned int i = 0; i < submesh->GetVertexCount(); ++i)
            {
                Vector2 uv = submesh->GetVertexUV(static_cast<int>(i));
                out << "vt " << uv.x << " " << uv.y << "\n";
            }
        }
    }

    out << "# Normals\n";
    for(const Mesh* mesh : mMeshes)
    {
        for(Submesh* submesh : mesh->GetSubmeshes())
        {
            if(!HasVertexData(submesh, VertexAttribute::Semantic::Normal) || submesh->GetVertexCount() == 0)
            {
                continue;
            }
            for(unsigned int i = 0; i < submesh->GetVertexCount(); ++i)
            {
                Vector3 n = submesh->GetVertexNormal(static_cast<int>(i));
                out << "vn " << n.x << " " << n.y << " " << n.z << "\n";
            }
        }
    }

    out << "# Faces\n";
    // OBJ numbers vertices from 1 across the whole file, while the indices of each submesh start
    // at 0. After a first submesh of 4 vertices the offset is 5, so index 0 of the second is
    // written as 5.
    uint64_t offset = 1;
    for(const Mesh* mesh : mMeshes)
    {
        for(Submesh* submesh : mesh->GetSubmeshes())
        {
            const unsigned short* indices = submesh->GetVertexArray().GetIndexData();
            if(indices != nullptr)
            {
                const unsigned int indexCount = submesh->GetIndexCount();
                // Testing i + 2 leaves out an incomplete last triangle: 7 indices give two faces.
                for(unsigned int i = 0; i + 2 < indexCount; i += 3)
                {
                    uint64_t a = indices[i] + offset;
                    uint64_t b = indices[i + 1] + offset;
                    uint64_t c = indices[i + 2] + offset;
                    if(a < 1 || a > vertexTotal || b < 1 || b > vertexTotal || c < 1 || c > vertexTotal)
                    {
                        std::cout << "Using face index " << a << " which is greater than max of " << vertexTotal << std::endl;
                    }
                    out << "f " << a << " " << b << " " << c << "\n";
                }
            }
            // The offset moves by the vertices that got a line in the first pass, whether or not
            // the submesh has indices. This condition must match the one there, or the faces of
            // later submeshes would point at the wrong vertices.
            if(HasVertexData(submesh, VertexAttribute::Semantic::Position))
            {
                offset += submesh->GetVertexCount();
            }
        }
    }
}
