/*
 * Feeds face, character and actor tables from strings straight into a local CharacterManager and
 * checks the configs it builds. The texture and animation files a table names are written to a
 * test asset folder first, because parsing resolves them to loaded assets. Faces are parsed before
 * characters, since a character entry stores a pointer to the face config it finds by name. The
 * tests pin how defaults are inherited, how repeated sections merge, and what a lookup returns for
 * a name that is not in the table.
 */
#include <gtest/gtest.h>

#include <string>

#include "Animation.h"
#include "CharacterManager.h"
#include "CharacterTestSupport.h"
#include "ReportManager.h"
#include "TestSupport.h"
#include "Texture.h"

namespace
{
    // The pointer refers to the string's own storage, so the string must outlive the parse call
    // and stay unchanged during it.
    const uint8_t* Bytes(const std::string& text)
    {
        return reinterpret_cast<const uint8_t*>(text.data());
    }

    uint32_t Length(const std::string& text)
    {
        return static_cast<uint32_t>(text.size());
    }
}

TEST(CharacterManager, FaceSectionsStartFromTheDefaultsAsTheyStandAtThatPoint)
{
    CharacterAssets assets;
    // Early gets a face image and no mouth image, so that both a found and an absent texture can
    // be checked. Textures not named by a key are found from the section name plus a suffix such
    // as \"_face\" or \"_mouth00\".
    assets.WriteSolidImage("Early_face.BMP", 8, 8, 10, 20, 30);
    assets.WriteSolidImage("Late_face.BMP", 8, 8, 10, 20, 30);
    assets.WriteSolidImage("Late_mouth00.BMP", 4, 2, 1, 2, 3);
    assets.WriteSolidImage("late_lefteye.BMP", 4, 4, 1, 2, 3);

    // The order of sections is the point here: Early stands before the defaults and Late after
    // them, so only Late can inherit. The left eye offset under the defaults and the whole Eyes
    // section are there to be passed over.
    const std::string faces =
        "[Early]\n"
        "Eye Separation = 3\n"
        "[Default]\n"
        "Max Look Distance = {10, 20}\n"
        "Jitter Frequency = {500, 900}\n"
        "Max Jitter Distance = {8, 4}\n"
        "Eye Field of View = {30, 40}\n"
        "Eye Short Field of View = {5, 6}\n"
        "Eye Separation = 12\n"
        "Head Radius = 7.5\n"
        "Head Center Offset = {1, 2, 3}\n"
        "Blink Frequency = {3000, 6000}\n"
        "Left Eye Offset = {99, 99}\n"
        "[Eyes]\n"
        "Left Eye Offset = {1, 1}\n"
        "[Late]\n"
        "Left Eye Name = late_lefteye\n"
        "Left Eye Offset = {4, 5}\n"
        "Right Eye Bias = {-3, 0}\n"
        "Head Radius = 2\n"
        "Mouth Offset = {6, 7}\n"
        "Mouth Size = {8, 9}\n";
    CharacterManager manager;
    manager.ParseFaces(Bytes(faces), Length(faces));

    const FaceConfig& defaults = manager.GetDefaultFaceConfig();
    EXPECT_TRUE(defaults.identifier.empty());
    EXPECT_EQ(defaults.maxLookDistance, Vector2(10, 20));
    EXPECT_EQ(defaults.eyeJitterFrequency, Vector2(500, 900));
    EXPECT_EQ(defaults.maxEyeJitterDistance, Vector2(8, 4));
    EXPECT_EQ(defaults.eyeFieldOfView, Vector2(30, 40));
    EXPECT_EQ(defaults.eyeShortFieldOfView, Vector2(5, 6));
    EXPECT_FLOAT_EQ(defaults.eyeSeparation, 12.0f);
    EXPECT_FLOAT_EQ(defaults.headRadius, 7.5f);
    EXPECT_EQ(defaults.headCenterOffset, Vector3(1, 2, 3));
    EXPECT_EQ(defaults.blinkFrequency, Vector2(3000, 6000));
    // Only the listed keys are defaults.
    EXPECT_EQ(defaults.leftEyeOffset, Vector2::Zero);
    // Eyes is a reserved section: it makes no face config, and its offset of {1, 1} does not reach
    // the defaults either.
    EXPECT_EQ(manager.GetFaceConfig("Eyes"), nullptr);

    // Lookup ignores case, while the identifier keeps the spelling of the section header.
    const FaceConfig* early = manager.GetFaceConfig("EARLY");
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->identifier, "Early");
    EXPECT_FLOAT_EQ(early->eyeSeparation, 3.0f);
    // The defaults' 7.5 was read after Early was built and is not applied backwards, so the radius
    // is still the initial 0.
    EXPECT_FLOAT_EQ(early->headRadius, 0.0f);
    EXPECT_EQ(early->blinkFrequency, Vector2::Zero);
    ASSERT_NE(early->faceTexture, nullptr);
    EXPECT_EQ(early->mouthTexture, nullptr);

    const FaceConfig* late = manager.GetFaceConfig("late");
    ASSERT_NE(late, nullptr);
    // Late never sets this key, so the value was copied from the defaults. Its head radius of 2,
    // set in its own section, replaces the inherited 7.5.
    EXPECT_EQ(late->blinkFrequency, Vector2(3000, 6000));
    EXPECT_FLOAT_EQ(late->eyeSeparation, 12.0f);
    EXPECT_FLOAT_EQ(late->headRadius, 2.0f);
    EXPECT_EQ(late->leftEyeOffset, Vector2(4, 5));
    EXPECT_EQ(late->rightEyeBias, Vector2(-3, 0));
    EXPECT_EQ(late->mouthOffset, Vector2(6, 7));
    EXPECT_EQ(late->mouthSize, Vector2(8, 9));
    ASSERT_NE(late->faceTexture, nullptr);
    ASSERT_NE(late->mouthTexture, nullptr);
    // Four texels wide tells the mouth image from the 8 by 8 face image.
    EXPECT_EQ(late->mouthTexture->GetWidth(), 4u);
    ASSERT_NE(late->leftEyeTexture, nullptr);
    // No file exists for the right eye or the eyelids. An absent image leaves a null texture and
    // does not stop the section from loading.
    EXPECT_EQ(late->rightEyeTexture, nullptr);
    EXPECT_EQ(late->eyelidsTexture, nullptr);
}

