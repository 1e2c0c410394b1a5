/*
 * Builds SceneData for location "LOC" at time block "110A" from small init files and checks what
 * it merges from the general file LOC.SIF and the time block file LOC110A.SIF. A test writes its
 * files first, because the constructor already loads both, then calls ResolveSceneData and queries
 * the result. Conditions such as "1 == 2" switch a block off. Action sets and loaded assets sit in
 * global managers, so the fixture empties those after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "ActionManager.h"
#include "AssetManager.h"
#include "BSP.h"
#include "ModelWriter.h"
#include "NVC.h"
#include "ReportManager.h"
#include "SceneData.h"
#include "SceneWriters.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "WalkerBoundary.h"

namespace
{
    // Scene init files of one location "LOC" in a game folder, resolved for "110A".
    class SceneDataTest : public ::testing::Test
    {
    protected:
        void SetUp() override { mFolder.InitAssets(); }
        void TearDown() override
        {
            // The sets are plain NVC pointers, so they are dropped before the scene assets are
            // unloaded. Left in place, both would carry over into the next test.
            gActionManager.ClearActionSets();
            gAssetManager.UnloadAssets(AssetScope::Scene);
        }

        void Write(const std::string& name, const SifWriter& sif) { mFolder.Write("Assets/" + name, sif.Build()); }

        TestGameFolder mFolder;
    };
}

TEST_F(SceneDataTest, TimeblockFileComesAfterTheGeneralFileAndWinsTheDefaultCamera)
{
    // "shared" names a room camera as well as a dialogue camera, which lets the lookup by name
    // show which list it searches first.
    Write("LOC.SIF", SifWriter()
        .Section("ROOM_CAMERAS").Line("first").Line("shared, default")
        .Section("DIALOGUE_CAMERAS").Line("shared, dialogue=TALK, final").Line("opening, dialogue=TALK, initial")
        .Section("INSPECT_CAMERAS").Line("noun=VASE")
        .Section("LISTENERS").Line("dialogue=TALK, actor=A")
        .Section("ACTORS", "1 == 2").Line("model=NOTHERE, noun=ghost"));
    // "talk" differs in case from the general file's "TALK" to show that conversations match
    // regardless of case. NOSUCH has no file, so the scene asset stays null below.
    Write("LOC110A.SIF", SifWriter()
        .Section("ROOM_CAMERAS").Line("late, default")
        .Section("LISTENERS").Line("dialogue=talk, actor=B")
        .Section("GENERAL").Line("scene=NOSUCH"));
    SceneData data("LOC", "110A");
    ASSERT_NE(data.GetGeneralSIF(), nullptr);
    ASSERT_NE(data.GetSpecificSIF(), nullptr);
    data.ResolveSceneData();

    // Two cameras from LOC.SIF and one from LOC110A.SIF: the lists are joined, not replaced. Both
    // files flag a default, and the one merged later wins.
    ASSERT_EQ(data.GetRoomCameras().size(), 3u);
    ASSERT_NE(data.GetDefaultRoomCamera(), nullptr);
    EXPECT_EQ(data.GetDefaultRoomCamera()->name, "late");
    // Room cameras before dialogue ones; inspect cameras never.
    EXPECT_EQ(data.GetAnyCameraWithName("SHARED"), data.GetRoomCamera("shared"));
    EXPECT_EQ(data.GetAnyCameraWithName("VASE"), nullptr);
    EXPECT_NE(data.GetInspectCamera("vase"), nullptr);
    ASSERT_NE(data.GetInitialDialogueCameraForConversation("talk"), nullptr);
    EXPECT_EQ(data.GetInitialDialogueCameraForConversation("talk")->name, "opening");
    EXPECT_EQ(data.GetFinalDialogueCameraForConversation("TALK")->name, "shared");
    const auto settings = data.GetConversationSettings("TALK");
    ASSERT_EQ(settings.size(), 2u);
    EXPECT_EQ(settings[0]->actor, "A");
    EXPECT_EQ(settings[1]->actor, "B");
    // No scene asset: the default geometry (absent here), no sky box, no walk mask.
    EXPECT_EQ(data.GetSceneAsset(), nullptr);
    EXPECT_EQ(data.GetBSP(), nullptr);
    EXPECT_EQ(data.GetSkybox(), nullptr);
    EXPECT_EQ(data.GetWalkerBoundary(), nullptr);
    // The one ACTORS block has the condition 1 == 2, so its line never reaches the resolved list.
    EXPECT_TRUE(data.GetActors().empty());
}

TEST_F(SceneDataTest, GeneralFileAloneAndTheFirstRoomCameraWithoutDefault)
{
    // "never" stands first in the file but its block does not hold, so the fallback to the first
    // room camera must land on "one".
    Write("LOC.SIF", SifWriter()
        .Section("ROOM_CAMERAS", "1 == 2").Line("never")
        .Section("ROOM_CAMERAS").Line("one").Line("two")
        .Section("GENERAL").Line("boundary=NOMASK, size={100, 50}"));
    SceneData data("LOC", "110A");
    // No LOC110A.SIF was written. The pointer stays null and resolving has to work from the
    // general file alone.
    EXPECT_EQ(data.GetSpecificSIF(), nullptr);
    data.ResolveSceneData();
    ASSERT_NE(data.GetDefaultRoomCamera(), nullptr);
    EXPECT_EQ(data.GetDefaultRoomCamera()->name, "one");
    // A missing mask texture still makes a walk mask, without texture.
    ASSERT_NE(data.GetWalkerBoundary(), nullptr);
    EXPECT_EQ(data.GetWalkerBoundary()->GetTexture(), nullptr);
    EXPECT_EQ(data.GetWalkerBoundary()->GetSize(), Vector2(100, 50));
}

TEST_F(SceneDataTest, LoadLookupsPreferTheTimeblockFileAndIgnoreConditions)
{
    ModelWriter writer;
    writer.meshes.emplace_back();
    const std::vector<uint8_t> bytes = writer.Build();
    // The actor lookup goes by the name of the loaded model, so POT.MOD has to exist. The MODELS
    // lines need no file for "thing".
    mFolder.Dir().Write("Assets/POT.MOD", bytes.data(), bytes.size());
    Write("LOC.SIF", SifWriter()
        .Section("ACTORS").Line("model=POT, noun=general")
        .Section("MODELS").Line("model=thing, noun=general"));
    // Both blocks are false, so resolving leaves the single GENERAL actor. The lookups for loading
    // skip that check and still return the SPECIFIC entries, ahead of the general file's.
    Write("LOC110A.SIF", SifWriter()
        .Section("ACTORS", "1 == 2").Line("model=POT, noun=specific")
        .Section("MODELS", "1 == 2").Line("model=THING, noun=specific"));
    SceneData data("LOC", "110A");
    data.ResolveSceneData();
    ASSERT_EQ(data.GetActors().size(), 1u);
    EXPECT_EQ(data.GetActors()[0]->noun, "GENERAL");
    ASSERT_NE(data.FindSceneActorForLoad("pot"), nullptr);
    EXPECT_EQ(data.FindSceneActorForLoad("pot")->noun, "SPECIFIC");
    ASSERT_NE(data.FindSceneModelForLoad("thing"), nullptr);
    EXPECT_EQ(data.FindSceneModelForLoad("thing")->noun, "SPECIFIC");
    EXPECT_EQ(data.FindSceneModelForLoad("other"), nullptr);
}

TEST_F(SceneDataTest, ActionBlocksThatDoNotHoldAreReportedAndGeneralTablesJoinOnlyInTheirTimeblocks)
{
    // Empty tables are enough, since the test looks at names alone. All four exist, so a table
    // absent from the result was left out by its condition or its day, not by a failed load.
    for(const char* name : { "LOC_ALL.NVC", "LOC_2ALL.NVC", "LOC_SPEC.NVC", "LOC_NOT_ALL.NVC" })
    {
        mFolder.Write(std::string("Assets/") + name, "");
    }
    Write("LOC.SIF", SifWriter()
        .Section("ACTIONS").Line("LOC_ALL").Line("LOC_2ALL")
        .Section("ACTIONS", "1 == 2").Line("LOC_NOT_ALL"));
    Write("LOC110A.SIF", SifWriter().Section("ACTIONS").Line("LOC_SPEC"));
    // Capturing starts before the SceneData is built and stops before the checks, so the skip
    // message lands in the string and test failures still print normally.
    StdoutCapture capture;
    SceneData data("LOC", "110A");
    data.ResolveSceneData();
    const std::string output = capture.Stop();
    EXPECT_NE(output.find("Skipping header `1 == 2`."), std::string::npos) << output;
    // Day 1: the all-days table and the time-block file's table; not the day-2 one.
    const std::vector<NVC*>& sets = gActionManager.GetActionSets();
    // The general file's table comes first and the time block file's second, the same order in
    // which the cameras and listeners were joined.
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0]->GetName(), "LOC_ALL.NVC");
    EXPECT_EQ(sets[1]->GetName(), "LOC_SPEC.NVC");
}
