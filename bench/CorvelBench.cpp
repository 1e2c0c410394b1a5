// The in-game computer: building the whole computer once (the desk, its buttons and every
// screen it holds, as the first ShowCorvel does), and laying out an e-mail of 200 body
// lines in the reader, each against the frame budget of 1/60 s. No display is needed:
// the widgets lay out without drawing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AssetManager.h"
#include "BenchPair.h"
#include "Color32.h"
#include "Corvel.h"
#include "CorvelEmail.h"
#include "CorvelUtil.h"
#include "FontWriter.h"
#include "ImageWriters.h"
#include "SceneManager.h"
#include "UICanvas.h"
#include "UILabel.h"

namespace
{
const std::string kFolder = "/tmp/kelvane-corvel-bench";
constexpr double kFrameSeconds = 1.0 / 60.0;

void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(kFolder + "/Assets/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::string& name, const std::string& text)
{
    WriteFile(name, std::vector<uint8_t>(text.begin(), text.end()));
}

void WriteSolid(const std::string& name, uint32_t width, uint32_t height, uint8_t shade)
{
    BmpImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height * 3, shade);
    WriteFile(name, WriteBmp(image));
}

// Fonts, frames, desk art and texts as the game's data would give them.
void WriteAssets()
{
    static bool written = false;
    if(written)
    {
        return;
    }
    written = true;
    std::filesystem::remove_all(kFolder);
    std::filesystem::create_directories(kFolder + "/Assets");
    const std::string characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz0123456789.:!?-_'()@<>";
    const struct { const char* name; int width; int height; } fonts[] = {
        { "CVL_PDN_10_L", 5, 10 }, { "CVL_PDN_10_UL", 5, 10 }, { "CVL_PDN_10_GRN", 5, 10 },
        { "CVL_TEXT_14", 7, 14 }, { "CVL_TEXT_14_GRN", 7, 14 }, { "CVL_TEXT_18", 9, 18 },
        { "CVL_TEXT_18_UL", 9, 18 }, { "CVL_EMB_10", 6, 11 }, { "CVL_NO_EMB_10", 6, 11 }, { "CVL_EMB_18", 9, 18 },
    };
    for(const auto& font : fonts)
    {
        WriteFile(std::string(font.name) + ".BMP", WriteFontBitmap(MakeMonoFontBitmap(static_cast<int>(characters.size()), font.width, font.height)));
        WriteText(std::string(font.name) + ".FON", WriteFontText({ { "font", characters } }));
    }
    for(const char* piece : { "S_BOX_CORNER_TL", "S_BOX_CORNER_TR", "S_BOX_CORNER_BR", "S_BOX_CORNER_BL", "S_BOX_SIDE", "S_BOX_TOP" })
    {
        WriteSolid(std::string(piece) + ".BMP", 2, 2, 120);
        WriteSolid(std::string(piece) + "_L.BMP", 2, 2, 200);
    }
    for(const char* name : { "SEARCH", "EMAIL", "FILES", "ANALYZE", "TRANSL", "ADDATA", "MAKEID", "SUSPT" })
    {
        for(const char* state : { "_U", "_H", "_D", "_X" })
        {
            WriteSolid(std::string("B_") + name + state + ".BMP", 70, 20, 60);
        }
    }
    WriteSolid("S_MAIN_SCN.BMP", 640, 480, 30);
    WriteSolid("S_BKGND.BMP", 640, 480, 20);
    WriteSolid("S_CVL_BKGD1024_TOP_A.BMP", 640, 16, 50);
    WriteSolid("S_CVL_BKGD1024_BOTTOM_A.BMP", 640, 16, 50);
    WriteSolid("S_CVL_BKGD1024_LEFT_A.BMP", 16, 480, 50);
    WriteSolid("S_CVL_BKGD1024_RIGHT_A.BMP", 16, 480, 50);
    WriteSolid("S_CVL_BKGD800_LAMA_A.BMP", 40, 30, 90);
    WriteSolid("S_VESPR_LOGO.BMP", 40, 20, 200);
    WriteSolid("S_BAR_STRETCH.BMP", 8, 20, 40);
    WriteSolid("S_BAR_TOPSTRIP_LR.BMP", 8, 16, 60);
    WriteSolid("S_BAR_TOPANGLE_LR.BMP", 6, 16, 60);
    WriteSolid("S_SLIDER_UPARROW.BMP", 6, 6, 150);
    WriteSolid("S_SLIDER_DWNARROW.BMP", 6, 6, 150);
    WriteText("ECORVEL.TXT", "[Main Screen]\nMenuItem9=Exit\nHomeButton=Main Menu\n[EMail Screen]\nScreenName=EMail\n"
                             "[AddData Screen]\nOKButton=OK\n");
    std::string mail = "[Email1]\nFrom=Hal\nTo=Rowan\nSubject=Long\n";
    for(int line = 1; line <= 200; ++line)
    {
        mail += "Body" + std::to_string(line) + "=Line " + std::to_string(line) +
                " of the long letter that the reader wraps at its right edge when it runs on and on past it\n";
    }
    WriteText("ECORVELEMAIL.TXT", mail);
    gAssetManager.AddSearchPath(kFolder + "/Assets");
}
}

// One whole computer per iteration; the untimed part deletes it again.
static void BM_BuildComputer(benchmark::State& state)
{
    WriteAssets();
    double seconds = 0.0;
    for(auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        Corvel* corvel = new Corvel();
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(corvel);
        seconds += std::chrono::duration<double>(end - start).count();
        state.PauseTiming();
        gSceneManager.Shutdown();
        state.ResumeTiming();
    }
    if(state.iterations() > 0)
    {
        ReportBesideReference(state, seconds / static_cast<double>(state.iterations()), kFrameSeconds);
    }
}
BENCHMARK(BM_BuildComputer)->Unit(benchmark::kMillisecond);

// Opening the 200-line letter in the reader: header fields and every body line laid out.
static void BM_LayOutEmailOf200Lines(benchmark::State& state)
{
    WriteAssets();
    Actor* parent = new Actor("Parent", TransformType::RectTransform);
    parent->AddComponent<UICanvas>(0);
    CorvelEmail email;
    email.Init(parent, parent);
    email.ReceiveEmail("Email1");
    if(email.GetEmail("Email1").body.size() != 200)
    {
        gSceneManager.Shutdown();
        state.SkipWithError("the letter did not load");
        return;
    }
    double seconds = 0.0;
    for(auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        email.ViewEmail("Email1", 0);
        const auto end = std::chrono::steady_clock::now();
        seconds += std::chrono::duration<double>(end - start).count();
    }
    const bool laidOut = email.GetBodyLabelsInUse() == 200;
    gSceneManager.Shutdown();
    if(!laidOut)
    {
        state.SkipWithError("the body was not laid out");
        return;
    }
    if(state.iterations() > 0)
    {
        ReportBesideReference(state, seconds / static_cast<double>(state.iterations()), kFrameSeconds);
    }
}
BENCHMARK(BM_LayOutEmailOf200Lines)->Unit(benchmark::kMillisecond);
