#include "RaycastTool.h"

#include <array>
#include <cstdint>

#include "RaycastHit.h"

namespace
{
    constexpr uint32_t kFrameCount = 100;

    struct RaycastFrames
    {
        std::array<std::vector<RaycastHit>, kFrameCount> frames;
        uint32_t count = 0;
        uint32_t oldest = 0;
        uint32_t next = 0;
    };

    RaycastFrames sFrames;
    bool sPaused = false;
}

void RaycastTool::StartFrame()
{
    if(sPaused)
    {
        return;
    }
    if(sFrames.count == kFrameCount)
    {
        sFrames.oldest = (sFrames.oldest + 1) % kFrameCount;
    }
    else
    {
        ++sFrames.count;
    }
    sFrames.frames[sFrames.next].clear();
    sFrames.next = (sFrames.next + 1) % kFrameCount;
}

void RaycastTool::LogRaycastHit(const RaycastHit& hit)
{
    if(sPaused || sFrames.count == 0)
    {
        return;
    }
    sFrames.frames[(sFrames.next + kFrameCount - 1) % kFrameCount].push_back(hit);
}

const std::vector<RaycastHit>* RaycastTool::GetNewestFrame()
{
    return sFrames.count == 0 ? nullptr : &sFrames.frames[(sFrames.next + kFrameCount - 1) % kFrameCount];
}

int RaycastTool::GetFrameCount()
{
    return static_cast<int>(sFrames.count);
}

void RaycastTool::SetPaused(bool paused)
{
    sPaused = paused;
}

bool RaycastTool::IsPaused()
{
    return sPaused;
}

void RaycastTool::Clear()
{
    sFrames = RaycastFrames();
}
