/*
 * Checks how one Sheep script starts functions in itself or in another script, and what happens to
 * the caller meanwhile. Each test writes a CALLER script, runs one of its functions and compares
 * the shared log, the printed text and the count of finished runs. A second script, OTHER, is
 * written by the fixture and supplies the functions called across scripts. Functions that must
 * stay suspended wait on a test hold, which lets a test look at the machine before it releases or
 * stops them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayerManager.h"
#include "SheepAPITestSupport.h"
#include "SheepManager.h"
#include "SheepThread.h"

// Scripts that start other Sheep functions, name themselves and change their tags.
namespace
{
    class SheepAPIScriptCallingTest : public SheepAPITest
    {
    protected:
        void SetUp() override
        {
            SheepAPITest::SetUp();
            // First$ has to stay the first function, because CallDefaultSheep is expected to run
            // it. Held$ suspends until ReleaseHolds, so its log line marks the moment it was let
            // go.
            WriteScript("OTHER", R"(code {
                First$() { ApiTestRecordString(GetCurrentSheepName()); ApiTestRecordString(GetCurrentSheepFunction()); }
                Named$() { ApiTestRecordString(GetCurrentSheepFunction()); }
                Held$() { wait ApiTestHold(); ApiTestRecordString("held done"); }
            }
)");
        }

        // Tags of the running threads, in the machine's order.
        std::vector<std::string> RunningTags()
        {
            std::vector<std::string> tags;
            for(SheepThread* thread : gSheepManager.vm.mThreads)
            {
                // Threads that have ended can still be in the list, so the running flag decides
                // what counts.
                if(thread->mRunning) { tags.push_back(thread->mTag); }
            }
            return tags;
        }
    };
}

// What each call runs, and what the script reads back about itself.
TEST_F(SheepAPIScriptCallingTest, CallsRunTheNamedFunctionWhateverTheSpelling)
{
    struct Case { const char* statements; std::vector<std::string> log; };
    // The called function reports the spelling used in the call, with one "$" added if it was
    // absent: "hElPeR" gives "hElPeR$", and "Helper$" stays as it is.
    const std::vector<Case> cases = {
        { "Call(\"Helper\");", { "Helper$" } },
        { "Call(\"Helper$\");", { "Helper$" } },
        { "Call(\"hElPeR\");", { "hElPeR$" } },
        { "CallGlobal(\"Helper\");", { "Helper$" } },
        { "CallSheep(\"OTHER\", \"Named\");", { "Named$" } },
        { "CallSheep(\"other\", \"named$\");", { "named$" } },
        { "CallGlobalSheep(\"OTHER\", \"Named\");", { "Named$" } },
        { "CallDefaultSheep(\"OTHER\");", { "OTHER", "First$" } },
        { "ApiTestRecordString(GetCurrentSheepName()); ApiTestRecordString(GetCurrentSheepFunction());", { "CALLER", "Main$" } },
        { "DumpSheepEngine(); ApiTestRecordString(\"dumped\");", { "dumped" } },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        WriteScript("CALLER", std::string("code { Main$() { ") + c.statements + " }\n"
                              "Helper$() { ApiTestRecordString(GetCurrentSheepFunction()); } }\n");
        gApiTestLog.clear();
        EXPECT_EQ(Run("CALLER"), "");
        std::vector<std::string> expected;
        // The table holds bare text; the log puts "string:" before each recorded string, so
        // "Helper$" is expected as "string:Helper$".
        for(const std::string& line : c.log) { expected.push_back("string:" + line); }
        EXPECT_EQ(gApiTestLog, expected);
        TearDown();
        SetUp();
    }
}

// Under wait the caller resumes only when the called function has ended; without it
// the caller goes straight on.
TEST_F(SheepAPIScriptCallingTest, WaitHoldsTheCallerUntilTheCalledFunctionEnds)
{
    WriteScript("CALLER", R"(code {
        Waits$() { wait CallSheep("OTHER", "Held"); ApiTestRecordString("after"); }
        Goes$() { CallSheep("OTHER", "Held"); ApiTestRecordString("after"); }
        Quick$() { wait Call("Quick2"); ApiTestRecordString("after"); }
        Quick2$() { ApiTestRecordString("quick"); }
    }
)");
    EXPECT_EQ(Run("CALLER", "Waits$"), "");
    // Nothing is logged and no run has finished: Waits$ is suspended on Held$, which is itself
    // suspended on the hold.
    EXPECT_EQ(gApiTestLog, std::vector<std::string>());
    EXPECT_EQ(finished, 0);
    ReleaseHolds();
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "string:held done", "string:after" }));
    // Two functions have ended by now, yet the count is 1: it follows the runs started by the
    // test, not the functions they call.
    EXPECT_EQ(finished, 1);

    gApiTestLog.clear();
    EXPECT_EQ(Run("CALLER", "Goes$"), "");
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:after" });
    // The count is not reset between the runs of this test. Goes$ makes it 2 although Held$ is
    // still suspended.
    EXPECT_EQ(finished, 2);
    ReleaseHolds();
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "string:after", "string:held done" }));

    // A called function that ends at once never blocks the caller.
    gApiTestLog.clear();
    EXPECT_EQ(Run("CALLER", "Quick$"), "");
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "string:quick", "string:after" }));
    EXPECT_EQ(finished, 3);
}

// Missing scripts and functions: each caller says what it says and the script goes on.
TEST_F(SheepAPIScriptCallingTest, MissingScriptsAndFunctionsLetTheCallerGoOn)
{
    struct Case { const char* statement; std::string printed; };
    // The calls differ in how they report a missing script: CallSheep names it and fails,
    // CallGlobalSheep only fails, and CallDefaultSheep prints nothing. A missing function prints
    // its name with "$" added and raises no execution error.
    const std::vector<Case> cases = {
        { "wait CallSheep(\"NOPE\", \"Any\");",
          "Error: unable to find sheep file `NOPE`\nAn error occurred while executing CALLER:Main$\n" },
        { "wait CallGlobalSheep(\"NOPE\", \"Any\");", "An error occurred while executing CALLER:Main$\n" },
        { "wait CallDefaultSheep(\"NOPE\");", "" },
        { "wait Call(\"Absent\");", "ERROR: Couldn't find function: Absent$\n" },
        { "wait CallSheep(\"OTHER\", \"Absent\");", "ERROR: Couldn't find function: Absent$\n" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statement);
        WriteScript("CALLER", std::string("code { Main$() { ") + c.statement + " ApiTestRecordString(\"next\"); } }\n");
        gApiTestLog.clear();
        finished = 0;
        EXPECT_EQ(Run("CALLER"), c.printed);
        // Every statement here is under wait, so reaching "next" shows that a call which started
        // nothing leaves nothing to wait for.
        EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:next" });
        EXPECT_EQ(finished, 1);
        TearDown();
        SetUp();
    }
}

// A thread's tag decides which layer's end stops it.
TEST_F(SheepAPIScriptCallingTest, TagsFollowTheCallAndTheRetaggingFunctions)
{
    // The first three functions end at once and leave only the called function suspended, so its
    // tag is the one seen. ToGlobal$ and ToTop$ retag themselves and then suspend, so there the
    // caller's own tag is seen.
    WriteScript("CALLER", R"(code {
        Local$() { Call("Hold"); }
        Global$() { CallGlobal("Hold"); }
        GlobalSheep$() { CallGlobalSheep("OTHER", "Held"); }
        ToGlobal$() { SetGlobalSheep(); wait ApiTestHold(); }
        ToTop$() { SetTopSheep(); wait ApiTestHold(); }
        Hold$() { wait ApiTestHold(); }
    }
)");
    Layer other("OtherLayer");
    // With OtherLayer on top, SetTopSheep has a result distinct from the scene's tag. Local$ still
    // expects SceneLayer, so a plain Call does not take the top layer's tag.
    gLayerManager.PushLayer(&other);
    struct Case { const char* function; std::string tag; };
    const std::vector<Case> cases = {
        { "Local$", "SceneLayer" },
        { "Global$", "GlobalLayer" },
        { "GlobalSheep$", "GlobalLayer" },
        { "ToGlobal$", "GlobalLayer" },
        { "ToTop$", "OtherLayer" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.function);
        EXPECT_EQ(Run("CALLER", c.function), "");
        EXPECT_EQ(RunningTags(), std::vector<std::string>{ c.tag });
        // Ending the scene's threads leaves the others waiting.
        gSheepManager.vm.StopExecution("SceneLayer");
        // For Local$ the stop above removes the only running thread, leaving 0. For the other four
        // the thread survives until its own tag is stopped below.
        EXPECT_EQ(RunningTags().size(), c.tag == "SceneLayer" ? 0u : 1u);
        gSheepManager.vm.StopExecution(c.tag);
        EXPECT_TRUE(RunningTags().empty());
        // The stopped threads' holds are discarded, not released, so none carries over into the
        // next function.
        gApiTestHolds.clear();
    }
    // The layer lives on this test's stack and must leave the manager before it goes out of scope.
    gLayerManager.PopLayer(&other);
}
