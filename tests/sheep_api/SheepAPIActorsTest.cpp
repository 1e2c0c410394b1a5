#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneManager.h"
#include "SheepAPITestSupport.h"

// Actor functions called while no scene is loaded.
namespace
{
    class SheepAPIActorsTest : public SheepAPITest
    {
    };
}

// They leave everything alone, fail nothing and hold no wait.
TEST_F(SheepAPIActorsTest, WithoutASceneNothingHappensAndNoWaitIsHeld)
{
    ASSERT_EQ(gSceneManager.GetScene(), nullptr);
    WriteScript("ACTORS", R"(code { Main$() {
        wait ClearRegion("Gabe", 1, 0.0, "East");
        wait ActionWaitClearRegion("Gabe", 1, 0.0, "East");
        SetWalkAnim("Gabe", "WalkStart", "WalkLoop", "", "");
        SetModelLighting("Lamp", 0.0, 1, 2, 3);
        StartPropFidget("Lamp");
        wait StopPropFidget("Lamp");
        wait StopFidget("Gabe");
        EnableModelShadow("Gabe");
        ApiTestRecordString("on");
    } }
)");
    EXPECT_EQ(Run("ACTORS"), "");
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
    EXPECT_EQ(finished, 1);
}
