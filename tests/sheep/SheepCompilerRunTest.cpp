#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SheepCompiler.h"
#include "SheepCompilerTestSupport.h"
#include "SheepManager.h"
#include "SheepScript.h"

// Compiled source running on the virtual machine.
namespace
{
    class SheepCompilerRunTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            gCompilerTestLog.clear();
            gCompilerTestWaits.clear();
        }

        void TearDown() override
        {
            gSheepManager.vm.StopExecution("CompilerRun");
            gCompilerTestWaits.clear();
        }

        std::unique_ptr<SheepScript> Compile(const std::string& source, const std::string& name = "RUN")
        {
            CompileOutcome outcome = CompileCapturing(source, name);
            EXPECT_EQ(outcome.printed, "");
            return std::move(outcome.script);
        }

        // Calls the oldest held completion callback.
        void CompleteOneWait()
        {
            ASSERT_FALSE(gCompilerTestWaits.empty());
            std::function<void()> callback = gCompilerTestWaits.front();
            gCompilerTestWaits.erase(gCompilerTestWaits.begin());
            callback();
        }
    };
}

TEST_F(SheepCompilerRunTest, VariablesBranchesGotosWaitsAndCalls)
{
    std::unique_ptr<SheepScript> script = Compile(R"(
        symbols
        {
            int count$ = 0;
            int total$;
            float scale$ = 1.5;
            string name$ = "Rowan";
        }
        code
        {
            Other$() { CtTakeString("other"); }

            Main$()
            {
                CtTakeString(name$);
            loop$:
                count$ = count$ + 1;
                total$ = total$ + count$ * 2;
                if (count$ < 3) { goto loop$; }
                CtTakeInt(total$);
                if (total$ == 12 && scale$ > 1) { CtTakeString("yes"); } else { CtTakeString("no"); }
                wait CtWait();
                CtTakeInt(CtAdd(count$, CtAdd(10, 20)));
                wait { CtWait(); CtWait(); }
                CtTakeFloat(scale$ * 2);
                CtTakeInt(7 / 2 - -1);
                /* The chain takes its second branch. */
                if (!count$) { CtTakeString("never"); } else if (count$ == 3) { CtTakeString("three"); }
                else { CtTakeString("else"); }
                goto end$;
                CtTakeString("skipped");
            end$:
                return;
                CtTakeString("unreached");
            }
        }
    )");
    ASSERT_NE(script, nullptr);

    int finished = 0;
    uint64_t id = gSheepManager.vm.Execute(script.get(), "main$", [&]() { ++finished; }, "CompilerRun");
    ASSERT_NE(id, 0u);
    EXPECT_EQ(gCompilerTestLog, (std::vector<std::string>{ "string:Rowan", "int:12", "string:yes", "wait" }));
    EXPECT_TRUE(gSheepManager.vm.IsThreadRunning(id));

    CompleteOneWait();
    EXPECT_EQ(gCompilerTestLog.size(), 7u);
    EXPECT_EQ(gCompilerTestLog[4], "int:33");
    EXPECT_TRUE(gSheepManager.vm.IsThreadRunning(id));

    // The thread goes on only when both waits of the block are done.
    CompleteOneWait();
    EXPECT_TRUE(gSheepManager.vm.IsThreadRunning(id));
    EXPECT_EQ(finished, 0);
    CompleteOneWait();

    EXPECT_EQ(gCompilerTestLog, (std::vector<std::string>{ "string:Rowan", "int:12", "string:yes", "wait", "int:33",
                                                           "wait", "wait", "float:3.000000", "int:4",
                                                           "string:three" }));
    EXPECT_FALSE(gSheepManager.vm.IsThreadRunning(id));
    EXPECT_EQ(finished, 1);
}

TEST_F(SheepCompilerRunTest, FunctionsStartAtTheirOwnOffsets)
{
    std::unique_ptr<SheepScript> script = Compile(
        "code { A$() { CtTakeInt(1); } B$() { CtTakeInt(2); } }");
    ASSERT_NE(script, nullptr);
    gSheepManager.vm.Execute(script.get(), "B$", nullptr, "CompilerRun");
    gSheepManager.vm.Execute(script.get(), "A$", nullptr, "CompilerRun");
    EXPECT_EQ(gCompilerTestLog, (std::vector<std::string>{ "int:2", "int:1" }));
}

TEST_F(SheepCompilerRunTest, BareStatementsRunFromOffsetZero)
{
    std::unique_ptr<SheepScript> script = Compile("{ CtTakeInt(5); CtTakeString(CtGetString()); }");
    ASSERT_NE(script, nullptr);
    int finished = 0;
    gSheepManager.vm.Execute(script.get(), [&]() { ++finished; }, "CompilerRun");
    EXPECT_EQ(gCompilerTestLog, (std::vector<std::string>{ "int:5", "string:text" }));
    EXPECT_EQ(finished, 1);
}

