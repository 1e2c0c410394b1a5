/*
 * Builds the bytes of geometry and lightmap test files in memory. AddPolygon and AddObjectSurface
 * grow the lists of a BspFile so that their indices agree, and WriteBsp then takes the header
 * counts from the sizes of those lists and writes the blocks after them. Nothing checks the lists
 * against each other, so a test that fills them by hand can describe a file with wrong references.
 * PutU32At changes a finished buffer and therefore comes after WriteBsp.
 */
#include "BspWriter.h"

#include "LittleEndian.h"

namespace
{
// Appends raw bytes with no length or padding; a size of 0 adds nothing.
void PutBytes(std::vector<uint8_t>& out, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// Writes exactly length bytes whatever the text holds, so the fields after it keep their offsets.
// With length 4, "AB" becomes A, B, 0, 0 and "ABCDEF" becomes ABCD, with no terminating zero.
void PutFixed(std::vector<uint8_t>& out, const std::string& text, size_t length)
{
    for(size_t i = 0; i < length; ++i)
    {
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    }
}
}

// Corners are never shared between polygons: each gets a new vertex, UV and index. If a
// four-corner polygon came first, a triangle added next has firstIndex 4, indices 4, 5, 6 and the
// return value 1. Indices are stored in 16 bits, so the totals must stay within that range.
uint32_t BspFile::AddPolygon(uint16_t surfaceIndex, const std::vector<std::array<float, 3>>& corners,
                             const std::vector<std::array<float, 2>>& cornerUVs)
{
    Polygon polygon;
    polygon.surfaceIndex = surfaceIndex;
    // Taken before the loop appends anything, so it points at this polygon's first corner.
    polygon.firstIndex = static_cast<uint16_t>(indices.size());
    polygon.indexCount = static_cast<uint16_t>(corners.size());
    for(size_t i = 0; i < corners.size(); ++i)
    {
        indices.push_back(static_cast<uint16_t>(vertices.size()));
        vertices.push_back(corners[i]);
        // A corner without a UV gets (0, 0), which keeps uvs in step with vertices so that one
        // index serves both.
        uvs.push_back(i < cornerUVs.size() ? cornerUVs[i] : std::array<float, 2>{ 0.0f, 0.0f });
    }
    polygons.push_back(polygon);
    return static_cast<uint32_t>(polygons.size() - 1);
}

// Each call makes a new object, even for a name already present.
uint16_t BspFile::AddObjectSurface(const std::string& objectName, const std::string& texture, uint32_t flags)
{
    Surface surface;
    // The size before the push is the index the new name is about to get.
    surface.objectIndex = static_cast<uint32_t>(objectNames.size());
    surface.texture = texture;
    surface.flags = flags;
    objectNames.push_back(objectName);
    surfaces.push_back(surface);
    return static_cast<uint16_t>(surfaces.size() - 1);
}

std::vector<uint8_t> WriteBsp(const BspFile& file)
{
    std::vector<uint8_t> out;
    // The header is 4 tag bytes, 8 filler bytes, headerValue and nine counts: 4 + 8 + 4 + 9 * 4 =
    // 52. The first count is thus at 16, as kBspObjectCount says, so a change here must be matched
    // in BspHeaderOffset.
    PutFixed(out, file.tag, 4);
    PutFixed(out, "", 8);
    PutU32(out, file.headerValue);
    PutU32(out, static_cast<uint32_t>(file.objectNames.size()));
    PutU32(out, static_cast<uint32_t>(file.vertices.size()));
    PutU32(out, static_cast<uint32_t>(file.uvs.size()));
    PutU32(out, static_cast<uint32_t>(file.indices.size()));
    PutU32(out, static_cast<uint32_t>(file.skippedValues.size()));
    PutU32(out, static_cast<uint32_t>(file.surfaces.size()));
    PutU32(out, static_cast<uint32_t>(file.planes.size()));
    PutU32(out, static_cast<uint32_t>(file.nodes.size()));
    PutU32(out, static_cast<uint32_t>(file.polygons.size()));

    for(const std::string& name : file.objectNames)
    {
        PutFixed(out, name, 32);
    }
    for(const BspFile::Surface& surface : file.surfaces)
    {
        PutU32(out, surface.objectIndex);
        PutFixed(out, surface.texture, 32);
        PutFloat(out, surface.lightmapOffset[0]);
        PutFloat(out, surface.lightmapOffset[1]);
        PutFloat(out, surface.lightmapScale[0]);
        PutFloat(out, surface.lightmapScale[1]);
        PutFloat(out, surface.ignored);
        PutU32(out, surface.flags);
    }
    // The blocks do not follow the order of the counts: planes are counted before nodes and
    // polygons but written after both.
    for(const auto& node : file.nodes)
    {
        for(uint16_t value : node)
        {
            PutU16(out, value);
        }
    }
    for(const BspFile::Polygon& polygon : file.polygons)
    {
        PutU16(out, polygon.firstIndex);
        PutU16(out, polygon.ignored);
        PutU16(out, polygon.indexCount);
        PutU16(out, polygon.surfaceIndex);
    }
    for(const auto& plane : file.planes)
    {
        for(float value : plane)
        {
            PutFloat(out, value);
        }
    }
    for(const auto& vertex : file.vertices)
    {
        for(float value : vertex)
        {
            PutFloat(out, value);
        }
    }
    for(const auto& uv : file.uvs)
    {
        PutFloat(out, uv[0]);
        PutFloat(out, uv[1]);
    }
    for(uint16_t index : file.indices)
    {
        PutU16(out, index);
    }
    for(uint16_t value : file.skippedValues)
    {
        PutU16(out, value);
    }
    // The second skipped block: one 16-byte record per node.
    for(size_t i = 0; i < file.nodes.size(); ++i)
    {
        PutFixed(out, "", 16);
    }
    // The header has no count for these records; their number is simply that of the list. Each one
    // carries the counts of its two variable lists ahead of them, so 3 mValues and 2 nRecords add
    // 6 and 12 bytes at its end.
    for(const BspFile::Extras& extras : file.extras)
    {
        PutFloat(out, extras.center[0]);
        PutFloat(out, extras.center[1]);
        PutFloat(out, extras.center[2]);
        PutFloat(out, extras.radius);
        PutFixed(out, "", 12);
        PutU32(out, static_cast<uint32_t>(extras.mValues.size()));
        PutU32(out, static_cast<uint32_t>(extras.nRecords.size()));
        for(uint16_t value : extras.mValues)
        {
            PutU16(out, value);
        }
        for(const auto& record : extras.nRecords)
        {
            PutBytes(out, record.data(), record.size());
        }
    }
    return out;
}

// Overwrites four bytes in place, lowest byte first: 0x01020304 is stored as 04 03 02 01. The
// vector does not grow, so offset + 4 must not exceed its size.
void PutU32At(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value)
{
    for(int i = 0; i < 4; ++i)
    {
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// The images follow the 8 bytes of tag and count back to back, with no length in between, so a
// reader has to find each end from the image itself.
std::vector<uint8_t> WriteMul(const std::vector<std::vector<uint8_t>>& textures, const std::string& tag)
{
    std::vector<uint8_t> out;
    PutFixed(out, tag, 4);
    PutU32(out, static_cast<uint32_t>(textures.size()));
    for(const std::vector<uint8_t>& texture : textures)
    {
        PutBytes(out, texture.data(), texture.size());
    }
    return out;
}
