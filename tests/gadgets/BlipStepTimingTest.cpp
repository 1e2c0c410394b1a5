#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrivingScreen.h"
#include "DrivingScreenBlip.h"
#include "GadgetWriters.h"
#include "SceneManager.h"

namespace
{
    class BlipStepTimingTest : public testing::Test
    {
    protected:
        void TearDown() override { gSceneManager.Shutdown(); }
    };
}

// A step takes at most one frame's worth of time: what a long frame has left over past the
// interval is not carried into the next frame, so frames of 0.15 s step every second frame.
TEST_F(BlipStepTimingTest, TheTimeLeftOverAfterAStepIsDropped)
{
    const std::string text = PathDataWriter()
                                 .Segment("ROAD", { Vector2(1, 0), Vector2(2, 0), Vector2(3, 0), Vector2(4, 0), Vector2(5, 0) })
                                 .Node("A", Vector2(0, 0), { { "B", "ROAD", "on" } })
                                 .Node("B", Vector2(6, 0))
                                 .Text();
    DrivingScreen::PathData data;
    DrivingScreen::PathData::Parse(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()), data);
    DrivingScreenBlip* blip = new DrivingScreenBlip(data);
    blip->AddPathNode("A");
    blip->AddPathNode("B");

    std::vector<int> steppedFrames;
    for(int frame = 1; frame <= 6; ++frame)
    {
        const Vector2 before = blip->GetPosition();
        blip->UpdatePathing(0.15f);
        if(blip->GetPosition() != before)
        {
            steppedFrames.push_back(frame);
        }
    }
    EXPECT_EQ(steppedFrames, (std::vector<int>{ 2, 4, 6 }));
    EXPECT_EQ(blip->GetPosition(), Vector2(3, 0));
}
