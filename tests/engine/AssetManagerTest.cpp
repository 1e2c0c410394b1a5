/*
 * Runs the global asset manager against temporary game folders holding loose files and archives
 * written by the tests. The tests follow a load through its stages: completing the name, looking
 * in the cache, searching the folders in order, then falling back on archives by priority. They
 * also check which scope an asset ends up with and what each unload removes. The manager is one
 * shared object, so a test builds its folder and calls InitAssets before loading. The language
 * prefix is kept for the life of the process, so tests that need a certain prefix run in a child
 * process.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "Animation.h"
#include "AssetManager.h"
#include "Audio.h"
#include "Config.h"
#include "Localizer.h"
#include "NVC.h"
#include "SheepAssembler.h"
#include "SheepScript.h"
#include "Shader.h"
#include "TestGameFolder.h"
#include "TextAsset.h"
#include "Texture.h"
#include "Color32.h"
#include "ImageWriters.h"

namespace
{
    // Builds the string from the stored length and doesn't stop at a zero byte. A loose text
    // counts its terminator, so tests comparing one have to append '\0' to the expected value.
    std::string TextOf(const TextAsset* text)
    {
        return std::string(reinterpret_cast<const char*>(text->GetText()), text->GetTextLength());
    }

    // Runs the body in a fresh process, so that the language prefix, cached once per
    // process, is computed from this test's "RQ3.ini".
    void InFreshProcess(const std::function<void()>& body)
    {
        // The threadsafe style starts the test program anew for the child instead of only forking,
        // so nothing cached by earlier tests is carried over.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT({
            body();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        }, ::testing::ExitedWithCode(0), "");
    }
}

TEST(AssetManagerTest, SanitizeAssetName)
{
    struct Case { const char* name; const char* expected; };
    // What counts as an extension is a three-character ending after the last dot, whatever it is:
    // "ABC.PNG" stays, while "ABC.BM" and "A.B" get ".BMP" added. The case of the name is left
    // alone, and an empty name becomes just the extension.
    const Case cases[] = {
        { "ABC", "ABC.BMP" },
        { "abc.bmp", "abc.bmp" },
        { "ABC.PNG", "ABC.PNG" },
        { "MAP.V2.TGA", "MAP.V2.TGA" },
        { "ABC.BM", "ABC.BM.BMP" },
        { "", ".BMP" },
        { "A.B", "A.B.BMP" },
        { "X.bMp", "X.bMp" },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(AssetManager::SanitizeAssetName(c.name, ".BMP"), c.expected) << c.name;
    }
}

TEST(AssetManagerTest, SearchPathsFromIni)
{
    struct Case { const char* ini; std::vector<std::string> expected; };
    // Custom paths go in front of the built-in ones in the order written. An empty item between
    // two semicolons is kept, but a trailing semicolon adds none: "one;;two" gives three paths and
    // "one;" gives one. The key is found under another section name as well, and an empty value
    // adds nothing.
    const Case cases[] = {
        { nullptr, { "Assets", "Data", "" } },
        { "[Paths]\nCustom Paths = one;;two\n", { "one", "", "two", "Assets", "Data", "" } },
        { "[Whatever]\nCustom Paths = one;\n", { "one", "Assets", "Data", "" } },
        { "[Paths]\nCustom Paths =\n", { "Assets", "Data", "" } },
    };
    for(const Case& c : cases)
    {
        // Each case gets a folder of its own, so the ini of one case can't be read by the next.
        TestGameFolder game;
        if(c.ini != nullptr)
        {
            game.Write("RQ3.ini", c.ini);
        }
        game.InitAssets();
        EXPECT_EQ(gAssetManager.GetSearchPaths(), c.expected) << (c.ini ? c.ini : "no ini");
        // The configuration stays cached at the global scope.
        EXPECT_EQ(gAssetManager.mConfigCache.mCache.count("RQ3.ini"), c.ini != nullptr ? 1u : 0u);
    }

    TestGameFolder game;
    game.InitAssets();
    // New paths go to the end, after the working directory. An exact repeat is dropped, but
    // "extra" differs in case and counts as another folder.
    gAssetManager.AddSearchPath("Extra");
    gAssetManager.AddSearchPath("Extra");
    gAssetManager.AddSearchPath("extra");
    EXPECT_EQ(gAssetManager.GetSearchPaths(), (std::vector<std::string> { "Assets", "Data", "", "Extra", "extra" }));
}

TEST(AssetManagerTest, LanguageFolderFromPrefix)
{
    InFreshProcess([]() {
        TestGameFolder game;
        game.Write("RQ3.ini", "[Localization]\nLocale = F\n[Paths]\nCustom Paths = Mine\n");
        // Capturing has to start before Init, which prints the language message while reading the
        // ini.
        StdoutCapture capture;
        gAssetManager.Init();
        EXPECT_EQ(capture.Stop(), "Language preference set to F (from RQ3.ini)\n");
        // DataF comes right before Data, so a French file wins over one of the same name in Data,
        // while custom paths and Assets still win over both.
        EXPECT_EQ(gAssetManager.GetSearchPaths(), (std::vector<std::string> { "Mine", "Assets", "DataF", "Data", "" }));
        EXPECT_EQ(Localizer::GetLanguagePrefix(), "F");

        // Only the English text exists: the fall-back is taken, and taken again next time
        // because the cache holds the English name only.
        game.Write("Data/ENOTES.TXT", "english");
        for(int i = 0; i < 2; ++i)
        {
            StdoutCapture fallback;
            TextAsset* text = gAssetManager.LoadLocalizedText("NOTES.TXT", AssetScope::Global);
            EXPECT_EQ(fallback.Stop(), "Failed to load FNOTES.TXT - falling back on English (ENOTES.TXT).\n");
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->GetName(), "ENOTES.TXT");
        }
        // Written after Init and still found, because a load looks at the disk and not at a list
        // made earlier. The cached English text does not get in the way, since the lookup for
        // FNOTES.TXT comes first.
        game.Write("DataF/FNOTES.TXT", "french");
        StdoutCapture none;
        TextAsset* french = gAssetManager.LoadLocalizedText("NOTES.TXT", AssetScope::Global);
        EXPECT_EQ(none.Stop(), "");
        ASSERT_NE(french, nullptr);
        EXPECT_EQ(TextOf(french), std::string("french") + '\0');
    });
}

TEST(AssetManagerTest, PrefixBeginningWithEAddsNoLanguageFolder)
{
    InFreshProcess([]() {
        TestGameFolder game;
        game.Write("RQ3.ini", "[Localization]\nLocale = Eng\n");
        game.InitAssets();
        // The prefix "Eng" gives no "DataEng" folder, whereas "F" in the test above gives "DataF".
        EXPECT_EQ(gAssetManager.GetSearchPaths(), (std::vector<std::string> { "Assets", "Data", "" }));
    });
}

TEST(AssetManagerTest, LocalizedTextMissingEverywhere)
{
    TestGameFolder game;
    game.InitAssets();
    StdoutCapture capture;
    EXPECT_EQ(gAssetManager.LoadLocalizedText("NOPE.TXT", AssetScope::Global), nullptr);
    // The prefix is asked for, not written out, because it may have been fixed by an earlier test
    // in the same process.
    const std::string prefix = Localizer::GetLanguagePrefix();
    // Both steps report: first the switch to English, then the final failure under the name the
    // caller passed, without a prefix.
    EXPECT_EQ(capture.Stop(), "Failed to load " + prefix + "NOPE.TXT - falling back on English (ENOPE.TXT).\n"
                              "Failed to load localized text NOPE.TXT!\n");
}

TEST(AssetManagerTest, LooseFilesWinOverArchives)
{
    TestGameFolder game;
    BarnWriter writer;
    writer.Add("BOTH.TXT", "archive");
    writer.Add("ONLY.TXT", "0123456789");
    // This name exists in lower case both here and as a loose file, with different contents, so
    // the text that comes back tells which source was used.
    writer.Add("abc.nvc", "lower-case entry");
    game.WriteBarn("Data/core.brn", writer);
    game.Write("Assets/BOTH.TXT", "loose");
    game.Write("Assets/abc.nvc", "lower-case file");
    game.Write("Assets/LOOSE.TXT", "0123456789");
    game.InitAssets();
    ASSERT_TRUE(gAssetManager.LoadBarn("core.brn", 1));

    // The archive is already loaded and holds the same name, yet the loose file is the one
    // returned.
    TextAsset* both = gAssetManager.LoadText("BOTH.TXT", AssetScope::Global);
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(TextOf(both), std::string("loose") + '\0');

    // A loose text counts its terminating zero; an archive text has one that it does not count.
    TextAsset* loose = gAssetManager.LoadText("LOOSE.TXT", AssetScope::Global);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->GetTextLength(), 11u);
    EXPECT_EQ(loose->GetText()[10], 0);
    TextAsset* archived = gAssetManager.LoadText("only.txt", AssetScope::Global);
    ASSERT_NE(archived, nullptr);
    EXPECT_EQ(archived->GetTextLength(), 10u);
    EXPECT_EQ(archived->GetText()[10], 0);
    EXPECT_EQ(archived->GetName(), "ONLY.TXT");

    // The loose-file test is the file system's own (case-sensitive); archives ignore case.
    EXPECT_EQ(gAssetManager.GetAssetPath("ABC.NVC"), "");
    EXPECT_EQ(gAssetManager.GetAssetPath("abc.nvc"), "Assets/abc.nvc");
    uint32_t size = 0;
    // The upper-case name misses the loose file on a case-sensitive file system and goes on to the
    // archive, hence the archive's text. The caller owns the buffer and frees it with delete[].
    uint8_t* bytes = gAssetManager.CreateAssetBuffer("ABC.NVC", size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), "lower-case entry");
    delete[] bytes;
    // The loader adds ".NVC" to the bare name before searching.
    NVC* nvc = gAssetManager.LoadNVC("ABC", AssetScope::Global);
    ASSERT_NE(nvc, nullptr);
    EXPECT_EQ(nvc->GetName(), "ABC.NVC");

    EXPECT_EQ(gAssetManager.LoadNVC("MISSING", AssetScope::Global), nullptr);
}

TEST(AssetManagerTest, NamesStayInsideTheSearchFolders)
{
    TestGameFolder game;
    game.Write("sub/dir/FILE.TXT", "relative");
    // Writing a file below it creates a directory called FOLDER.TXT, which a check for mere
    // existence would take for an asset.
    game.Write("Assets/FOLDER.TXT/inner", "a folder named like an asset");
    game.InitAssets();

    // A relative sub-path still resolves, through the working directory.
    TextAsset* relative = gAssetManager.LoadText("sub/dir/FILE.TXT", AssetScope::Manual);
    ASSERT_NE(relative, nullptr);
    delete relative;

    const std::string absolute = game.Path("sub/dir/FILE.TXT");
    // An absolute path, a path that climbs out of the folder and comes back, one with ".." in the
    // middle, and the directory under two spellings. The third leads to the very file accepted
    // above, so it is the ".." itself that is refused and not the place it ends at.
    const std::string refused[] = { absolute, "../" + game.Dir().Path().filename().string() + "/sub/dir/FILE.TXT",
                                    "sub/../sub/dir/FILE.TXT", "Assets/FOLDER.TXT", "FOLDER.TXT" };
    for(const std::string& name : refused)
    {
        EXPECT_EQ(gAssetManager.GetAssetPath(name), "") << name;
        EXPECT_EQ(gAssetManager.LoadText(name, AssetScope::Manual), nullptr) << name;
    }
}

TEST(AssetManagerTest, ScopesAndUnloading)
{
    TestGameFolder game;
    game.Write("Assets/A.TXT", "a");
    game.Write("Assets/B.TXT", "b");
    game.Write("Assets/C.TXT", "c");
    game.InitAssets();

    // Scene, then global: promoted, survives the scene unload.
    TextAsset* a = gAssetManager.LoadText("A.TXT", AssetScope::Scene);
    ASSERT_NE(a, nullptr);
    // The file on disk is A.TXT, so the lower-case request is answered by the cache, whose keys
    // ignore case. The same object comes back with its scope raised.
    EXPECT_EQ(gAssetManager.LoadText("a.txt", AssetScope::Global), a);
    EXPECT_EQ(a->GetScope(), AssetScope::Global);

    // Global, then scene: stays global.
    TextAsset* b = gAssetManager.LoadText("B.TXT", AssetScope::Global);
    EXPECT_EQ(gAssetManager.LoadText("B.TXT", AssetScope::Scene), b);
    EXPECT_EQ(b->GetScope(), AssetScope::Global);

    TextAsset* c = gAssetManager.LoadText("C.TXT", AssetScope::Scene);
    ASSERT_NE(c, nullptr);

    // Manual loads are distinct objects and leave the cache alone.
    std::unique_ptr<TextAsset> m1(gAssetManager.LoadText("C.TXT", AssetScope::Manual));
    std::unique_ptr<TextAsset> m2(gAssetManager.LoadText("C.TXT", AssetScope::Manual));
    ASSERT_NE(m1, nullptr);
    EXPECT_NE(m1.get(), m2.get());
    EXPECT_NE(m1.get(), c);
    // A, B and C. The two manual copies of C added nothing.
    EXPECT_EQ(gAssetManager.mTextCache.mCache.size(), 3u);

    // The key keeps the case of the first load; the asset's name is upper-case.
    EXPECT_EQ(gAssetManager.mTextCache.mCache.find("A.TXT")->first, "A.TXT");

    // Shaders are made at scope 2 and survive a scene unload.
    gAssetManager.mShaderCache.mCache["Lit"] = new Shader("Lit", "lit", {});
    EXPECT_EQ(gAssetManager.GetShader("LIT"), gAssetManager.mShaderCache.mCache["Lit"]);

    // Only C is still at scene scope: A was promoted and B began as global. The pointer c must not
    // be used after this.
    gAssetManager.UnloadAssets(AssetScope::Scene);
    EXPECT_EQ(gAssetManager.mTextCache.mCache.size(), 2u);
    EXPECT_EQ(gAssetManager.mTextCache.mCache.count("C.TXT"), 0u);
    EXPECT_NE(gAssetManager.GetShader("Lit"), nullptr);

    // LoadConfig always caches at the global scope.
    game.Write("GAME.CFG", "[Logic]\nMax Score = 500\n");
    gAssetManager.AddSearchPath("");
    // The extension is added here, so "GAME" and the later "GAME.CFG" lead to one cached object.
    Config* config = gAssetManager.LoadConfig("GAME");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->GetScope(), AssetScope::Global);
    EXPECT_EQ(config->GetInt("Logic", "Max Score", 0), 500);
    gAssetManager.UnloadAssets(AssetScope::Scene);
    EXPECT_EQ(gAssetManager.LoadConfig("GAME.CFG"), config);

    // Shutdown clears what a scene unload keeps: global texts, the configuration and the
    // manual-scope shader.
    gAssetManager.Shutdown();
    EXPECT_TRUE(gAssetManager.mTextCache.mCache.empty());
    EXPECT_EQ(gAssetManager.GetShader("Lit"), nullptr);
    EXPECT_TRUE(gAssetManager.mConfigCache.mCache.empty());
}

TEST(AssetManagerTest, ShadersThatDoNotBuildAreNotCached)
{
    TestGameFolder game;
    game.InitAssets();
    // Without a graphics back end no shader program can be built, so nothing may be cached.
    EXPECT_EQ(gAssetManager.LoadShader("Basic", "3D-Tex", {}), nullptr);
    EXPECT_EQ(gAssetManager.LoadShader("Basic", "3D-Tex-VS", "3D-Tex-FS", { "FEATURE" }), nullptr);
    // The map must hold no entry at all; a null stored under the name would fail this check too.
    EXPECT_TRUE(gAssetManager.mShaderCache.mCache.empty());
}

TEST(AssetManagerTest, CacheRegistry)
{
    TestGameFolder game;
    game.InitAssets();
    const uint32_t animation = Animation::sTypeInfo.GetTypeId();
    // Three caches share the Animation type id. Without a name the lookup gives the one registered
    // last; with a name it gives the matching one. None of them is unnamed, so "" finds nothing,
    // while the text and audio caches are unnamed and are found by it.
    EXPECT_EQ(AssetCacheBase::GetAssetCache(animation), &gAssetManager.mMomCache);
    EXPECT_EQ(AssetCacheBase::GetAssetCache(animation, "ANM"), &gAssetManager.mAnimationCache);
    EXPECT_EQ(AssetCacheBase::GetAssetCache(animation, "yak"), &gAssetManager.mYakCache);
    EXPECT_EQ(AssetCacheBase::GetAssetCache(animation, ""), nullptr);
    EXPECT_EQ(AssetCacheBase::GetAssetCache(TextAsset::sTypeInfo.GetTypeId(), ""), &gAssetManager.mTextCache);
    EXPECT_EQ(AssetCacheBase::GetAssetCache(Config::sTypeInfo.GetTypeId()), &gAssetManager.mConfigCache);
    EXPECT_EQ(AssetCacheBase::GetAssetCache(Audio::sTypeInfo.GetTypeId(), ""), &gAssetManager.mAudioCache);
    // The base type has no cache of its own, and the lookup does not go on to derived types.
    EXPECT_EQ(AssetCacheBase::GetAssetCache(Asset::sTypeInfo.GetTypeId()), nullptr);
    // A second Init leaves the chains as they were.
    game.InitAssets();
    EXPECT_EQ(gAssetManager.mMomCache.mNext, &gAssetManager.mAnimationCache);
    EXPECT_EQ(gAssetManager.mAnimationCache.mNext, &gAssetManager.mYakCache);
    EXPECT_EQ(gAssetManager.mYakCache.mNext, nullptr);
}

TEST(AssetManagerTest, ArchivesByPriorityAndPointers)
{
    TestGameFolder game;
    {
        BarnWriter low;
        low.Add("SHARED.TXT", "from low");
        low.Add("POINTED.TXT", "plain in low");
        low.Add("FAR.TXT", "plain in low");
        game.WriteBarn("Data/low.brn", low);
    }
    {
        BarnWriter high;
        high.Add("SHARED.TXT", "from high");
        // Entries added after this call are pointers to target.brn and carry no content here.
        // SHARED.TXT came before it and is therefore stored in high.brn itself, while FAR.TXT
        // below points to absent.brn.
        high.AddDirectory("target.brn");
        high.Add("POINTED.TXT", "");
        high.AddDirectory("absent.brn");
        high.Add("FAR.TXT", "");
        game.WriteBarn("Data/high.brn", high);
    }
    {
        BarnWriter target;
        target.Add("POINTED.TXT", "from target", 1);
        game.WriteBarn("Data/target.brn", target);
    }
    // A directory with an archive's name: LoadBarn has to return false for it, just as for a
    // missing file.
    std::filesystem::create_directories(game.Dir().Path() / "Data" / "folder.brn");
    game.InitAssets();

    EXPECT_FALSE(gAssetManager.LoadBarn("missing.brn", 5));
    EXPECT_FALSE(gAssetManager.LoadBarn("folder.brn", 5));
    EXPECT_TRUE(gAssetManager.LoadBarn("low.brn", 1));
    EXPECT_TRUE(gAssetManager.LoadBarn("high.brn", 2));
    // Priority 0 is the lowest of the three, so target.brn can provide POINTED.TXT only through
    // the pointer in high.brn. By priority alone, the plain copy in low.brn (1) would come before
    // it.
    EXPECT_TRUE(gAssetManager.LoadBarn("target.brn", 0));
    // Already loaded: true, and the first priority stays.
    EXPECT_TRUE(gAssetManager.LoadBarn("LOW.BRN", 7));
    ASSERT_NE(gAssetManager.GetBarn("Low.Brn"), nullptr);
    EXPECT_EQ(gAssetManager.GetBarn("low.brn")->GetSearchPriority(), 1);

    // Both archives hold the name; priority 2 wins over 1.
    EXPECT_EQ(gAssetManager.GetBarnContainingAsset("shared.txt"), gAssetManager.GetBarn("high.brn"));
    EXPECT_EQ(gAssetManager.GetBarnContainingAsset("POINTED.TXT"), gAssetManager.GetBarn("target.brn"));
    TextAsset* pointed = gAssetManager.LoadText("POINTED.TXT", AssetScope::Global);
    ASSERT_NE(pointed, nullptr);
    EXPECT_EQ(TextOf(pointed), "from target");

    // A pointer to an archive that is not loaded ends the search, even with a lower archive holding the name.
    StdoutCapture capture;
    EXPECT_EQ(gAssetManager.LoadText("far.txt", AssetScope::Global), nullptr);
    // The message gives the asset's name as the caller wrote it, in lower case.
    EXPECT_EQ(capture.Stop(), "Asset far.txt exists in Barn absent.brn, but that Barn is not loaded!\n");

    gAssetManager.UnloadBarn("HIGH.brn");
    EXPECT_EQ(gAssetManager.GetBarn("high.brn"), nullptr);
    // With high.brn gone the same name resolves to the next archive holding it.
    EXPECT_EQ(gAssetManager.GetBarnContainingAsset("SHARED.TXT"), gAssetManager.GetBarn("low.brn"));
    // Unloading an archive that was never loaded has no effect.
    gAssetManager.UnloadBarn("never.brn");
}

TEST(AssetManagerTest, ExtractionThroughTheManager)
{
    TestGameFolder game;
    BarnWriter writer;
    writer.Add("OUT.TXT", "extracted", 2);
    writer.Add("OTHER.TXT", "other");
    game.WriteBarn("Data/x.brn", writer);
    game.InitAssets();
    ASSERT_TRUE(gAssetManager.LoadBarn("x.brn", 1));

    StdoutCapture capture;
    // A missing entry returns false and prints nothing, so the captured text below has three lines
    // for four calls.
    EXPECT_FALSE(gAssetManager.WriteBarnAssetToFile("NONE.TXT", "dump"));
    // The file takes its name from the archive entry, OUT.TXT, and not from the request, and the
    // "dump" folder is created when needed.
    EXPECT_TRUE(gAssetManager.WriteBarnAssetToFile("out.txt", "dump"));
    // Without a folder the file goes to the working directory, which is the game folder here.
    gAssetManager.WriteBarnAssetToFile("OUT.TXT");
    // The first argument selects by name: "OTHER" matches OTHER.TXT, and OUT.TXT is not written a
    // third time.
    gAssetManager.WriteAllBarnAssetsToFile("OTHER", "all");
    EXPECT_EQ(capture.Stop(), "Wrote out OUT.TXT\nWrote out OUT.TXT\nWrote out OTHER.TXT\n");
    EXPECT_EQ(ReadFileBytes(game.Dir().Path() / "dump" / "OUT.TXT"), "extracted");
    EXPECT_EQ(ReadFileBytes(game.Dir().Path() / "OUT.TXT"), "extracted");
    EXPECT_EQ(ReadFileBytes(game.Dir().Path() / "all" / "OTHER.TXT"), "other");
}

TEST(AssetManagerTest, AudioKeepsItsBuffer)
{
    TestGameFolder game;
    BarnWriter writer;
    // Twelve bytes that are no playable sound. They must come back unchanged, which shows that
    // loading keeps the raw file data.
    writer.Add("STEP.WAV", "RIFF....WAVE", 0);
    game.WriteBarn("Data/x.brn", writer);
    game.InitAssets();
    ASSERT_TRUE(gAssetManager.LoadBarn("x.brn", 1));
    Audio* audio = gAssetManager.LoadAudioAsync("step", AssetScope::Scene);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->GetName(), "STEP.WAV");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(audio->GetDataBuffer()), audio->GetDataBufferLength()), "RIFF....WAVE");
    // The plain loader returns the object made by the async call, so both use one cache and one
    // completed name.
    EXPECT_EQ(gAssetManager.LoadAudio("STEP.WAV", AssetScope::Scene), audio);
}

TEST(AssetManagerTest, LoadsCompiledScriptsFromArchives)
{
    TestGameFolder game;
    SheepAssembler assembler;
    assembler.Function("Main$").PushI(7).Op(SheepInstruction::ReturnV);
    const std::vector<uint8_t> image = assembler.BuildImage();
    BarnWriter writer;
    // Built from iterators because compiled code can contain zero bytes, at which a C string would
    // end.
    writer.Add("RUN.SHP", std::string(image.begin(), image.end()), 2);
    game.WriteBarn("Data/x.brn", writer);
    game.InitAssets();
    ASSERT_TRUE(gAssetManager.LoadBarn("x.brn", 1));

    SheepScript* script = gAssetManager.LoadSheep("run", AssetScope::Scene);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetName(), "RUN.SHP");
    // Main$ is the first function in the image, so its code starts at offset 0.
    EXPECT_EQ(script->GetFunctionOffset("Main$"), 0);
    EXPECT_EQ(script->GetCodeSize(), static_cast<int>(assembler.GetCode().size()));
    EXPECT_EQ(AssetCacheBase::GetAssetCache(SheepScript::sTypeInfo.GetTypeId(), ""), &gAssetManager.mSheepCache);
    gAssetManager.UnloadAssets(AssetScope::Scene);
    EXPECT_TRUE(gAssetManager.mSheepCache.mCache.empty());
}

TEST(AssetManagerTest, TexturesAndSceneTextures)
{
    TestGameFolder game;
    // 3 x 2, 24-bit. Keyed: magenta at (0, 0), (2, 0) and (1, 1), green at (1, 0).
    BmpImage keyed;
    keyed.width = 3;
    keyed.height = 2;
    keyed.pixels = { 255, 0, 255,  0, 255, 0,  255, 0, 255,
                     1, 2, 3,  255, 0, 255,  4, 5, 6 };
    BmpImage plain = keyed;
    // Changes only the red value of the top-left pixel, from 255 to 10. The other magenta pixels
    // stay, so any difference in how the two textures are treated comes from that corner.
    plain.pixels[0] = 10;
    const std::vector<uint8_t> keyedBytes = WriteBmp(keyed);
    const std::vector<uint8_t> plainBytes = WriteBmp(plain);
    BarnWriter writer;
    writer.Add("KEYED.BMP", std::string(keyedBytes.begin(), keyedBytes.end()), 2);
    writer.Add("PLAIN.BMP", std::string(plainBytes.begin(), plainBytes.end()), 1);
    game.WriteBarn("Data/x.brn", writer);
    game.InitAssets();
    ASSERT_TRUE(gAssetManager.LoadBarn("x.brn", 1));

    Texture* plainTexture = gAssetManager.LoadTexture("plain", AssetScope::Scene);
    ASSERT_NE(plainTexture, nullptr);
    EXPECT_EQ(plainTexture->GetName(), "PLAIN.BMP");
    // An ordinary load leaves point filtering on. The scene load further down changes this same
    // object, so code already holding the pointer sees the new settings.
    EXPECT_EQ(plainTexture->GetFilterMode(), Texture::FilterMode::Point);
    EXPECT_EQ(gAssetManager.LoadTextureAsync("PLAIN.BMP", AssetScope::Scene), plainTexture);

    // A scene texture takes the renderer's preferences (both on by default), also from the cache.
    EXPECT_EQ(gAssetManager.LoadSceneTexture("PLAIN", AssetScope::Scene), plainTexture);
    EXPECT_TRUE(plainTexture->GetMipmaps());
    EXPECT_EQ(plainTexture->GetFilterMode(), Texture::FilterMode::Trilinear);

    Texture* keyedTexture = gAssetManager.LoadSceneTexture("KEYED", AssetScope::Scene);
    ASSERT_NE(keyedTexture, nullptr);
    ASSERT_EQ(keyedTexture->GetRenderType(), Texture::RenderType::AlphaTest);
    EXPECT_EQ(keyedTexture->GetPixelColor(1, 0), Color32::Magenta);
    // A keyed texture keeps point filtering and gets no mipmaps, even though the renderer's
    // preferences ask for both.
    EXPECT_FALSE(keyedTexture->GetMipmaps());
    EXPECT_EQ(keyedTexture->GetFilterMode(), Texture::FilterMode::Point);

    EXPECT_EQ(gAssetManager.LoadSceneTexture("MISSING", AssetScope::Scene), nullptr);
    EXPECT_EQ(AssetCacheBase::GetAssetCache(Texture::sTypeInfo.GetTypeId(), ""), &gAssetManager.mTextureCache);
    gAssetManager.UnloadAssets(AssetScope::Scene);
    EXPECT_TRUE(gAssetManager.mTextureCache.mCache.empty());
}

TEST(AssetManagerTest, AssetPathWithExtensions)
{
    TestGameFolder game;
    game.Write("Assets/INTRO.avi", "avi");
    game.Write("Data/INTRO.bik", "bik");
    game.Write("Data/OUTRO.avi", "avi");
    game.InitAssets();
    // The order is the order of preference, and the extensions are given without a dot.
    const std::vector<std::string> movie = { "bik", "avi" };
    struct Case { const char* name; const char* expected; };
    const Case cases[] = {
        // The first extension wins over an earlier search path holding the second.
        { "INTRO", "Data/INTRO.bik" },
        { "OUTRO", "Data/OUTRO.avi" },
        // A name with an extension is looked up as it is.
        { "INTRO.avi", "Assets/INTRO.avi" },
        { "OUTRO.bik", "" },
        { "NONE", "" },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(gAssetManager.GetAssetPath(c.name, movie), c.expected) << c.name;
    }
}

TEST(AssetManagerTest, ALooseSheepSourceCompilesWithoutItsTerminator)
{
    TestGameFolder game;
    game.InitAssets();
    // The last token runs to the end of the file: a terminator counted in the size would
    // reach the compiler as one more character.
    game.Write("Assets/LOOSE.SHP", "symbols { int i$ = 4; } code { Main$() { i$ = 5; } }");
    // Sends the compiler's messages to standard output, where the capture can pick them up.
    // Otherwise the check for empty output would say nothing about errors or warnings.
    LogStreamsToStdout streams({ "SheepCompilerError", "SheepCompilerWarning" });
    StdoutCapture capture;
    SheepScript* script = gAssetManager.LoadSheep("LOOSE", AssetScope::Global);
    // Stopped before the assertions, so that a failure can show what the compiler printed.
    const std::string printed = capture.Stop();
    ASSERT_NE(script, nullptr) << printed;
    EXPECT_EQ(printed, "");
    EXPECT_EQ(script->GetFunctionOffset("Main$"), 0);
    gAssetManager.Shutdown();
}
