// Walk masks of fuzzed size and regions, with fuzzed world size, offset and trip: the
// conversions, walk tests, nearest-point scan and both searches must stay in bounds.
#include <cstdint>
#include <cstring>
#include <vector>

#include "ImageWriters.h"
#include "TextureFuzzCommon.h"
#include "WalkerBoundary.h"

namespace
{
// Moves both references past the four bytes it reads, so each call continues where the last
// stopped. With fewer than four bytes left it returns 0 and consumes nothing; those leftovers then
// serve as region indexes. Any bit pattern is passed on, NaN and infinity included.
float TakeFloat(const uint8_t*& data, size_t& size)
{
    float value = 0.0f;
    if(size >= sizeof(value))
    {
        std::memcpy(&value, data, sizeof(value));
        data += sizeof(value);
        size -= sizeof(value);
    }
    return value;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzOutput();
    if(size < 2)
    {
        return 0;
    }
    // The remainder keeps each side between 0 and 47, so a zero side, and with it an empty index
    // array, is a possible input.
    const uint32_t width = data[0] % 48;
    const uint32_t height = data[1] % 48;
    data += 2;
    size -= 2;
    const Vector2 worldSize(TakeFloat(data, size), TakeFloat(data, size));
    const Vector2 offset(TakeFloat(data, size), TakeFloat(data, size));
    const Vector3 from(TakeFloat(data, size), 0.0f, TakeFloat(data, size));
    const Vector3 to(TakeFloat(data, size), 0.0f, TakeFloat(data, size));

    std::vector<uint8_t> indexes(size_t(width) * height, 1);
    // Cells beyond the end of the input keep index 1. A byte of 10 also becomes 1, 170 becomes 8,
    // and 220 stays 220.
    for(size_t i = 0; i < indexes.size() && i < size; ++i)
    {
        // Mostly floor, some walls and edges.
        indexes[i] = data[i] < 160 ? 1 : (data[i] < 200 ? 8 : data[i]);
    }
    const std::vector<uint8_t> bytes = WriteIndexedBmp(width, height, indexes);
    Texture texture("FUZZ.BMP", AssetScope::Manual);
    texture.Load(bytes.data(), static_cast<uint32_t>(bytes.size()));

    WalkerBoundary boundary(&texture, worldSize, offset);
    boundary.SetUnwalkableRect("box", Rect(from.x, to.z, to.x - from.x, 30.0f));
    boundary.IsWorldPosWalkable(from);
    boundary.FindNearestWalkablePosition(to);
    std::vector<Vector3> path;
    boundary.FindPath(from, to, path);
    std::vector<Vector2> grid;
    boundary.FindPathAStar(boundary.WorldPosToTexturePos(from), boundary.WorldPosToTexturePos(to), grid);
    return 0;
}
