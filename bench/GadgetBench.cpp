// The travel map's frame with every blip moving, and the fingerprint kit's frame while the
// dusty brush rubs over its prints, each beside a reference doing the same per-frame work
// in plain C++, with the 16.7 ms of one frame at 60 frames a second as the budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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

    // The road graph as plain lists: a node's position and its links, each link the node
    // it reaches and the points of its road in the order the blip walks them.
    struct ReferenceRoads
    {
        struct Link
        {
            int node = -1;
            std::vector<Vector2> points;
        };
        struct Node
        {
            Vector2 position;
            std::vector<Link> links;
        };
        std::vector<Node> nodes;

        explicit ReferenceRoads(const DrivingScreen::PathData& data)
        {
            for(const DrivingScreen::PathData::Node& node : data.nodes)
            {
                Node copy;
                copy.position = node.position;
                for(const DrivingScreen::PathData::Connection& connection : node.connections)
                {
                    Link link;
                    link.node = data.IndexOf(connection.node);
                    if(connection.segment != nullptr)
                    {
                        link.points = connection.segment->points;
                        if(!connection.forward)
                        {
                            std::reverse(link.points.begin(), link.points.end());
                        }
                    }
                    copy.links.push_back(std::move(link));
                }
                nodes.push_back(std::move(copy));
            }
        }
    };

    // A blip stepped the straightforward way: a timer, a route of node indices, the road it
    // is on and the point reached, one map point a step; a blinking dot flips its visibility.
    struct ReferenceBlip
    {
        const ReferenceRoads* roads = nullptr;
        std::vector<int> route;
        bool loop = false;
        int index = 0;
        const ReferenceRoads::Link* link = nullptr;
        int point = 0;
        float stepInterval = 0.2f;
        float stepTimer = 0.0f;
        float blinkInterval = 0.0f;
        float blinkTimer = 0.0f;
        bool visible = true;
        Vector2 scale;
        Vector2 position;

        void PlaceAt(const Vector2& mapPoint) { position = Vector2(mapPoint.x * scale.x, -mapPoint.y * scale.y); }

        void Frame(float deltaTime)
        {
            if(blinkInterval > 0.0f)
            {
                blinkTimer += deltaTime;
                if(blinkTimer > blinkInterval)
                {
                    visible = !visible;
                    blinkTimer = 0.0f;
                }
            }
            if(route.empty())
            {
                return;
            }
            const int last = static_cast<int>(route.size()) - 1;
            if(index == last)
            {
                if(!loop)
                {
                    return;
                }
                index = -1;
            }
            stepTimer += deltaTime;
            if(stepTimer < stepInterval)
            {
                return;
            }
            stepTimer = 0.0f;
            const int target = route[index == -1 ? 0 : index + 1];
            if(link != nullptr)
            {
                if(++point < static_cast<int>(link->points.size()))
                {
                    PlaceAt(link->points[point]);
                    return;
                }
                ++index;
                PlaceAt(roads->nodes[target].position);
                link = nullptr;
                return;
            }
            for(const ReferenceRoads::Link& road : roads->nodes[route[index == -1 ? last : index]].links)
            {
                if(road.node != target)
                {
                    continue;
                }
                if(!road.points.empty())
                {
                    link = &road;
                    point = 0;
                    PlaceAt(road.points.front());
                    return;
                }
                break;
            }
            ++index;
            PlaceAt(roads->nodes[target].position);
        }
    };

    // Every blip moving: in 102P, without a follow ride, two characters circle the ring while
    // the player's blip blinks. The reference steps the same blips along the same roads in
    // plain structures (ReferenceBlip); both must leave every blip at the same place.
    void BM_TravelMapFrameEveryBlipMoving(benchmark::State& state)
    {
        Window::currentResolution = { 640, 480 };
        WriteAssets();
        gGameProgress.SetTimeblock(Timeblock("102P"));
        DrivingScreen* screen = new DrivingScreen();
        screen->OnMapEntered(DrivingScreen::None);
        const DrivingScreen::PathData& data = screen->GetPathData();
        const ReferenceRoads roads(data);
        std::vector<DrivingScreenBlip*> blips;
        std::vector<ReferenceBlip> reference;
        for(DrivingScreenBlip* blip : screen->GetBlips())
        {
            if(!blip->IsActive())
            {
                continue;
            }
            blips.push_back(blip);
            ReferenceBlip copy;
            copy.roads = &roads;
            for(const DrivingScreen::PathData::Node* node : blip->GetPath())
            {
                copy.route.push_back(data.IndexOf(node));
            }
            copy.loop = blip->GetLoopPath();
            copy.index = blip->GetPathIndex();
            copy.blinkInterval = blip->GetBlinkInterval();
            copy.visible = blip->GetImage() == nullptr || blip->GetImage()->IsEnabled();
            copy.scale = blip->GetMapScale();
            copy.position = blip->GetPosition();
            reference.push_back(copy);
        }
        int routes = 0;
        for(const ReferenceBlip& blip : reference)
        {
            routes += blip.route.empty() ? 0 : 1;
        }
        if(blips.size() != 3 || routes != 2 || blips[0]->GetConnection() != nullptr)
        {
            state.SkipWithError("the blips are not all on the map");
            return;
        }
        // Frames of 0.2 s: every frame takes each blip one step.
        RunBesideReference(
            state, 600, [] { gSceneManager.Update(0.2f); },
            [&reference] {
                for(ReferenceBlip& blip : reference)
                {
                    blip.Frame(0.2f);
                }
            });
        bool same = true;
        for(size_t i = 0; i < blips.size(); ++i)
        {
            const bool visible = blips[i]->GetImage() == nullptr || blips[i]->GetImage()->IsEnabled();
            same = same && blips[i]->GetPosition() == reference[i].position && blips[i]->GetPathIndex() == reference[i].index &&
                   visible == reference[i].visible;
        }
        const double engine = state.counters["engine"];
        const double direct = state.counters["reference"];
        gSceneManager.Shutdown();
        if(!same)
        {
            state.SkipWithError("the engine's blips and the reference's are in different places");
            return;
        }
        ReportBesideReferenceAndBudget(state, engine, direct);
    }
    BENCHMARK(BM_TravelMapFrameEveryBlipMoving)->Unit(benchmark::kMicrosecond)->Iterations(20);

    // The dusting done directly: the pointer read, its movement since the last frame, and for
    // each shown print whose rectangle holds the pointer, its dust raised by the movement.
    struct ReferenceDusting
    {
        struct Print
        {
            Rect rect;
            bool shown = false;
            float dust = 0.0f;
            uint8_t alpha = 0;
        };
        Print prints[3];
        Vector2 mouse;
        bool held = false;

        void Frame(int x, int y, float deltaSeconds)
        {
            const Vector2 position(static_cast<float>(x), 480.0f - static_cast<float>(y));
            const float dx = std::trunc(position.x - mouse.x);
            const float dy = std::trunc(position.y - mouse.y);
            mouse = position;
            if(!held)
            {
                return;
            }
            const float movement = std::sqrt(dx * dx + dy * dy);
            for(Print& print : prints)
            {
                if(!print.shown || !print.rect.Contains(mouse))
                {
                    continue;
                }
                const float dust = print.dust + movement * deltaSeconds * 0.2f;
                print.dust = dust <= 0.0f ? 0.0f : (dust < 1.0f ? dust : 1.0f);
                print.alpha = static_cast<uint8_t>(print.dust * 255.0f);
            }
        }
    };

    // The kit on the manuscript's three prints, the dusty brush held down and moving over the
    // first one every frame. The reference raises the same dust on the same print rectangles
    // (ReferenceDusting); both must hold the same dust frame by frame.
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
        ReferenceDusting reference;
        reference.held = true;
        reference.mouse = gInputManager.GetMousePosition();
        for(int k = 0; k < 3; ++k)
        {
            const FingerprintScreen::PrintSlot& slot = kit->GetPrintSlot(k);
            reference.prints[k].rect = slot.image->GetRectTransform()->GetWorldRect(false);
            reference.prints[k].shown = slot.image->IsEnabled();
            reference.prints[k].dust = slot.dust;
        }
        int frame = 0;
        int referenceFrame = 0;
        gFakeInput.buttons = SDL_BUTTON_LMASK;
        auto engine = [&] {
            gFakeInput.x = x + ((++frame % 2) == 0 ? 3 : -3);
            gFakeInput.y = y;
            gInputManager.Update();
            gSceneManager.Update(kFrameTime);
        };
        auto direct = [&] { reference.Frame(x + ((++referenceFrame % 2) == 0 ? 3 : -3), y, kFrameTime); };
        auto same = [&] {
            for(int k = 0; k < 3; ++k)
            {
                if(kit->GetPrintSlot(k).dust != reference.prints[k].dust)
                {
                    return false;
                }
            }
            return true;
        };
        // Untimed, the first second frame by frame, while the dust still rises.
        bool agreed = true;
        for(int i = 0; i < 60; ++i)
        {
            engine();
            direct();
            agreed = agreed && same();
        }
        RunBesideReference(state, 600, engine, direct);
        agreed = agreed && same();
        const double engineSeconds = state.counters["engine"];
        const double referenceSeconds = state.counters["reference"];
        if(kit->GetPrintSlot(0).dust <= 0.0f)
        {
            state.SkipWithError("the brush raised no dust");
            return;
        }
        if(!agreed)
        {
            state.SkipWithError("the engine and the reference raised different dust");
            return;
        }
        ReportBesideReferenceAndBudget(state, engineSeconds, referenceSeconds);
        kit->Hide();
        gSceneManager.Shutdown();
    }
    BENCHMARK(BM_FingerprintDustingFrame)->Unit(benchmark::kMicrosecond)->Iterations(20);
}
