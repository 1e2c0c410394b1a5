// A drag on the computer's analyze map: 60 frames of turning a selected square with 100
// placed points and 10 shapes on both maps, the whole frame update of the analyze screen
// (pointer routing, hover readout over the points, the drag that rebuilds the shape's
// layers in both views, the sign checks of the frame), against the frame budget.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "BenchPair.h"
#include "Corvel.h"
#include "CorvelAnalyze.h"
#include "CorvelFiles.h"
#include "FakeInputPlatform.h"
#include "GameProgress.h"
#include "AssetManager.h"
#include "InputManager.h"
#include "Texture.h"
#include "SceneManager.h"
#include "UICanvas.h"
#include "UIUtil.h"
#include "UIShapes.h"
#include "Window.h"

namespace
{
    constexpr int kFrames = 60;
    const Vector2 kOverviewOrigin(289.0f, 55.0f);

    void Mouse(const Vector2& window, uint32_t buttons)
    {
        gFakeInput.x = static_cast<int>(window.x);
        gFakeInput.y = static_cast<int>(Window::currentResolution.height) - static_cast<int>(window.y);
        gFakeInput.buttons = buttons;
        gInputManager.Update();
        UICanvas::UpdateMouseInput();
    }

    // The screen's background and the two map pictures at their sizes, straight into the
    // texture cache, so that the maps lie where the game puts them and no file is read.
    void CachePictures()
    {
        const struct
        {
            const char* name;
            uint32_t size[2];
        } pictures[] = {
            { "S_BKGND.BMP", { 640, 480 } },
            { "CORVELLITTLEMAP.BMP", { 342, 342 } },
            { "CORVELBIGMAP.BMP", { 1368, 1368 } },
        };
        for(const auto& picture : pictures)
        {
            gAssetManager.mTextureCache.mCache[picture.name] =
                new Texture(picture.size[0], picture.size[1], Color32(200, 180, 140), Texture::Format::RGBA);
        }
    }

    void MapDragFrames(benchmark::State& state)
    {
        Window::currentResolution = { 640, 480 };
        CachePictures();
        StartFakeInput(gInputManager);
        gGameProgress = GameProgress();
        // The square is sized but not yet turned: every frame also runs the turn check.
        gGameProgress.mGameFlags.Set("Aquarius");
        gGameProgress.mGameFlags.Set("Pisces");
        gGameProgress.mGameFlags.Set("Aries");

        Corvel* desk = new Corvel();
        if(desk->GetComponent<UICanvas>() == nullptr)
        {
            UI::AddCanvas(desk, 0, Color32::Clear);
        }
        desk->SetActive(true);
        // A screen of its own on the desk's canvas, built as the desk builds its screens.
        CorvelFiles files;
        CorvelAnalyze analyze;
        analyze.Init(desk, &files, nullptr);
        files.Init(desk);
        analyze.Show(-1);
        analyze.SetState(CorvelAnalyze::State::Map);
        MapState& map = analyze.GetMapState();
        MapView& in = map.mZoomedInView;
        MapView& out = map.mZoomedOutView;
        for(int i = 0; i < 100; ++i)
        {
            const Vector2 p(40.0f + 12.0f * static_cast<float>(i % 10), 30.0f + 13.0f * static_cast<float>(i / 10));
            out.mPoints->Add(p);
            in.mPoints->Add(MapState::ToZoomedInPoint(p));
        }
        for(int i = 0; i < 4; ++i)
        {
            out.mLockedCircles->Add(Vector2(60.0f + 40.0f * i, 280.0f), 15.0f);
            in.mLockedCircles->Add(MapState::ToZoomedInPoint(Vector2(60.0f + 40.0f * i, 280.0f)), 60.0f);
        }
        for(int i = 0; i < 3; ++i)
        {
            out.mLockedHexagrams->Add(Vector2(60.0f + 50.0f * i, 320.0f), 12.0f, 0.2f * i);
            in.mLockedHexagrams->Add(MapState::ToZoomedInPoint(Vector2(60.0f + 50.0f * i, 320.0f)), 48.0f, 0.2f * i);
            out.mLockedGrids->Add(Vector2(250.0f, 60.0f + 20.0f * i), Vector2(30.0f, 15.0f), 0.0f, 4, true);
            in.mLockedGrids->Add(MapState::ToZoomedInPoint(Vector2(250.0f, 60.0f + 20.0f * i)), Vector2(120.0f, 60.0f), 0.0f, 4, true);
        }
        // The square to turn, selected.
        const Vector2 center = kCircleCenter;
        out.mRectangles->Add(center, Vector2(243.0f, 243.0f), 0.0f);
        in.mRectangles->Add(MapState::ToZoomedInPoint(center), Vector2(972.0f, 972.0f), 0.0f);
        map.mSelectedRectangleIndex = 0;

        // One drag: press outside the square's corner and sweep a little about its centre.
        auto drag = [&] {
            const float radius = 160.0f;
            for(int frame = 0; frame < kFrames; ++frame)
            {
                const float a = 0.6f + 0.004f * static_cast<float>(frame);
                const Vector2 p = kOverviewOrigin + center + Vector2(std::cos(a), std::sin(a)) * radius;
                Mouse(p, 1);
                analyze.OnUpdate(1.0f / 60.0f);
            }
            Mouse(kOverviewOrigin + center, 0);
            analyze.OnUpdate(1.0f / 60.0f);
        };
        auto resetSquare = [&] {
            out.mRectangles->Clear();
            out.mRectangles->Add(center, Vector2(243.0f, 243.0f), 0.0f);
        };
        // Warm the caches; each round turns the square by about 0.24 radians from where it started.
        drag();
        resetSquare();
        double seconds = 0.0;
        float turnedBy = 0.0f;
        for(auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            drag();
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // Not timed: the square back where it started, so every round does the same work.
            turnedBy = out.mRectangles->GetShapes()[0].angle;
            resetSquare();
        }
        // The pointer lies on whole pixels, so the turn is near, not at, the swept angle.
        const bool turned = std::abs(turnedBy - 0.236f) < 0.03f;
        gSceneManager.Shutdown();
        gAssetManager.Shutdown();
        gGameProgress = GameProgress();
        if(!turned)
        {
            state.SkipWithError("the drag did not turn the square");
            return;
        }
        ReportBesideReference(state, seconds / (static_cast<double>(state.iterations()) * (kFrames + 1)), 1.0 / 60.0);
    }
}

BENCHMARK(MapDragFrames)->Unit(benchmark::kMicrosecond);
