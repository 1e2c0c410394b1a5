/*
 * Feeds scene init and scene asset text straight to the parsers and checks the blocks, defaults,
 * conversions and lookups that result. Parse and ParseScene build objects in memory; tests that
 * need models, textures or sounds also create a SceneAssets, which supplies a game folder and
 * unloads the scene scope at the end. Parsing keeps every block with its compiled condition, and
 * the "current" lookups evaluate those conditions later.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "AssetManager.h"
#include "ImageWriters.h"
#include "Model.h"
#include "ModelWriter.h"
#include "SceneAsset.h"
#include "SceneInitFile.h"
#include "SheepScript.h"
#include "SceneWriters.h"
#include "SheepManager.h"
#include "Skybox.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "Texture.h"

namespace
{
    // The text is copied because ParseFromData takes a writable buffer. That copy is gone when
    // this returns, so the parsed file must not keep pointers into it. Output is muted, as broken
    // conditions are part of the input.
    std::unique_ptr<SceneInitFile> Parse(const std::string& text)
    {
        auto file = std::make_unique<SceneInitFile>("TEST.SIF", AssetScope::Manual);
        std::string bytes = text;
        StdoutCapture quiet;
        file->ParseFromData(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
        return file;
    }

    // The name matters here: the BSP name falls back to it when the text has no bsp line.
    std::unique_ptr<SceneAsset> ParseScene(const std::string& name, const std::string& text)
    {
        auto asset = std::make_unique<SceneAsset>(name, AssetScope::Manual);
        std::string bytes = text;
        asset->ParseFromData(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
        return asset;
    }

    // Scene-scoped assets loaded by a test go when it ends.
    struct SceneAssets
    {
        TestGameFolder folder;
        SceneAssets() { folder.InitAssets(); }
        // This body runs before the folder member is destroyed, so the assets go while their
        // folder object still exists. Tests declare SceneAssets first, which makes it the last
        // local to be destroyed, after the parsed files that point at its assets.
        ~SceneAssets() { gAssetManager.UnloadAssets(AssetScope::Scene); }
    };
}

TEST(SceneInitFile, SectionsBecomeBlocksWithTheirConditions)
{
    // Two ACTORS sections must stay separate blocks, each with its own condition. The lower-case
    // "general" has to be recognized, and UNKNOWN must not disturb the rest.
    auto file = Parse(SifWriter()
        .Section("ACTORS").Line("noun=one")
        .Section("ACTORS", "GetEgoName() == \"Gabriel\"").Line("noun=two, hidden")
        .Section("general").Line("floor=ground")
        .Section("UNKNOWN").Line("x=1")
        .Build());
    const auto& actors = file->GetActorBlocks();
    ASSERT_EQ(actors.size(), 2u);
    EXPECT_TRUE(actors[0].condition.empty());
    // No condition means no script at all, not a script that returns true.
    EXPECT_EQ(actors[0].script, nullptr);
    EXPECT_EQ(actors[1].condition, "GetEgoName() == \"Gabriel\"");
    ASSERT_EQ(actors[1].items.size(), 1u);
    // Nouns are stored in upper case, while the floor model's name below keeps the case of the
    // file.
    EXPECT_EQ(actors[1].items[0].noun, "TWO");
    EXPECT_TRUE(actors[1].items[0].hidden);
    ASSERT_EQ(file->GetGeneralBlocks().size(), 1u);
    EXPECT_EQ(file->GetGeneralBlocks()[0].floorModelName, "ground");

    // Conditions compile as scripts of their own name.
    auto constant = Parse(SifWriter().Section("ACTORS", "1 == 1").Line("noun=three").Build());
    ASSERT_EQ(constant->GetActorBlocks().size(), 1u);
    ASSERT_NE(constant->GetActorBlocks()[0].script, nullptr);
    EXPECT_EQ(constant->GetActorBlocks()[0].script->GetName(), "Int Evaluation");
}

TEST(SceneInitFile, ConditionsEvaluateAsExpressionsAndBadOnesAlwaysHold)
{
    // Three shapes of condition: a bare expression, one that already has its own braces and
    // semicolon, and one that breaks off and cannot compile.
    auto file = Parse(SifWriter()
        .Section("POSITIONS", "1 == 2").Line("never, pos={1, 2, 3}")
        .Section("POSITIONS", "{ 2 == 2; }").Line("always, pos={1, 2, 3}")
        .Section("POSITIONS", "1 ==").Line("broken")
        .Build());
    const auto& blocks = file->GetPositionBlocks();
    ASSERT_EQ(blocks.size(), 3u);
    ASSERT_NE(blocks[0].script, nullptr);
    ASSERT_NE(blocks[1].script, nullptr);
    EXPECT_EQ(blocks[2].script, nullptr);
    EXPECT_FALSE(gSheepManager.Evaluate(blocks[0].script));
    EXPECT_TRUE(gSheepManager.Evaluate(blocks[1].script));
    // Evaluating a null script gives true, so a block whose condition fails to compile stays in
    // force, just like a block without one.
    EXPECT_TRUE(gSheepManager.Evaluate(blocks[2].script));
}

TEST(SceneInitFile, ConditionsCannotDefineFunctionsOrStatementsOutsideTheEvaluation)
{
    // Text that would close the evaluation block and add a function of its own.
    auto file = Parse(SifWriter()
        .Section("POSITIONS", "1; } Other$() { 1").Line("p")
        .Build());
    ASSERT_EQ(file->GetPositionBlocks().size(), 1u);
    // The block itself is kept; just its script is null.
    EXPECT_EQ(file->GetPositionBlocks()[0].script, nullptr);
}

TEST(SceneInitFile, CameraPositionAndAreaLines)
{
    auto file = Parse(SifWriter()
        .Section("ROOM_CAMERAS").Line("bare").Line("main, pos={1, 2, 3}, angle={90, 45}, fov=40, default")
        .Section("INSPECT_CAMERAS").Line("noun=DOOR, angle={90, 0}").Line("model=vase, pos={4, 5, 6}")
        .Section("CINEMATIC_CAMERAS").Line("cine, fov=30")
        .Section("DIALOGUE_CAMERAS").Line("d1, dialogue=TALK, set=A, show, initial").Line("d2, final")
        .Section("POSITIONS").Line("door, pos={10, 0, 20}, heading=180, camera=main")
        .Section("REGIONS").Line("north, rect={0, 0, 10, 20}")
        .Section("TRIGGERS").Line("rect={10, 20, 0, 0}, noun=EXIT")
        .Section("LISTENERS").Line("dialogue=TALK, actor=GABRIEL")
        .Build());
    // Using at(0) throws when a block is missing, which fails the test instead of reading past the
    // end of the vector.
    const auto& room = file->GetRoomCameraBlocks().at(0).items;
    ASSERT_EQ(room.size(), 2u);
    // A line with nothing but a name shows the defaults: zero position and angle, a field of view
    // of 60 and not the default camera.
    EXPECT_EQ(room[0].name, "bare");
    EXPECT_EQ(room[0].position, Vector3::Zero);
    EXPECT_EQ(room[0].angle, Vector2::Zero);
    EXPECT_FLOAT_EQ(room[0].fov, 60.0f);
    EXPECT_FALSE(room[0].isDefault);
    EXPECT_EQ(room[1].position, Vector3(1, 2, 3));
    // Angles are written in degrees and stored in radians: 90 * 0.017453292 = 1.5707964. The field
    // of view stays in degrees, so 40 remains 40.
    EXPECT_FLOAT_EQ(room[1].angle.x, 1.5707964f);
    EXPECT_FLOAT_EQ(room[1].angle.y, 45.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(room[1].fov, 40.0f);
    EXPECT_TRUE(room[1].isDefault);

    const auto& inspect = file->GetInspectCameraBlocks().at(0).items;
    ASSERT_EQ(inspect.size(), 2u);
    // Inspect cameras have no name of their own in the file. They take it from the noun or the
    // model, with the case unchanged.
    EXPECT_EQ(inspect[0].name, "DOOR");
    EXPECT_FLOAT_EQ(inspect[0].angle.x, 1.5707964f);
    EXPECT_EQ(inspect[1].name, "vase");

    EXPECT_FLOAT_EQ(file->GetCinematicCameraBlocks().at(0).items.at(0).fov, 30.0f);
    const auto& dialogue = file->GetDialogueCameraBlocks().at(0).items;
    ASSERT_EQ(dialogue.size(), 2u);
    EXPECT_EQ(dialogue[0].dialogue, "TALK");
    EXPECT_EQ(dialogue[0].set, "A");
    // The flags are bare words on the line. The second camera has "final" alone, so a flag must
    // not leak from one line to the next.
    EXPECT_TRUE(dialogue[0].show && dialogue[0].initial && !dialogue[0].final);
    EXPECT_TRUE(dialogue[1].final);

    const ScenePosition& position = file->GetPositionBlocks().at(0).items.at(0);
    EXPECT_EQ(position.name, "door");
    EXPECT_EQ(position.position, Vector3(10, 0, 20));
    // The heading goes through a conversion, so it is compared with a tolerance rather than
    // exactly.
    EXPECT_NEAR(position.heading.ToDegrees(), 180.0f, 1e-3f);
    EXPECT_EQ(position.camera, "main");

    const SceneRegionOrTrigger& region = file->GetRegionBlocks().at(0).items.at(0);
    EXPECT_EQ(region.name, "north");
    // A rect is given as two corners, not as a corner and a size: {0, 0, 10, 20} is 10 wide and 20
    // high.
    EXPECT_FLOAT_EQ(region.rect.width, 10.0f);
    EXPECT_FLOAT_EQ(region.rect.height, 20.0f);
    const SceneRegionOrTrigger& trigger = file->GetTriggerBlocks().at(0).items.at(0);
    // A trigger line without a name is named after its noun.
    EXPECT_EQ(trigger.name, "EXIT");
    // The corners come in reverse, {10, 20, 0, 0}. They must be sorted so that x is 0 and the
    // height is 20 - 0 = 20 rather than negative.
    EXPECT_FLOAT_EQ(trigger.rect.x, 0.0f);
    EXPECT_FLOAT_EQ(trigger.rect.height, 20.0f);
    EXPECT_EQ(file->GetConversationBlocks().at(0).items.at(0).actor, "GABRIEL");
}

TEST(SceneInitFile, ModelLinesLoadOnlyPropModels)
{
    SceneAssets assets;
    ModelWriter writer;
    writer.meshes.emplace_back();
    const std::vector<uint8_t> bytes = writer.Build();
    assets.folder.Dir().Write("Assets/VASE.MOD", bytes.data(), bytes.size());

    // Four lines name the same existing model, so whether a pointer is set depends on the type
    // alone. The fifth is a prop whose file does not exist.
    auto file = Parse(SifWriter().Section("MODELS")
        .Line("model=VASE, type=hittest, noun=vase")
        .Line("model=VASE, type=prop, verb=LOOK, fullColor={300, 20.7, 3}")
        .Line("model=VASE, type=weird, fullLighting, hidden")
        .Line("model=VASE, type=zelprop, zel=NOTHERE, ambientrange=4")
        .Line("model=MISSING, type=prop")
        .Build());
    const auto& models = file->GetModelBlocks().at(0).items;
    ASSERT_EQ(models.size(), 5u);
    EXPECT_EQ(models[0].type, SceneModelType::HitTest);
    // VASE.MOD exists, yet a hit test line does not load it.
    EXPECT_EQ(models[0].model, nullptr);
    EXPECT_EQ(models[0].noun, "VASE");
    EXPECT_EQ(models[1].type, SceneModelType::Prop);
    ASSERT_NE(models[1].model, nullptr);
    EXPECT_EQ(models[1].verb, "LOOK");
    // Each channel is clamped and loses its fraction: 300 becomes 255, 20.7 becomes 20 and 3
    // stays.
    EXPECT_EQ(models[1].color, Color32(255, 20, 3));
    // An unrecognized type falls back to Scene, which loads no prop model either.
    EXPECT_EQ(models[2].type, SceneModelType::Scene);
    EXPECT_EQ(models[2].model, nullptr);
    EXPECT_EQ(models[2].color, Color32::White);
    EXPECT_TRUE(models[2].hidden);
    EXPECT_EQ(models[3].type, SceneModelType::ZelProp);
    // Both lines share one loaded model, since the asset manager returns the same object for the
    // same name. The missing zel leaves a null pointer without costing the line its model.
    EXPECT_EQ(models[3].model, models[1].model);
    EXPECT_EQ(models[3].zel, nullptr);
    EXPECT_EQ(models[3].color, Color32::Magenta);
    // The line is kept with a null model, so code that walks these items must check the pointer.
    EXPECT_EQ(models[4].model, nullptr);

    // Lookups ignore conditions; actors are found by their model's name without extension.
    auto actors = Parse(SifWriter().Section("ACTORS", "1 == 2").Line("model=VASE, noun=pot").Build());
    const SceneActor* actor = actors->FindActor("vase");
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->noun, "POT");
    EXPECT_EQ(actors->FindActor("VASE.MOD"), nullptr);
    // The first of the four VASE lines is returned. Its model pointer is null, so the match is
    // made on the name in the line, unlike the actor lookup.
    EXPECT_EQ(file->FindModel("vase"), &models[0]);
    EXPECT_EQ(file->FindModel("other"), nullptr);
}

TEST(SceneInitFile, AmbientAndActionLinesKeepOnlyAssetsThatExist)
{
    SceneAssets assets;
    // Each section gets one name with a file and one without. Unlike model lines, lines whose
    // asset is missing are dropped, so each block ends up with one item.
    assets.folder.Write("Assets/HERE.STK", "[SoundTrack]\n");
    assets.folder.Write("Assets/HERE_ALL.NVC", "");
    auto file = Parse(SifWriter()
        .Section("AMBIENT").Line("HERE").Line("GONE")
        .Section("ACTIONS").Line("HERE_ALL").Line("GONE_ALL")
        .Build());
    EXPECT_EQ(file->GetSoundtrackBlocks().at(0).items.size(), 1u);
    EXPECT_EQ(file->GetActionBlocks().at(0).items.size(), 1u);
}

TEST(SceneInitFile, GeneralBlocksLayOverEachOther)
{
    // The second block overrides part of the first, and the third does not hold. Each group of
    // values below follows its own rule for what a later block replaces.
    auto file = Parse(SifWriter()
        .Section("GENERAL")
        .Line("scene=R25").Line("floor=ground")
        .Line("boundary=MASK, size={100, 50}, offset={10, 5}")
        .Line("cameraBounds=A, type=dynamic")
        .Line("globalLight=x, pos={1, 2, 3}, ambient={4, 5, 6}")
        .Line("skybox=x, left=L, up=U")
        .Line("skybox=x, up=U2")
        .Section("GENERAL")
        .Line("cameraBounds=B")
        .Line("boundary=MASK2, size={0, 0}")
        .Section("GENERAL", "1 == 2")
        .Line("scene=NEVER")
        .Build());
    const GeneralBlock general = file->FindCurrentGeneralBlock();
    EXPECT_EQ(general.sceneAssetName, "R25");
    EXPECT_EQ(general.floorModelName, "ground");
    // The later block replaces the texture, but its size of {0, 0} counts as not given, so the
    // earlier 100 by 50 and the offset survive.
    EXPECT_EQ(general.boundaryTextureName, "MASK2");
    EXPECT_EQ(general.boundarySize, Vector2(100, 50));
    EXPECT_EQ(general.boundaryOffset, Vector2(10, 5));
    // Camera bounds add up over the blocks instead of replacing each other.
    ASSERT_EQ(general.cameraBoundsModelNames.size(), 2u);
    EXPECT_EQ(general.cameraBoundsModelNames[0], "A");
    EXPECT_EQ(general.cameraBoundsModelNames[1], "B");
    // The dynamic flag is not kept the way the names are: it is true in the first block and false
    // in the merged result.
    EXPECT_TRUE(file->GetGeneralBlocks()[0].cameraBoundsDynamic);
    EXPECT_FALSE(general.cameraBoundsDynamic);
    EXPECT_EQ(general.lightPosition, Vector3(1, 2, 3));
    EXPECT_EQ(general.lightAmbient, Vector3(4, 5, 6));
    EXPECT_EQ(general.skyboxLeftTextureName, "L");
    // Two skybox lines within one block merge side by side: the second changes "up" and leaves
    // "left" alone.
    EXPECT_EQ(general.skyboxUpTextureName, "U2");
    EXPECT_EQ(general.condition, "");
}

TEST(SceneInitFile, EgoIsTheLastHoldingBlocksLastEgo)
{
    // Within the first block "b" beats "a", and the later block then beats both.
    auto both = Parse(SifWriter()
        .Section("ACTORS").Line("noun=a, ego").Line("noun=b, ego")
        .Section("ACTORS").Line("noun=c, ego")
        .Build());
    ASSERT_NE(both->FindCurrentEgo(), nullptr);
    EXPECT_EQ(both->FindCurrentEgo()->noun, "C");

    // "c" is in a block that does not hold, and the last block has no ego. Neither may erase the
    // "b" found earlier.
    auto second = Parse(SifWriter()
        .Section("ACTORS").Line("noun=a").Line("noun=b, ego")
        .Section("ACTORS", "1 == 2").Line("noun=c, ego")
        .Section("ACTORS").Line("noun=d")
        .Build());
    ASSERT_NE(second->FindCurrentEgo(), nullptr);
    EXPECT_EQ(second->FindCurrentEgo()->noun, "B");

    // Without an ego flag the result is null; the first actor is not used instead.
    EXPECT_EQ(Parse("[ACTORS]\nnoun=x\n")->FindCurrentEgo(), nullptr);
}

TEST(SceneAsset, BspNameComesFromItsLineOrItsOwnName)
{
    EXPECT_EQ(ParseScene("R25.SCN", "")->GetBSPName(), "R25");
    // The last bsp line ahead of the sections wins, and the one under Lights is not taken for it.
    EXPECT_EQ(ParseScene("R25.SCN", "bsp=ONE\nbsp=TWO\n[Lights]\nbsp=NOT\n")->GetBSPName(), "TWO");
    // A Skybox section that names no texture creates no skybox, so callers must expect null.
    EXPECT_EQ(ParseScene("R25.SCN", "[Skybox]\n")->GetSkybox(), nullptr);
}

TEST(SceneAsset, SkyboxSidesSwapBackAndFrontAndTurnSceneScopedUpAndDown)
{
    SceneAssets assets;
    // A two-pixel image: red on the left, green on the right. A quarter turn
    // counterclockwise puts the right-hand pixel on top.
    BmpImage image;
    image.width = 2;
    image.height = 1;
    // Pixels are stored as blue, green, red, so the first three bytes are red and the next three
    // green.
    image.pixels = { 0, 0, 255, 0, 255, 0 };
    const std::vector<uint8_t> twoPixels = WriteBmp(image);
    for(const char* name : { "UPSIDE.BMP", "GLOBALUP.BMP" })
    {
        assets.folder.Dir().Write(std::string("Assets/") + name, twoPixels.data(), twoPixels.size());
    }
    // Both images are the same solid blue, because the swap is checked by comparing pointers, not
    // colors.
    for(const char* name : { "BACKSIDE.BMP", "FRONTSIDE.BMP" })
    {
        const std::vector<uint8_t> bytes = WriteSolidBmp(Color32::Blue);
        assets.folder.Dir().Write(std::string("Assets/") + name, bytes.data(), bytes.size());
    }

    ScnWriter writer;
    writer.skybox = { { "back", "BACKSIDE" }, { "front", "FRONTSIDE" }, { "up", "UPSIDE" }, { "azimuth", "90" } };
    // The scene scope matters, because just textures of that scope are turned.
    auto asset = std::make_unique<SceneAsset>("SKY.SCN", AssetScope::Scene);
    std::string text = writer.Build();
    asset->ParseFromData(reinterpret_cast<uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
    Skybox* sky = asset->GetSkybox();
    ASSERT_NE(sky, nullptr);
    // Loading the names again returns the very textures the skybox holds, so the sides can be
    // compared by address.
    Texture* back = gAssetManager.LoadTexture("BACKSIDE", AssetScope::Scene);
    Texture* front = gAssetManager.LoadTexture("FRONTSIDE", AssetScope::Scene);
    // The images trade places: side 2 holds the file's front image and side 3 its back image.
    EXPECT_EQ(sky->GetSide(2), front);
    EXPECT_EQ(sky->GetSide(3), back);
    EXPECT_EQ(sky->GetSide(0), nullptr);
    Texture* up = sky->GetSide(5);
    ASSERT_NE(up, nullptr);
    // The 2 by 1 image has become 1 by 2, which proves a quarter turn. The green pixel on top
    // gives its direction, as a clockwise turn would put red there.
    ASSERT_EQ(up->GetWidth(), 1u);
    ASSERT_EQ(up->GetHeight(), 2u);
    EXPECT_EQ(up->GetPixelColor(0, 0), Color32::Green);
    // The azimuth turns the sky a quarter turn about +Y.
    const Vector3 turned = sky->GetTransform().TransformVector(Vector3::UnitX);
    // A quarter turn takes +X onto the Z axis. The absolute value accepts either direction.
    EXPECT_NEAR(std::abs(turned.z), 1.0f, 1e-5f);

    // A texture of the global scope is not turned.
    Texture* globalUp = gAssetManager.LoadTexture("GLOBALUP", AssetScope::Global);
    SkyboxTextures textures;
    textures.up = globalUp;
    SceneAsset::FixRQ3SkyboxTextures(textures);
    EXPECT_EQ(globalUp->GetWidth(), 2u);
    // SceneAssets unloads the scene scope alone, so this global texture has to be released here or
    // it would outlive the test.
    gAssetManager.UnloadAssets(AssetScope::Global);
}

TEST(SceneAsset, GeneralSkyboxNeedsAtLeastOneName)
{
    SceneAssets assets;
    GeneralBlock block;
    EXPECT_EQ(block.CreateSkybox(), nullptr);
    const std::vector<uint8_t> bytes = WriteSolidBmp(Color32::Red);
    assets.folder.Dir().Write("Assets/ONLYUP.BMP", bytes.data(), bytes.size());
    // Just the name is set; CreateSkybox loads the texture itself. The caller owns the returned
    // skybox, hence the unique_ptr.
    block.skyboxUpTextureName = "ONLYUP";
    std::unique_ptr<Skybox> sky(block.CreateSkybox());
    ASSERT_NE(sky, nullptr);
    EXPECT_NE(sky->GetSide(5), nullptr);
    // Up is side 5. The other five stay null instead of borrowing its texture.
    for(int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(sky->GetSide(i), nullptr) << i;
    }
}
