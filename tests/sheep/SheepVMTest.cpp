/*
 * Runs small assembled scripts on the script machine and checks the life of a thread: starting,
 * blocking in a wait block, resuming, being stopped, and ending with its script. Scripts act
 * through the registered test functions, whose effects land in gSheepTestCalls; a count of
 * TestNoArgs calls usually shows whether code behind a wait or a stop ran. Log text is captured
 * and compared as well, so the order of state changes is checked too. A test that completes its
 * waits by hand calls the stored callbacks and then clears them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <cstring>

#include "SheepManager.h"
#include "SheepTestSupport.h"
#include "SheepVM.h"
#include "SysFuncs.h"
#include "TestSupport.h"

namespace
{
    using I = SheepInstruction;

    // Threads that wait or call back into the machine use the global one.
    class SheepVMTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            gSheepTestCalls.Reset();
            vm = &gSheepManager.vm;
        }
        void TearDown() override
        {
            // Finish whatever a failed test left waiting.
            std::vector<std::function<void()>> waits = std::move(gSheepTestCalls.waits);
            // The loop walks a local list, because a resumed thread may wait again and would then
            // append to the shared one.
            for(auto& wait : waits) { wait(); }
            vm->StopExecution("VMTest");
            gSheepTestCalls.Reset();
        }

        // The log prints the name without its extension, so the default appears as R25_ALL in the
        // expected text.
        std::unique_ptr<SheepScript> Script(const SheepAssembler& a, const std::string& name = "R25_ALL.SHP")
        {
            return MakeScript(a, name);
        }

        SheepVM* vm = nullptr;
        SheepLogToStdout log;
    };

    // A function that waits on TestWait inside a wait block, then calls TestNoArgs.
    SheepAssembler WaitingScript(int waits = 1)
    {
        SheepAssembler a;
        int wait = a.AddImport("TestWait", SheepVoid, {});
        int noArgs = a.AddImport("TestNoArgs", SheepInt, {});
        a.Function("ExitCorvel$").Op(I::BeginWait);
        for(int i = 0; i < waits; ++i)
        {
            // Even a void call leaves a value on the stack, which the Pop removes.
            a.Call(wait).Op(I::Pop);
        }
        a.Op(I::EndWait).Call(noArgs).Op(I::ReturnV);
        return a;
    }
}

TEST_F(SheepVMTest, WaitBlockBlocksUntilCompletion)
{
    std::unique_ptr<SheepScript> script = Script(WaitingScript());
    int finished = 0;

    StdoutCapture capture;
    // Returns as soon as the thread blocks; the rest of the function runs later, from the
    // callback.
    uint64_t id = vm->Execute(script.get(), [&]() { ++finished; }, "VMTest");
    EXPECT_EQ(capture.Stop(), "Sheep R25_ALL:ExitCorvel$ created and starting\n"
                              "Sheep R25_ALL:ExitCorvel$ is blocked at line -1\n");
    // Zero is the answer for a thread that was not started, so a real id differs from it.
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(vm->IsThreadRunning(id));
    EXPECT_TRUE(vm->IsAnyThreadRunning());
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(gSheepTestCalls.noArgCalls, 0);
    ASSERT_EQ(gSheepTestCalls.waits.size(), 1u);

    // The operation completes "frames later": the thread resumes inside the callback.
    StdoutCapture capture2;
    gSheepTestCalls.waits[0]();
    EXPECT_EQ(capture2.Stop(), "Sheep R25_ALL:ExitCorvel$ released at line -1\n"
                               "Sheep R25_ALL:ExitCorvel$ is exiting\n");
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(gSheepTestCalls.noArgCalls, 1);
    EXPECT_FALSE(vm->IsThreadRunning(id));

    // A second call of the same callback does nothing.
    gSheepTestCalls.waits[0]();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(gSheepTestCalls.noArgCalls, 1);
}

TEST_F(SheepVMTest, TwoWaitsResumeAfterBothInEitherOrder)
{
    std::unique_ptr<SheepScript> script = Script(WaitingScript(2));
    // Round 0 completes wait 0 and then 1, round 1 does the reverse.
    for(int order = 0; order < 2; ++order)
    {
        // Each round needs an empty list and a zero count, as it uses indices 0 and 1 and expects
        // exactly one TestNoArgs call.
        gSheepTestCalls.Reset();
        uint64_t id = vm->Execute(script.get(), nullptr, "VMTest");
        ASSERT_EQ(gSheepTestCalls.waits.size(), 2u);
        auto waits = gSheepTestCalls.waits;
        waits[order == 0 ? 0 : 1]();
        EXPECT_TRUE(vm->IsThreadRunning(id));
        EXPECT_EQ(gSheepTestCalls.noArgCalls, 0);
        waits[order == 0 ? 1 : 0]();
        EXPECT_FALSE(vm->IsThreadRunning(id));
        EXPECT_EQ(gSheepTestCalls.noArgCalls, 1);
    }
    gSheepTestCalls.waits.clear();
}

TEST_F(SheepVMTest, OperationDoneInsideTheCallDoesNotBlock)
{
    SheepAssembler a;
    int done = a.AddImport("TestWaitDone", SheepVoid, {});
    int noArgs = a.AddImport("TestNoArgs", SheepInt, {});
    // The operation is complete before EndWait is reached, so the thread passes straight through
    // it.
    a.Function("X$").Op(I::BeginWait).Call(done).Op(I::Pop).Op(I::EndWait).Call(noArgs).Op(I::ReturnV);
    std::unique_ptr<SheepScript> script = Script(a);
    // The thread has already finished when Execute returns, though the caller still gets its id.
    uint64_t id = vm->Execute(script.get(), nullptr, "VMTest");
    EXPECT_FALSE(vm->IsThreadRunning(id));
    EXPECT_EQ(gSheepTestCalls.noArgCalls, 1);
}

TEST_F(SheepVMTest, WaitOutsideAWaitBlockIsEmpty)
{
    SheepAssembler a;
    int wait = a.AddImport("TestWait", SheepVoid, {});
    // There is no BeginWait here, so TestWait gets an empty function and the script simply goes
    // on.
    a.Function("X$").Call(wait).Op(I::Pop).Op(I::ReturnV);
    std::unique_ptr<SheepScript> script = Script(a);
    uint64_t id = vm->Execute(script.get(), nullptr, "VMTest");
    EXPECT_FALSE(vm->IsThreadRunning(id));
    EXPECT_EQ(gSheepTestCalls.emptyWaits, 1);
    EXPECT_TRUE(gSheepTestCalls.waits.empty());

    // And with no thread at all.
    EXPECT_FALSE(AddWait());
}

TEST_F(SheepVMTest, StopExecutionByTagIgnoringCase)
{
    std::unique_ptr<SheepScript> script = Script(WaitingScript());
    int finishedA = 0;
    int finishedB = 0;
    int finishedOther = 0;
    uint64_t a = vm->Execute(script.get(), [&]() { ++finishedA; }, "SceneLayer");
    // The same tag in another case: one stop must end this thread and the one before it, and leave
    // the third alone.
    uint64_t b = vm->Execute(script.get(), [&]() { ++finishedB; }, "SCENELAYER");
    uint64_t other = vm->Execute(script.get(), [&]() { ++finishedOther; }, "VMTest");
    ASSERT_EQ(gSheepTestCalls.waits.size(), 3u);

    StdoutCapture capture;
    vm->StopExecution("scenelayer");
    // Two exit lines for two matching threads, and none for the third.
    EXPECT_EQ(capture.Stop(), "Sheep R25_ALL:ExitCorvel$ is exiting\nSheep R25_ALL:ExitCorvel$ is exiting\n");
    EXPECT_FALSE(vm->IsThreadRunning(a));
    EXPECT_FALSE(vm->IsThreadRunning(b));
    EXPECT_TRUE(vm->IsThreadRunning(other));
    EXPECT_EQ(finishedA, 1);
    EXPECT_EQ(finishedB, 1);

    // Completions arriving afterwards for the stopped threads do nothing.
    gSheepTestCalls.waits[0]();
    gSheepTestCalls.waits[1]();
    EXPECT_EQ(finishedA, 1);
    EXPECT_EQ(finishedB, 1);
    // Being stopped runs the finish callback but none of the script code behind the wait.
    EXPECT_EQ(gSheepTestCalls.noArgCalls, 0);
    EXPECT_TRUE(vm->IsThreadRunning(other));

    gSheepTestCalls.waits[2]();
    EXPECT_EQ(finishedOther, 1);
    EXPECT_EQ(gSheepTestCalls.noArgCalls, 1);
    gSheepTestCalls.waits.clear();
}

// A function that stops its own thread's tag ends the pass: nothing after the call runs,
// whether the call's result is dropped or an int answer decides a branch.
TEST_F(SheepVMTest, ThreadStoppingItsOwnTag)
{
    // Each case builds its own script; the name only labels a failure.
    struct Case
    {
        const char* name;
        const char* form;  // what runs at offset 0
        std::function<void(SheepAssembler&, int)> build;
    };
    const Case cases[] = {
        { "result dropped", "CallConstString", [](SheepAssembler& a, int noArgs) {
              // The push, the call and the Pop become one combined operation, which the form
              // string checks.
              int stop = a.AddImport("TestStopTag", SheepVoid, { SheepString });
              a.Function("X$").PushString("selfTag").Call(stop).Op(I::Pop).Call(noArgs).Op(I::ReturnV); } },
        { "answer tested", "CallConstStringEqual", [](SheepAssembler& a, int noArgs) {
              int stop = a.AddImport("TestStopTagAnswer", SheepInt, { SheepString });
              // The answer 1 equals 1, so an unstopped script would fall through to the first
              // TestNoArgs call. The other branch calls it too, so going on in either direction
              // would be counted.
              a.Function("X$").PushString("selfTag").Call(stop).PushI(1).Op(I::IsEqualI).Jump(I::BranchIfZero, "skip");
              a.Call(noArgs).Op(I::Pop).Label("skip").Call(noArgs).Op(I::ReturnV); } },
    };
    for(const Case& c : cases)
    {
        gSheepTestCalls.Reset();
        SheepAssembler a;
        c.build(a, a.AddImport("TestNoArgs", SheepInt, {}));
        std::unique_ptr<SheepScript> script = Script(a, "SELF.SHP");
        // Confirms that the combined operation was really formed; otherwise the case would pass
        // without exercising it.
        ASSERT_EQ(GetSheepOpName(script->GetProgram()->GetOps()[0].op), std::string(c.form)) << c.name;
        int finished = 0;

        StdoutCapture capture;
        // The thread's tag is SelfTag and the script stops selfTag, so the match also depends on
        // ignoring case.
        uint64_t id = vm->Execute(script.get(), [&]() { ++finished; }, "SelfTag");
        // The exit line appears twice, yet the finish callback must run only once.
        EXPECT_EQ(capture.Stop(), "Sheep SELF:X$ created and starting\nSheep SELF:X$ is exiting\nSheep SELF:X$ is exiting\n")
            << c.name;
        EXPECT_FALSE(vm->IsThreadRunning(id)) << c.name;
        EXPECT_EQ(finished, 1) << c.name;
        EXPECT_EQ(gSheepTestCalls.noArgCalls, 0) << c.name;
        // Guards against releasing the instance twice on the two exits: a second release would
        // push its reference count below zero.
        for(SheepInstance* instance : vm->mInstances)
        {
            EXPECT_GE(instance->mRefCount, 0) << c.name;
            if(instance->mScript == script.get())
            {
                EXPECT_EQ(instance->mRefCount, 0) << c.name;
            }
        }
    }
}

TEST_F(SheepVMTest, ExecuteByNameAndMissingFunction)
{
    SheepAssembler a;
    int noArgs = a.AddImport("TestNoArgs", SheepInt, {});
    a.Function("First$").Op(I::ReturnV);
    a.Function("Second$").Call(noArgs).Op(I::ReturnV);
    std::unique_ptr<SheepScript> script = Script(a);

    // Names match without regard to case. Only Second$ calls TestNoArgs, so a count of 1 proves
    // that First$ was not run in its place.
    uint64_t id = vm->Execute(script.get(), "second$", nullptr, "VMTest");
    EXPECT_NE(id, 0u);
    EXPECT_EQ(gSheepTestCalls.noArgCalls, 1);

    int finished = 0;
    StdoutCapture capture;
    // The finish callback runs even though no thread starts, so a caller waiting for it is not
    // left hanging.
    EXPECT_EQ(vm->Execute(script.get(), "Missing$", [&]() { ++finished; }, "VMTest"), 0u);
    EXPECT_EQ(capture.Stop(), "ERROR: Couldn't find function: Missing$\n");
    EXPECT_EQ(finished, 1);

    // A null script gives the same result: id 0 and a completed callback.
    EXPECT_EQ(vm->Execute(nullptr, "First$", [&]() { ++finished; }, "VMTest"), 0u);
    EXPECT_EQ(finished, 2);
}

TEST_F(SheepVMTest, ThreadIdsStartAtOneAndNeverRepeat)
{
    // A machine of its own, because the global one has already handed out ids in other tests.
    SheepVM local;
    SheepAssembler a;
    a.Function("X$").Op(I::ReturnV);
    std::unique_ptr<SheepScript> script = Script(a);
    uint64_t previous = 0;
    for(int i = 0; i < 5; ++i)
    {
        uint64_t id = local.Execute(script.get(), nullptr, "");
        // Starting from 0, the five runs give ids 1 to 5.
        EXPECT_EQ(id, previous + 1);
        previous = id;
    }
    // Ended threads were reused, yet every id is new.
    EXPECT_EQ(local.mThreads.size(), 1u);
}

TEST_F(SheepVMTest, InstancesAreSharedWhileAThreadLives)
{
    SheepAssembler a;
    int wait = a.AddImport("TestWait", SheepVoid, {});
    int v = a.AddIntVariable("v$", 1);
    // Stores 99 and then blocks, which keeps the instance in use while the second function reads
    // it.
    a.Function("Set$").PushI(99).Op(I::StoreI, v).Op(I::BeginWait).Call(wait).Op(I::Pop).Op(I::EndWait).Op(I::ReturnV);
    a.Function("Get$").Op(I::LoadI, v).Op(I::ReturnV);
    std::unique_ptr<SheepScript> script = Script(a);

    vm->Execute(script.get(), "Set$", nullptr, "VMTest");
    // StartExecution returns the thread object instead of an id, so the value Get$ leaves on the
    // stack can be read after the thread has ended.
    SheepThread* reader = vm->StartExecution(vm->GetInstance(script.get()), script->GetFunctionOffset("Get$"), "Get$",
                                             nullptr, "VMTest");
    EXPECT_EQ(reader->mStack.Peek().GetInt(), 99);

    ASSERT_EQ(gSheepTestCalls.waits.size(), 1u);
    // Ends the last thread that uses the instance; the next one starts from the initial variables.
    gSheepTestCalls.waits[0]();
    gSheepTestCalls.waits.clear();

    reader = vm->StartExecution(vm->GetInstance(script.get()), script->GetFunctionOffset("Get$"), "Get$", nullptr,
                                "VMTest");
    // Back to the initial 1, because no thread kept the 99 alive.
    EXPECT_EQ(reader->mStack.Peek().GetInt(), 1);
}

TEST_F(SheepVMTest, Evaluate)
{
    struct Case
    {
        const char* name;
        std::function<void(SheepAssembler&)> build;
        bool expected;
    };
    // The result is taken from the top of the stack: an empty stack is false, a float of 0.0000005
    // counts as zero while -0.5 does not, and a string is true if it has text.
    const Case cases[] = {
        { "empty stack", [](SheepAssembler&) { }, false },
        { "int 3", [](SheepAssembler& a) { a.PushI(3); }, true },
        { "int 0", [](SheepAssembler& a) { a.PushI(0); }, false },
        { "float 0.0000005", [](SheepAssembler& a) { a.PushF(0.0000005f); }, false },
        { "float -0.5", [](SheepAssembler& a) { a.PushF(-0.5f); }, true },
        { "string text", [](SheepAssembler& a) { a.PushString("x"); }, true },
        { "empty string", [](SheepAssembler& a) { a.PushString(""); }, false },
        { "string without text", [](SheepAssembler& a) { a.Op(I::PushS, 0); }, false },
    };
    for(const Case& c : cases)
    {
        SheepAssembler a;
        a.AddIntVariable("n$", 0);
        a.AddIntVariable("v$", 0);
        a.Function("X$");
        c.build(a);
        a.Op(I::ReturnV);
        std::unique_ptr<SheepScript> script = Script(a);
        EXPECT_EQ(vm->Evaluate(script.get(), 0, 0), c.expected) << c.name;
    }

    // n$ and v$ are set before the condition runs: n$ == 3 && v$ == 4.
    SheepAssembler a;
    int n = a.AddIntVariable("n$", 0);
    int v = a.AddIntVariable("v$", 0);
    // There is no ReturnV; the code ends with And, whose result stays on the stack as the answer.
    a.Function("X$").Op(I::LoadI, n).PushI(3).Op(I::IsEqualI).Op(I::LoadI, v).PushI(4).Op(I::IsEqualI).Op(I::And);
    std::unique_ptr<SheepScript> script = Script(a);
    EXPECT_TRUE(vm->Evaluate(script.get(), 3, 4));
    // Here n$ == 3 gives 1 and v$ == 4 gives 0 for 5, so And yields 0.
    EXPECT_FALSE(vm->Evaluate(script.get(), 3, 5));
    EXPECT_FALSE(vm->Evaluate(script.get(), 0, 0));
}

TEST_F(SheepVMTest, YieldLeavesTheThreadRunningUntilStopped)
{
    SheepAssembler a;
    a.Function("X$").Op(I::Yield).Op(I::ReturnV);
    std::unique_ptr<SheepScript> script = Script(a, "Y.SHP");
    int finished = 0;
    StdoutCapture capture;
    uint64_t id = vm->Execute(script.get(), [&]() { ++finished; }, "VMTest");
    // After a Yield the thread is neither blocked nor finished, which the machine reports with
    // this line.
    EXPECT_EQ(capture.Stop(), "Sheep Y:X$ created and starting\nSheep Y:X$ is in some weird unexpected state!\n");
    EXPECT_TRUE(vm->IsThreadRunning(id));
    // Nothing resumes a yielded thread in this test, so the ReturnV is not reached; the stop ends
    // it and runs the callback.
    vm->StopExecution("VMTest");
    EXPECT_FALSE(vm->IsThreadRunning(id));
    EXPECT_EQ(finished, 1);
}

TEST_F(SheepVMTest, ReturnInsideAWaitBlockIgnoresLateCallbacks)
{
    // The thread ends with a wait pending; its object is reused by a new thread,
    // which the old completion must not touch.
    SheepAssembler a;
    int wait = a.AddImport("TestWait", SheepVoid, {});
    // Returns without an EndWait, so the thread ends while its operation is still outstanding.
    a.Function("Early$").Op(I::BeginWait).Call(wait).Op(I::Pop).Op(I::ReturnV);
    std::unique_ptr<SheepScript> early = Script(a);
    vm->Execute(early.get(), nullptr, "VMTest");
    ASSERT_EQ(gSheepTestCalls.waits.size(), 1u);
    // Copied before the list is cleared, so that index 0 afterwards is the new thread's callback.
    std::function<void()> late = gSheepTestCalls.waits[0];
    gSheepTestCalls.waits.clear();

    std::unique_ptr<SheepScript> waiting = Script(WaitingScript());
    uint64_t id = vm->Execute(waiting.get(), nullptr, "VMTest");
    ASSERT_EQ(gSheepTestCalls.waits.size(), 1u);
    late();
    // Had the old completion counted for the new thread, its single wait would be over and
    // TestNoArgs would have run.
    EXPECT_TRUE(vm->IsThreadRunning(id));
    EXPECT_EQ(gSheepTestCalls.noArgCalls, 0);
    gSheepTestCalls.waits[0]();
    gSheepTestCalls.waits.clear();
    EXPECT_FALSE(vm->IsThreadRunning(id));
}

TEST_F(SheepVMTest, FinishCallbackStartingAThreadDoesNotReuseTheEndingOne)
{
    SheepAssembler a;
    a.Function("X$").PushI(5).Op(I::ReturnV);
    std::unique_ptr<SheepScript> script = Script(a);
    SheepThread* inner = nullptr;
    // The whole function and its finish callback run inside this call, so inner is set before
    // outer is assigned.
    SheepThread* outer = vm->StartExecution(vm->GetInstance(script.get()), 0, "X$", [&]() {
        inner = vm->StartExecution(vm->GetInstance(script.get()), 0, "X$", nullptr, "VMTest");
    }, "VMTest");
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(inner, outer);
    // The caller reads the result from the ended thread's stack, which is why a thread started by
    // the callback must not take that object over.
    EXPECT_EQ(outer->mStack.Peek().GetInt(), 5);
}

TEST_F(SheepVMTest, TagsSeenAndChangedBySystemFunctions)
{
    SheepAssembler a;
    int getTag = a.AddImport("TestGetTag", SheepString, {});
    int setTag = a.AddImport("TestSetTag", SheepVoid, { SheepString });
    // The final Yield keeps the thread alive after it changes its tag, so the stops below have
    // something to act on.
    a.Function("X$").Call(getTag).Op(I::Pop).PushString("Permanent").Call(setTag).Op(I::Pop).Op(I::Yield);
    std::unique_ptr<SheepScript> script = Script(a);
    uint64_t id = vm->Execute(script.get(), nullptr, "VMTest");
    EXPECT_EQ(gSheepTestCalls.seenTag, "VMTest");
    // The old tag no longer matches; only the stop by the new one, in another case, ends the
    // thread.
    vm->StopExecution("VMTest");
    EXPECT_TRUE(vm->IsThreadRunning(id));
    vm->StopExecution("permanent");
    EXPECT_FALSE(vm->IsThreadRunning(id));
}

TEST_F(SheepVMTest, StopLeavesThreadsStartedByItsCallbacks)
{
    // X stops its own tag; its finish callback starts Y with the same tag while
    // the stop is under way. Y is not examined, and Y does not take over X's object.
    SheepAssembler stopper;
    int stop = stopper.AddImport("TestStopTag", SheepVoid, { SheepString });
    stopper.Function("X$").PushString("VMTest").Call(stop).Op(I::Pop).Op(I::ReturnV);
    SheepAssembler yielder;
    // Yield leaves Y running, so it would be a candidate if the stop looked at threads added
    // meanwhile.
    yielder.Function("Y$").Op(I::Yield);
    std::unique_ptr<SheepScript> x = Script(stopper, "X.SHP");
    std::unique_ptr<SheepScript> y = Script(yielder, "Y.SHP");

    SheepThread* yThread = nullptr;
    // X$ stops itself during this call, so the callback has already run and yThread is set when it
    // returns.
    SheepThread* xThread = vm->StartExecution(vm->GetInstance(x.get()), 0, "X$", [&]() {
        yThread = vm->StartExecution(vm->GetInstance(y.get()), 0, "Y$", nullptr, "VMTest");
    }, "VMTest");
    ASSERT_NE(yThread, nullptr);
    EXPECT_NE(yThread, xThread);
    EXPECT_FALSE(xThread->mRunning);
    EXPECT_TRUE(yThread->mRunning);
    // The id is read before the stop, since the thread object may serve another run afterwards.
    uint64_t yId = yThread->mId;
    // A new stop does end Y: it was passed over only by the stop that was in progress when it
    // started.
    vm->StopExecution("VMTest");
    EXPECT_FALSE(vm->IsThreadRunning(yId));
}

TEST_F(SheepVMTest, SelfStartingScriptsStopNesting)
{
    SheepAssembler a;
    int recurse = a.AddImport("TestRecurse", SheepVoid, {});
    a.Function("X$").Call(recurse).Op(I::Pop).Op(I::ReturnV);
    std::unique_ptr<SheepScript> script = Script(a, "LOOP.SHP");
    StdoutCapture capture;
    uint64_t id = vm->Execute(script.get(), nullptr, "VMTest");
    std::string output = capture.Stop();
    const std::string fault = "Sheep LOOP:X$ stopped: passes nested too deeply";
    size_t at = output.find(fault);
    EXPECT_NE(at, std::string::npos);
    // The message must appear once, although two hundred nested calls return after it.
    EXPECT_EQ(output.find(fault, at + 1), std::string::npos);
    // Passes 1 to 200 each reach TestRecurse once; the next one is stopped before its call, which
    // gives exactly 200.
    EXPECT_EQ(gSheepTestCalls.noArgCalls, 200);
    EXPECT_FALSE(vm->IsThreadRunning(id));
}

// A script can go while a thread of another layer still waits in it (a scene's scripts
// unload on a location change): the thread ends then, and the wait's late callback and a
// new script run afterwards find nothing of the old one.
TEST_F(SheepVMTest, ThreadsEndWhenTheirScriptGoes)
{
    std::unique_ptr<SheepScript> script = Script(WaitingScript());
    int finished = 0;
    uint64_t id = vm->Execute(script.get(), [&]() { ++finished; }, "VMTest");
    ASSERT_TRUE(vm->IsThreadRunning(id));
    ASSERT_EQ(gSheepTestCalls.waits.size(), 1u);

    StdoutCapture capture;
    // Destroying the script ends its blocked thread on the spot, including the exit line and the
    // finish callback.
    script.reset();
    EXPECT_EQ(capture.Stop(), "Sheep R25_ALL:ExitCorvel$ is exiting\n");
    EXPECT_FALSE(vm->IsThreadRunning(id));
    EXPECT_EQ(finished, 1);

    // The operation it waited on completes later: nothing runs.
    gSheepTestCalls.waits[0]();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(gSheepTestCalls.noArgCalls, 0);
    gSheepTestCalls.waits.clear();

    // Another script runs on the freed instance from its own start.
    std::unique_ptr<SheepScript> next = Script(WaitingScript());
    // The list was cleared above, so callback 0 below belongs to this thread.
    uint64_t nextId = vm->Execute(next.get(), nullptr, "VMTest");
    EXPECT_TRUE(vm->IsThreadRunning(nextId));
    ASSERT_EQ(gSheepTestCalls.waits.size(), 1u);
    gSheepTestCalls.waits[0]();
    EXPECT_FALSE(vm->IsThreadRunning(nextId));
    // Exactly one call, made by the new thread; the old one contributed nothing.
    EXPECT_EQ(gSheepTestCalls.noArgCalls, 1);
    gSheepTestCalls.waits.clear();
}
