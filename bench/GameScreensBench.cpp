// The game screens' own work, each beside a reference doing it with plain C++ and the
// libraries called directly, and against the frame budget (1/60 s): building the option bar
// from its layout with every picture already cached, filling the save and load screen's
// list from 1,000 saves (and rescanning the folder first, which reads every save's headers
// and decodes its thumbnail at once: thumbnails are not loaded lazily), and laying out the
// inventory screen's 200 items.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <png.h>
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
#include "GameProgress.h"
#include "RectTransform.h"
#include "TextAsset.h"
#include "Texture.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UILayoutReference.h"
#include "Window.h"

namespace
{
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

// One option bar as each scene builds it, its pictures already in the asset cache. The
// reference reads "RC_LAYOUT.TXT" with stdio into a map of keys and values, then lays out
// what the bar shows (read once from a built bar into plain records: its texts with their
// fonts, its pictures) into one batch of quads.
static void BM_OptionBarBuildWarmCache(benchmark::State& state)
{
    WriteOptionBarLayout();
    StartAssets();
    OptionBar* built = new OptionBar();
    const UIReference::Screen screen = UIReference::Describe(*built);
    const std::string glyphsDiffer = UIReference::CompareGlyphs(screen);
    size_t engineQuads = screen.pictures.size();
    for(UILabel* label : screen.labels)
    {
        engineQuads += UIReference::EngineGlyphQuads(*label);
    }
    delete built;
    gSceneManager.Shutdown();

    const std::string layoutPath = Folders().assetFolder + "/RC_LAYOUT.TXT";
    std::unordered_map<std::string, std::string> layout;
    UIReference::Quads quads;
    auto reference = [&layoutPath, &layout, &screen, &quads] {
        layout.clear();
        std::FILE* file = std::fopen(layoutPath.c_str(), "rb");
        if(file != nullptr)
        {
            char line[512];
            while(std::fgets(line, sizeof(line), file) != nullptr)
            {
                const char* equals = std::strchr(line, '=');
                if(equals == nullptr)
                {
                    continue;
                }
                auto trim = [](const char* first, const char* last) {
                    while(first < last && (*first == ' ' || *first == '\t')) { ++first; }
                    while(last > first && (last[-1] == ' ' || last[-1] == '\t' || last[-1] == '\n' || last[-1] == '\r')) { --last; }
                    return std::string(first, last);
                };
                layout[trim(line, equals)] = trim(equals + 1, line + std::strlen(line));
            }
            std::fclose(file);
        }
        return UIReference::LayOutScreen(screen, quads);
    };
    const size_t referenceQuads = reference();
    if(!glyphsDiffer.empty() || engineQuads != referenceQuads || screen.pictures.empty() || layout.empty())
    {
        state.SkipWithError(glyphsDiffer.empty() ? "the reference made another number of quads" : glyphsDiffer.c_str());
        gAssetManager.Shutdown();
        return;
    }

    OptionBar* bar = nullptr;
    UIReference::RunAlternately(state,
        [&bar] { bar = new OptionBar(); },
        [&bar] {
            delete bar;
            gSceneManager.Shutdown();
        },
        [&reference] { benchmark::DoNotOptimize(reference()); });
    state.counters["pictures"] = static_cast<double>(screen.pictures.size());
    state.counters["quads"] = static_cast<double>(referenceQuads);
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

namespace
{
    // The reference's save list: one record per save file, read with stdio and libpng.
    struct SaveRecord
    {
        std::string path;
        uint16_t when[7] = { };
        std::string description;
        std::string timeblock;
        int32_t score = 0;
        int32_t maxScore = 0;
        std::vector<uint8_t> thumbnail;
    };

    // A little-endian reader over one file's bytes; any read past the end marks it bad.
    struct Bytes
    {
        const std::vector<uint8_t>& data;
        size_t at = 0;
        bool ok = true;

        const uint8_t* Take(size_t count)
        {
            if(!ok || data.size() - at < count)
            {
                ok = false;
                return nullptr;
            }
            at += count;
            return data.data() + at - count;
        }
        uint32_t U32()
        {
            const uint8_t* p = Take(4);
            return p != nullptr ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24 : 0;
        }
        uint16_t U16()
        {
            const uint8_t* p = Take(2);
            return p != nullptr ? static_cast<uint16_t>(p[0] | p[1] << 8) : 0;
        }
        std::string Text()
        {
            const uint32_t length = U32();
            const uint8_t* p = Take(length);
            return p != nullptr ? std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), length)) : std::string();
        }
    };

    // The two header blocks of a save and its PNG thumbnail decoded to RGBA.
    bool ReadSaveRecord(const std::string& path, std::vector<uint8_t>& file, SaveRecord& record)
    {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        if(in == nullptr)
        {
            return false;
        }
        std::fseek(in, 0, SEEK_END);
        const long size = std::ftell(in);
        std::fseek(in, 0, SEEK_SET);
        file.resize(size > 0 ? static_cast<size_t>(size) : 0);
        const bool read = std::fread(file.data(), 1, file.size(), in) == file.size();
        std::fclose(in);
        Bytes bytes { file };
        const uint8_t* ids = bytes.Take(8);
        if(!read || ids == nullptr || std::memcmp(ids, "RQ3!SAVE", 8) != 0)
        {
            return false;
        }
        const uint32_t version = bytes.U32();
        bytes.Take(12);
        bytes.Text();
        bytes.Take(12);
        const uint16_t year = bytes.U16();
        const uint16_t month = bytes.U16();
        bytes.U16();
        record.when[0] = year;
        record.when[1] = month;
        for(int i = 2; i < 7; ++i)
        {
            record.when[i] = bytes.U16();
        }
        bytes.Take(164);
        bytes.U32();
        record.description = bytes.Text();
        bytes.Text();
        record.timeblock = bytes.Text();
        record.score = static_cast<int32_t>(bytes.U32());
        record.maxScore = static_cast<int32_t>(bytes.U32());
        bytes.U32();
        const uint32_t pngSize = bytes.U32();
        const uint8_t* png = bytes.Take(pngSize);
        if(!bytes.ok || version < 1 || version > 4)
        {
            return false;
        }
        record.path = path;
        record.thumbnail.clear();
        png_image image;
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        if(pngSize > 0 && png_image_begin_read_from_memory(&image, png, pngSize) != 0)
        {
            image.format = PNG_FORMAT_RGBA;
            record.thumbnail.resize(PNG_IMAGE_SIZE(image));
            if(png_image_finish_read(&image, nullptr, record.thumbnail.data(), 0, nullptr) == 0)
            {
                record.thumbnail.clear();
            }
        }
        return true;
    }

    // The rows the list shows: the last 21 saves, oldest first, each with its three texts
    // and one quad, the highlight on the newest and the thumbnail beside.
    struct SaveListReference
    {
        std::unordered_map<std::string, std::string> dayNames;
        std::vector<std::string> texts;
        UIReference::Quads quads;

        void Fill(const std::vector<SaveRecord>& saves)
        {
            constexpr int kRows = SaveLoadScreen::kVisibleRows;
            constexpr float kRowHeight = 17.0f;
            texts.clear();
            quads.Clear();
            const int count = static_cast<int>(saves.size());
            const int first = std::max(0, count - kRows);
            for(int i = first; i < count; ++i)
            {
                const SaveRecord& save = saves[static_cast<size_t>(i)];
                const float top = -kRowHeight * static_cast<float>(i - first);
                texts.push_back(save.description);
                auto day = dayNames.find(save.timeblock);
                texts.push_back(day != dayNames.end() ? day->second : std::string());
                char score[64];
                std::snprintf(score, sizeof(score), "%03i / %03i", save.score, save.maxScore);
                texts.emplace_back(score);
                UIReference::AddPicture(quads, 0.0f, top - 14.0f, 396.0f, 14.0f);
            }
            UIReference::AddPicture(quads, 0.0f, -kRowHeight * static_cast<float>(count - 1 - first) - kRowHeight, 396.0f, kRowHeight);
            UIReference::AddPicture(quads, -174.0f, -240.0f, 160.0f, 120.0f);
        }
    };

    // The texts of the engine's rows that show, in row order.
    std::vector<std::string> EngineRowTexts(const SaveLoadScreen& screen)
    {
        std::vector<std::string> texts;
        for(const SaveLoadScreen::SaveListEntry& entry : screen.GetSaveListEntries())
        {
            if(entry.button->GetOwner()->IsActive())
            {
                texts.push_back(entry.nameLabel->GetText());
                texts.push_back(entry.timeblockLabel->GetText());
                texts.push_back(entry.scoreLabel->GetText());
            }
        }
        return texts;
    }

    // Every ".rq3" file of the save folder read, then sorted oldest first (equal times by
    // path, the later name first), as the list orders them.
    void ScanSaves(const std::string& folder, std::vector<uint8_t>& file, std::vector<SaveRecord>& saves)
    {
        saves.clear();
        std::error_code error;
        for(const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder, error))
        {
            if(entry.path().extension() == ".rq3")
            {
                SaveRecord record;
                if(ReadSaveRecord(entry.path().string(), file, record))
                {
                    saves.push_back(std::move(record));
                }
            }
        }
        std::sort(saves.begin(), saves.end(), [](const SaveRecord& a, const SaveRecord& b) {
            for(int i = 0; i < 7; ++i)
            {
                if(a.when[i] != b.when[i])
                {
                    return a.when[i] < b.when[i];
                }
            }
            return a.path > b.path;
        });
    }

    std::vector<SaveRecord> RecordsOf(const std::vector<SaveSummary>& summaries)
    {
        std::vector<SaveRecord> records;
        for(const SaveSummary& summary : summaries)
        {
            SaveRecord record;
            record.path = summary.filePath;
            record.description = summary.persistHeader.userDescription;
            record.timeblock = summary.persistHeader.timeblock;
            record.score = summary.persistHeader.score;
            record.maxScore = summary.persistHeader.maxScore;
            records.push_back(std::move(record));
        }
        return records;
    }
}

