// The game screens' own work against the frame budget (1/60 s): building the option bar
// from its layout with every picture already cached, filling the save and load screen's
// list from 1,000 saves (and rescanning the folder first, which reads every save's headers
// and decodes its thumbnail at once: thumbnails are not loaded lazily), and laying out the
// inventory screen's 200 items. No reference library does this work; the ratio says what
// part of one frame it takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "AssetManager.h"
#include "BenchPair.h"
#include "FileSystem.h"
#include "ImageWriters.h"
#include "InventoryManager.h"
#include "InventoryScreen.h"
#include "OptionBar.h"
#include "PersistState.h"
#include "SaveLoadScreen.h"
#include "SaveManager.h"
#include "SaveSummary.h"
#include "SceneManager.h"
#include "TextAsset.h"
#include "Texture.h"
#include "Window.h"

namespace
{
    constexpr double kFrame = 1.0 / 60.0;

    // Game files and the per-user folder in temporary folders for the whole run.
    struct BenchFolders
    {
        BenchFolders()
        {
            char assets[] = "/tmp/kelvane_screens_bench_XXXXXX";
            char user[] = "/tmp/kelvane_screens_user_XXXXXX";
            assetFolder = mkdtemp(assets) != nullptr ? assets : "";
            userFolder = mkdtemp(user) != nullptr ? user : "";
            setenv("XDG_DATA_HOME", userFolder.c_str(), 1);
        }
        // The saves go; the per-user folder stays for the preferences the save manager
        // writes when the program ends, after this.
        ~BenchFolders()
        {
            std::error_code error;
            std::filesystem::remove_all(assetFolder, error);
            std::filesystem::remove_all(SaveManager::GetSaveFolder(), error);
        }
        std::string assetFolder;
        std::string userFolder;
    };
    BenchFolders& Folders()
    {
        static BenchFolders folders;
        return folders;
    }

