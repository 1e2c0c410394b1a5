#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Writers for scene geometry (".BSP") and lightmap (".MUL") files, laid out from the
// format tables: a 52-byte header of counts, then the blocks in file order.
struct BspFile
{
    struct Surface
    {
        uint32_t objectIndex = 0;
        std::string texture;
        float lightmapOffset[2] = { 0.0f, 0.0f };
        float lightmapScale[2] = { 1.0f, 1.0f };
        float ignored = 0.0f;
        uint32_t flags = 0;
    };
    struct Polygon
    {
        uint16_t firstIndex = 0;
        uint16_t ignored = 0;
        uint16_t indexCount = 0;
        uint16_t surfaceIndex = 0;
    };
    struct Extras
    {
        float center[3] = { 0.0f, 0.0f, 0.0f };
        float radius = 0.0f;
        std::vector<uint16_t> mValues;
        // Six bytes per record.
        std::vector<std::array<uint8_t, 6>> nRecords;
    };

    std::string tag = "NECS";
    uint32_t headerValue = 0;
    std::vector<std::string> objectNames;
    std::vector<Surface> surfaces;
    std::vector<std::array<uint16_t, 8>> nodes;
    std::vector<Polygon> polygons;
    std::vector<std::array<float, 4>> planes;
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<float, 2>> uvs;
    std::vector<uint16_t> indices;
    std::vector<uint16_t> skippedValues;
    // Written after the second skipped block when not empty (one per surface for a good file).
    std::vector<Extras> extras;

    // Adds a convex polygon (a triangle fan in corner order) with its own vertices.
    // Returns the polygon's index.
    uint32_t AddPolygon(uint16_t surfaceIndex, const std::vector<std::array<float, 3>>& corners,
                        const std::vector<std::array<float, 2>>& cornerUVs = {});
    // Adds an object with one surface; returns the surface's index.
    uint16_t AddObjectSurface(const std::string& objectName, const std::string& texture, uint32_t flags = 0);
};

std::vector<uint8_t> WriteBsp(const BspFile& file);

// Byte offsets of the header counts, for tests that damage them.
enum BspHeaderOffset : uint32_t
{
    kBspObjectCount = 16,
    kBspVertexCount = 20,
    kBspUVCount = 24,
    kBspIndexCount = 28,
    kBspSkippedCount = 32,
    kBspSurfaceCount = 36,
    kBspPlaneCount = 40,
    kBspNodeCount = 44,
    kBspPolygonCount = 48
};
void PutU32At(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value);

// "TLUM", the texture count, then each embedded image's bytes as given.
std::vector<uint8_t> WriteMul(const std::vector<std::vector<uint8_t>>& textures, const std::string& tag = "TLUM");
