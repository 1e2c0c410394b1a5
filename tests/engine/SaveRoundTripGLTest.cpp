/*
 * Runs one save and load from end to end: a small Sheep script is assembled, started and left
 * blocked in a wait, then saved together with the scene, the story state and a drawn thumbnail.
 * Everything is then reset, and a second SaveManager has to bring it back from the file alone. Two
 * functions registered for Sheep link script and test: one parks the callback of its wait in
 * sWaits, the other copies its arguments into sHanded. The script moves on only when the test
 * calls the parked callback, so the test decides when the thread resumes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AssetManager.h"
#include "GameProgress.h"
#include "Kelvane.h"
#include "LocationManager.h"
#include "Paths.h"
#include "RendererWindowTest.h"
#include "SaveManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SheepAssembler.h"
#include "SheepManager.h"
#include "SheepScript.h"
#include "SheepThread.h"
#include "SysFuncs.h"
#include "TestSupport.h"
#include "Texture.h"
#include "ThreadUtil.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UIUtil.h"

namespace
{
    // The waits the script's thread is blocked in, and what it hands over once it resumes.
    std::vector<std::function<void()>> sWaits;
    struct Handed
    {
        // Tells a real call from the defaults, since 0 and an empty string could also be handed
        // over.
        bool called = false;
        int i = 0;
        float f = 0.0f;
        std::string s;
    };
    Handed sHanded;

    Value RoundTripWait(const Value&)
    {
        // Keeping the callback instead of calling it leaves the thread blocked. An empty one is
        // not stored, as calling an empty std::function throws.
        std::function<void()> done = AddWait();
        if(done)
        {
            sWaits.push_back(done);
        }
        return Value(0);
    }
    RegFunc0(RoundTripWait, SheepVoid, true, false);

    Value RoundTripHand(const Value& i, const Value& f, const Value& s)
    {
        // The order follows the fields of Handed. The text is copied into a std::string, so it
        // outlives the thread's stack.
        sHanded = { true, i.GetInt(), f.GetFloat(), s.GetString() };
        return Value(0);
    }
    RegFunc3(RoundTripHand, SheepVoid, SheepInt, SheepFloat, SheepString, false, false);

    constexpr const char* kTag = "RoundTrip";

    // The running thread of the test's tag, or null.
    SheepThread* RoundTripThread()
    {
        for(SheepThread* thread : gSheepManager.vm.mThreads)
        {
            // A thread that has stopped doesn't count even if it is still listed, so null can
            // serve as proof that the script ended.
            if(thread->mRunning && thread->mTag == kTag)
            {
                return thread;
            }
        }
        return nullptr;
    }

    // Loading steps until the condition holds or ten seconds have passed.
    bool Pump(const std::function<bool()>& condition)
    {
        // The deadline turns a load that never finishes into a failed check instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while(!condition() && std::chrono::steady_clock::now() < deadline)
        {
            // Both calls are needed in each round: one advances scene loading, the other runs what
            // was queued for the main thread. The short sleep leaves time to the background
            // loader.
            gSceneManager.UpdateLoading();
            ThreadUtil::RunFunctionsOnMainThread();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more, so a condition that came true in the last round still counts. It runs
        // many times and must have no side effects.
        return condition();
    }

    // A save written with a loaded scene, a thumbnail from the renderer's window and a Sheep
    // thread blocked in a wait block, then loaded into a fresh game state.
    class SaveRoundTripGLTest : public RendererWindowTest
    {
    protected:
        void SetUp() override
        {
            RendererWindowTest::SetUp();
            ThreadUtil::Init();
            // These are globals that outlive a test, so leftovers would upset the counts below.
            sWaits.clear();
            sHanded = Handed();
            Clean();
        }

        void TearDown() override
        {
            // The thread is stopped before its callbacks are dropped, and the unload is followed
            // by a loading step to carry it out.
            gSheepManager.vm.StopExecution(kTag);
            sWaits.clear();
            gSceneManager.UnloadScene(nullptr);
            gSceneManager.UpdateLoading();
            Clean();
            RendererWindowTest::TearDown();
        }

        static void Clean()
        {
            std::error_code error;
            std::filesystem::remove_all(SaveManager::GetSaveFolder(), error);
        }

        static std::string RunPending(SaveManager& manager)
        {
            StdoutCapture capture;
            manager.HandlePendingSavesAndLoads();
            return capture.Stop();
        }

        // Built before SetUp and destroyed after TearDown, so the engine exists for both.
        Kelvane mEngine;
    };
}

TEST_F(SaveRoundTripGLTest, SceneThumbnailAndAWaitingThreadComeBackFromTheFile)
{
    // X$ pushes an int, a float and a string, waits, then hands the three to the test.
    using I = SheepInstruction;
    SheepAssembler code;
    const int wait = code.AddImport("RoundTripWait", SheepVoid, {});
    const int hand = code.AddImport("RoundTripHand", SheepVoid, { SheepInt, SheepFloat, SheepString });
    code.Function("X$").PushI(-7).PushF(2.5f).PushString("kept text");
    // Each call is followed by a Pop for its result, so the three pushed values are all that is
    // left on the stack during the wait: 3, then 4 after the call, then 3 again.
    code.Op(I::BeginWait).Call(wait).Op(I::Pop).Op(I::EndWait);
    code.Call(hand).Op(I::Pop).Op(I::ReturnV);
    const std::vector<uint8_t> image = code.BuildImage();
    mFolder.Dir().Write("Assets/ROUNDTRIP.SHP", image.data(), image.size());
    mFolder.InitAssets();
    ASSERT_TRUE(StartRenderer());

    // The scene as far as scene loading goes today: loaded on the background loader and entered.
    bool loaded = false;
    gSceneManager.LoadScene("R25", [&loaded] { loaded = true; }, true);
    ASSERT_TRUE(Pump([&loaded] { return loaded; }));
    ASSERT_NE(gSceneManager.GetScene(), nullptr);
    EXPECT_TRUE(gSceneManager.GetScene()->IsEntered());

    gLocationManager.SetLocation("R25");
    gGameProgress.SetTimeblock(Timeblock("110A"));
    gGameProgress.SetScore(42);
    mEngine.SetTimeMultiplier(2.0f);

    SheepScript* script = gAssetManager.LoadSheep("ROUNDTRIP", AssetScope::Global);
    ASSERT_NE(script, nullptr);
    {
        StdoutCapture quiet;
        // Runs the script up to its wait within this call, which is why the checks below need no
        // pumping.
        gSheepManager.Execute(script, "X$", nullptr, kTag);
    }
    SheepThread* thread = RoundTripThread();
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(thread->mBlocked);
    ASSERT_EQ(thread->mStack.GetSize(), 3);
    ASSERT_EQ(sWaits.size(), 1u);

    // The window shows red on its left half and green on its right.
    Texture halves(2, 1, Color32::Red, Texture::Format::RGBA);
    halves.SetPixelColor(1, 0, Color32::Green);
    // Without point filtering the two texels would blend around the middle instead of meeting at a
    // sharp edge.
    halves.SetFilterMode(Texture::FilterMode::Point);
    UICanvas* canvas = UI::CreateCanvas("Backdrop", static_cast<Actor*>(nullptr), 0, Color32::White);
    ASSERT_NE(canvas, nullptr);
    UIImage* backdrop = canvas->GetOwner()->GetComponent<UIImage>();
    ASSERT_NE(backdrop, nullptr);
    backdrop->SetTexture(&halves, false);
    std::unique_ptr<Texture> shown = DrawFrame();
    ASSERT_NE(shown, nullptr);
    // Changes the frame in place to 160 by 120. It is kept as the expected picture for the
    // thumbnail read back later.
    SaveManager::MakeThumbnail(*shown);
    ASSERT_EQ(shown->GetWidth(), 160u);
    ASSERT_EQ(shown->GetHeight(), 120u);

    {
        // The scope ends this manager, so nothing it holds in memory can help the later load.
        SaveManager manager;
        manager.Save("Round trip");
        const std::string output = RunPending(manager);
        ASSERT_NE(output.find("Saved to file "), std::string::npos) << output;
    }

    // A fresh game: no thread, no scene, other story state.
    gSheepManager.vm.StopExecution(kTag);
    // Emptied so that a wait found after the load can only come from the load itself.
    sWaits.clear();
    ASSERT_EQ(RoundTripThread(), nullptr);
    gSceneManager.UnloadScene(nullptr);
    gSceneManager.UpdateLoading();
    ASSERT_EQ(gSceneManager.GetScene(), nullptr);
    // Each value differs from the saved one (B25 for R25, 212P for 110A, 0 for 42, 1.0 for 2.0),
    // so a load that restores nothing can't pass.
    gLocationManager.SetLocation("B25");
    gGameProgress.SetTimeblock(Timeblock("212P"));
    gGameProgress.SetScore(0);
    mEngine.SetTimeMultiplier(1.0f);

    SaveManager fresh;
    const std::vector<SaveSummary>& saves = fresh.GetSaves();
    ASSERT_EQ(saves.size(), 1u);
    const PersistHeader& header = saves[0].persistHeader;
    EXPECT_EQ(header.userDescription, "Round trip");
    EXPECT_EQ(header.location, "R25");
    EXPECT_EQ(header.timeblock, "110A");
    EXPECT_EQ(header.score, 42);
    // The thumbnail is the renderer's frame, cropped and scaled, pixel for pixel.
    ASSERT_NE(header.thumbnail, nullptr);
    ASSERT_EQ(header.thumbnail->GetWidth(), 160u);
    ASSERT_EQ(header.thumbnail->GetHeight(), 120u);
    // Counted, so that a wrong picture gives one failure and not up to 19200.
    int differing = 0;
    for(uint32_t y = 0; y < 120; ++y)
    {
        for(uint32_t x = 0; x < 160; ++x)
        {
            differing += header.thumbnail->GetPixelColor(x, y) != shown->GetPixelColor(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    // Two equal but blank pictures would pass the count. Column 20 lies in the left half (0 to 79)
    // and 140 in the right (80 to 159).
    EXPECT_EQ(header.thumbnail->GetPixelColor(20, 60), Color32::Red);
    EXPECT_EQ(header.thumbnail->GetPixelColor(140, 60), Color32::Green);

    fresh.Load("Round trip");
    const std::string output = RunPending(fresh);
    {
        StdoutCapture quiet;
        // RunPending only starts the load; it finishes over further loading steps.
        ASSERT_TRUE(Pump([&fresh] { return !fresh.IsLoading(); }));
    }
    EXPECT_EQ(gLocationManager.GetLocation(), "R25");
    EXPECT_EQ(gGameProgress.GetTimeblock().ToString(), "110A");
    EXPECT_EQ(gGameProgress.GetScore(), 42);
    EXPECT_FLOAT_EQ(mEngine.GetTimeMultiplier(), 2.0f);
    ASSERT_NE(gSceneManager.GetScene(), nullptr);
    EXPECT_EQ(gSceneManager.GetScene()->GetLocation(), "R25");

    // The thread is back in its wait with its three values, and goes on with them.
    SheepThread* restored = RoundTripThread();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->mFunctionName, "X$");
    EXPECT_TRUE(restored->mBlocked);
    ASSERT_EQ(restored->mStack.GetSize(), 3);
    EXPECT_EQ(restored->mStack.At(0).type, SheepInt);
    EXPECT_EQ(restored->mStack.At(0).GetInt(), -7);
    EXPECT_EQ(restored->mStack.At(1).type, SheepFloat);
    // An exact comparison works because 2.5 has an exact binary form.
    EXPECT_EQ(restored->mStack.At(1).GetFloat(), 2.5f);
    EXPECT_EQ(restored->mStack.At(2).type, SheepString);
    ASSERT_NE(restored->mStack.At(2).text, nullptr);
    EXPECT_STREQ(restored->mStack.At(2).text, "kept text");
    // Only RoundTripWait adds to the list, so the load must have called it again to block the
    // thread anew. The script hasn't gone past the wait yet.
    ASSERT_EQ(sWaits.size(), 1u);
    EXPECT_FALSE(sHanded.called);
    {
        StdoutCapture quiet;
        // Copied out and the list emptied first, because the call resumes the script, and the
        // callback must not be destroyed while it runs.
        std::function<void()> done = sWaits.back();
        sWaits.clear();
        done();
    }
    EXPECT_TRUE(sHanded.called);
    EXPECT_EQ(sHanded.i, -7);
    EXPECT_EQ(sHanded.f, 2.5f);
    EXPECT_EQ(sHanded.s, "kept text");
    // The script ran on to its return inside done(), so no running thread is left.
    EXPECT_EQ(RoundTripThread(), nullptr);
}
