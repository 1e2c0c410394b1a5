/*
 * Turns the described frames, mesh records and blocks into the bytes of an animation file. Write
 * emits the header and frame table, then builds each record from the inside out: Payload encodes a
 * block's body, Write puts type and size before it, and the finished blocks get the mesh index and
 * byte count in front. Counts and sizes come from the real data unless an override is set, which
 * changes the written number and leaves the data alone. The static functions fill in a Block for
 * each known type.
 */
#include "ActWriter.h"

#include "LittleEndian.h"

namespace
{
    void PutVec3(std::vector<uint8_t>& out, const ActWriter::Vec3& v)
    {
        for(float f : v)
        {
            PutFloat(out, f);
        }
    }

    std::vector<uint8_t> Payload(const ActWriter::Block& block)
    {
        std::vector<uint8_t> out;
        switch(block.type)
        {
        case 0:
            PutU16(out, block.submesh);
            // With three positions and an override of 5, the count says 5 but three positions
            // follow.
            PutU16(out, block.vertexCountOverride.value_or(static_cast<uint16_t>(block.positions.size())));
            for(const auto& p : block.positions)
            {
                PutVec3(out, p);
            }
            break;
        case 1:
        {
            const uint16_t count = static_cast<uint16_t>(block.deltas.size());
            PutU16(out, block.submesh);
            PutU16(out, block.vertexCountOverride.value_or(count));
            // Four vertices share a byte, and there is one byte more than count / 4: 3 deltas take
            // one byte, 4 take two with the last left zero, and none still take one.
            std::vector<uint8_t> codes(count / 4 + 1, 0);
            for(size_t i = 0; i < block.deltas.size(); ++i)
            {
                // The first vertex sits in the lowest two bits: codes 1, 2, 3 give 1 + 8 + 48 =
                // 57.
                codes[i / 4] |= static_cast<uint8_t>((block.deltas[i].code & 3) << ((i % 4) * 2));
            }
            out.insert(out.end(), codes.begin(), codes.end());
            for(const auto& d : block.deltas)
            {
                // Vertex data is packed without gaps, and code 0 adds nothing, so a vertex can be
                // found only by walking the codes from the start.
                if(d.code == 1)
                {
                    out.insert(out.end(), d.bytes.begin(), d.bytes.end());
                }
                else if(d.code == 2)
                {
                    for(uint16_t w : d.words)
                    {
                        PutU16(out, w);
                    }
                }
                else if(d.code == 3)
                {
                    PutVec3(out, d.floats);
                }
            }
            break;
        }
        case 2:
            for(const auto& column : block.columns)
            {
                PutVec3(out, column);
            }
            break;
        case 3:
            PutVec3(out, block.boxMin);
            PutVec3(out, block.boxMax);
            break;
        default:
            break;
        }
        return out;
    }
}

std::vector<uint8_t> ActWriter::Write() const
{
    std::vector<uint8_t> out(tag.begin(), tag.end());
    // Cuts or zero-pads the tag to four bytes, which keeps the later header fields at fixed
    // offsets.
    out.resize(4, 0);
    PutU32(out, 0);
    const uint32_t frameCount = frameCountOverride.value_or(static_cast<uint32_t>(frames.size()));
    // Only the first frame is counted, and no frames give 0.
    uint32_t meshRecords = frames.empty() ? 0 : static_cast<uint32_t>(frames[0].size());
    PutU32(out, frameCount);
    PutU32(out, meshRecordCountOverride.value_or(meshRecords));
    PutU32(out, 0);
    std::string name = modelName;
    // A name of 32 or more characters fills the field and leaves no terminator.
    name.resize(32, '\0');
    out.insert(out.end(), name.begin(), name.end());
    // One zero entry per real frame; frameCountOverride does not change the table's length.
    for(size_t i = 0; i < frames.size(); ++i)
    {
        PutU32(out, 0);
    }
    for(const auto& frame : frames)
    {
        for(const MeshRecord& record : frame)
        {
            // Gathered apart because the byte count comes before the blocks. It includes each
            // block's type and size fields: a lone box gives 1 + 4 + 24 = 29.
            std::vector<uint8_t> blocks;
            for(const Block& block : record.blocks)
            {
                blocks.push_back(block.type);
                if(block.type > 3)
                {
                    continue;
                }
                std::vector<uint8_t> payload = Payload(block);
                PutU32(blocks, block.payloadSizeOverride.value_or(static_cast<uint32_t>(payload.size())));
                blocks.insert(blocks.end(), payload.begin(), payload.end());
            }
            PutU16(out, record.mesh);
            PutU32(out, record.byteCountOverride.value_or(static_cast<uint32_t>(blocks.size())));
            out.insert(out.end(), blocks.begin(), blocks.end());
        }
    }
    return out;
}

ActWriter::Block ActWriter::Vertices(uint16_t submesh, std::vector<Vec3> positions)
{
    Block block;
    block.type = 0;
    block.submesh = submesh;
    block.positions = std::move(positions);
    return block;
}

ActWriter::Block ActWriter::Relative(uint16_t submesh, std::vector<Delta> deltas)
{
    Block block;
    block.type = 1;
    block.submesh = submesh;
    block.deltas = std::move(deltas);
    return block;
}

ActWriter::Block ActWriter::Transform(const Vec3& translation)
{
    Block block;
    block.type = 2;
    // The other three columns keep their identity defaults, so this is a pure move.
    block.columns[3] = translation;
    return block;
}

ActWriter::Block ActWriter::Box(const Vec3& min, const Vec3& max)
{
    Block block;
    block.type = 3;
    block.boxMin = min;
    block.boxMax = max;
    return block;
}
