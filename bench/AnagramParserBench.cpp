// The computer's anagram parser while it animates: every frame of the long list's reveal
// (the letters reshuffled every 0.15 s, 161 entries shown one by one with their labels laid
// out), the parser's whole frame update, against the 60 Hz frame budget.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "ActionManager.h"
#include "Actor.h"
#include "AssetManager.h"
#include "BenchPair.h"
#include "CorvelAnagramParser.h"
#include "CorvelUtil.h"
#include "Font.h"
#include "FontWriter.h"
#include "GameProgress.h"
#include "SceneManager.h"
#include "SheepAPI.h"
#include "Texture.h"
#include "Timers.h"
#include "UICanvas.h"
#include "UIUtil.h"
#include "Window.h"

namespace
{
    const std::string kCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz0123456789.:!?-_'()";

    // The parser's fonts with their bitmaps in the caches, so that no file is read.
    void CacheFonts()
    {
        for(const char* name : { "CVL_TEXT_14", "CVL_TEXT_14_UL", "CVL_PDN_10_L", "CVL_PDN_10_UL" })
        {
            const std::vector<uint8_t> bmp = WriteFontBitmap(MakeMonoFontBitmap(static_cast<int>(kCharacters.size()), 7, 14));
            Texture* texture = new Texture(std::string(name) + ".BMP", AssetScope::Global);
            texture->Load(bmp.data(), static_cast<uint32_t>(bmp.size()));
            gAssetManager.mTextureCache.mCache[std::string(name) + ".BMP"] = texture;
            std::string text = "font = " + kCharacters + "\r\n";
            Font* font = new Font(std::string(name) + ".FON", AssetScope::Global);
            font->Load(reinterpret_cast<uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
            gAssetManager.mFontCache.mCache[std::string(name) + ".FON"] = font;
        }
    }

    void AnagramParserRevealFrames(benchmark::State& state)
    {
        LinkSheepAPI();
        Window::currentResolution = { 640, 480 };
        CacheFonts();
        gGameProgress = GameProgress();
        // The long list: 161 entries.
        gGameProgress.mGameFlags.Set("ArcadiaComplete");
        Actor* desk = new Actor("Desk", TransformType::RectTransform);
        UI::AddCanvas(desk, 0, Color32::Clear);
        CorvelAnagramParser* parser = new CorvelAnagramParser(desk);

        const float frame = 1.0f / 60.0f;
        double seconds = 0.0;
        long frames = 0;
        bool revealed = true;
        for(auto _ : state)
        {
            // Not timed: a fresh opening and its two-second intro.
            parser->Hide();
            parser->Show("Et in Arcadia ego", nullptr);
            for(int i = 0; i < 130 && parser->GetState() == CorvelAnagramParser::State::Intro; ++i)
            {
                Timers::Update(frame);
            }
            const auto start = std::chrono::steady_clock::now();
            int count = 0;
            while(parser->GetState() == CorvelAnagramParser::State::RevealWords && count < 5000)
            {
                parser->Update(frame);
                ++count;
            }
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            frames += count;
            revealed = revealed && parser->GetState() == CorvelAnagramParser::State::SelectWords && parser->IsWordOffered(160);
        }
        gActionManager.ResetPlayState();
        gSceneManager.Shutdown();
        CorvelUtil::ForgetSharedAssets();
        gAssetManager.Shutdown();
        gGameProgress = GameProgress();
        if(!revealed || frames == 0)
        {
            state.SkipWithError("the parser did not reveal its list");
            return;
        }
        state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
        ReportBesideReference(state, seconds / static_cast<double>(frames), 1.0 / 60.0);
    }
}

BENCHMARK(AnagramParserRevealFrames)->Unit(benchmark::kMillisecond)->Iterations(3);
