/*
 * Tests how gSheepManager compiles script text, evaluates case conditions and starts threads. The
 * fixture resets the shared gSheepTestCalls record around each test; afterwards it removes extra
 * layers, stops threads by tag and then runs the stored wait callbacks. Some tests look inside the
 * manager's own vm to see which threads are alive and what tag they carry. Tags tie threads to
 * layers, so popping a layer ends the threads that were started under its name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "LayerManager.h"
#include "ReportManager.h"
#include "SheepCompilerTestSupport.h"
#include "SheepManager.h"
#include "SheepTestSupport.h"
#include "TestSupport.h"

namespace
{
    class SheepManagerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            gSheepTestCalls.Reset();
            gReportManager.DisableStream("SheepMachine");
        }
        void TearDown() override
        {
            // Stops at one layer, so the global layer stays in place for the next test.
            while(gLayerManager.GetLayers().size() > 1)
            {
                gLayerManager.RemoveLayer(*gLayerManager.GetTopLayer());
            }
            // Layer names serve as tags too, since a script started with an empty tag takes the
            // top layer's name. The threads are stopped before their wait callbacks run below.
            for(const char* tag : { "SceneLayer", "GlobalLayer", "Mine" })
            {
                gSheepManager.vm.StopExecution(tag);
            }
            // Looping over a moved-out local list keeps the iterators valid even if a callback
            // adds to gSheepTestCalls.waits.
            std::vector<std::function<void()>> waits = std::move(gSheepTestCalls.waits);
            for(auto& wait : waits) { wait(); }
            gSheepTestCalls.Reset();
            gReportManager.EnableStream("SheepMachine");
        }

        // Outlives TearDown, which ends the threads that run it.
        std::unique_ptr<SheepScript> script;
    };

    // Both functions block in TestWait, so a thread started on either is still alive when a test
    // inspects it.
    const char* const kWaiter = "code { Main$() { wait TestWait(); } Second$() { wait TestWait(); } }";
}

TEST_F(SheepManagerTest, CompileEvalSeesNAndV)
{
    std::unique_ptr<SheepScript> script(gSheepManager.CompileEval("{ n$ == 3 && v$ == 4; }"));
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetName(), "Case Evaluation");
    EXPECT_EQ(script->GetFunctionOffset("X$"), 0);
    ASSERT_EQ(script->GetVariables().size(), 2u);
    EXPECT_EQ(script->GetVariables()[0].type, SheepInt);
    EXPECT_EQ(script->GetVariables()[1].type, SheepInt);

    EXPECT_TRUE(gSheepManager.Evaluate(script.get(), 3, 4));
    EXPECT_FALSE(gSheepManager.Evaluate(script.get(), 3, 5));
    EXPECT_FALSE(gSheepManager.Evaluate(script.get()));

    // Omitted values count as 0 for both n$ and v$: the script above fails on 0 == 3, while this
    // one holds.
    std::unique_ptr<SheepScript> zero(gSheepManager.CompileEval("{ n$ == 0 && v$ == 0; }"));
    ASSERT_NE(zero, nullptr);
    EXPECT_TRUE(gSheepManager.Evaluate(zero.get()));
}

TEST_F(SheepManagerTest, NullConditionsHold)
{
    EXPECT_TRUE(gSheepManager.Evaluate(nullptr));
    EXPECT_TRUE(gSheepManager.Evaluate(nullptr, 1, 2));
}

TEST_F(SheepManagerTest, FailedCompilationsGiveNull)
{
    CompilerStreamsToStdout streams;
    StdoutCapture capture;
    EXPECT_EQ(gSheepManager.CompileEval("n$ == 1"), nullptr);
    EXPECT_EQ(gSheepManager.CompileEval("{ x$ = ; }"), nullptr);
    EXPECT_EQ(gSheepManager.Compile("Broken", "code { Main$() { "), nullptr);
    std::istringstream stream("symbols { int }");
    EXPECT_EQ(gSheepManager.Compile("Broken", stream), nullptr);
    EXPECT_EQ(gSheepManager.Compile("/nonexistent/folder/NOPE.SHP"), nullptr);
    // The error text carries the same script name that a successful CompileEval gives its result.
    EXPECT_NE(capture.Stop().find("Case Evaluation"), std::string::npos);
}

TEST_F(SheepManagerTest, CompileFromTextStreamAndFile)
{
    std::unique_ptr<SheepScript> fromText(gSheepManager.Compile("R25_ALL", kWaiter));
    ASSERT_NE(fromText, nullptr);
    EXPECT_EQ(fromText->GetName(), "R25_ALL");
    EXPECT_EQ(fromText->GetScope(), AssetScope::Manual);
    EXPECT_GE(fromText->GetFunctionOffset("Second$"), 0);

    std::istringstream stream(kWaiter);
    std::unique_ptr<SheepScript> fromStream(gSheepManager.Compile("STREAMED", stream));
    ASSERT_NE(fromStream, nullptr);
    EXPECT_EQ(fromStream->GetName(), "STREAMED");
    // The sizes must match before memcmp, which reads that many bytes from both buffers.
    ASSERT_EQ(fromStream->GetCodeSize(), fromText->GetCodeSize());
    EXPECT_EQ(std::memcmp(fromStream->GetCode(), fromText->GetCode(), fromText->GetCodeSize()), 0);

    TempDir dir;
    const std::string path = dir.Write("scripts/FROMFILE.SHP", kWaiter).string();
    std::unique_ptr<SheepScript> fromFile(gSheepManager.Compile(path.c_str()));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->GetCodeSize(), fromText->GetCodeSize());
}

TEST_F(SheepManagerTest, ExecuteTagsThreadsWithTheTopLayer)
{
    script.reset(gSheepManager.Compile("R25_ALL", kWaiter));
    ASSERT_NE(script, nullptr);

    // Only the global layer: its name is the tag.
    uint64_t global = gSheepManager.Execute(script.get(), nullptr, "");
    Layer scene("SceneLayer");
    gLayerManager.PushLayer(&scene);
    int finished = 0;
    uint64_t inScene = gSheepManager.Execute(script.get(), "Second$", [&]() { ++finished; }, "");
    uint64_t tagged = gSheepManager.Execute(script.get(), "Main$", nullptr, "Mine");
    // One stored wait per Execute shows that all three threads reached TestWait and are suspended
    // there.
    ASSERT_EQ(gSheepTestCalls.waits.size(), 3u);

    std::vector<std::string> tags;
    // Going through the ids in the outer loop puts the tags in starting order, whatever the order
    // of mThreads.
    for(uint64_t id : { global, inScene, tagged })
    {
        for(SheepThread* thread : gSheepManager.vm.mThreads)
        {
            if(thread->mId == id) { tags.push_back(thread->mTag); }
        }
    }
    EXPECT_EQ(tags, (std::vector<std::string>{ "GlobalLayer", "SceneLayer", "Mine" }));

    // Popping the scene layer stops its thread only.
    gLayerManager.PopLayer(&scene);
    EXPECT_FALSE(gSheepManager.vm.IsThreadRunning(inScene));
    // Stopping a thread still calls its finish callback, so the count rises although Second$ never
    // got past its wait.
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(gSheepManager.vm.IsThreadRunning(global));
    EXPECT_TRUE(gSheepManager.vm.IsThreadRunning(tagged));
}

TEST_F(SheepManagerTest, ExecuteWithoutScriptOrFunction)
{
    script.reset(gSheepManager.Compile("R25_ALL", kWaiter));
    int finished = 0;
    StdoutCapture capture;
    // A start that fails returns id 0 and still calls the finish callback, so a caller waiting on
    // it is not left hanging. Only the missing function prints an error; a null script is silent.
    EXPECT_EQ(gSheepManager.Execute(script.get(), "Missing$", [&]() { ++finished; }, ""), 0u);
    EXPECT_EQ(gSheepManager.Execute(nullptr, "Main$", [&]() { ++finished; }, ""), 0u);
    EXPECT_EQ(gSheepManager.Execute(nullptr, [&]() { ++finished; }, ""), 0u);
    EXPECT_EQ(capture.Stop(), "ERROR: Couldn't find function: Missing$\n");
    EXPECT_EQ(finished, 3);
}