TEST_F(SheepCompilerRunTest, ConversionsHappenWhereTheCompilerPutsThem)
{
    std::unique_ptr<SheepScript> script = Compile(R"(
        symbols { int i$; float f$; }
        code { X$() {
            f$ = 1 + 2.5;       CtTakeFloat(f$);
            i$ = 7.9 > 7;       CtTakeInt(i$);
            i$ = 2.5 && 0.5;    CtTakeInt(i$);
            CtTakeFloat(3);
            CtTakeFloat(CtGetFloat() * 2);
            i$ = CtIntStr(1, "abc"); CtTakeInt(i$);
        } }
    )");
    ASSERT_NE(script, nullptr);
    gSheepManager.vm.Execute(script.get(), "X$", nullptr, "CompilerRun");
    // 0.5 truncates to 0, so the && is false.
    EXPECT_EQ(gCompilerTestLog, (std::vector<std::string>{ "float:3.500000", "int:1", "int:0", "float:3.000000",
                                                           "float:5.000000", "int:4" }));
}

TEST_F(SheepCompilerRunTest, ConditionsInTheEvaluationForm)
{
    // The form conditions of actions and scenes are compiled in.
    auto evalSource = [](const std::string& body) {
        return "symbols { int n$ = 0; int v$ = 0; } code { X$() " + body + " }";
    };
    std::unique_ptr<SheepScript> both = Compile(evalSource("{ n$ == 3 && v$ == 4 }"), "Case Evaluation");
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->GetName(), "Case Evaluation");
    EXPECT_EQ(both->GetFunctionOffset("X$"), 0);
    EXPECT_TRUE(gSheepManager.vm.Evaluate(both.get(), 3, 4));
    EXPECT_FALSE(gSheepManager.vm.Evaluate(both.get(), 0, 0));

    std::unique_ptr<SheepScript> call = Compile(evalSource("{ CtGetFloat() > 2.0 }"), "Case Evaluation");
    ASSERT_NE(call, nullptr);
    EXPECT_TRUE(gSheepManager.vm.Evaluate(call.get(), 0, 0));

    std::unique_ptr<SheepScript> empty = Compile(evalSource("{ }"), "Case Evaluation");
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(gSheepManager.vm.Evaluate(empty.get(), 1, 1));
}

TEST_F(SheepCompilerRunTest, UnusedCallResultsDoNotFillTheStackInALoop)
{
    // Far more turns than the stack has entries; each result of every type is dropped.
    std::unique_ptr<SheepScript> script = Compile(R"(
        symbols { int i$; }
        code { X$() {
        loop$:
            CtGetInt(); CtGetFloat(); CtGetString(); CtVoid();
            wait CtGetInt();
            if (i$ >= 0) { CtGetInt(); } else { CtGetFloat(); }
            i$ = i$ + 1;
            if (i$ < 3000) { goto loop$; }
            CtTakeInt(i$);
        } }
    )");
    ASSERT_NE(script, nullptr);
    int finished = 0;
    StdoutCapture capture;
    gSheepManager.vm.Execute(script.get(), "X$", [&]() { ++finished; }, "CompilerRun");
    const std::string printed = capture.Stop();
    EXPECT_EQ(printed.find("stack overflow"), std::string::npos) << printed;
    // Every turn ran (CtVoid logs "void"), then the end.
    ASSERT_EQ(gCompilerTestLog.size(), 3001u);
    EXPECT_EQ(gCompilerTestLog[2999], "void");
    EXPECT_EQ(gCompilerTestLog.back(), "int:3000");
    EXPECT_EQ(finished, 1);
}

TEST_F(SheepCompilerRunTest, AConditionIsTheValueItsBodyEndsWith)
{
    // An earlier statement's call result is dropped; the last one answers.
    std::unique_ptr<SheepScript> yes(gSheepManager.CompileEval("{ CtVoid(); CtGetString(); CtGetInt(); }"));
    std::unique_ptr<SheepScript> no(gSheepManager.CompileEval("{ CtGetInt(); n$ == 1; }"));
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(no, nullptr);
    EXPECT_TRUE(gSheepManager.Evaluate(yes.get()));
    EXPECT_FALSE(gSheepManager.Evaluate(no.get()));
    EXPECT_TRUE(gSheepManager.Evaluate(no.get(), 1, 0));
}

