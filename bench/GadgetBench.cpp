// The travel map's frame with every blip moving, and the fingerprint kit's frame while the
// dusty brush rubs over its prints, each beside the 16.7 ms of one frame at 60 frames a
// second: the ratio is the share of the frame the work takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "AssetManager.h"
#include "BenchPair.h"
#include "DrivingScreen.h"
#include "DrivingScreenBlip.h"
#include "FakeInputPlatform.h"
#include "ImageWriters.h"
#include "FingerprintScreen.h"
#include "GameProgress.h"
#include "InputManager.h"
#include "RectTransform.h"
#include "SceneManager.h"
#include "Timeblock.h"
#include "UIImage.h"
#include "Window.h"

namespace
{
    constexpr double kFrameSeconds = 1.0 / 60.0;
    constexpr float kFrameTime = 1.0f / 60.0f;

    // A folder on the asset search path holding the kit's pictures and a road graph of the nodes the circling blips
    // ride, in a ring, each road twelve points long both ways.
    void WriteAssets()
    {
        static bool written = false;
        if(written)
        {
            return;
        }
        written = true;
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kelvane_gadget_bench";
        std::filesystem::create_directories(folder);
        const char* ring[] = { "PL3", "RL1", "IN4", "VGR", "PL4", "BEC", "PL5", "TR1", "IN1", "LHE", "PLO" };
        const int count = 11;
        std::string text;
        for(int i = 0; i < count; ++i)
        {
            const std::string next = ring[(i + 1) % count];
            const std::string previous = ring[(i + count - 1) % count];
            text += "NodeBegin " + std::string(ring[i]) + "\nLocation {" + std::to_string(50 + i * 50) + ",240}\nLinksBegin\n";
            text += next + " R" + std::to_string(i) + " on\n";
            text += previous + " R" + std::to_string((i + count - 1) % count) + " off\nLinksEnd\nNodeEnd\n";
        }
        for(int i = 0; i < count; ++i)
        {
            text += "SegmentBegin R" + std::to_string(i) + "\n";
            for(int p = 1; p <= 12; ++p)
            {
                text += "Point {" + std::to_string(50 + i * 50 + p * 4) + "," + std::to_string(240 + (p % 3)) + "}\n";
            }
            text += "SegmentEnd\n";
        }
        std::ofstream(folder / "PATHDATA.TXT") << text;
        // The kit's picture and the manuscript's prints, so that the prints lie where the kit
        // puts them.
        auto picture = [&folder](const char* name, uint32_t width, uint32_t height) {
            BmpImage image;
            image.width = width;
            image.height = height;
            image.pixels.assign(static_cast<size_t>(width) * height * 3, 200);
            const std::vector<uint8_t> bytes = WriteBmp(image);
            std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        };
        picture("FP_BASE.BMP", 640, 480);
        picture("FP_BLOMAN.BMP", 240, 400);
        for(const char* print : { "FP_BLOMAN_P1.BMP", "FP_BLOMAN_P2.BMP", "FP_BLOMAN_P3.BMP" })
        {
            picture(print, 30, 30);
        }
        gAssetManager.AddSearchPath(folder.string());
    }

    // Seconds of one frame of the work: the best batch of 600 frames.
    template<typename F>
    double BestFrameSeconds(benchmark::State& state, F&& frame)
    {
        double best = 1e30;
        for(auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            for(int i = 0; i < 600; ++i)
            {
                frame();
            }
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 600.0);
        }
        return best;
    }

    // Every blip moving: in 102P, without a follow ride, two characters circle the ring while
    // the player's blip blinks.
    void BM_TravelMapFrameEveryBlipMoving(benchmark::State& state)
    {
        Window::currentResolution = { 640, 480 };
        WriteAssets();
        gGameProgress.SetTimeblock(Timeblock("102P"));
        DrivingScreen* screen = new DrivingScreen();
        screen->OnMapEntered(DrivingScreen::None);
        int moving = 0;
        for(DrivingScreenBlip* blip : screen->GetBlips())
        {
            moving += blip->IsActive() ? 1 : 0;
        }
        if(moving != 3)
        {
            state.SkipWithError("the blips are not all on the map");
            return;
        }
        // Frames of 0.2 s: every frame takes each blip one step.
        ReportBesideReference(state, BestFrameSeconds(state, [] { gSceneManager.Update(0.2f); }), kFrameSeconds);
        gSceneManager.Shutdown();
    }
    BENCHMARK(BM_TravelMapFrameEveryBlipMoving)->Unit(benchmark::kMicrosecond)->Iterations(20);

    // The kit on the manuscript's three prints, the dusty brush held down and moving over the
    // first one every frame.
    void BM_FingerprintDustingFrame(benchmark::State& state)
    {
        Window::currentResolution = { 640, 480 };
        WriteAssets();
        gGameProgress.SetTimeblock(Timeblock("312P"));
        StartFakeInput(gInputManager);
        FingerprintScreen* kit = new FingerprintScreen();
        kit->Show("BLOODLINE_MANUSCRIPT");
        kit->SetToolState(FingerprintScreen::BrushWithDust);
        const Rect rect = kit->GetPrintSlot(0).image->GetRectTransform()->GetWorldRect(false);
        const int x = static_cast<int>(rect.x + rect.width / 2.0f);
        const int y = static_cast<int>(480.0f - (rect.y + rect.height / 2.0f));
        int frame = 0;
        gFakeInput.buttons = SDL_BUTTON_LMASK;
        const double seconds = BestFrameSeconds(state, [&] {
            gFakeInput.x = x + ((++frame % 2) == 0 ? 3 : -3);
            gFakeInput.y = y;
            gInputManager.Update();
            gSceneManager.Update(kFrameTime);
        });
        if(kit->GetPrintSlot(0).dust <= 0.0f)
        {
            state.SkipWithError("the brush raised no dust");
            return;
        }
        ReportBesideReference(state, seconds, kFrameSeconds);
        kit->Hide();
        gSceneManager.Shutdown();
    }
    BENCHMARK(BM_FingerprintDustingFrame)->Unit(benchmark::kMicrosecond)->Iterations(20);
}
