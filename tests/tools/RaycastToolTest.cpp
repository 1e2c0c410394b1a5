#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RaycastHit.h"
#include "RaycastTool.h"

namespace
{
class RaycastToolTest : public testing::Test
{
protected:
    void SetUp() override { RaycastTool::Clear(); }
    void TearDown() override { RaycastTool::Clear(); }
};
}

TEST_F(RaycastToolTest, OnceTheRingWrapsTheNewestFrameShowsOnlyItsOwnHits)
{
    // Two and a half turns of the ring of 100 frames, frame i logging i % 4 hits (none at all
    // for every fourth): the newest frame always holds exactly this frame's hits, in logging
    // order, never a hit of the frame whose place it took; the count stops at 100.
    for(int i = 0; i < 250; ++i)
    {
        SCOPED_TRACE("frame " + std::to_string(i));
        RaycastTool::StartFrame();
        std::vector<std::string> logged;
        for(int k = 0; k < i % 4; ++k)
        {
            RaycastHit hit;
            hit.distance = static_cast<float>(10 - k);
            hit.name = "f" + std::to_string(i) + "-" + std::to_string(k);
            RaycastTool::LogRaycastHit(hit);
            logged.push_back(hit.name);
        }
        const std::vector<RaycastLogEntry>* frame = RaycastTool::GetNewestFrame();
        ASSERT_NE(frame, nullptr);
        std::vector<std::string> names;
        for(const RaycastLogEntry& entry : *frame)
        {
            names.push_back(entry.name);
        }
        ASSERT_EQ(names, logged);
        EXPECT_EQ(RaycastTool::GetFrameCount(), std::min(i + 1, 100));
    }
}