// Opening the load screen over 1,000 listed saves: 21 rows filled, the newest selected and
// its thumbnail shown. The reference fills the same 21 rows' texts (the description, the
// day's display name from a plain map, the score formatted) and a quad for each row, the
// highlight and the thumbnail, from the same list of saves in a std::vector.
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
    const std::vector<SaveRecord> saves = RecordsOf(gSaveManager.GetSaves());
    SaveListReference reference;
    for(const SaveRecord& save : saves)
    {
        reference.dayNames.emplace(save.timeblock, gGameProgress.GetTimeblockDisplayName(save.timeblock));
    }
    SaveLoadScreen* screen = new SaveLoadScreen();
    UIReference::RunAlternately(state,
        [screen] { screen->ShowLoad(); },
        [screen] { screen->Hide(); },
        [&reference, &saves] { reference.Fill(saves); });

    screen->ShowLoad();
    const std::vector<std::string> engineTexts = EngineRowTexts(*screen);
    screen->Hide();
    gSceneManager.Shutdown();
    if(engineTexts != reference.texts || engineTexts.size() != 3 * SaveLoadScreen::kVisibleRows)
    {
        state.SkipWithError("the rows differ between the engine and the reference");
        return;
    }
    state.counters["rows"] = static_cast<double>(engineTexts.size() / 3);
}
BENCHMARK(BM_SaveListShow1000)->Unit(benchmark::kMillisecond);