TEST(CharacterManager, BlinkAnimsListsAndEyelidAlpha)
{
    CharacterAssets assets;
    for(const char* name : { "BlinkA.ANM", "BlinkB.ANM", "BlinkC.ANM" })
    {
        // Empty files are enough, because only the identity and name of the loaded animations are
        // checked.
        assets.WriteEmpty(name);
    }
    assets.WriteSolidImage("Lids_eyelids.BMP", 4, 2, 200, 100, 50);
    assets.WriteGreyMask("lids_alpha.BMP", 4, 2, 77);

    // The lists cover a lone name, pairs with a trailing name, and a braced list without spaces.
    // Lids names only its alpha image, so its colour image has to be found from the section name.
    const std::string faces =
        "[One]\n"
        "Blink Anims = BlinkA\n"
        "[Pairs]\n"
        "Blink Anims = BlinkA, 90, BlinkB, 10, BlinkC\n"
        "[Braced]\n"
        "Blink Anims = {BlinkB,25,BlinkC,75}\n"
        "[Lids]\n"
        "Eyelids Alpha Channel = lids_alpha\n";
    CharacterManager manager;
    manager.ParseFaces(Bytes(faces), Length(faces));

    const FaceConfig* one = manager.GetFaceConfig("One");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(one->blinkAnim1, nullptr);
    EXPECT_EQ(one->blinkAnim1->GetName(), "BLINKA.ANM");
    // A name without a percent gives 0, the same as a written 0, so the two cannot be told apart
    // afterwards.
    EXPECT_EQ(one->blinkAnim1Percent, 0);
    EXPECT_EQ(one->blinkAnim2, nullptr);

    // A later pair overwrites an earlier one; a last item without a percent gives 0.
    const FaceConfig* pairs = manager.GetFaceConfig("Pairs");
    ASSERT_NE(pairs, nullptr);
    EXPECT_EQ(pairs->blinkAnim1->GetName(), "BLINKA.ANM");
    EXPECT_EQ(pairs->blinkAnim1Percent, 90);
    ASSERT_NE(pairs->blinkAnim2, nullptr);
    // BlinkB with 10 went into the second slot first, then BlinkC replaced it. The percent went
    // back to 0 with it, so the old 10 is not left beside the new animation.
    EXPECT_EQ(pairs->blinkAnim2->GetName(), "BLINKC.ANM");
    EXPECT_EQ(pairs->blinkAnim2Percent, 0);

    const FaceConfig* braced = manager.GetFaceConfig("Braced");
    ASSERT_NE(braced, nullptr);
    EXPECT_EQ(braced->blinkAnim1->GetName(), "BLINKB.ANM");
    EXPECT_EQ(braced->blinkAnim1Percent, 25);
    EXPECT_EQ(braced->blinkAnim2->GetName(), "BLINKC.ANM");
    EXPECT_EQ(braced->blinkAnim2Percent, 75);

    const FaceConfig* lids = manager.GetFaceConfig("Lids");
    ASSERT_NE(lids, nullptr);
    ASSERT_NE(lids->eyelidsTexture, nullptr);
    ASSERT_NE(lids->eyelidsAlphaTexture, nullptr);
    // The mask's grey level of 77 becomes the alpha of the eyelids texture itself, which therefore
    // needs a fourth byte per pixel.
    EXPECT_EQ(lids->eyelidsTexture->GetBytesPerPixel(), 4);
    EXPECT_EQ(lids->eyelidsTexture->GetPixelColor(1, 1).GetA(), 77);
}

