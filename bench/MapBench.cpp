// A drag on the computer's analyze map: 60 frames of turning a selected square with 100
// placed points and 10 shapes on both maps, the whole frame update of the analyze screen
// (pointer routing, hover readout over the points, the drag that rebuilds the shape's
// layers in both views, the sign checks of the frame), beside a reference doing the same
// per-frame work in plain C++ (ReferenceMapDrag), with the 1/60 s frame as the budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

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
#include "RectTransform.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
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

    // The drag done directly: the pointer tested against both maps' hot spot rectangles and
    // carried into the overview's map units by the same matrix, the hover readout skipped
    // while a shape is selected, the square's edge and inside tests in its own frame, the turn
    // between the last two pointer directions, the square replaced in the lists of both views
    // (the views build its vertices when they draw), and the sign check looking its flags up
    // in a set and the placed point it needs up in the locked points.
    struct ReferenceMapDrag
    {
        struct Square
        {
            Vector2 center;
            Vector2 size;
            float angle = 0.0f;
        };
        enum Drag { None, Rotate, Other };

        Matrix4 worldToLocal;
        Vector2 boundsCorner;
        Rect overviewHotspot;
        Rect detailHotspot;
        std::vector<Vector2> points;
        std::vector<Vector2> lockedPoints;
        std::vector<Square> overviewSquares;
        std::vector<Square> detailSquares;
        std::unordered_set<std::string> flags;
        float zoom = 4.0f;
        int selected = 0;
        bool button = false;
        Drag drag = None;
        Vector2 anchor;
        Vector2 shapeCenter;

        static Vector2 Rotated(const Vector2& v, float angle)
        {
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            return Vector2(c * v.x - s * v.y, s * v.x + c * v.y);
        }
        static Vector2 Unit(const Vector2& v)
        {
            const float lengthSq = v.x * v.x + v.y * v.y;
            return lengthSq >= 1e-6f ? v * (1.0f / std::sqrt(lengthSq)) : v;
        }

        void Frame(const Vector2& window, bool down)
        {
            const Vector2 mouse(static_cast<float>(static_cast<int>(window.x)), static_cast<float>(static_cast<int>(window.y)));
            const bool pressed = down && !button;
            button = down;
            if(!down)
            {
                drag = None;
            }
            if(overviewHotspot.Contains(mouse))
            {
                const Vector3 local = worldToLocal.TransformPoint(Vector3(mouse.x, mouse.y, 0.0f));
                const Vector2 p(local.x - boundsCorner.x, local.y - boundsCorner.y);
                if(selected < 0)
                {
                    for(const Vector2& point : points)
                    {
                        if((point - p).GetLengthSq() < 16.0f)
                        {
                            break;
                        }
                    }
                }
                const Square* square = selected >= 0 && selected < static_cast<int>(overviewSquares.size()) ? &overviewSquares[selected] : nullptr;
                Drag offered = None;
                if(square != nullptr)
                {
                    const Vector2 q = Rotated(p - square->center, -square->angle);
                    const float w = square->size.x * 0.5f;
                    const float h = square->size.y * 0.5f;
                    const float ax = std::abs(q.x);
                    const float ay = std::abs(q.y);
                    const bool onEdge = (std::abs(w - ax) < 2.5f && ay <= h) || (std::abs(h - ay) < 2.5f && ax <= w);
                    const bool inside = ax < w && ay < h;
                    offered = onEdge || inside ? (flags.count("Aries") != 0 ? None : Other) : Rotate;
                }
                if(pressed && drag == None)
                {
                    drag = offered;
                    anchor = p;
                    if(square != nullptr)
                    {
                        shapeCenter = square->center;
                    }
                }
                if(down && drag == Rotate && square != nullptr)
                {
                    const Vector2 a = Unit(anchor - shapeCenter);
                    const Vector2 b = Unit(p - shapeCenter);
                    anchor = p;
                    float turn = std::acos(std::clamp(a.x * b.x + a.y * b.y, -1.0f, 1.0f));
                    if(a.x * b.y - a.y * b.x < 0.0f)
                    {
                        turn = -turn;
                    }
                    const Square turned { square->center, square->size, square->angle + turn };
                    overviewSquares.assign(1, turned);
                    detailSquares.assign(1, Square { turned.center * zoom, turned.size * zoom, turned.angle });
                    selected = 0;
                }
            }
            // The detail map takes a point only while points are being entered; none are.
            (void)detailHotspot.Contains(mouse);
            const bool aquarius = flags.count("Aquarius") != 0;
            const bool pisces = flags.count("Pisces") != 0;
            const bool aries = flags.count("Aries") != 0;
            const bool taurus = flags.count("Taurus") != 0;
            if(aquarius && pisces && aries && !taurus)
            {
                for(const Vector2& placed : lockedPoints)
                {
                    if((placed - kTaurusVarennePoint).GetLengthSq() < 400.0f)
                    {
                        break;
                    }
                }
            }
        }
    };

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
        // The same maps for the reference.
        ReferenceMapDrag reference;
        RectTransform* overviewRect = static_cast<RectTransform*>(out.mMapImage->GetOwner()->GetTransform());
        reference.worldToLocal = overviewRect->GetWorldToLocalMatrix();
        const Rect bounds = overviewRect->GetRect();
        reference.boundsCorner = Vector2(bounds.x, bounds.y);
        reference.overviewHotspot = out.mHotspot->GetRectTransform()->GetWorldRect(false);
        reference.detailHotspot = in.mHotspot->GetRectTransform()->GetWorldRect(false);
        reference.points = out.mPoints->GetShapes();
        reference.lockedPoints = in.mLockedPoints->GetShapes();
        reference.zoom = MapState::ToZoomedInPoint(Vector2(1.0f, 1.0f)).x;
        for(const char* flag : { "Aquarius", "Pisces", "Aries" })
        {
            reference.flags.insert(flag);
        }
        auto referenceDrag = [&] {
            const float radius = 160.0f;
            for(int frame = 0; frame < kFrames; ++frame)
            {
                const float a = 0.6f + 0.004f * static_cast<float>(frame);
                reference.Frame(kOverviewOrigin + center + Vector2(std::cos(a), std::sin(a)) * radius, true);
            }
            reference.Frame(kOverviewOrigin + center, false);
        };
        auto resetReference = [&] {
            reference.overviewSquares.assign(1, { center, Vector2(243.0f, 243.0f), 0.0f });
            reference.detailSquares.assign(1, { MapState::ToZoomedInPoint(center), Vector2(972.0f, 972.0f), 0.0f });
            reference.selected = 0;
        };
        // Both squares, as each side left them after a drag.
        auto sameSquares = [&] {
            const std::vector<UIRectangle>& o = out.mRectangles->GetShapes();
            const std::vector<UIRectangle>& d = in.mRectangles->GetShapes();
            if(o.size() != 1 || d.size() != 1 || reference.overviewSquares.size() != 1 || reference.detailSquares.size() != 1)
            {
                return false;
            }
            auto near = [](const Vector2& a, const Vector2& b) { return (a - b).GetLength() < 0.01f; };
            const ReferenceMapDrag::Square& ro = reference.overviewSquares[0];
            const ReferenceMapDrag::Square& rd = reference.detailSquares[0];
            return near(o[0].center, ro.center) && near(o[0].size, ro.size) && std::abs(o[0].angle - ro.angle) < 1e-4f &&
                   near(d[0].center, rd.center) && near(d[0].size, rd.size) && std::abs(d[0].angle - rd.angle) < 1e-4f;
        };

        // Warm the caches; each round turns the square by about 0.24 radians from where it started.
        drag();
        resetSquare();
        resetReference();
        referenceDrag();
        resetReference();
        double seconds = 0.0;
        double referenceSeconds = 0.0;
        float turnedBy = 0.0f;
        bool same = true;
        for(auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            drag();
            const auto middle = std::chrono::steady_clock::now();
            referenceDrag();
            const auto end = std::chrono::steady_clock::now();
            seconds += std::chrono::duration<double>(middle - start).count();
            referenceSeconds += std::chrono::duration<double>(end - middle).count();
            // Not timed: the same square on both sides, then back where it started, so every
            // round does the same work.
            same = same && sameSquares();
            turnedBy = out.mRectangles->GetShapes()[0].angle;
            resetSquare();
            resetReference();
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
        if(!same)
        {
            state.SkipWithError("the engine and the reference turned the square differently");
            return;
        }
        const double frames = static_cast<double>(state.iterations()) * (kFrames + 1);
        ReportBesideReferenceAndBudget(state, seconds / frames, referenceSeconds / frames);
    }
}

BENCHMARK(MapDragFrames)->Unit(benchmark::kMicrosecond);
