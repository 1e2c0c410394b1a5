// The in-game computer: building the whole computer once (the desk, its buttons and every
// screen it holds, as the first ShowCorvel does), and laying out an e-mail of 200 body
// lines in the reader, each beside a reference laying out the same texts and pictures into
// quads with plain loops (bench/UILayoutReference.h), and against the frame budget of
// 1/60 s. No display is needed: the widgets lay out without drawing.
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
#include "UILayoutReference.h"

namespace
{
const std::string kFolder = "/tmp/kelvane-corvel-bench";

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


// One whole computer per iteration; the untimed part deletes it again. The reference
// takes what that computer shows, read once from a built one into plain records (each
// label's text, box and font metrics, each picture's rectangle), and lays all of it out
// into one batch of quads: a glyph quad per character of every text, as the labels will
// make them, and one quad per picture.
static void BM_BuildComputer(benchmark::State& state)
{
    WriteAssets();
    Corvel* built = new Corvel();
    const UIReference::Screen screen = UIReference::Describe(*built);
    const std::string glyphsDiffer = UIReference::CompareGlyphs(screen);
    size_t engineQuads = screen.pictures.size();
    for(UILabel* label : screen.labels)
    {
        engineQuads += UIReference::EngineGlyphQuads(*label);
    }
    gSceneManager.Shutdown();
    UIReference::Quads quads;
    const size_t referenceQuads = UIReference::LayOutScreen(screen, quads);
    if(!glyphsDiffer.empty() || engineQuads != referenceQuads || screen.texts.empty())
    {
        state.SkipWithError(glyphsDiffer.empty() ? "the reference made another number of quads" : glyphsDiffer.c_str());
        return;
    }

    Corvel* corvel = nullptr;
    UIReference::RunAlternately(state,
        [&corvel] { corvel = new Corvel(); },
        [&corvel] {
            benchmark::DoNotOptimize(corvel);
            gSceneManager.Shutdown();
        },
        [&screen, &quads] { benchmark::DoNotOptimize(UIReference::LayOutScreen(screen, quads)); });
    state.counters["labels"] = static_cast<double>(screen.texts.size());
    state.counters["pictures"] = static_cast<double>(screen.pictures.size());
    state.counters["quads"] = static_cast<double>(referenceQuads);
}
BENCHMARK(BM_BuildComputer)->Unit(benchmark::kMillisecond);

namespace
{
// The reader's header fields and its body as the reference lays them out: the body lines
// one under the other, each wrapped at the body's width and as tall as its text.
struct EmailReference
{
    struct Line
    {
        size_t glyphs = 0;
        int lines = 0;
    };
    UIReference::FontMetrics font;
    std::vector<UIReference::TextBox> headerBoxes;
    std::vector<std::string> header;
    std::vector<std::string> body;
    UIReference::Quads quads;
    std::vector<Line> bodyLines;

    size_t LayOut()
    {
        quads.Clear();
        bodyLines.clear();
        for(size_t i = 0; i < header.size(); ++i)
        {
            UIReference::LayOutText(font, header[i], headerBoxes[i], quads);
        }
        const float glyphHeight = static_cast<float>(font.glyphHeight);
        float top = -8.0f;
        for(const std::string& text : body)
        {
            UIReference::TextBox box;
            box.x = 8.0f;
            box.y = top - glyphHeight;
            box.width = 510.0f;
            box.height = glyphHeight;
            box.vertical = UIReference::Align::End;
            box.wrap = true;
            const UIReference::TextResult laid = UIReference::LayOutText(font, text, box, quads);
            bodyLines.push_back({ laid.glyphs, laid.lines });
            top -= text.empty() ? glyphHeight : laid.height;
        }
        return quads.Count();
    }
};
}

// Opening the 200-line letter in the reader: header fields and every body line laid out.
// The reference lays out the same header texts and the same 200 lines from the same font's
// metrics into one batch of glyph quads, stacking the lines by their wrapped heights.
static void BM_LayOutEmailOf200Lines(benchmark::State& state)
{
    WriteAssets();
    Actor* parent = new Actor("Parent", TransformType::RectTransform);
    parent->AddComponent<UICanvas>(0);
    CorvelEmail email;
    email.Init(parent, parent);
    email.ReceiveEmail("Email1");
    const CorvelEmail::Email& letter = email.GetEmail("Email1");
    Font* font = gAssetManager.LoadFont("CVL_TEXT_14.FON", AssetScope::Global);
    if(letter.body.size() != 200 || font == nullptr)
    {
        gSceneManager.Shutdown();
        state.SkipWithError("the letter did not load");
        return;
    }
    EmailReference reference;
    reference.font = UIReference::CopyMetrics(*font);
    reference.body = letter.body;
    email.ViewEmail("Email1", 0);
    const std::vector<UILabel*> headerLabels = { email.GetFromLabel(), email.GetToLabel(), email.GetCCLabel(),
                                                 email.GetDateLabel(), email.GetSubjectLabel() };
    for(UILabel* label : headerLabels)
    {
        reference.header.push_back(label->GetText());
        reference.headerBoxes.push_back(UIReference::LabelSettings::Box(*label));
    }

    UIReference::RunAlternately(state,
        [&email] { email.ViewEmail("Email1", 0); },
        [] {},
        [&reference] { benchmark::DoNotOptimize(reference.LayOut()); });

    // Both sides laid out the same lines into the same glyphs (checked after the last view).
    std::string differs;
    if(email.GetBodyLabelsInUse() != 200 || reference.bodyLines.size() != 200)
    {
        differs = "the body was not laid out";
    }
    size_t engineQuads = 0;
    for(UILabel* label : headerLabels)
    {
        engineQuads += UIReference::EngineGlyphQuads(*label);
    }
    for(size_t i = 0; differs.empty() && i < 200; ++i)
    {
        UILabel* label = email.GetBodyLabels()[i];
        const size_t glyphs = UIReference::EngineGlyphQuads(*label);
        engineQuads += glyphs;
        if(glyphs != reference.bodyLines[i].glyphs || label->GetLineCount() != reference.bodyLines[i].lines)
        {
            differs = "body line " + std::to_string(i + 1) + " was laid out differently";
        }
    }
    if(differs.empty() && engineQuads != reference.quads.Count())
    {
        differs = "the reference made another number of glyph quads";
    }
    gSceneManager.Shutdown();
    if(!differs.empty())
    {
        state.SkipWithError(differs.c_str());
        return;
    }
    state.counters["quads"] = static_cast<double>(engineQuads);
}
BENCHMARK(BM_LayOutEmailOf200Lines)->Unit(benchmark::kMillisecond);