TEST(CharacterManager, CharacterEntriesDefaultsFacesAndRepeats)
{
    CharacterAssets assets;
    for(const char* name : { "gab_start.ANM", "gab_cont.ANM", "gab_stop.ANM", "gab_left.ANM", "gab_right.ANM",
                             "gab_def.ANM", "gab_110a.ANM", "gab_205p.ANM", "gab_extra.ANM" })
    {
        assets.WriteEmpty(name);
    }
    const std::string faces = "[Default]\nHead Radius = 4\n[Gabe]\n[Mosely]\n";
    // GAB appears twice with different case and must end up as one entry. The second section adds
    // clothes and changes one index, to a number too big for its 16-bit field: 70000 - 65536
    // leaves 4464.
    const std::string characters =
        "[GAB]\n"
        "MouthName = Gabe\n"
        "WalkerHeight = 70.5\n"
        "ShoeThickness = 1.25\n"
        "ShoeType = Male Leather\n"
        "StartAnim = gab_start\n"
        "ContAnim = gab_cont\n"
        "StopAnim = gab_stop\n"
        "StartTurnLeftAnim = gab_left\n"
        "StartTurnRightAnim = gab_right\n"
        "HipAxesMeshIndex = 1\n"
        "HipAxesGroupIndex = 2\n"
        "HipAxesPointIndex = 300\n"
        "LShoeAxesMeshIndex = 4\n"
        "LShoeAxesGroupIndex = 5\n"
        "LShoeAxesPointIndex = 600\n"
        "RShoeAxesMeshIndex = 7\n"
        "RShoeAxesGroupIndex = 8\n"
        "RShoeAxesPointIndex = 900\n"
        "HeadMeshIndex = 3\n"
        "ClothesDefault = gab_def\n"
        "Clothes110A = gab_110a\n"
        "[MOSELY]\n"
        "ShoeType = Male Boot\n"
        "[NOFACE]\n"
        "MouthName = Nobody\n"
        "[gab]\n"
        "clothes205P = gab_205p\n"
        "Clothes300A = gab_extra\n"
        "HipAxesPointIndex = 70000\n";
    CharacterManager manager;
    manager.ParseFaces(Bytes(faces), Length(faces));
    manager.ParseCharacters(Bytes(characters), Length(characters));

    const CharacterConfig& gab = manager.GetCharacterConfig("Gab");
    // The repeated section also renames the entry, so the identifier has the spelling read last.
    EXPECT_EQ(gab.identifier, "gab");
    // The second section does not mention the height, so the first section's value must survive
    // the merge.
    EXPECT_FLOAT_EQ(gab.walkerHeight, 70.5f);
    EXPECT_FLOAT_EQ(gab.shoeThickness, 1.25f);
    EXPECT_EQ(gab.shoeType, "Male Leather");
    ASSERT_NE(gab.walkStartAnim, nullptr);
    EXPECT_EQ(gab.walkStartAnim->GetName(), "GAB_START.ANM");
    EXPECT_EQ(gab.walkContAnim->GetName(), "GAB_CONT.ANM");
    EXPECT_EQ(gab.walkStopAnim->GetName(), "GAB_STOP.ANM");
    EXPECT_EQ(gab.walkStartTurnLeftAnim->GetName(), "GAB_LEFT.ANM");
    EXPECT_EQ(gab.walkStartTurnRightAnim->GetName(), "GAB_RIGHT.ANM");
    EXPECT_EQ(gab.hipAxes.meshIndex, 1);
    EXPECT_EQ(gab.hipAxes.groupIndex, 2);
    // Stored in the field's 16 bits.
    EXPECT_EQ(gab.hipAxes.pointIndex, static_cast<int16_t>(70000));
    EXPECT_EQ(gab.leftShoeAxes.meshIndex, 4);
    EXPECT_EQ(gab.leftShoeAxes.groupIndex, 5);
    EXPECT_EQ(gab.leftShoeAxes.pointIndex, 600);
    EXPECT_EQ(gab.rightShoeAxes.meshIndex, 7);
    EXPECT_EQ(gab.rightShoeAxes.groupIndex, 8);
    EXPECT_EQ(gab.rightShoeAxes.pointIndex, 900);
    EXPECT_EQ(gab.headMeshIndex, 3);

    // The repeated section reworked the first entry: its clothes stay, a fourth is ignored.
    EXPECT_EQ(gab.clothesAnims[0].timeblock, "Default");
    // Slots fill in the order the keys are read, and the part of the key after \"Clothes\" becomes
    // the time block. Default, 110A and 205P take the three slots, which leaves no room for 300A.
    EXPECT_EQ(gab.clothesAnims[0].animation->GetName(), "GAB_DEF.ANM");
    EXPECT_EQ(gab.clothesAnims[1].timeblock, "110A");
    EXPECT_EQ(gab.clothesAnims[2].timeblock, "205P");
    EXPECT_EQ(gab.clothesAnims[2].animation->GetName(), "GAB_205P.ANM");
    // Without "MouthName" the second time, the face is the section's own name, which has none.
    EXPECT_EQ(gab.faceConfig, &manager.GetDefaultFaceConfig());

    const CharacterConfig& mosely = manager.GetCharacterConfig("mosely");
    EXPECT_EQ(mosely.faceConfig, manager.GetFaceConfig("Mosely"));
    // Rules out that the comparison above passed only because both pointers were null.
    EXPECT_NE(mosely.faceConfig, nullptr);
    const CharacterConfig& noFace = manager.GetCharacterConfig("NOFACE");
    // A mouth name with no matching face falls back to the manager's own default config. The entry
    // holds its address, not a copy, so it is valid only as long as the manager.
    EXPECT_EQ(noFace.faceConfig, &manager.GetDefaultFaceConfig());
    EXPECT_FLOAT_EQ(noFace.faceConfig->headRadius, 4.0f);

    // A name not in the table still yields a usable config, filled with fallback values and with
    // -1 for each mesh, group and point index checked. Its face pointer is null, unlike that of a
    // listed character without a face, so callers have to test it.
    const CharacterConfig& unknown = manager.GetCharacterConfig("STRANGER");
    EXPECT_EQ(unknown.shoeType, "Male Boot");
    EXPECT_FLOAT_EQ(unknown.walkerHeight, 72.0f);
    EXPECT_FLOAT_EQ(unknown.shoeThickness, 0.75f);
    EXPECT_EQ(unknown.headMeshIndex, -1);
    EXPECT_EQ(unknown.hipAxes.meshIndex, -1);
    EXPECT_EQ(unknown.leftShoeAxes.groupIndex, -1);
    EXPECT_EQ(unknown.rightShoeAxes.pointIndex, -1);
    EXPECT_EQ(unknown.walkStartAnim, nullptr);
    EXPECT_EQ(unknown.clothesAnims[0].animation, nullptr);
    EXPECT_EQ(unknown.faceConfig, nullptr);
}

