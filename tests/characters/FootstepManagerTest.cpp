/*
 * Checks how FootstepManager turns a shoe type and a floor texture into a sound. A lookup goes in
 * two steps: the floor map gives the texture's floor type, then the footstep or scuff table gives
 * the sounds for that shoe on that type, of which one is picked at random. The tables are fed in
 * directly as text in one test and read from asset files by Init in the others.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Audio.h"
#include "CharacterTestSupport.h"
#include "FootstepManager.h"

namespace
{
    // The three tables arrive as raw bytes with a length, in the order floor map, footsteps,
    // scuffs.
    void Parse(FootstepManager& manager, const std::string& floors, const std::string& steps, const std::string& scuffs)
    {
        auto bytes = [](const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); };
        manager.ParseFloorMap(bytes(floors), static_cast<uint32_t>(floors.size()));
        manager.ParseFootsteps(bytes(steps), static_cast<uint32_t>(steps.size()));
        manager.ParseFootscuffs(bytes(scuffs), static_cast<uint32_t>(scuffs.size()));
    }

    // Turns a null result into text, so a failed lookup shows as a readable mismatch instead of a
    // crash.
    std::string Name(Audio* audio)
    {
        return audio != nullptr ? audio->GetName() : std::string("(none)");
    }
}

TEST(FootstepManager, SoundsByShoeAndFloorTexture)
{
    CharacterAssets assets;
    // The sound files must exist before the tables are parsed. There is no file for missing_sound,
    // and step_wood3 is in no table, so neither may ever be returned.
    for(const char* name : { "step_wood1.WAV", "step_wood2.WAV", "step_wood3.WAV", "step_grass.WAV", "scuff_wood.WAV" })
    {
        assets.WriteEmpty(name);
    }
    const std::string floors =
        "[Floors]\n"
        "Wood, FLOOR_OAK, floor_pine\n"
        "Grass = LAWN\n"
        "[More]\n"
        "Grass, OLD_BOARDS\n"
        "Wood, old_boards\n";
    // The two boot sections differ only in letter case and must merge. A line with a floor type
    // but no sounds, as under Female Heel, gives null on lookup.
    const std::string steps =
        "[Male Boot]\n"
        "Wood, step_wood1, missing_sound\n"
        "Grass, step_grass\n"
        "[Female Heel]\n"
        "Wood\n"
        "[male boot]\n"
        "Wood, step_wood2\n";
    const std::string scuffs =
        "[Male Boot]\n"
        "Wood, scuff_wood\n";
    FootstepManager manager;
    Parse(manager, floors, steps, scuffs);

    EXPECT_EQ(Name(manager.GetFootstep("MALE BOOT", "lawn")), "STEP_GRASS.WAV");
    EXPECT_EQ(Name(manager.GetFootscuff("Male Boot", "Floor_Oak")), "SCUFF_WOOD.WAV");
    // Known to the footsteps only: no scuffs.
    EXPECT_EQ(manager.GetFootscuff("Male Boot", "LAWN"), nullptr);
    // A later mapping of a texture wins; the first form also maps the type to itself.
    EXPECT_EQ(Name(manager.GetFootscuff("Male Boot", "OLD_BOARDS")), "SCUFF_WOOD.WAV");
    EXPECT_EQ(Name(manager.GetFootscuff("Male Boot", "WOOD")), "SCUFF_WOOD.WAV");
    // Unknown texture, unknown shoe, empty list.
    EXPECT_EQ(manager.GetFootstep("Male Boot", "CARPET"), nullptr);
    EXPECT_EQ(manager.GetFootstep("Sandal", "LAWN"), nullptr);
    EXPECT_EQ(manager.GetFootstep("Female Heel", "FLOOR_OAK"), nullptr);
    EXPECT_EQ(manager.GetFootstep("Female Heel", "LAWN"), nullptr);

    // Two lines for one shoe and floor type make one list of both sounds, each chosen.
    std::map<std::string, int> seen;
    // With two equally likely sounds about 200 of each are expected, so a floor of 100 leaves
    // ample room for chance.
    for(int i = 0; i < 400; ++i)
    {
        ++seen[Name(manager.GetFootstep("Male Boot", "FLOOR_PINE"))];
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_GT(seen["STEP_WOOD1.WAV"], 100);
    EXPECT_GT(seen["STEP_WOOD2.WAV"], 100);
}

TEST(FootstepManager, MissingTablesLeaveEveryLookupEmpty)
{
    CharacterAssets assets;
    FootstepManager manager;
    {
        // Swallows what Init prints about the absent tables. The scope ends before the checks so
        // that their failures still reach the console.
        StdoutCapture quiet;
        manager.Init();
    }
    EXPECT_EQ(manager.GetFootstep("Male Boot", "FLOOR_OAK"), nullptr);
    EXPECT_EQ(manager.GetFootscuff("Male Boot", "FLOOR_OAK"), nullptr);
}

TEST(FootstepManager, InitReadsTheThreeTables)
{
    CharacterAssets assets;
    assets.WriteEmpty("step.WAV");
    assets.WriteEmpty("scuff.WAV");
    // PAVING leads to Stone in this table, and Stone to the sounds in the next two.
    assets.Write("FLOORMAP.TXT", "[Floors]\nStone, PAVING\n");
    assets.Write("FOOTSTEPS.TXT", "[Male Boot]\nStone, step\n");
    assets.Write("FOOTSCUFFS.TXT", "[Male Boot]\nStone, scuff\n");
    FootstepManager manager;
    manager.Init();
    EXPECT_EQ(Name(manager.GetFootstep("Male Boot", "PAVING")), "STEP.WAV");
    EXPECT_EQ(Name(manager.GetFootscuff("Male Boot", "PAVING")), "SCUFF.WAV");
}
