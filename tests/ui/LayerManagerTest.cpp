/*
 * Checks the layer stack and what a push or a pop sets off: hook calls in a fixed order, sounds
 * paused by category and resumed, and script threads stopped by their tag. The tests run on the
 * global managers, so SetUp starts the audio with an empty sound list, and TearDown brings the
 * stack back to the global layer and shuts the audio down. RecordingLayer writes hook calls into a
 * log that the test owns. LayerTestWait keeps threads blocked until a test calls the stored
 * callback. Tests of pausing fill gAudioManager.mPlayingSounds themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Audio.h"
#include "AudioManager.h"
#include "LayerManager.h"
#include "ReportManager.h"
#include "SheepAssembler.h"
#include "SheepManager.h"
#include "SheepScript.h"
#include "SoundSystem.h"
#include "SysFuncs.h"
#include "TestSupport.h"
#include "WavWriter.h"

namespace
{
    using I = SheepInstruction;

    // Callbacks in the order in which the waits were entered, so index 0 belongs to the thread
    // that blocked first. A test completes a wait by calling its entry. The list outlives a single
    // test, so the fixture clears it before and after.
    std::vector<std::function<void()>> sLayerWaits;

    // Waitable: keeps the completion callback, so the thread stays blocked.
    Value LayerTestWait(const Value&)
    {
        std::function<void()> callback = AddWait();
        // Calling an empty std::function throws, so only a usable callback is stored.
        if(callback)
        {
            sLayerWaits.push_back(callback);
        }
        return Value(0);
    }
    RegFunc0(LayerTestWait, SheepVoid, true, false);

    // Records the calls of its hooks.
    class RecordingLayer : public Layer
    {
    public:
        // The log is kept by reference and may be shared by several layers, which is what shows
        // the order between them. It has to be declared before the layers so that it outlives
        // them.
        RecordingLayer(const std::string& name, std::vector<std::string>& log) : Layer(name), mLog(log) { }

    protected:
        void OnEnter(Layer* previousTop) override
        {
            mLog.push_back(GetName() + ".Enter(" + (previousTop != nullptr ? previousTop->GetName() : "null") + ")");
        }
        void OnExit(Layer* nextTop) override
        {
            mLog.push_back(GetName() + ".Exit(" + (nextTop != nullptr ? nextTop->GetName() : "null") + ")");
        }

    private:
        std::vector<std::string>& mLog;
    };

    // A looping tone, played for the tests of pausing by layer.
    std::unique_ptr<Audio> sLoop;

    // A sound of that category playing on the null output; the handle is taken out of the
    // manager's list, so each test sets up the list itself.
    PlayingSoundHandle LoopingSound(AudioType type)
    {
        PlayAudioParams params;
        params.audio = sLoop.get();
        params.audioType = type;
        // Loops on, so that no sound ends by itself and changes the counts in the middle of a
        // test.
        params.loopCount = -1;
        PlayingSoundHandle handle = gAudioManager.Play(params);
        // EXPECT and not ASSERT: the fatal macros return without a value, which does not compile
        // in a function that returns a handle.
        EXPECT_TRUE(handle.channel);
        // Play has just appended the handle. Left there, it would be listed twice once a test
        // pushes it onto the list.
        gAudioManager.mPlayingSounds.pop_back();
        return handle;
    }

    bool IsPaused(const PlayingSoundHandle& handle)
    {
        bool paused = false;
        return handle.channel.GetPaused(&paused) == SoundResult::OK && paused;
    }

    // Counts the playing (not paused) sounds of one category.
    int CountPlaying(AudioType type)
    {
        // Only handles in the manager's list are looked at. A sound that a layer has moved into
        // its saved state does not count, paused or not.
        int count = 0;
        for(const PlayingSoundHandle& handle : gAudioManager.mPlayingSounds)
        {
            SoundGroup group;
            handle.channel.GetChannelGroup(&group);
            count += group == gAudioManager.GetChannelGroupForAudioType(type) && !IsPaused(handle) ? 1 : 0;
        }
        return count;
    }

    std::vector<std::string> StackNames()
    {
        // Bottom first: the global layer is at index 0 and the top layer comes last.
        std::vector<std::string> names;
        for(const Layer* layer : gLayerManager.GetLayers())
        {
            names.push_back(layer->GetName());
        }
        return names;
    }

    class LayerManagerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            gReportManager.DisableStream("SheepMachine");
            ASSERT_TRUE(gAudioManager.Initialize());
            sLoop = MakeAudio("LOOP.WAV", WritePcm16Wav(MakeTone(440.0f, 0.5f, 0.1f, 22050), 1, 22050));
            gAudioManager.mPlayingSounds.clear();
            sLayerWaits.clear();
        }
        void TearDown() override
        {
            // Leave only the global layer behind, whatever a failed test pushed.
            while(gLayerManager.GetLayers().size() > 1)
            {
                // RemoveLayer takes the layer out without hooks and without an expected top.
                // Layers that were locals of the test body are gone by now and have left the stack
                // as they were destroyed.
                gLayerManager.RemoveLayer(*gLayerManager.GetTopLayer());
            }
            for(const char* tag : { "InventoryLayer", "SceneLayer", "GlobalLayer" })
            {
                // Removing a layer leaves its threads running, so they are stopped by tag.
                gSheepManager.vm.StopExecution(tag);
            }
            // The sounds are stopped before the Audio they play is freed, and the Audio is freed
            // before the sound system shuts down.
            gAudioManager.StopAll();
            sLoop.reset();
            gAudioManager.Shutdown();
            gAudioManager.mPlayingSounds.clear();
            sLayerWaits.clear();
            gReportManager.EnableStream("SheepMachine");
        }

        // A compiled script whose function blocks in a wait block.
        std::unique_ptr<SheepScript> WaitingScript()
        {
            SheepAssembler a;
            int wait = a.AddImport("LayerTestWait", SheepVoid, {});
            // The call sits between BeginWait and EndWait, so the thread stays at EndWait until
            // the callback kept by LayerTestWait has run. Pop takes the call's result off the
            // stack, which has to be done even for a void function.
            a.Function("Wait$").Op(I::BeginWait).Call(wait).Op(I::Pop).Op(I::EndWait).Op(I::ReturnV);
            std::vector<uint8_t> image = a.BuildImage();
            auto script = std::make_unique<SheepScript>("LAYERWAIT.SHP", AssetScope::Manual);
            script->Load(image.data(), static_cast<unsigned>(image.size()));
            return script;
        }
    };
}

TEST_F(LayerManagerTest, FreshStackHoldsTheGlobalLayer)
{
    ASSERT_EQ(StackNames(), std::vector<std::string>{ "GlobalLayer" });
    // Names are compared as a whole but without regard to case.
    EXPECT_TRUE(gLayerManager.IsTopLayer("globallayer"));
    EXPECT_TRUE(gLayerManager.IsTopLayer(gLayerManager.GetGlobalLayer()));
    EXPECT_FALSE(gLayerManager.IsTopLayer("GlobalLayerX"));
    EXPECT_TRUE(gLayerManager.IsLayerInStack("GLOBALLAYER"));
    EXPECT_FALSE(gLayerManager.IsLayerInStack("SceneLayer"));

    StdoutCapture capture;
    // The global layer cannot be popped, whether it is named or not. The message calls the stack
    // empty when only that layer is left.
    gLayerManager.PopLayer();
    gLayerManager.PopLayer(gLayerManager.GetGlobalLayer());
    EXPECT_EQ(capture.Stop(), "Attempting to pop layer, but stack is empty!\n"
                              "Attempting to pop layer, but stack is empty!\n");
    EXPECT_EQ(StackNames(), std::vector<std::string>{ "GlobalLayer" });
}

TEST_F(LayerManagerTest, PushAndPopCallHooksInOrder)
{
    std::vector<std::string> log;
    RecordingLayer scene("SceneLayer", log);
    RecordingLayer inventory("InventoryLayer", log);

    gLayerManager.PushLayer(&scene);
    gLayerManager.PushLayer(&inventory);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{ "GlobalLayer", "SceneLayer", "InventoryLayer" }));
    EXPECT_TRUE(gLayerManager.IsTopLayer(&inventory));
    EXPECT_EQ(gLayerManager.GetTopLayer(), &inventory);
    EXPECT_TRUE(gLayerManager.IsLayerInStack(&scene));

    gLayerManager.PopLayer(&inventory);
    gLayerManager.PopLayer();
    // A push calls OnExit on the old top, then OnEnter on the new one. A pop calls OnExit on the
    // popped layer, then OnEnter on the one below. The global layer does not log, so the first
    // push and the last pop leave one entry each.
    EXPECT_EQ(log, (std::vector<std::string>{
        "SceneLayer.Enter(GlobalLayer)",
        "SceneLayer.Exit(InventoryLayer)", "InventoryLayer.Enter(SceneLayer)",
        "InventoryLayer.Exit(SceneLayer)", "SceneLayer.Enter(InventoryLayer)",
        "SceneLayer.Exit(GlobalLayer)" }));
    EXPECT_EQ(StackNames(), std::vector<std::string>{ "GlobalLayer" });
    EXPECT_FALSE(gLayerManager.IsLayerInStack(&scene));
}

TEST_F(LayerManagerTest, PoppingAnotherLayerThanExpectedChangesNothing)
{
    std::vector<std::string> log;
    RecordingLayer scene("SceneLayer", log);
    RecordingLayer inventory("InventoryLayer", log);
    gLayerManager.PushLayer(&scene);
    gLayerManager.PushLayer(&inventory);
    // Drops the entries of the two pushes, so that an empty log afterwards means the refused pop
    // called no hook.
    log.clear();

    StdoutCapture capture;
    gLayerManager.PopLayer(&scene);
    EXPECT_EQ(capture.Stop(), "Expected to pop SceneLayer, but top layer is actually InventoryLayer\n");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(StackNames(), (std::vector<std::string>{ "GlobalLayer", "SceneLayer", "InventoryLayer" }));
}

TEST_F(LayerManagerTest, RemoveLayerKeepsOrderAndCallsNoHooks)
{
    std::vector<std::string> log;
    RecordingLayer a("A", log);
    RecordingLayer b("B", log);
    RecordingLayer c("C", log);
    // Has to come before the push, since that is when the sounds are paused.
    b.OverrideAudioState(true);
    gAudioManager.mPlayingSounds = { LoopingSound(AudioType::SFX) };
    gLayerManager.PushLayer(&a);
    gLayerManager.PushLayer(&b);
    gLayerManager.PushLayer(&c);
    // Makes sure that b has paused the sound; otherwise the same count after the removal would
    // prove nothing.
    ASSERT_EQ(CountPlaying(AudioType::SFX), 0);
    log.clear();

    gLayerManager.RemoveLayer(b);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{ "GlobalLayer", "A", "C" }));
    EXPECT_TRUE(log.empty());
    // What b paused stays paused in its own state.
    EXPECT_EQ(CountPlaying(AudioType::SFX), 0);
    EXPECT_EQ(b.GetAudioSaveState().playingSounds.size(), 1u);

    StdoutCapture capture;
    gLayerManager.RemoveLayer(b);
    EXPECT_EQ(capture.Stop(), "Layer B did not exist in the layer stack!\n");
    EXPECT_EQ(StackNames(), (std::vector<std::string>{ "GlobalLayer", "A", "C" }));
}

TEST_F(LayerManagerTest, DestroyedLayerLeavesTheStackWithoutHooks)
{
    std::vector<std::string> log;
    RecordingLayer a("A", log);
    {
        // b goes out of scope while it is on the stack twice, below and above a. That uncovers a,
        // so a hook called on it would show in the log.
        RecordingLayer b("B", log);
        gLayerManager.PushLayer(&b);
        gLayerManager.PushLayer(&a);
        gLayerManager.PushLayer(&b);
        log.clear();
    }
    // Both entries of the destroyed layer are gone; the others keep their order.
    EXPECT_EQ(StackNames(), (std::vector<std::string>{ "GlobalLayer", "A" }));
    EXPECT_TRUE(gLayerManager.IsTopLayer(&a));
    EXPECT_TRUE(log.empty());

    gLayerManager.PopLayer(&a);
    EXPECT_EQ(StackNames(), std::vector<std::string>{ "GlobalLayer" });
}

TEST_F(LayerManagerTest, PushingTheSameLayerTwiceAddsTwoEntries)
{
    Layer a("A");
    gLayerManager.PushLayer(&a);
    gLayerManager.PushLayer(&a);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{ "GlobalLayer", "A", "A" }));
    gLayerManager.PopLayer(&a);
    gLayerManager.PopLayer(&a);
    EXPECT_EQ(StackNames(), std::vector<std::string>{ "GlobalLayer" });
}

TEST_F(LayerManagerTest, OverrideAudioStateSetsTheFlags)
{
    Layer layer("L");
    EXPECT_FALSE(layer.PausesSFX() || layer.PausesVO() || layer.PausesAmbientAndMusic());
    // One argument sets all three flags. Three arguments stand for SFX, VO, and ambient with
    // music, and replace the old values: SFX goes from true back to false.
    layer.OverrideAudioState(true);
    EXPECT_TRUE(layer.PausesSFX() && layer.PausesVO() && layer.PausesAmbientAndMusic());
    layer.OverrideAudioState(false, true, false);
    EXPECT_FALSE(layer.PausesSFX());
    EXPECT_TRUE(layer.PausesVO());
    EXPECT_FALSE(layer.PausesAmbientAndMusic());
}

TEST_F(LayerManagerTest, EachLayerResumesOnlyWhatItPaused)
{
    // Five sounds, two of them SFX. a takes those two and leaves 3; one new SFX makes 4, which b
    // takes, leaving 0. Popping b gives its 4 back and popping a its 2, which makes 6.
    gAudioManager.mPlayingSounds = { LoopingSound(AudioType::SFX), LoopingSound(AudioType::VO), LoopingSound(AudioType::Ambient),
                                     LoopingSound(AudioType::Music), LoopingSound(AudioType::SFX) };
    Layer a("A");
    a.OverrideAudioState(true, false, false);
    Layer b("B");
    b.OverrideAudioState(true);

    gLayerManager.PushLayer(&a);
    EXPECT_EQ(CountPlaying(AudioType::SFX), 0);
    EXPECT_EQ(gAudioManager.mPlayingSounds.size(), 3u);
    EXPECT_EQ(a.GetAudioSaveState().playingSounds.size(), 2u);
    for(const PlayingSoundHandle& handle : a.GetAudioSaveState().playingSounds)
    {
        EXPECT_TRUE(IsPaused(handle));
    }

    // A sound started while a is on top belongs to b's pause.
    gAudioManager.mPlayingSounds.push_back(LoopingSound(AudioType::SFX));
    gLayerManager.PushLayer(&b);
    EXPECT_TRUE(gAudioManager.mPlayingSounds.empty());
    EXPECT_EQ(b.GetAudioSaveState().playingSounds.size(), 4u);

    gLayerManager.PopLayer(&b);
    EXPECT_EQ(gAudioManager.mPlayingSounds.size(), 4u);
    // Only the SFX started later plays again, as a still holds the first two.
    EXPECT_EQ(CountPlaying(AudioType::SFX), 1);
    EXPECT_EQ(CountPlaying(AudioType::VO), 1);
    EXPECT_EQ(CountPlaying(AudioType::Ambient), 1);
    EXPECT_EQ(CountPlaying(AudioType::Music), 1);

    gLayerManager.PopLayer(&a);
    EXPECT_EQ(gAudioManager.mPlayingSounds.size(), 6u);
    EXPECT_EQ(CountPlaying(AudioType::SFX), 3);
}

TEST_F(LayerManagerTest, LayerWithoutFlagsPausesNothing)
{
    gAudioManager.mPlayingSounds = { LoopingSound(AudioType::SFX), LoopingSound(AudioType::Music) };
    Layer a("A");
    gLayerManager.PushLayer(&a);
    EXPECT_EQ(gAudioManager.mPlayingSounds.size(), 2u);
    gLayerManager.PopLayer(&a);
    EXPECT_EQ(gAudioManager.mPlayingSounds.size(), 2u);
}

TEST_F(LayerManagerTest, PoppingALayerStopsItsTaggedThreadsOnly)
{
    std::unique_ptr<SheepScript> script = WaitingScript();
    Layer scene("SceneLayer");
    Layer inventory("InventoryLayer");
    gLayerManager.PushLayer(&scene);
    gLayerManager.PushLayer(&inventory);

    int inventoryFinished = 0;
    int sceneFinished = 0;
    // The tag differs from the layer's name in case only and still has to match. Both threads run
    // the same script and are told apart by tag and id.
    uint64_t inInventory = gSheepManager.vm.Execute(script.get(), [&]() { ++inventoryFinished; }, "inventorylayer");
    uint64_t inScene = gSheepManager.vm.Execute(script.get(), [&]() { ++sceneFinished; }, "SceneLayer");
    ASSERT_TRUE(gSheepManager.vm.IsThreadRunning(inInventory));
    ASSERT_TRUE(gSheepManager.vm.IsThreadRunning(inScene));
    // Execute has run both threads up to their wait. The inventory thread got there first, so its
    // callback is sLayerWaits[0].
    ASSERT_EQ(sLayerWaits.size(), 2u);

    gLayerManager.PopLayer(&inventory);
    EXPECT_FALSE(gSheepManager.vm.IsThreadRunning(inInventory));
    EXPECT_EQ(inventoryFinished, 1);
    EXPECT_TRUE(gSheepManager.vm.IsThreadRunning(inScene));
    EXPECT_EQ(sceneFinished, 0);

    // The stopped thread's wait completing later changes nothing.
    sLayerWaits[0]();
    EXPECT_EQ(inventoryFinished, 1);
    EXPECT_TRUE(gSheepManager.vm.IsThreadRunning(inScene));

    gLayerManager.PopLayer(&scene);
    EXPECT_FALSE(gSheepManager.vm.IsThreadRunning(inScene));
    EXPECT_EQ(sceneFinished, 1);
}

TEST_F(LayerManagerTest, RemovedLayerKeepsItsThreadsRunning)
{
    std::unique_ptr<SheepScript> script = WaitingScript();
    Layer scene("SceneLayer");
    gLayerManager.PushLayer(&scene);
    uint64_t id = gSheepManager.vm.Execute(script.get(), nullptr, "SceneLayer");
    ASSERT_TRUE(gSheepManager.vm.IsThreadRunning(id));
    gLayerManager.RemoveLayer(scene);
    EXPECT_TRUE(gSheepManager.vm.IsThreadRunning(id));
    // The script is a local of the test and is gone before TearDown runs, so the thread is stopped
    // here.
    gSheepManager.vm.StopExecution("SceneLayer");
}

TEST_F(LayerManagerTest, DumpLayerStackText)
{
    ReportStream& dump = gReportManager.GetOrCreateStream("Dump");
    // The stream is shared by the whole process, so its settings are copied here and put back
    // after the second dump.
    const ReportOutput savedOutput = dump.GetOutput();
    const ReportContent savedContent = dump.GetContent();
    gReportManager.ClearStreamOutput("Dump");
    gReportManager.AddStreamOutput("Dump", ReportStream::kOutputStdout);
    gReportManager.ClearStreamContent("Dump");
    gReportManager.AddStreamContent("Dump", ReportStream::kContentText);

    StdoutCapture capture;
    gLayerManager.DumpLayerStack();
    const std::string globalOnly = capture.Stop();

    Layer scene("SceneLayer");
    Layer pause("PauseLayer");
    gLayerManager.PushLayer(&scene);
    gLayerManager.PushLayer(&pause);
    StdoutCapture capture2;
    gLayerManager.DumpLayerStack();
    const std::string three = capture2.Stop();

    gReportManager.ClearStreamOutput("Dump");
    gReportManager.AddStreamOutput("Dump", savedOutput);
    gReportManager.ClearStreamContent("Dump");
    gReportManager.AddStreamContent("Dump", savedContent);

    // The text stream adds one newline after the logged text.
    EXPECT_EQ(globalOnly, "Dumping layer info...\n"
                          "Layer 0 (GlobalLayer): ambient='do not save' rect={0, 0, 1024, 768}\n");
    // The dump counts from the top down, the reverse of GetLayers: layer 0 is the pause layer, and
    // the global layer has the highest number.
    EXPECT_EQ(three, "Dumping layer info...\n"
                     "Layer 0 (PauseLayer): ambient='do not save' rect={0, 0, 1024, 768}\n"
                     "Layer 1 (SceneLayer): ambient='do not save' rect={0, 0, 1024, 768}\n"
                     "Layer 2 (GlobalLayer): ambient='do not save' rect={0, 0, 1024, 768}\n");
}
