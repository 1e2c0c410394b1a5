// The computer's web pages: parsing a generated 50 KB page with 2,000 text runs and 200
// links, beside a plain tokenizer over the same text; and parsing plus building every widget
// of the page, beside the 16.7 ms of one frame at 60 frames per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "Actor.h"
#include "AssetManager.h"
#include "BenchPair.h"
#include "CorvelSearch.h"
#include "Font.h"
#include "FontWriter.h"
#include "HtmlParser.h"
#include "SceneManager.h"
#include "TextAsset.h"
#include "Texture.h"
#include "UICanvas.h"
#include "UIUtil.h"
#include "Window.h"

namespace
{
    constexpr int kTextRuns = 2000;
    constexpr int kLinks = 200;
    constexpr double kFrameSeconds = 1.0 / 60.0;

    // Paragraphs of plain and bold runs with a link in every tenth run, line breaks, list
    // items and sized text, about 50 KB in all.
    const std::string& Page()
    {
        static const std::string page = [] {
            const char* const words[] = { "the", "seal", "of", "temple", "stone", "north", "alchemy", "square",
                                          "chapter", "vault", "light", "river" };
            std::string text = "<HTML>\n<HEAD><TITLE>Bench</TITLE></HEAD>\n<BODY>\n";
            int links = 0;
            for(int run = 0; run < kTextRuns; ++run)
            {
                std::string words4;
                for(int w = 0; w < 2; ++w)
                {
                    words4 += std::string(words[(run * 7 + w * 5) % 12]) + " ";
                }
                words4 += words[(run * 3) % 12];
                if(run % 10 == 9 && links < kLinks)
                {
                    text += "<A HREF=Page" + std::to_string(links++) + ".html>" + words4 + "</A>\n";
                }
                else if(run % 10 == 3)
                {
                    text += "<B>" + words4 + "</B> ";
                }
                else if(run % 10 == 5)
                {
                    text += "<FONT SIZE=\"2\">" + words4 + "</FONT>\n";
                }
                else if(run % 10 == 7)
                {
                    text += "<LI>" + words4 + "\n";
                }
                else
                {
                    text += words4 + "\n";
                }
                if(run % 20 == 19)
                {
                    text += "<P>\n";
                }
                else if(run % 5 == 4)
                {
                    text += "<BR>";
                }
            }
            text += "</BODY>\n</HTML>\n";
            return text;
        }();
        return page;
    }

    // The reference: one pass that cuts the same text into tags and trimmed text runs, as a
    // textbook tokenizer does, without a tree or attributes.
    size_t Tokenize(const std::string& text, std::vector<std::string>& tokens)
    {
        tokens.clear();
        size_t i = 0;
        while(i < text.size())
        {
            if(text[i] == '<')
            {
                const size_t end = text.find('>', i);
                const size_t stop = end == std::string::npos ? text.size() : end;
                tokens.emplace_back(text, i + 1, stop - i - 1);
                i = stop + 1;
                continue;
            }
            const size_t end = std::min(text.find('<', i), text.size());
            size_t first = i;
            size_t last = end;
            while(first < last && (text[first] == ' ' || text[first] == '\n'))
            {
                ++first;
            }
            while(last > first && (text[last - 1] == ' ' || text[last - 1] == '\n'))
            {
                --last;
            }
            if(last > first)
            {
                std::string run(text, first, last - first);
                for(char& c : run)
                {
                    c = c == '\n' ? ' ' : c;
                }
                tokens.push_back(std::move(run));
            }
            i = end;
        }
        return tokens.size();
    }

    void BM_ParseWebPage(benchmark::State& state)
    {
        const std::string& page = Page();
        std::vector<std::string> tokens;
        size_t elements = 0;
        RunBesideReference(state, 20,
            [&page, &elements] {
                HtmlElement root;
                ParseHtml(reinterpret_cast<const uint8_t*>(page.data()), static_cast<uint32_t>(page.size()), "BENCH.HTML", root);
                elements += root.children.size();
            },
            [&page, &tokens, &elements] { elements += Tokenize(page, tokens); });
        benchmark::DoNotOptimize(elements);
        // Throughput of the engine's parse alone.
        const double seconds = state.counters["engine"];
        if(seconds > 0.0)
        {
            state.counters["MB/s"] = static_cast<double>(page.size()) / seconds / 1.0e6;
            state.counters["KB"] = static_cast<double>(page.size()) / 1024.0;
        }
    }
    BENCHMARK(BM_ParseWebPage)->Unit(benchmark::kMillisecond);

    // The page fonts, in the font cache so that no file is read: 6-pixel glyphs, 10 or 14 high.
    void CacheFonts()
    {
        const std::string characters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .!?";
        const struct { const char* name; int height; } fonts[] = {
            { "F_TIMES", 10 }, { "F_TIMES_2", 14 }, { "F_TIMES_B", 10 }, { "F_TIMES_B_2", 14 },
            { "F_TIMES_I", 10 }, { "F_TIMES_L", 10 },
        };
        for(const auto& font : fonts)
        {
            const std::string bitmapName = std::string(font.name) + ".BMP";
            const std::vector<uint8_t> bmp = WriteFontBitmap(MakeMonoFontBitmap(static_cast<int>(characters.size()), 6, font.height));
            Texture* texture = new Texture(bitmapName, AssetScope::Global);
            texture->Load(bmp.data(), static_cast<uint32_t>(bmp.size()));
            gAssetManager.mTextureCache.mCache[bitmapName] = texture;
            std::string text = "font = " + characters + "\r\nbitmap name = " + bitmapName + "\r\n";
            Font* loaded = new Font(std::string(font.name) + ".FON", AssetScope::Global);
            loaded->Load(reinterpret_cast<uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
            gAssetManager.mFontCache.mCache[std::string(font.name) + ".FON"] = loaded;
        }
        TextAsset* asset = new TextAsset("BENCH.HTML", AssetScope::Global);
        uint8_t* bytes = new uint8_t[Page().size()];
        std::copy(Page().begin(), Page().end(), bytes);
        asset->Load(bytes, static_cast<uint32_t>(Page().size()));
        gAssetManager.mTextCache.mCache["Bench.html"] = asset;
    }

    // Parse and every widget of the page (labels, link buttons, bullets), each page clearing
    // the one before; the destroyed widgets are deleted between pages, as after a frame.
    void BM_ShowWebPage(benchmark::State& state)
    {
        Window::currentResolution = { 1280, 1024 };
        CacheFonts();
        Actor* desk = new Actor("Desk", TransformType::RectTransform);
        UI::AddCanvas(desk, 0, Color32::Clear);
        CorvelSearch search;
        search.Init(desk);
        search.Show();

        using Clock = std::chrono::steady_clock;
        double best = 1.0e9;
        size_t widgets = 0;
        for(auto _ : state)
        {
            const Clock::time_point start = Clock::now();
            search.ShowWebPage("Bench.html");
            best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
            widgets = search.GetWebPageWidgets().size();
            state.PauseTiming();
            gSceneManager.DeleteDestroyedActors();
            state.ResumeTiming();
        }
        state.counters["widgets"] = static_cast<double>(widgets);
        ReportBesideReference(state, best, kFrameSeconds);
        gSceneManager.Shutdown();
        gAssetManager.Shutdown();
    }
    BENCHMARK(BM_ShowWebPage)->Unit(benchmark::kMillisecond)->Iterations(20);
}
