#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../../sample/GadgetArt.h"
#include "../../sample/SampleArt.h"
#include "SampleGameRun.h"

// The camera keys held long in the places past the cellar, through the real executable: the
// harbour's store room, the harbour wall and the cliff path each keep the camera inside the
// scene, as the cellar does.
namespace
{
    class SampleBoundsGLTest : public SampleGameGLTestBase { };

    struct Limits
    {
        double half;
        double height;
    };
}

TEST_F(SampleBoundsGLTest, LongPressesOfTheCameraKeysKeepTheCameraOverTheHarbourScenes)
{
    // Each press lasts long enough to cross the scene several times over.
    const std::vector<std::vector<const char*>> presses = {
        { "A" }, { "Left" }, { "Down" }, { "S", "Left Alt" }, { "Left Ctrl", "W" }, { "W", "Up", "Left Alt" },
    };
    int frame = 0;
    std::string script;
    const auto pressAll = [&] {
        script += std::to_string(frame) + " print camera\n";
        frame += 2;
        for(const std::vector<const char*>& keys : presses)
        {
            for(const char* key : keys)
            {
                script += std::to_string(frame) + " key " + key + " 90\n";
            }
            frame += 92;
            script += std::to_string(frame) + " print camera\n";
            frame += 2;
        }
    };
    // Over the travel map from the cellar to the harbour's store room, out of its door onto the
    // harbour wall, up its steps to the cliff path.
    script += "5 action CRATE LOOK\n45 click 467 101\n90 print location\n";
    frame = 92;
    pressAll();
    for(const char* noun : { "DOOR", "STEPS" })
    {
        script += std::to_string(frame) + " action " + noun + " LOOK\n";
        frame += 48;
        script += std::to_string(frame) + " print location\n";
        frame += 2;
        pressAll();
    }
    script += std::to_string(frame) + " key F4\n";

    const CommandResult result = mGame.Run(script);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const double quay = GadgetArt::kQuayHalf;
    const std::map<std::string, Limits> limits = { { "PLO", { SampleArt::kRoomHalf, SampleArt::kRoomHeight } },
                                                   { "CD1", { quay, SampleArt::kRoomHeight } },
                                                   { "LER", { quay, SampleArt::kRoomHeight } } };
    std::map<std::string, int> checked;
    std::string location;
    std::istringstream lines(result.output);
    for(std::string line; std::getline(lines, line);)
    {
        char code[16] = {};
        std::array<double, 3> p {};
        if(std::sscanf(line.c_str(), "script: location %15s", code) == 1)
        {
            location = code;
        }
        else if(std::sscanf(line.c_str(), "script: camera %lf %lf %lf", &p[0], &p[1], &p[2]) == 3)
        {
            ASSERT_EQ(limits.count(location), 1u) << "camera in " << location << "\n" << result.output;
            const Limits& l = limits.at(location);
            const int press = checked[location]++;
            SCOPED_TRACE(location + (press == 0 ? std::string(" start") : " press " + std::to_string(press)));
            EXPECT_GT(p[0], -l.half);
            EXPECT_LT(p[0], l.half);
            EXPECT_GT(p[1], 0.0);
            EXPECT_LT(p[1], l.height);
            EXPECT_GT(p[2], -l.half);
            EXPECT_LT(p[2], l.half);
        }
    }
    for(const char* place : { "PLO", "CD1", "LER" })
    {
        EXPECT_EQ(checked[place], static_cast<int>(presses.size()) + 1) << place << "\n" << result.output;
    }
}
