#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Model;

// Lays out ".MOD" model files for tests from the format tables: a 48-byte header,
// mesh records each followed by their group records (with LOD records), then the
// trailer. Tags, counts and the trailer can be overridden to make broken files.
struct ModelWriter
{
    struct Lod
    {
        std::string tag = "KDOL";
        // N1 records of four 16-bit values, N2 of two, N3 of one.
        uint32_t count1 = 0;
        uint32_t count2 = 0;
        uint32_t count3 = 0;
        // False: the counts are written without the values they announce.
        bool withData = true;
    };

    struct Group
    {
        std::string tag = "PRGM";
        std::string textureName;
        // Bits 0-7 red, 8-15 green, 16-23 blue, 24-31 ignored by readers.
        uint32_t color = 0xFFFFFFFF;
        // Per vertex: three floats each; two for texture coordinates.
        std::vector<std::array<float, 3>> positions;
        std::vector<std::array<float, 3>> normals;
        std::vector<std::array<float, 2>> uvs;
        // Three vertex indices per face; a fourth, ignored value is written after each.
        std::vector<std::array<uint16_t, 3>> faces;
        std::vector<Lod> lods;
        // Written instead of the real counts.
        std::optional<uint32_t> vertexCountOverride;
        std::optional<uint32_t> faceCountOverride;
        std::optional<uint32_t> lodCountOverride;
    };

    struct Mesh
    {
        std::string tag = "HSEM";
        // Columns of the mesh-to-model transform.
        std::array<float, 3> xAxis { 1.0f, 0.0f, 0.0f };
        std::array<float, 3> yAxis { 0.0f, 1.0f, 0.0f };
        std::array<float, 3> zAxis { 0.0f, 0.0f, 1.0f };
        std::array<float, 3> position { 0.0f, 0.0f, 0.0f };
        std::array<float, 3> boxMin { 0.0f, 0.0f, 0.0f };
        std::array<float, 3> boxMax { 0.0f, 0.0f, 0.0f };
        std::vector<Group> groups;
        std::optional<uint32_t> groupCountOverride;
    };

    std::string tag = "LDOM";
    // Bit 1 (value 2) marks a billboard.
    uint32_t flags = 0;
    std::vector<Mesh> meshes;
    std::optional<uint32_t> meshCountOverride;
    // Empty: no trailer at all.
    std::string trailer = "XDOM";

    std::vector<uint8_t> Build() const;

    // A group of one triangle per face over the given corners, with normals +Z and
    // texture coordinates (0, 0) unless set afterwards.
    static Group MakeGroup(const std::vector<std::array<float, 3>>& positions,
                           const std::vector<std::array<uint16_t, 3>>& faces,
                           const std::string& textureName = std::string());

    // A square of side 2 * halfSize in the XY plane at depth z, facing -Z. Its texture
    // coordinates run as the game's art stores them: u from 0 (left) to 1 (right), v from
    // -1 (top row of the image) to 0 (bottom).
    static Group MakeQuadGroup(float halfSize, float z, const std::string& textureName = std::string());

    // A box of one-sided faces for the camera to collide with: the camera meets a face only
    // moving against its normal, so a room's faces look inward, an obstacle's outward.
    static Group MakeBoundsBoxGroup(const std::array<float, 3>& min, const std::array<float, 3>& max, bool inward);

    // The box around every position of every group, for a mesh's bounding box.
    static void FitBox(Mesh& mesh);
};

// The writer's file parsed into a model the caller owns.
std::unique_ptr<Model> BuildModel(const ModelWriter& writer, const std::string& name = "TEST.MOD");