namespace
{
    // The entries a finished thread left on its stack, bottom first ("int:2", "string:text").
    std::string StackText(const SheepStack& stack)
    {
        std::string text;
        for(int i = 0; i < stack.GetSize(); ++i)
        {
            const SheepValue& entry = stack.At(i);
            const char* type = entry.type == SheepInt ? "int:" : entry.type == SheepFloat ? "float:" : "string:";
            text += (text.empty() ? "" : " ") + std::string(type) + entry.GetString();
        }
        return text;
    }

    // The compiler errors in the printed text.
    size_t ErrorCount(const std::string& printed)
    {
        size_t messages = 0;
        for(size_t at = printed.find("RQ3 compiler error"); at != std::string::npos;
            at = printed.find("RQ3 compiler error", at + 1))
        {
            ++messages;
        }
        return messages;
    }

    // Runs a condition body to its end and gives what it left.
    std::string Answer(SheepScript* script)
    {
        SheepVM& vm = gSheepManager.vm;
        SheepThread* thread = vm.StartExecution(vm.GetInstance(script), 0, "X$", nullptr, "CompilerRun");
        if(thread == nullptr)
        {
            return "no thread";
        }
        EXPECT_FALSE(thread->mRunning);
        return StackText(thread->mStack);
    }
}

TEST_F(SheepCompilerRunTest, ABodyAnswersWithEveryValueThatCanEndIt)
{
    struct Case
    {
        const char* body;
        const char* answer; // the whole stack the body leaves, empty for none
    };
    const std::vector<Case> cases = {
        { "{ 1 }", "int:1" },
        { "{ 1 2 }", "int:2" },
        { "{ 1 n$ = 2; }", "" },
        // The last clause of a chain that ends the body answers, whichever clause runs.
        { "{ if (0.0) { 1 } else { 2 } }", "int:2" },
        { "{ if (-0.0) { 1 } else { 2 } }", "int:1" },
        { "{ IF (1) { 5 } ElSe { 6 } }", "int:5" },
        { "{ if (0) { 1 } else { 2.5 } }", "float:2.500000" },
        { "{ if (1) { CtGetString() } else { 0 } }", "string:text" },
        { "{ if (0) { 1 } else if (1) { 2 } else { 3 } }", "int:2" },
        { "{ if (0) { 1 } else if (0) { 2 } else { 3 } }", "int:3" },
        { "{ if (1) { 4 } }", "int:4" },
        { "{ if (0) { 4 } }", "" },
        { "{ if (1) { 4 } else { } }", "int:4" },
        { "{ if (0) { 4 } else { } }", "" },
        { "{ if (0) { 4 } else { CtVoid(); } }", "" },
        { "{ if (1) { { 9 } } }", "int:9" },
        // Nested chains that end a clause of a final chain.
        { "{ if (1) { if (0) { 1 } else { 2 } } else { 3 } }", "int:2" },
        { "{ if (0) { 1 } else { if (1) { if (1) { 2 } } else { 3 } } }", "int:2" },
        { "{ if (0) { 1 } else { if (0) { 2 } else { 3 } } }", "int:3" },
        // More code after a value, in its clause or after the chain, removes it.
        { "{ if (1) { 4 n$ = 2; } else { 5 } }", "" },
        { "{ if (0) { 4 n$ = 2; } else { 5 } }", "int:5" },
        { "{ if (1) { 4 } else { 5 } 6 }", "int:6" },
        { "{ if (0) { 4 } else { 5 } n$ = 1; }", "" },
        { "{ if (1) { if (1) { 1 } else { 2 } n$ = 1; } else { 3 } }", "" },
        { "{ if (1) { if (1) { 1 } else { 2 } } 3 }", "int:3" },
        { "{ if (1) { 1 } L$: }", "" },
        { "{ if (1) { wait { 3 } } else { 4 } }", "" },
        // A value just before a return answers.
        { "{ 1 return; 2 }", "int:1" },
        { "{ 1; return; }", "int:1" },
        { "{ if (1) { 7 return; } 8 }", "int:7" },
        { "{ if (0) { 7 return; } 8 }", "int:8" },
        { "{ if (1) { 7 } else { 8 } return; }", "int:7" },
        { "{ 1 if (1) { return; } 2 }", "" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        StdoutCapture capture;
        std::unique_ptr<SheepScript> script(gSheepManager.CompileEval(c.body));
        ASSERT_NE(script, nullptr) << capture.Stop();
        EXPECT_EQ(Answer(script.get()), c.answer);
        const std::string printed = capture.Stop();
        EXPECT_EQ(printed, "");
        // A condition is the truth of what its body answers.
        const std::string answer = c.answer;
        const bool truth = !answer.empty() && answer != "int:0";
        EXPECT_EQ(gSheepManager.Evaluate(script.get()), truth);
    }
}

TEST_F(SheepCompilerRunTest, ValuesInALoopDoNotFillTheStack)
{
    // Far more turns than the stack has entries: every value but the one the body ends with is removed,
    // also those that end the clauses of a chain that more code follows, or that a goto follows.
    std::unique_ptr<SheepScript> script(gSheepManager.CompileEval(R"({
        loop$:
            1; 2.5; "s"; CtGetInt();
            if (n$ > 1) { 3 } else if (n$ < 0) { 4 } else { if (1) { 5 } else { 6 } }
            n$ = n$ + 1;
            if (n$ < 3000) { 7 goto loop$; }
            if (n$ < 6000) { if (1) { 8 } else { 9 } goto loop$; }
            if (n$ < 9000) { 10 } else { 11 return; }
            goto loop$;
    })"));
    ASSERT_NE(script, nullptr);
    StdoutCapture capture;
    EXPECT_EQ(Answer(script.get()), "int:11");
    const std::string printed = capture.Stop();
    EXPECT_EQ(printed, "");
}

TEST_F(SheepCompilerRunTest, AFunctionWhoseLastClauseReturnsEndsForEveryClause)
{
    // The other clauses jump past the return to the function's end, which is a return of its own.
    std::unique_ptr<SheepScript> script = Compile(R"(
        symbols { int n$ = 1; }
        code {
            X$() { if (n$) { CtTakeInt(1); } else { return; } }
            Y$() { CtTakeInt(2); }
            Z$() { if (n$) { CtTakeInt(3); } else if (n$ < 0) { return; } else { CtGetInt() return; } }
        }
    )");
    ASSERT_NE(script, nullptr);
    gSheepManager.vm.Execute(script.get(), "X$", nullptr, "CompilerRun");
    gSheepManager.vm.Execute(script.get(), "Z$", nullptr, "CompilerRun");
    EXPECT_EQ(gCompilerTestLog, (std::vector<std::string>{ "int:1", "int:3" }));
}

TEST_F(SheepCompilerRunTest, FailedExpressionsLeaveOneEntryEachAndTheScriptRuns)
{
    // Every line of the loop but the counting holds one mistake; far more turns than the
    // stack has entries. Each failed expression leaves one entry, which its statement uses
    // up like any other value.
    CompileOutcome outcome = CompileCapturing(R"(
        symbols { int i$; int n$ = 9; string s$; }
        code { X$() {
        loop$:
            y$ + 1;
            n$ = (y$ + 1) * 2 - 3;
            "a" && 1 || 2;
            s$ + 1.5 < 2;
            Nope(1, 2.5, "c");
            CtTakeInt(1, CtGetInt());
            CtTakeString(3);
            CtAdd(s$, 1) + 1;
            z$ = 4;
            if (w$ + 1) { }
            i$ = i$ + 1;
            if (i$ < 3000) { goto loop$; }
            CtTakeInt(i$);
            CtTakeInt(n$);
        } }
    )");
    ASSERT_NE(outcome.script, nullptr);
    // One mistake, one message: nothing more for the operators and calls applied to a failed value.
    EXPECT_EQ(ErrorCount(outcome.printed), 10u) << outcome.printed;

    StdoutCapture capture;
    EXPECT_EQ(Answer(outcome.script.get()), "");
    const std::string printed = capture.Stop();
    EXPECT_EQ(printed.find("stack"), std::string::npos) << printed;
    // The failed value stored is an int 0.
    EXPECT_EQ(gCompilerTestLog, (std::vector<std::string>{ "int:3000", "int:0" }));
}

TEST_F(SheepCompilerRunTest, AVoidCallUsedAsAValueIsAFailedValue)
{
    // The calls are made; what they are used as is the int 0 of a failed value, so the
    // statements take no entry that was never pushed, turn after turn.
    CompileOutcome outcome = CompileCapturing(R"(
        symbols { int i$; int n$ = 9; }
        code { X$() {
        loop$:
            n$ = CtVoid();
            if (CtVoid()) { CtTakeInt(1); }
            !CtVoid();
            i$ = i$ + 1;
            if (i$ < 3) { goto loop$; }
            CtTakeInt(n$);
        } }
    )");
    ASSERT_NE(outcome.script, nullptr);
    EXPECT_EQ(ErrorCount(outcome.printed), 3u) << outcome.printed;

    StdoutCapture capture;
    EXPECT_EQ(Answer(outcome.script.get()), "");
    const std::string printed = capture.Stop();
    EXPECT_EQ(printed.find("stack"), std::string::npos) << printed;
    std::vector<std::string> expected;
    for(int turn = 0; turn < 3; ++turn)
    {
        expected.insert(expected.end(), { "void", "void", "void" });
    }
    expected.push_back("int:0");
    EXPECT_EQ(gCompilerTestLog, expected);
}