    void WriteFile(const std::string& name, const std::string& bytes)
    {
        std::FILE* file = std::fopen((Folders().assetFolder + "/" + name).c_str(), "wb");
        if(file != nullptr)
        {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
    }

    void WriteImage(const std::string& name, uint32_t width, uint32_t height)
    {
        BmpImage image;
        image.width = width;
        image.height = height;
        image.pixels.assign(static_cast<size_t>(width) * height * 3, 120);
        const std::vector<uint8_t> bytes = WriteBmp(image);
        WriteFile(name, std::string(bytes.begin(), bytes.end()));
    }

    void StartAssets()
    {
        Window::currentResolution = { 640, 480 };
        gAssetManager.AddSearchPath(Folders().assetFolder);
    }

    // "RC_LAYOUT.TXT" with every key the bar reads, each button and toggle with pictures.
    void WriteOptionBarLayout()
    {
        std::string text = "backSprite = WIN\nscoreSize = {80, 12}\nscorePos = {10, 5}\n";
        int i = 0;
        auto sprites = [&text](const std::string& name) {
            text += name + "SpriteUp = UP" + "\n" + name + "SpriteDown = DOWN\n" + name + "SpriteDis = DIS\n" + name + "SpriteHov = HOV\n";
        };
        for(const char* name : { "currInv", "closed", "open", "invExit", "hint", "radio", "camera", "cine", "cineoff", "help",
                                 "options", "exit", "optSave", "optRestore", "optAdvanced", "optQuit", "advOptSound",
                                 "advOptGraphics", "advOptGame", "graphOptAdvanced", "gameOptControls", "soundOptGlobal",
                                 "soundOptSfx", "soundOptDialogue", "soundOptMusic", "graphOptIncremental", "advGraphOptMipMap",
                                 "advGraphOptInterpolation", "advGraphOptFiltering", "gameOptGlide", "gameOptCaptions" })
        {
            text += std::string(name) + "Pos = {" + std::to_string(2 + 16 * (i++ % 12)) + ", 60}\n";
            sprites(name);
        }
        for(const char* name : { "optSlider", "optSoundGlobalSlider", "optSoundSfxSlider", "optSoundDialogueSlider",
                                 "optSoundMusicSlider", "optSoundNumSlider" })
        {
            text += std::string(name) + "Min = {10, 20}\n" + name + "Max = {90, 20}\n";
        }
        for(const char* key : { "camBackSprite", "optBackSprite", "advOptBackSprite", "soundOptBackSprite",
                                "graphicsOptBackSprite", "advGraphOptBackSprite", "gameOptBackSprite" })
        {
            text += std::string(key) + " = SECTION\n";
        }
        WriteFile("RC_LAYOUT.TXT", text);
        WriteImage("WIN.BMP", 200, 100);
        WriteImage("SECTION.BMP", 200, 60);
        for(const char* name : { "UP.BMP", "DOWN.BMP", "DIS.BMP", "HOV.BMP" })
        {
            WriteImage(name, 16, 16);
        }
        WriteImage("RC_SO_SLIDER.BMP", 8, 12);
    }
}

// One option bar as each scene builds it, its pictures already in the asset cache.
static void BM_OptionBarBuildWarmCache(benchmark::State& state)
{
    WriteOptionBarLayout();
    StartAssets();
    delete new OptionBar();
    double seconds = 0.0;
    for(auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        OptionBar* bar = new OptionBar();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        delete bar;
        gSceneManager.Shutdown();
        state.ResumeTiming();
    }
    ReportBesideReference(state, seconds / static_cast<double>(state.iterations()), kFrame);
    gSceneManager.Shutdown();
    gAssetManager.Shutdown();
}
BENCHMARK(BM_OptionBarBuildWarmCache)->Unit(benchmark::kMillisecond);

namespace
{
    // 1,000 saves of headers and a 160 x 120 thumbnail each.
    void WriteThousandSaves()
    {
        const std::string folder = SaveManager::GetSaveFolder();
        Directory::CreateAll(folder);
        for(int i = 0; i < 1000; ++i)
        {
            char name[32];
            std::snprintf(name, sizeof(name), "/save%04d.rq3", i + 1);
            SaveFileHeader header = SaveFileHeader::MakeForSave();
            header.milliseconds = static_cast<uint16_t>(i % 1000);
            PersistHeader persist;
            persist.userDescription = "Save number " + std::to_string(i);
            persist.timeblock = "110A";
            persist.score = i % 900;
            persist.maxScore = 965;
            persist.thumbnail = std::make_unique<Texture>(160, 120, Color32(i % 256, 80, 160), Texture::Format::RGBA);
            PersistState ps((folder + name).c_str(), PersistFormat::Binary, PersistMode::Save);
            header.OnPersist(ps);
            persist.OnPersist(ps);
        }
    }
}

// Opening the load screen over 1,000 listed saves: 21 rows filled, the newest selected and
// its thumbnail shown.
static void BM_SaveListShow1000(benchmark::State& state)
{
    StartAssets();
    WriteImage("LOADSAVE.BMP", 600, 440);
    WriteThousandSaves();
    gSaveManager.RescanSaveDirectory();
    if(gSaveManager.GetSaves().size() != 1000)
    {
        state.SkipWithError("the saves were not listed");
        return;
    }
    SaveLoadScreen* screen = new SaveLoadScreen();
    double seconds = 0.0;
    for(auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        screen->ShowLoad();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        screen->Hide();
    }
    ReportBesideReference(state, seconds / static_cast<double>(state.iterations()), kFrame);
    gSceneManager.Shutdown();
}
BENCHMARK(BM_SaveListShow1000)->Unit(benchmark::kMillisecond);

// The same after the save folder is scanned again: every header read and every thumbnail
// decoded before the list fills.
static void BM_SaveListRescanAndShow1000(benchmark::State& state)
{
    StartAssets();
    if(gSaveManager.GetSaves().size() != 1000)
    {
        WriteThousandSaves();
    }
    SaveLoadScreen* screen = new SaveLoadScreen();
    double seconds = 0.0;
    for(auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        gSaveManager.RescanSaveDirectory();
        screen->ShowLoad();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        screen->Hide();
    }
    ReportBesideReference(state, seconds / static_cast<double>(state.iterations()), kFrame);
    gSceneManager.Shutdown();
}
BENCHMARK(BM_SaveListRescanAndShow1000)->Unit(benchmark::kMillisecond);

// Laying out an open inventory of 200 items of 40 x 30 (70 on screen at once).
static void BM_InventoryLayout200(benchmark::State& state)
{
    StartAssets();
    WriteImage("ITEM_9.BMP", 40, 30);
    gInventoryManager = InventoryManager();
    std::string table;
    std::set<std::string> items;
    for(int i = 0; i < 200; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "ITEM%03d", i);
        table += std::string(name) + " = ITEM\n";
        items.insert(name);
    }
    TextAsset text("INVENTORYSPRITES.TXT", AssetScope::Manual);
    uint8_t* bytes = new uint8_t[table.size()];
    std::copy(table.begin(), table.end(), bytes);
    text.Load(bytes, static_cast<uint32_t>(table.size()));
    gInventoryManager.ParseInventorySprites(&text);
    InventoryScreen* screen = gInventoryManager.GetInventoryScreen();
    screen->Show("ROWAN", items);
    if(screen->GetVisibleItems().size() != 70)
    {
        state.SkipWithError("the items were not laid out");
        return;
    }
    double seconds = 0.0;
    for(auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        screen->RefreshLayout();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ReportBesideReference(state, seconds / static_cast<double>(state.iterations()), kFrame);
    screen->Hide();
    gSceneManager.Shutdown();
}
BENCHMARK(BM_InventoryLayout200)->Unit(benchmark::kMillisecond);
