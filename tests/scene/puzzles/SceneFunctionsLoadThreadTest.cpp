/*
 * Runs the INIT entry of CSE at four day and hour pairs and checks that walker region 6 ends up
 * blocked at two of them and open at the other two, with the callback made before Execute returns.
 */
#include <gtest/gtest.h>

#include "ActionManager.h"
#include "FixtureLocationTest.h"
#include "GameProgress.h"
#include "Renderer.h"
#include "Scene.h"
#include "SceneData.h"
#include "SceneFunctions.h"
#include "SceneManager.h"
#include "SceneWriters.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "ThreadUtil.h"
#include "WalkerBoundary.h"

namespace
{
class SceneFunctionsLoadThreadTest : public FixtureLocationTest
{
};
}

TEST_F(SceneFunctionsLoadThreadTest, TheCseInitBlocksRegionSixOnlyAtItsTimes)
{
    StdoutCapture quiet;
    Scene* scene = FixtureLocation::Load(FixtureLocation::kLocation, false);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetSceneData(), nullptr);
    WalkerBoundary* boundary = scene->GetSceneData()->GetWalkerBoundary();
    ASSERT_NE(boundary, nullptr);

    struct Case { int day; int hour; bool blocks; };
    const Case cases[] = { { 2, 15, false }, { 1, 14, false }, { 2, 14, true }, { 3, 15, true } };
    for(const Case& c : cases)
    {
        // The cases share one boundary, so a block outlives its case: without this reset, region 6
        // would still be blocked from day 2, hour 14, and the day 3 case would pass even if INIT
        // did nothing.
        boundary->SetRegionBlocked(6, 6, false);
        gGameProgress.SetTimeblock(Timeblock(c.day, c.hour));
        bool called = false;
        SceneFunctions::Execute("CSE", "INIT", [&called]() { called = true; });
        EXPECT_TRUE(called);
        EXPECT_EQ(boundary->GetBlockedRegions().count(6) == 1, c.blocks) << c.day << " " << c.hour;
    }
}