TEST(CharacterManager, FirstClothesSlotTakesTheFirstClothesKey)
{
    CharacterAssets assets;
    assets.WriteEmpty("gab_110a.ANM");
    const std::string characters = "[GAB]\nClothes110A = gab_110a\n";
    CharacterManager manager;
    manager.ParseCharacters(Bytes(characters), Length(characters));
    const CharacterConfig& gab = manager.GetCharacterConfig("GAB");
    // The first slot is not kept free for a \"Default\" entry, so code that wants the default
    // clothes must compare the time block and not rely on the slot. An empty time block marks an
    // unused slot.
    EXPECT_EQ(gab.clothesAnims[0].timeblock, "110A");
    ASSERT_NE(gab.clothesAnims[0].animation, nullptr);
    EXPECT_TRUE(gab.clothesAnims[1].timeblock.empty());
}

TEST(CharacterManager, ValidNamesAreStoredAsWrittenAndCheckedUpperCase)
{
    // Only names under ACTORS count, so ZZZ must be refused. GRA is written as a key with a value,
    // and the key alone is taken as the name.
    const std::string actors = "[OTHER]\nZZZ\n[ACTORS]\nGAB\nGRA = 1\nmos\n";
    CharacterManager manager;
    manager.ParseActorNames(Bytes(actors), Length(actors));

    // Errors must be sent to standard output, or the capture below would have nothing to search.
    LogStreamsToStdout streams({ "Error" });
    StdoutCapture capture;
    EXPECT_TRUE(manager.IsValidName("gab"));
    EXPECT_TRUE(manager.IsValidName("GRA"));
    EXPECT_FALSE(manager.IsValidName("ZZZ"));
    // The name is listed, but the check looks for \"MOS\" while the table holds \"mos\".
    // Upper-case entries such as GAB match a query in either case.
    EXPECT_FALSE(manager.IsValidName("mos"));
    const std::string output = capture.Stop();
    EXPECT_NE(output.find("Error: who the hell is 'ZZZ'?"), std::string::npos);
    EXPECT_NE(output.find("Error: who the hell is 'mos'?"), std::string::npos);
    // An accepted name must not log anything.
    EXPECT_EQ(output.find("'gab'"), std::string::npos);

    // Without an ACTORS section the list stays empty and each name is refused.
    CharacterManager empty;
    const std::string noActors = "[OTHER]\nGAB\n";
    empty.ParseActorNames(Bytes(noActors), Length(noActors));
    StdoutCapture quiet;
    EXPECT_FALSE(empty.IsValidName("GAB"));
}
