#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Lays out ".ACT" vertex animation files for tests: the header, the per-frame table,
// then per frame one record per mesh holding typed blocks. Counts and sizes can be
// overridden to make broken files.
struct ActWriter
{
    using Vec3 = std::array<float, 3>;

    // Per-vertex data of a relative vertex keyframe.
    struct Delta
    {
        // 0 none, 1 three bytes, 2 three 16-bit words, 3 three floats.
        uint8_t code = 0;
        std::array<uint8_t, 3> bytes { };
        std::array<uint16_t, 3> words { };
        Vec3 floats { };
    };

    struct Block
    {
        // 0 full vertices, 1 relative vertices, 2 transform, 3 bounding box; any other
        // type is written as its one byte alone.
        uint8_t type = 0;
        uint16_t submesh = 0;
        std::vector<Vec3> positions;
        std::vector<Delta> deltas;
        // Columns of the transform.
        std::array<Vec3, 4> columns { Vec3 { 1, 0, 0 }, Vec3 { 0, 1, 0 }, Vec3 { 0, 0, 1 }, Vec3 { 0, 0, 0 } };
        Vec3 boxMin { };
        Vec3 boxMax { };
        std::optional<uint16_t> vertexCountOverride;
        std::optional<uint32_t> payloadSizeOverride;
    };

    struct MeshRecord
    {
        uint16_t mesh = 0;
        std::vector<Block> blocks;
        std::optional<uint32_t> byteCountOverride;
    };

    std::string tag = "HTCA";
    std::string modelName;
    // One list of mesh records per frame; every frame should have the same number.
    std::vector<std::vector<MeshRecord>> frames;
    std::optional<uint32_t> frameCountOverride;
    std::optional<uint32_t> meshRecordCountOverride;

    std::vector<uint8_t> Write() const;

    // Helpers for the common keyframes.
    static Block Vertices(uint16_t submesh, std::vector<Vec3> positions);
    static Block Relative(uint16_t submesh, std::vector<Delta> deltas);
    static Block Transform(const Vec3& translation);
    static Block Box(const Vec3& min, const Vec3& max);
};
