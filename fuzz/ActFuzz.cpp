// Feeds ACT files to the vertex animation reader. The input follows the "HTCA" tag, so
// every run reaches the header; afterwards every sampler reads the chains by frame and
// by time, including meshes, submeshes and vertices outside what was read.
#include <cstdint>
#include <vector>

#include "TextureFuzzCommon.h"
#include "VertexAnimation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzOutput();
    std::vector<uint8_t> file = { 'H', 'T', 'C', 'A' };
    file.insert(file.end(), data, data + size);
    VertexAnimation animation("FUZZ.ACT", AssetScope::Manual);
    animation.Load(file.data(), static_cast<uint32_t>(file.size()));

    volatile float sink = 0.0f;
    for(int mesh = -1; mesh < 4; ++mesh)
    {
        for(int frame = -1; frame < 6; ++frame)
        {
            const float time = frame * 0.07f;
            sink = sink + animation.SampleTransformPose(frame, mesh).transform.m[12];
            sink = sink + animation.SampleTransformPose(time, 15, mesh).transform.m[13];
            sink = sink + animation.SampleAABBPose(frame, mesh).aabb.max.x;
            sink = sink + animation.SampleAABBPose(time, frame, mesh).aabb.min.y;
            for(int submesh = 0; submesh < 3; ++submesh)
            {
                VertexAnimationVertexPose pose = animation.SampleVertexPose(time, 15, mesh, submesh);
                sink = sink + static_cast<float>(pose.positions.size());
                pose = animation.SampleVertexPose(frame, mesh, submesh);
                sink = sink + static_cast<float>(pose.positions.size());
                for(int vertex = -1; vertex < 5; ++vertex)
                {
                    sink = sink + animation.SampleVertexPosition(frame, mesh, submesh, vertex).x;
                    sink = sink + animation.SampleVertexPosition(time, 10, mesh, submesh, vertex).z;
                }
            }
        }
    }
    return 0;
}
