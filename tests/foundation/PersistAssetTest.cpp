#include <gtest/gtest.h>

#include <memory>

#include "Animation.h"
#include "AssetManager.h"
#include "PersistState.h"
#include "TestGameFolder.h"
#include "TextAsset.h"

namespace
{
    // What one Xfer of two asset references writes, as raw bytes.
    std::string SaveReferences(const std::string& path, TextAsset* first, TextAsset* second)
    {
        {
            PersistState state(path.c_str(), PersistFormat::Binary, PersistMode::Save);
            state.Xfer("first", first);
            state.Xfer("second", second);
        }
        return ReadFileBytes(path);
    }
}

TEST(PersistAssetTest, BinaryFormOfAReference)
{
    TestGameFolder game;
    game.Write("Assets/NOTE.TXT", "note");
    game.InitAssets();
    TextAsset* note = gAssetManager.LoadText("NOTE.TXT", AssetScope::Scene);
    ASSERT_NE(note, nullptr);

    const std::string bytes = SaveReferences(game.Path("refs.bin"), nullptr, note);
    const std::string expected = std::string("\0\0\0\0" "\0\0\0\0", 8) +
                                 std::string("\x08\0\0\0" "NOTE.TXT" "\x01\0\0\0", 16);
    EXPECT_EQ(bytes, expected);
}

TEST(PersistAssetTest, LoadResolvesThroughTheCacheOrLoads)
{
    TestGameFolder game;
    game.Write("Assets/CACHED.TXT", "cached");
    game.Write("Assets/LATER.TXT", "later");
    game.InitAssets();
    TextAsset* cached = gAssetManager.LoadText("CACHED.TXT", AssetScope::Global);
    ASSERT_NE(cached, nullptr);

    // A save written while LATER.TXT was a scene asset that is gone by load time.
    {
        TextAsset later("LATER.TXT", AssetScope::Scene);
        SaveReferences(game.Path("refs.bin"), cached, &later);
    }
    {
        PersistState state(game.Path("refs.bin").c_str(), PersistFormat::Binary, PersistMode::Load);
        TextAsset* first = reinterpret_cast<TextAsset*>(0x1);
        TextAsset* second = nullptr;
        state.Xfer("first", first);
        state.Xfer("second", second);
        // Found in the cache without loading again.
        EXPECT_EQ(first, cached);
        // Loaded through the asset manager at the saved scope, keeping its bytes.
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetScope(), AssetScope::Scene);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(second->GetText()), second->GetTextLength()), std::string("later") + '\0');
        EXPECT_EQ(gAssetManager.LoadText("LATER.TXT", AssetScope::Scene), second);
    }

    // A reference saved as null loads as null.
    SaveReferences(game.Path("null.bin"), nullptr, nullptr);
    {
        PersistState state(game.Path("null.bin").c_str(), PersistFormat::Binary, PersistMode::Load);
        TextAsset* first = cached;
        state.Xfer("first", first);
        EXPECT_EQ(first, nullptr);
    }
}

TEST(PersistAssetTest, AnimationReferencesResolveThroughTheCacheOfTheirExtension)
{
    // Animations have no unnamed cache, only one per extension ("anm", "mom", "yak").
    TestGameFolder game;
    game.Write("Assets/WALK.ANM", "[HEADER]\n4\n");
    game.Write("Assets/LATER.ANM", "[HEADER]\n3\n");
    game.Write("Assets/LINE.YAK", "[HEADER]\n5\n");
    game.InitAssets();
    Animation* walk = gAssetManager.LoadAnimation("WALK", AssetScope::Global);
    Animation* line = gAssetManager.LoadYak("LINE", AssetScope::Global);
    ASSERT_NE(walk, nullptr);
    ASSERT_NE(line, nullptr);
    {
        Animation later("LATER.ANM", AssetScope::Scene);
        PersistState state(game.Path("anims.bin").c_str(), PersistFormat::Binary, PersistMode::Save);
        Animation* references[] = { walk, line, &later };
        for(Animation*& reference : references)
        {
            state.Xfer("", reference);
        }
    }
    PersistState state(game.Path("anims.bin").c_str(), PersistFormat::Binary, PersistMode::Load);
    Animation* references[3] = { };
    for(Animation*& reference : references)
    {
        state.Xfer("", reference);
    }
    // The cached animations themselves, not copies.
    EXPECT_EQ(references[0], walk);
    EXPECT_EQ(references[1], line);
    // One that was not cached is loaded into the cache of its extension, which owns it.
    ASSERT_NE(references[2], nullptr);
    EXPECT_EQ(references[2]->GetFrameCount(), 3);
    EXPECT_EQ(gAssetManager.LoadAnimation("LATER", AssetScope::Scene), references[2]);
}

TEST(PersistAssetTest, DamagedReferences)
{
    TestGameFolder game;
    game.Write("Assets/REAL.TXT", "real");
    game.InitAssets();
    struct Case { const char* label; std::string bytes; };
    const Case cases[] = {
        // A name that would leave the game folder is never read from disk.
        { "escaping name", std::string("\x0b\0\0\0" "../REAL.TXT" "\0\0\0\0", 19) },
        // Cut short before the scope: the pointer stays as it was.
        { "truncated", std::string("\x08\0\0\0" "REAL.TXT", 12) },
    };
    for(const Case& c : cases)
    {
        game.Write("bad.bin", c.bytes);
        StdoutCapture quiet;
        PersistState state(game.Path("bad.bin").c_str(), PersistFormat::Binary, PersistMode::Load);
        TextAsset sentinel("SENTINEL", AssetScope::Manual);
        TextAsset* reference = &sentinel;
        state.Xfer("ref", reference);
        quiet.Stop();
        if(std::string(c.label) == "truncated")
        {
            EXPECT_EQ(reference, &sentinel) << c.label;
        }
        else
        {
            EXPECT_EQ(reference, nullptr) << c.label;
        }
    }

    // An unknown scope loads at the global scope.
    game.Write("scope.bin", std::string("\x08\0\0\0" "REAL.TXT" "\x07\0\0\0", 16));
    PersistState state(game.Path("scope.bin").c_str(), PersistFormat::Binary, PersistMode::Load);
    TextAsset* reference = nullptr;
    state.Xfer("ref", reference);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->GetScope(), AssetScope::Global);
}

TEST(PersistAssetTest, TextSaveWritesNameAndScope)
{
    TestGameFolder game;
    TextAsset asset("FONT.TXT", AssetScope::Scene);
    TextAsset* reference = &asset;
    {
        PersistState state(game.Path("refs.txt").c_str(), PersistFormat::Text, PersistMode::Save);
        state.Xfer("font", reference);
    }
    // Both values under an empty key.
    EXPECT_EQ(ReadFileBytes(game.Path("refs.txt")), " = FONT.TXT\n = 1\n");
    EXPECT_EQ(reference, &asset);
}