// The same after the save folder is scanned again: every header read and every thumbnail
// decoded before the list fills. The reference reads each file with stdio, takes the header
// fields it needs, decodes the PNG thumbnail with libpng's simple API to RGBA, sorts the
// saves by time and fills the same rows.
static void BM_SaveListRescanAndShow1000(benchmark::State& state)
{
    StartAssets();
    if(gSaveManager.GetSaves().size() != 1000)
    {
        WriteThousandSaves();
    }
    const std::string folder = SaveManager::GetSaveFolder();
    SaveListReference reference;
    for(const SaveSummary& save : gSaveManager.GetSaves())
    {
        const std::string& code = save.persistHeader.timeblock;
        reference.dayNames.emplace(code, gGameProgress.GetTimeblockDisplayName(code));
    }
    std::vector<uint8_t> file;
    std::vector<SaveRecord> saves;
    SaveLoadScreen* screen = new SaveLoadScreen();
    UIReference::RunAlternately(state,
        [screen] {
            gSaveManager.RescanSaveDirectory();
            screen->ShowLoad();
        },
        [screen] { screen->Hide(); },
        [&reference, &folder, &file, &saves] {
            ScanSaves(folder, file, saves);
            reference.Fill(saves);
        });

    // The same saves in the same order, the same rows, and the same thumbnail pixels.
    gSaveManager.RescanSaveDirectory();
    screen->ShowLoad();
    const std::vector<std::string> engineTexts = EngineRowTexts(*screen);
    screen->Hide();
    const std::vector<SaveSummary>& summaries = gSaveManager.GetSaves();
    std::string differs;
    if(summaries.size() != saves.size() || saves.size() != 1000)
    {
        differs = "the engine listed " + std::to_string(summaries.size()) + " saves, the reference " + std::to_string(saves.size());
    }
    size_t thumbnails = 0;
    for(size_t i = 0; differs.empty() && i < saves.size(); ++i)
    {
        const Texture* thumbnail = summaries[i].persistHeader.thumbnail.get();
        const size_t bytes = thumbnail != nullptr ? static_cast<size_t>(thumbnail->GetWidth()) * thumbnail->GetHeight() * 4 : 0;
        if(summaries[i].filePath != saves[i].path || bytes != saves[i].thumbnail.size() ||
           (bytes > 0 && std::memcmp(thumbnail->GetPixelData(), saves[i].thumbnail.data(), bytes) != 0))
        {
            differs = "save " + std::to_string(i) + " differs between the engine and the reference";
        }
        thumbnails += bytes > 0 ? 1 : 0;
    }
    if(differs.empty() && (engineTexts != reference.texts || thumbnails != 1000))
    {
        differs = "the rows or thumbnails differ between the engine and the reference";
    }
    gSceneManager.Shutdown();
    if(!differs.empty())
    {
        state.SkipWithError(differs.c_str());
        return;
    }
    state.counters["saves"] = static_cast<double>(saves.size());
}
BENCHMARK(BM_SaveListRescanAndShow1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Laying out an open inventory of 200 items of 40 x 30 (70 on screen at once). The
// reference flows the same 200 items in rows across the same screen from a plain map of
// item to picture size, keeps the ones inside the visible band and makes a quad for each.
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

    struct Size { float width; float height; };
    std::unordered_map<std::string, Size> pictures;
    for(const std::string& item : items)
    {
        const Texture* texture = gInventoryManager.GetInventoryItemListTexture(item);
        pictures[item] = texture != nullptr ? Size { static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()) }
                                            : Size { 0.0f, 0.0f };
    }
    const Rect area = static_cast<RectTransform*>(screen->GetTransform())->GetRect();
    UIReference::Quads quads;
    std::vector<const std::string*> shown;
    auto reference = [&items, &pictures, &area, &quads, &shown] {
        quads.Clear();
        shown.clear();
        float x = 60.0f;
        float top = -90.0f;
        for(const std::string& item : items)
        {
            const Size size = pictures.find(item)->second;
            if(x + size.width > 0.9f * area.width)
            {
                x = 60.0f;
                top -= size.height + 10.0f;
            }
            if(top >= -0.75f * area.height && top <= -90.0f)
            {
                UIReference::AddPicture(quads, x, top - size.height, size.width, size.height);
                shown.push_back(&item);
            }
            x += size.width + 10.0f;
        }
        return quads.Count();
    };
    RunBesideReference(state, 20, [screen] { screen->RefreshLayout(); }, reference);
    ReportBesideReferenceAndBudget(state, state.counters["engine"], state.counters["reference"]);

    const std::vector<std::string> visible = screen->GetVisibleItems();
    bool same = visible.size() == shown.size();
    for(size_t i = 0; same && i < visible.size(); ++i)
    {
        same = visible[i] == *shown[i];
    }
    screen->Hide();
    gSceneManager.Shutdown();
    if(!same)
    {
        state.SkipWithError("the engine and the reference show other items");
        return;
    }
    state.counters["items"] = static_cast<double>(visible.size());
}
BENCHMARK(BM_InventoryLayout200)->Unit(benchmark::kMillisecond);
