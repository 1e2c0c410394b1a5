// Text layout and label mesh building, and the pointer routing pass over a busy canvas,
// each beside a plain C++ reference doing the same work in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "Actor.h"
#include "AssetManager.h"
#include "BenchPair.h"
#include "Font.h"
#include "FontWriter.h"
#include "InputManager.h"
#include "RectTransform.h"
#include "SceneManager.h"
#include "TextLayout.h"
#include "Texture.h"
#include "UICanvas.h"
#include "UILabel.h"
#include "UILayoutReference.h"
#include "UIWidget.h"
#include "Window.h"

namespace
{
    const std::string kCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,!?";

    // A one-row font of 8-pixel glyphs whose bitmap sits in the texture cache, so no file is read.
    Font* BenchFont()
    {
        static Font* font = nullptr;
        if(font == nullptr)
        {
            const std::vector<uint8_t> bmp = WriteFontBitmap(MakeMonoFontBitmap(static_cast<int>(kCharacters.size()), 8, 12));
            Texture* texture = new Texture("BENCHFONT.BMP", AssetScope::Global);
            texture->Load(bmp.data(), static_cast<uint32_t>(bmp.size()));
            gAssetManager.mTextureCache.mCache["BENCHFONT.BMP"] = texture;
            // The font's characters are listed without the comma, which would split the line.
            std::string text = "font = " + kCharacters + "\r\n";
            text.erase(text.find(','), 1);
            font = new Font("BENCHFONT.FON", AssetScope::Global);
            font->Load(reinterpret_cast<uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
        }
        return font;
    }

    std::string Text40(int seed)
    {
        std::string text;
        for(int i = 0; i < 40; ++i)
        {
            text += (i % 7 == 6) ? ' ' : kCharacters[static_cast<size_t>(seed * 13 + i * 5) % 52];
        }
        return text;
    }

    // A canvas under a plain parent (not scaled, so no preferences are read).
    UICanvas* MakeCanvas()
    {
        Window::currentResolution = { 1280, 1024 };
        Actor* root = new Actor("Root", TransformType::RectTransform);
        Actor* canvasActor = new Actor("Canvas", TransformType::RectTransform);
        canvasActor->GetTransform()->SetParent(root->GetTransform());
        RectTransform* rect = static_cast<RectTransform*>(canvasActor->GetTransform());
        rect->SetAnchor(AnchorPreset::CenterStretch, true);
        rect->SetSizeDelta(0, 0);
        return canvasActor->AddComponent<UICanvas>(0);
    }

    Actor* MakeChild(Actor* parent, float x, float y, float width, float height)
    {
        Actor* actor = new Actor("Widget", TransformType::RectTransform);
        actor->GetTransform()->SetParent(parent->GetTransform());
        RectTransform* rect = static_cast<RectTransform*>(actor->GetTransform());
        rect->SetAnchor(AnchorPreset::BottomLeft, true);
        rect->SetAnchoredPosition(x, y);
        rect->SetSizeDelta(width, height);
        return actor;
    }

    // The same per-frame counters as RunBesideReference's, and the share of the frame budget.
    void AddBudget(benchmark::State& state)
    {
        const auto engine = state.counters.find("engine");
        const auto reference = state.counters.find("reference");
        if(engine != state.counters.end() && reference != state.counters.end())
        {
            ReportBesideReferenceAndBudget(state, engine->second.value, reference->second.value);
        }
    }

    // "items_per_second" of the engine alone, from its best pass of `items`: the loop's own
    // time holds the reference's passes as well.
    void EngineItemRate(benchmark::State& state, int items)
    {
        const auto engine = state.counters.find("engine");
        if(engine != state.counters.end() && engine->second.value > 0.0)
        {
            state.counters["items_per_second"] = static_cast<double>(items) / engine->second.value;
        }
    }

    // Layout alone: 1,000 lines of 40 characters, wrapped and centred. The reference lays
    // the same texts out from the same font's metrics, copied into a table by byte, with
    // plain loops: greedy wrap at spaces, centring, and one quad per glyph, each text into the
    // same scratch batch (a little more than the engine's layout, which places glyphs
    // without making quads).
    void BM_TextLayout1000x40(benchmark::State& state)
    {
        Font* font = BenchFont();
        std::vector<std::string> texts;
        for(int i = 0; i < 1000; ++i)
        {
            texts.push_back(Text40(i));
        }
        const UIReference::FontMetrics metrics = UIReference::CopyMetrics(*font);
        UIReference::TextBox box;
        box.width = 200.0f;
        box.height = 60.0f;
        box.horizontal = UIReference::Align::Center;
        box.vertical = UIReference::Align::Center;
        box.wrap = true;
        UIReference::Quads quads;

        // Untimed: every text gives the same glyphs at the same places on both sides.
        size_t totalGlyphs = 0;
        for(const std::string& text : texts)
        {
            TextLayout layout(Rect(0, 0, 200, 60), font, HorizontalAlignment::Center, VerticalAlignment::Center,
                              HorizontalOverflow::Wrap, VerticalOverflow::Overflow);
            layout.AddLine(text);
            quads.Clear();
            UIReference::LayOutText(metrics, text, box, quads);
            const std::vector<TextLayout::CharInfo>& chars = layout.GetChars();
            bool same = chars.size() == quads.Count() && layout.GetLineCount() > 1;
            for(size_t k = 0; same && k < chars.size(); ++k)
            {
                // Corner 2 of a quad is its bottom left.
                same = std::fabs(chars[k].position.x - quads.positions[k * 12 + 6]) < 0.001f &&
                       std::fabs(chars[k].position.y - quads.positions[k * 12 + 7]) < 0.001f;
            }
            if(!same)
            {
                state.SkipWithError(("\"" + text + "\" is laid out differently by the reference").c_str());
                return;
            }
            totalGlyphs += chars.size();
        }

        size_t enginePlaced = 0;
        size_t referencePlaced = 0;
        RunBesideReference(state, 1,
            [&] {
                size_t placed = 0;
                for(const std::string& text : texts)
                {
                    TextLayout layout(Rect(0, 0, 200, 60), font, HorizontalAlignment::Center, VerticalAlignment::Center,
                                      HorizontalOverflow::Wrap, VerticalOverflow::Overflow);
                    layout.AddLine(text);
                    placed += layout.GetChars().size();
                }
                benchmark::DoNotOptimize(placed);
                enginePlaced = placed;
            },
            [&] {
                size_t placed = 0;
                for(const std::string& text : texts)
                {
                    quads.Clear();
                    placed += UIReference::LayOutText(metrics, text, box, quads).glyphs;
                    benchmark::DoNotOptimize(quads.positions.data());
                }
                referencePlaced = placed;
            });
        if(enginePlaced != totalGlyphs || referencePlaced != totalGlyphs)
        {
            state.SkipWithError("the timed passes placed another number of glyphs");
            return;
        }
        AddBudget(state);
        state.counters["glyphs"] = static_cast<double>(totalGlyphs);
        EngineItemRate(state, 1000);
    }
    BENCHMARK(BM_TextLayout1000x40)->Unit(benchmark::kMillisecond);

    // Layout and mesh building of 1,000 labels of 40 characters (the CPU side of a rebuild).
    // The reference reads the labels' texts, boxes and font metrics into plain records once
    // (untimed) and lays them all out into one batch of glyph quads (positions, texture
    // coordinates and 16-bit indices, as the labels' meshes hold them) with plain loops.
    void BM_LabelMeshes1000x40(benchmark::State& state)
    {
        Font* font = BenchFont();
        UICanvas* canvas = MakeCanvas();
        std::vector<UILabel*> labels;
        for(int i = 0; i < 1000; ++i)
        {
            Actor* actor = MakeChild(canvas->GetOwner(), static_cast<float>(i % 4) * 320.0f, static_cast<float>(i / 4) * 4.0f, 320, 16);
            UILabel* label = actor->AddComponent<UILabel>();
            label->SetFont(font);
            label->SetText(Text40(i));
            labels.push_back(label);
        }
        const UIReference::Screen screen = UIReference::Describe(*canvas->GetOwner());
        const std::string glyphsDiffer = UIReference::CompareGlyphs(screen);
        size_t engineQuads = 0;
        for(UILabel* label : labels)
        {
            engineQuads += UIReference::EngineGlyphQuads(*label);
        }
        UIReference::Quads quads;
        const size_t referenceQuads = UIReference::LayOutScreen(screen, quads);
        if(!glyphsDiffer.empty() || screen.texts.size() != labels.size() || engineQuads != referenceQuads || referenceQuads == 0)
        {
            state.SkipWithError(glyphsDiffer.empty() ? "the reference made another number of quads" : glyphsDiffer.c_str());
            gSceneManager.Shutdown();
            return;
        }

        UIReference::RunAlternately(state,
            [&labels] {
                for(UILabel* label : labels)
                {
                    label->SetDirty();
                    label->GenerateMesh();
                }
                benchmark::DoNotOptimize(labels.back()->GetMesh());
            },
            [] { },
            [&screen, &quads] { benchmark::DoNotOptimize(UIReference::LayOutScreen(screen, quads)); });
        state.counters["quads"] = static_cast<double>(referenceQuads);
        EngineItemRate(state, 1000);
        gSceneManager.Shutdown();
    }
    BENCHMARK(BM_LabelMeshes1000x40)->Unit(benchmark::kMillisecond);

    // One routing pass over a canvas of 500 input-taking widgets; the mouse is over none of
    // them (range 0) or over the bottom-most one (range 1), so every widget is tested. The
    // reference holds the same widgets' world rectangles and input flags in a std::vector
    // (read once, untimed) and hit-tests the mouse against them from the top down, stopping
    // at the first hit, in a plain loop.
    void BM_RoutingPass500(benchmark::State& state)
    {
        UICanvas* canvas = MakeCanvas();
        for(int i = 0; i < 500; ++i)
        {
            const float x = i == 0 ? 0.0f : 100.0f + static_cast<float>(i % 25) * 40.0f;
            const float y = i == 0 ? 0.0f : 100.0f + static_cast<float>(i / 25) * 40.0f;
            UIWidget* widget = MakeChild(canvas->GetOwner(), x, y, 30, 30)->AddComponent<UIWidget>();
            widget->SetReceivesInput(state.range(0) == 1 || i != 0);
        }
        // The canvas's parent is a small rectangle in the middle of the screen: the first
        // widget moves by its own world offset to sit on the screen's origin, under the mouse.
        RectTransform* first = canvas->GetWidgets().front()->GetRectTransform();
        const Rect firstRect = first->GetWorldRect(false);
        first->SetAnchoredPosition(-firstRect.x, -firstRect.y);

        struct Target
        {
            float left, bottom, right, top;
            bool receivesInput;
        };
        std::vector<Target> targets;
        for(UIWidget* widget : canvas->GetWidgets())
        {
            const Rect rect = widget->GetRectTransform()->GetWorldRect(false);
            targets.push_back({ rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, widget->GetReceivesInput() });
        }
        // The mouse stays at the origin: no input update runs.
        const Vector2 mouse = gInputManager.GetMousePosition();
        auto hitTest = [&targets, mouse]() -> int {
            for(size_t i = targets.size(); i-- > 0;)
            {
                const Target& t = targets[i];
                if(t.receivesInput && mouse.x >= t.left && mouse.x <= t.right && mouse.y >= t.bottom && mouse.y <= t.top)
                {
                    return static_cast<int>(i);
                }
            }
            return -1;
        };

        // Both sides find the same widget under the mouse (the bottom-most one or none).
        UICanvas::UpdateMouseInput();
        const int hit = hitTest();
        const UIWidget* expected = state.range(0) == 1 ? canvas->GetWidgets().front() : nullptr;
        const UIWidget* found = hit >= 0 ? canvas->GetWidgets()[static_cast<size_t>(hit)] : nullptr;
        if(targets.size() != 500 || UICanvas::GetMouseOverWidget() != expected || found != expected)
        {
            state.SkipWithError("the engine and the reference found different widgets under the mouse");
            gSceneManager.Shutdown();
            return;
        }

        int referenceHit = hit;
        RunBesideReference(state, 16,
            [] {
                UICanvas::UpdateMouseInput();
                benchmark::DoNotOptimize(UICanvas::GetMouseOverWidget());
            },
            [&] {
                referenceHit = hitTest();
                benchmark::DoNotOptimize(referenceHit);
            });
        if(UICanvas::GetMouseOverWidget() != expected || referenceHit != hit)
        {
            state.SkipWithError("the timed passes found different widgets under the mouse");
        }
        else
        {
            AddBudget(state);
        }
        gSceneManager.Shutdown();
    }
    BENCHMARK(BM_RoutingPass500)->Arg(0)->Arg(1);
}
