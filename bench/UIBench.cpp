// Text layout and label mesh building, and the pointer routing pass over a busy canvas.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Actor.h"
#include "AssetManager.h"
#include "Font.h"
#include "FontWriter.h"
#include "InputManager.h"
#include "RectTransform.h"
#include "SceneManager.h"
#include "TextLayout.h"
#include "Texture.h"
#include "UICanvas.h"
#include "UILabel.h"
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

    // Layout alone: 1,000 lines of 40 characters, wrapped and centred.
    void BM_TextLayout1000x40(benchmark::State& state)
    {
        Font* font = BenchFont();
        std::vector<std::string> texts;
        for(int i = 0; i < 1000; ++i)
        {
            texts.push_back(Text40(i));
        }
        for(auto _ : state)
        {
            size_t placed = 0;
            for(const std::string& text : texts)
            {
                TextLayout layout(Rect(0, 0, 200, 60), font, HorizontalAlignment::Center, VerticalAlignment::Center,
                                  HorizontalOverflow::Wrap, VerticalOverflow::Overflow);
                layout.AddLine(text);
                placed += layout.GetChars().size();
            }
            benchmark::DoNotOptimize(placed);
        }
        state.SetItemsProcessed(state.iterations() * 1000);
    }
    BENCHMARK(BM_TextLayout1000x40)->Unit(benchmark::kMillisecond);

    // Layout and mesh building of 1,000 labels of 40 characters (the CPU side of a rebuild).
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
        for(auto _ : state)
        {
            for(UILabel* label : labels)
            {
                label->SetDirty();
                label->GenerateMesh();
            }
            benchmark::DoNotOptimize(labels.back()->GetMesh());
        }
        state.SetItemsProcessed(state.iterations() * 1000);
        gSceneManager.Shutdown();
    }
    BENCHMARK(BM_LabelMeshes1000x40)->Unit(benchmark::kMillisecond);

    // One routing pass over a canvas of 500 input-taking widgets; the mouse is over none of
    // them (range 0) or over the bottom-most one (range 1), so every widget is tested.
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
        // The mouse stays at the origin: no input update runs.
        for(auto _ : state)
        {
            UICanvas::UpdateMouseInput();
            benchmark::DoNotOptimize(UICanvas::GetMouseOverWidget());
        }
        gSceneManager.Shutdown();
    }
    BENCHMARK(BM_RoutingPass500)->Arg(0)->Arg(1);
}
