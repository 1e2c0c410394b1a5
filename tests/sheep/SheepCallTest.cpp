/*
 * Runs small hand-assembled bytecode programs on the virtual machine and checks what native
 * functions received, what the thread's stack holds afterwards and what the machine printed. A
 * test writes function X$ with the assembler, turns it into a script and starts it at a code
 * offset; the thread has finished when StartExecution returns, so its results are read right away.
 * Native test functions report through the shared gSheepTestCalls, and the tests share the global
 * machine, except the step limit test, which makes its own. Offsets in expected messages follow
 * from instruction sizes: five bytes with an operand, one without.
 */
#include <gtest/gtest.h>

#include <climits>

#include "ReportManager.h"
#include "SheepManager.h"
#include "SheepTestSupport.h"
#include "SheepVM.h"
#include "SysFuncs.h"
#include "TestSupport.h"

namespace
{
    using I = SheepInstruction;

    class SheepCallTest : public ::testing::Test
    {
    protected:
        // Reset on both sides of a test, so arguments or a stringResult left by one test cannot
        // satisfy or disturb the next, whichever fixture that belongs to.
        void SetUp() override { gSheepTestCalls.Reset(); }
        void TearDown() override { gSheepTestCalls.Reset(); }

        // Runs X$ on the global machine; returns the ended thread.
        SheepThread* Run(const SheepAssembler& a, std::string* output = nullptr)
        {
            // The assignment destroys the script of an earlier Run, so a thread from that run
            // should not be inspected after this point.
            mScript = MakeScript(a, "CALLS.SHP");
            StdoutCapture capture;
            // Execution starts at offset 0, so a program passed to Run must open with X$ before
            // any instruction is emitted. The thread is done when this call returns, which lets
            // the capture stop on the next line without missing output.
            SheepThread* thread = gSheepManager.vm.StartExecution(gSheepManager.vm.GetInstance(mScript.get()), 0,
                                                                  "X$", nullptr, "CallTest");
            std::string text = capture.Stop();
            if(output != nullptr) { *output = text; }
            return thread;
        }

        // The machine is handed a raw pointer to the script, so the fixture keeps ownership here.
        // That keeps the script alive after Run returns, while the test still looks at the thread
        // and its stack.
        std::unique_ptr<SheepScript> mScript;
        // Held for the whole test, because the expectations read the machine's messages from
        // captured stdout.
        SheepLogToStdout mLog;
    };

    // What ends up in the machine's output besides the thread's own lifecycle lines.
    std::string WithoutLifecycle(const std::string& output)
    {
        // Splits the output at newlines and copies the lines that lack the lifecycle prefix. A
        // "Sheep CALLS:X$ stopped: ..." line has the same prefix and is dropped too, so tests that
        // expect a thread to be stopped look at the raw output instead.
        std::string result;
        size_t start = 0;
        while(start < output.size())
        {
            // Without a further newline, end is npos; the length passed to substr is then larger
            // than the rest and is clipped to it, so an unfinished last line is still examined.
            size_t end = output.find('\n', start);
            std::string line = output.substr(start, end - start);
            // Searching backward from position 0 can match at the very start alone, which makes
            // this a starts-with test. The same words later in a line do not remove it.
            if(line.rfind("Sheep CALLS:X$ ", 0) != 0)
            {
                result += line + "\n";
            }
            // Stepping to output.size() ends the loop after an unterminated last line; adding 1 to
            // npos would wrap to 0 and start over.
            start = end == std::string::npos ? output.size() : end + 1;
        }
        return result;
    }
}

TEST_F(SheepCallTest, ArgumentConversions)
{
    struct Case
    {
        const char* name;
        std::function<void(SheepAssembler&)> push;
        const char* function;
        // Used twice: as the parameter type in the script's import, and to choose which type the
        // recorded Value must hold.
        char declared;
        std::string expected; // as text: int, float with %f, or the string
        const char* output;
    };
    // Floats lose their fraction toward zero, so 2.9 gives 2 and -2.9 gives -2, and 3e10 stops at
    // INT32_MAX silently. Strings are read as far as they look like a number: "12abc" gives 12
    // without a warning, while "abc" gives 0 with one. A numeric string beyond the int range is
    // clamped like the float but does warn. A string without text gives 0 and no warning, which
    // sets it apart from "abc".
    const Case cases[] = {
        { "int to int", [](SheepAssembler& a) { a.PushI(-12); }, "TestRecordInt", SheepInt, "-12", "" },
        { "float 2.9 to int", [](SheepAssembler& a) { a.PushF(2.9f); }, "TestRecordInt", SheepInt, "2", "" },
        { "float -2.9 to int", [](SheepAssembler& a) { a.PushF(-2.9f); }, "TestRecordInt", SheepInt, "-2", "" },
        { "float 3e10 to int saturates", [](SheepAssembler& a) { a.PushF(3e10f); }, "TestRecordInt", SheepInt,
          std::to_string(INT32_MAX), "" },
        { "string 12abc to int", [](SheepAssembler& a) { a.PushString("12abc"); }, "TestRecordInt", SheepInt, "12", "" },
        { "string '  -7' to int", [](SheepAssembler& a) { a.PushString("  -7"); }, "TestRecordInt", SheepInt, "-7", "" },
        { "string abc to int", [](SheepAssembler& a) { a.PushString("abc"); }, "TestRecordInt", SheepInt, "0",
          "Warning: string argument 'abc' is not a number; passing 0.\n" },
        { "huge string to int", [](SheepAssembler& a) { a.PushString("99999999999"); }, "TestRecordInt", SheepInt,
          std::to_string(INT32_MAX), "Warning: string argument '99999999999' is out of the int range.\n" },
        { "string without text to int", [](SheepAssembler& a) { a.Op(I::PushS, 0); }, "TestRecordInt", SheepInt, "0", "" },
        { "int to float", [](SheepAssembler& a) { a.PushI(3); }, "TestRecordFloat", SheepFloat, "3.000000", "" },
        { "string 2.5x to float", [](SheepAssembler& a) { a.PushString("2.5x"); }, "TestRecordFloat", SheepFloat,
          "2.500000", "" },
        { "string x to float", [](SheepAssembler& a) { a.PushString("x"); }, "TestRecordFloat", SheepFloat, "0.000000",
          "Warning: string argument 'x' is not a number; passing 0.0.\n" },
        { "int 7 to string", [](SheepAssembler& a) { a.PushI(7); }, "TestRecordString", SheepString, "7", "" },
        { "int -12 to string", [](SheepAssembler& a) { a.PushI(-12); }, "TestRecordString", SheepString, "-12", "" },
        { "float 0.25 to string", [](SheepAssembler& a) { a.PushF(0.25f); }, "TestRecordString", SheepString,
          "0.250000", "" },
        { "float 1.5 to string", [](SheepAssembler& a) { a.PushF(1.5f); }, "TestRecordString", SheepString,
          "1.500000", "" },
        { "string to string", [](SheepAssembler& a) { a.PushString("abc"); }, "TestRecordString", SheepString, "abc", "" },
        { "string without text to string", [](SheepAssembler& a) { a.Op(I::PushS, 0); }, "TestRecordString",
          SheepString, "", "" },
    };
    // Each case once with the count pushed just before the call, which the machine
    // runs as one step, and once with an instruction between them, the plain form.
    for(bool spaced : { false, true })
    for(const Case& c : cases)
    {
        SCOPED_TRACE(spaced ? "count apart from the call" : "count just before the call");
        // Without this, a call that never reached its function would leave the previous case's
        // argument in lastArgs, and the size check below would still pass.
        gSheepTestCalls.Reset();
        SheepAssembler a;
        // Gives every program a string table entry, including the cases that push a number or use
        // PushS with a literal 0.
        a.AddString("unused");
        // The import declares the pushed type; the registry declares another.
        int import = a.AddImport(c.function, SheepVoid, { c.declared });
        a.Function("X$");
        c.push(a);
        // Calls take their argument count from the top of the stack, above the arguments, so this
        // 1 has to come after the case's own push.
        a.PushI(1);
        if(spaced) { a.Op(I::SitnSpin); }
        // Even a void call leaves a placeholder entry, which Pop removes.
        a.Op(I::CallSysFuncV, import).Op(I::Pop).Op(I::ReturnV);
        std::string output;
        Run(a, &output);
        EXPECT_EQ(WithoutLifecycle(output), c.output) << c.name;
        // Must stop the test on failure, because the next line indexes the first element.
        ASSERT_EQ(gSheepTestCalls.lastArgs.size(), 1u) << c.name;
        const Value& arg = gSheepTestCalls.lastArgs[0];
        // Type and value are checked separately: a Value that held the string "2" instead of the
        // int 2 would look the same as text. std::to_string prints floats with six decimals, so
        // 2.5 is expected as "2.500000".
        switch(c.declared)
        {
        case SheepInt:
            ASSERT_TRUE(arg.Is<int>()) << c.name;
            EXPECT_EQ(std::to_string(arg.GetInt()), c.expected) << c.name;
            break;
        case SheepFloat:
            ASSERT_TRUE(arg.Is<float>()) << c.name;
            EXPECT_EQ(std::to_string(arg.GetFloat()), c.expected) << c.name;
            break;
        default:
            ASSERT_TRUE(arg.Is<std::string>()) << c.name;
            EXPECT_EQ(arg.GetString(), c.expected) << c.name;
            break;
        }
    }
}

TEST_F(SheepCallTest, SixArgumentsInCallOrder)
{
    SheepAssembler a;
    // The types repeat in two groups of three, so swapped neighbours would show up as a wrong type
    // and swapped groups as a wrong value.
    int six = a.AddImport("TestRecordSix", SheepVoid,
                          { SheepInt, SheepFloat, SheepString, SheepInt, SheepFloat, SheepString });
    // The fifth argument is pushed as the int 5 although the import declares a float there, so one
    // argument in the middle of a long list needs converting and must arrive as 5.0.
    a.Function("X$").PushI(1).PushF(2.5f).PushString("three").PushI(4).PushI(5).PushString("six");
    // Call emits the argument count and then the call instruction, here a 6 on top of the six
    // arguments.
    a.Call(six).Op(I::Pop).Op(I::ReturnV);
    SheepThread* thread = Run(a);
    ASSERT_EQ(gSheepTestCalls.lastArgs.size(), 6u);
    EXPECT_EQ(gSheepTestCalls.lastArgs[0].GetInt(), 1);
    EXPECT_EQ(gSheepTestCalls.lastArgs[1].GetFloat(), 2.5f);
    EXPECT_EQ(gSheepTestCalls.lastArgs[2].GetString(), "three");
    EXPECT_EQ(gSheepTestCalls.lastArgs[3].GetInt(), 4);
    EXPECT_EQ(gSheepTestCalls.lastArgs[4].GetFloat(), 5.0f);
    EXPECT_EQ(gSheepTestCalls.lastArgs[5].GetString(), "six");
    // The call consumed the count and its six arguments, and Pop took the placeholder, so anything
    // left would be an argument the call failed to remove.
    EXPECT_TRUE(thread->mStack.IsEmpty());
}

TEST_F(SheepCallTest, ResultsPushedAsTheInstructionsType)
{
    SheepAssembler a;
    int add = a.AddImport("TestAddInts", SheepInt, { SheepInt, SheepInt });
    int half = a.AddImport("TestHalf", SheepFloat, { SheepFloat });
    // Written in lower case here and as TestConcat in a later test; both imports reach the same
    // function, so the name is matched without regard to case.
    int concat = a.AddImport("testconcat", SheepString, { SheepString, SheepString });
    int wrong = a.AddImport("TestWrongType", SheepInt, {});
    int noArgs = a.AddImport("TestNoArgs", SheepInt, {});
    int dev = a.AddImport("TestDevOnly", SheepInt, {});
    a.Function("X$");
    // No result in this program is popped, so they pile up in call order and At(0), the bottom
    // entry, is this sum, 2 + 40 = 42.
    a.PushI(2).PushI(40).Call(add);
    a.PushF(3.0f).Call(half);
    a.PushString("ab").PushString("cd").Call(concat);
    // The import promises an int but the function answers with a string. The entry takes the type
    // of the call instruction and becomes int 0.
    a.Call(wrong);
    // A string result asked for as a float pushes 0.0, and an int result as a string the empty text.
    a.PushI(0).Op(I::CallSysFuncF, wrong);
    // The count is pushed by hand in these two lines because Call would pick the instruction from
    // the import's return type, and the point is to use a different one.
    a.PushI(0).Op(I::CallSysFuncS, noArgs);
    a.Call(dev);
    a.Op(I::ReturnV);
    SheepThread* thread = Run(a);
    // Seven calls, seven entries: sum, half, joined text, the mismatched result as int and then as
    // float, the int result as string, and the developer-only function's result.
    ASSERT_EQ(thread->mStack.GetSize(), 7);
    EXPECT_EQ(thread->mStack.At(0).GetInt(), 42);
    EXPECT_EQ(thread->mStack.At(1).type, SheepFloat);
    EXPECT_EQ(thread->mStack.At(1).GetFloat(), 1.5f);
    EXPECT_STREQ(thread->mStack.At(2).text, "abcd");
    // Checking the type as well as the value matters here, since a float 0.0 or an unconverted
    // entry could also read as zero.
    EXPECT_EQ(thread->mStack.At(3).type, SheepInt);
    EXPECT_EQ(thread->mStack.At(3).GetInt(), 0);
    EXPECT_EQ(thread->mStack.At(4).type, SheepFloat);
    EXPECT_EQ(thread->mStack.At(4).GetFloat(), 0.0f);
    EXPECT_STREQ(thread->mStack.At(5).text, "");
    // Developer-only functions are callable from every script.
    EXPECT_EQ(thread->mStack.At(6).GetInt(), 42);
    // The zero-argument function received the registry's placeholder.
    EXPECT_TRUE(gSheepTestCalls.noArgPlaceholder.Is<int>());
    EXPECT_EQ(gSheepTestCalls.noArgPlaceholder.GetInt(), 0);
}

TEST_F(SheepCallTest, ReturnedStringsOutliveTheCall)
{
    SheepAssembler a;
    int get = a.AddImport("TestGetString", SheepString, {});
    int s = a.AddStringVariable("s$");
    // The first result goes into s$ and the second stays on the stack, so a text is followed along
    // both routes by which it can outlive its call.
    a.Function("X$").Call(get).Op(I::StoreS, s);
    a.Call(get).Op(I::LoadS, s).Op(I::ReturnV);
    // Set before the run, because the function hands out this string when the script calls it. A
    // hundred characters are too many for a std::string's inline buffer in common implementations.
    gSheepTestCalls.stringResult = std::string(100, 'q');
    SheepThread* thread = Run(a);
    // Overwriting the source after the run would change or invalidate the texts on the stack if
    // they still pointed into it. Both entries must keep the hundred q's.
    gSheepTestCalls.stringResult = "changed";
    ASSERT_EQ(thread->mStack.GetSize(), 2);
    EXPECT_EQ(std::string(thread->mStack.At(0).text), std::string(100, 'q'));
    EXPECT_EQ(std::string(thread->mStack.At(1).text), std::string(100, 'q'));
}

TEST_F(SheepCallTest, FailedCalls)
{
    // An import nobody registered, an import whose argument types differ, an
    // invalid import index, and a registered declaration without a native function.
    SysFuncRegistryScope registry;
    // Enters the declaration without putting a function pointer in the registry's maps, so the
    // import resolves but the call finds nothing to run.
    AddSysFunc("TestDeclaredOnly", SheepInt, { SheepInt }, false, false);
    SheepAssembler a;
    int undeclared = a.AddImport("TestNobodyHasThis", SheepInt, {});
    // TestAddInts exists with two int parameters. An import with the same name but a float in
    // second place does not match it and is reported just like an unknown name.
    int differs = a.AddImport("TestAddInts", SheepInt, { SheepInt, SheepFloat });
    int declaredOnly = a.AddImport("TestDeclaredOnly", SheepInt, { SheepInt });
    a.Function("X$");
    a.PushI(0).Call(undeclared);
    a.PushI(1).PushF(1.0f).Call(differs);
    // The index is rejected although no count was pushed for this call.
    a.Op(I::CallSysFuncI, 77);
    a.PushI(5).Call(declaredOnly);
    a.Op(I::ReturnV);
    std::string output;
    SheepThread* thread = Run(a, &output);
    EXPECT_EQ(WithoutLifecycle(output), "Sheep uses undeclared function TestNobodyHasThis\n"
                                        "Sheep uses undeclared function TestAddInts\n"
                                        "Invalid function index 77\n"
                                        "Couldn't find SysFunc1 TestDeclaredOnly\n");
    // Undeclared calls leave their count and arguments on the stack and push int 0.
    ASSERT_EQ(thread->mStack.GetSize(), 8);
    // Entries 0 to 2 come from the first call: the pushed 0, its count 0 and the result 0. Entries
    // 3 to 6 come from the second: 1, 1.0, its count 2 and the result 0. The last two calls
    // together add the remaining single 0.
    EXPECT_EQ(thread->mStack.At(0).GetInt(), 0);
    EXPECT_EQ(thread->mStack.At(1).GetInt(), 0);
    EXPECT_EQ(thread->mStack.At(2).GetInt(), 0);
    EXPECT_EQ(thread->mStack.At(5).GetInt(), 2);
    EXPECT_EQ(thread->mStack.At(6).GetInt(), 0);
    EXPECT_EQ(thread->mStack.At(7).GetInt(), 0);
}

TEST_F(SheepCallTest, ExecErrorLogsOnceAndClears)
{
    SheepAssembler a;
    int error = a.AddImport("TestExecError", SheepVoid, {});
    int noArgs = a.AddImport("TestNoArgs", SheepInt, {});
    // The second call is there to show that the error ends neither the thread nor later calls: its
    // result must be on top at the end.
    a.Function("X$").Call(error).Op(I::Pop).Call(noArgs).Op(I::ReturnV);
    std::string output;
    SheepThread* thread = Run(a, &output);
    EXPECT_EQ(WithoutLifecycle(output), "An error occurred while executing CALLS:X$\n");
    // The flag sits in the shared machine and not in the thread, so a leftover would outlast this
    // test.
    EXPECT_FALSE(gSheepManager.vm.mExecError);
    // The thread went on after the failed call.
    EXPECT_EQ(thread->mStack.Peek().GetInt(), 1);
}

namespace
{
    // Takes a single Value because it is stored in map1, where the one-argument functions are
    // looked up.
    Value TestLateTriple(const Value& a)
    {
        return Value(a.GetInt() * 3);
    }
}

TEST_F(SheepCallTest, LoadedScriptsFollowRegistrationsMadeAfterTheirLoad)
{
    // The script is loaded while nothing answers its import; the registrations that
    // follow reach it without a reload, and so does their removal.
    SheepAssembler a;
    const int late = a.AddImport("TestLateTriple", SheepInt, { SheepInt });
    a.Function("X$").PushI(14).PushI(1).Op(I::CallSysFuncI, late).Op(I::ReturnV);
    // Loaded once and used for all three runs, so the changed results can only come from the
    // registry.
    std::unique_ptr<SheepScript> script = MakeScript(a, "CALLS.SHP");
    // Starts a fresh thread of the same loaded script and hands back the top of its stack. The
    // output parameter is replaced on each call, so it must be checked before the next run.
    auto run = [&](std::string& output) {
        StdoutCapture capture;
        SheepThread* thread = gSheepManager.vm.StartExecution(gSheepManager.vm.GetInstance(script.get()), 0, "X$",
                                                              nullptr, "CallTest");
        output = WithoutLifecycle(capture.Stop());
        // INT_MIN marks an empty stack, so that a missing result is not confused with the 0 that a
        // failed call pushes.
        return thread->mStack.IsEmpty() ? INT_MIN : thread->mStack.Peek().GetInt();
    };
    std::string output;
    run(output);
    EXPECT_EQ(output, "Sheep uses undeclared function TestLateTriple\n");
    {
        // The inner block limits the lifetime of the registrations: when this scope object is
        // destroyed they are taken back, which the third run relies on.
        SysFuncRegistryScope registry;
        // Both steps are needed. The map supplies the code and AddSysFunc the declaration that the
        // import is matched against; with the declaration alone the call would end in a "Couldn't
        // find SysFunc1" message.
        GetSysFuncs().map1["TestLateTriple"] = &TestLateTriple;
        AddSysFunc("TestLateTriple", SheepInt, { SheepInt }, false, false);
        // 14 * 3 = 42, computed by the function registered two lines earlier, although the script
        // was loaded before it existed.
        EXPECT_EQ(run(output), 42);
        EXPECT_EQ(output, "");
    }
    run(output);
    EXPECT_EQ(output, "Sheep uses undeclared function TestLateTriple\n");
}

TEST_F(SheepCallTest, ArityAboveSix)
{
    SysFuncRegistryScope registry;
    // The declaration matches the import exactly, so the call gets past the lookup and stops at
    // the number of arguments.
    AddSysFunc("TestSeven", SheepVoid, { SheepInt, SheepInt, SheepInt, SheepInt, SheepInt, SheepInt, SheepInt },
               false, false);
    SheepAssembler a;
    int seven = a.AddImport("TestSeven", SheepVoid, { SheepInt, SheepInt, SheepInt, SheepInt, SheepInt, SheepInt, SheepInt });
    a.Function("X$");
    // Pushes 0 to 6, and Call adds the count 7 on top.
    for(int i = 0; i < 7; ++i) { a.PushI(i); }
    a.Call(seven).Op(I::ReturnV);
    std::string output;
    SheepThread* thread = Run(a, &output);
    EXPECT_EQ(WithoutLifecycle(output), "SheepVM: Unimplemented arg count: 7\n");
    // Unlike an undeclared call, this one removes its count and arguments before giving up, so
    // just the int 0 result remains of the eight entries.
    ASSERT_EQ(thread->mStack.GetSize(), 1);
    EXPECT_EQ(thread->mStack.At(0).GetInt(), 0);
}

// Malformed programs end their thread with one "Error" line and never read or
// write outside the code, the stack or the tables.
TEST_F(SheepCallTest, MalformedProgramsEndTheThread)
{
    struct Case
    {
        const char* name;
        // Receives the assembler with X$ already opened at offset 0, so the offsets in the error
        // texts count from the first instruction that build emits.
        std::function<void(SheepAssembler&)> build;
        const char* error;
        bool tail = true; // append code that must never run
    };
    // The reported offset is that of the faulting instruction: after one PushI it is 5, after two
    // it is 10. In "overflow" the loop adds an entry per round until the PushI at offset 0 finds
    // no room, so the fault is reported there and not at the branch.
    const Case cases[] = {
        { "pop on empty stack", [](SheepAssembler& a) { a.Op(I::Pop); }, "stack underflow at code offset 0" },
        { "add with one entry", [](SheepAssembler& a) { a.PushI(1).Op(I::AddF); }, "stack underflow at code offset 5" },
        { "branch if zero on empty", [](SheepAssembler& a) { a.Op(I::BranchIfZero, 0); }, "stack underflow at code offset 0" },
        { "conversion too deep", [](SheepAssembler& a) { a.PushI(1).Op(I::IToF, 1); }, "stack underflow at code offset 5" },
        { "negative conversion depth", [](SheepAssembler& a) { a.PushI(1).Op(I::FToI, -1); },
          "conversion depth below the top of the stack at code offset 5" },
        { "get string on empty", [](SheepAssembler& a) { a.Op(I::GetString); }, "stack underflow at code offset 0" },
        { "negate on empty", [](SheepAssembler& a) { a.Op(I::NegateI); }, "stack underflow at code offset 0" },
        { "overflow", [](SheepAssembler& a) { a.Label("top").PushI(1).Jump(I::Branch, "top"); },
          "stack overflow at code offset 0" },
        { "jump past the end", [](SheepAssembler& a) { a.Op(I::Branch, 1000); }, "jump outside the code at code offset 0" },
        { "negative jump", [](SheepAssembler& a) { a.PushI(0).Op(I::BranchIfZero, -1); },
          "jump outside the code at code offset 5" },
        { "INT_MIN / -1", [](SheepAssembler& a) { a.PushI(INT32_MIN).PushI(-1).Op(I::DivideI); },
          "integer overflow in division at code offset 10" },
        { "call without count", [](SheepAssembler& a) {
              // The import is resolved before the count is taken, so the message can name the
              // function even though the stack is empty.
              int i = a.AddImport("TestNoArgs", SheepInt, {});
              a.Op(I::CallSysFuncI, i); }, "stack underflow in call of TestNoArgs at code offset 0" },
        { "call count beyond the stack", [](SheepAssembler& a) {
              int i = a.AddImport("TestNoArgs", SheepInt, {});
              // The count 3 also differs from the declared zero parameters, yet underflow is
              // reported: the stack depth is checked before the declaration.
              a.PushI(3).Op(I::CallSysFuncI, i); }, "stack underflow in call of TestNoArgs at code offset 5" },
        { "call count not declared", [](SheepAssembler& a) {
              int i = a.AddImport("TestNoArgs", SheepInt, {});
              // Here the 9 below the count satisfies the depth check, so the comparison with the
              // declaration is what stops the thread.
              a.PushI(9).PushI(1).Op(I::CallSysFuncI, i); }, "argument count does not match TestNoArgs at code offset 10" },
        // A void call's result taken as a value, as a compiler that let it through would lay it
        // out: the call leaves nothing, so the store, the branch and the '!' find no entry.
        { "void result stored", [](SheepAssembler& a) {
              a.AddIntVariable("n$", 0);
              // PushI fills offsets 0 to 4, the count 5 to 9, the call 10 to 14 and Pop sits at
              // 15, so the store faults at 16.
              a.PushI(1).Call(a.AddImport("TestRecordInt", SheepVoid, { SheepInt })).Op(I::Pop).Op(I::StoreI, 0); },
          "stack underflow at code offset 16" },
        { "void result of a constant's call stored", [](SheepAssembler& a) {
              a.AddStringVariable("s$");
              // One byte later than the int case, because PushString emits a GetString after its
              // PushS.
              a.PushString("a").Call(a.AddImport("TestRecordString", SheepVoid, { SheepString })).Op(I::Pop)
                  .Op(I::StoreS, 0); },
          "stack underflow at code offset 17" },
        { "void result as a condition", [](SheepAssembler& a) {
              // The label directly follows the branch, so the target is valid and the missing
              // entry is the sole reason to stop.
              a.PushI(1).Call(a.AddImport("TestRecordInt", SheepVoid, { SheepInt })).Op(I::Pop)
                  .Jump(I::BranchIfZero, "after").Label("after"); },
          "stack underflow at code offset 16" },
        { "void result negated", [](SheepAssembler& a) {
              a.PushI(1).Call(a.AddImport("TestRecordInt", SheepVoid, { SheepInt })).Op(I::Pop).Op(I::Not); },
          "stack underflow at code offset 16" },
        { "negative call count", [](SheepAssembler& a) {
              int i = a.AddImport("TestNoArgs", SheepInt, {});
              // A negative count is reported as underflow and not as a mismatch, so it is caught
              // before it can be used to address the stack.
              a.PushI(-1).Op(I::CallSysFuncI, i); }, "stack underflow in call of TestNoArgs at code offset 5" },
    };
    for(const Case& c : cases)
    {
        SheepAssembler a;
        a.Function("X$");
        c.build(a);
        // The 123 is a marker: if the fault did not stop the thread, it would end up on top of the
        // stack.
        if(c.tail) { a.PushI(123).Op(I::ReturnV); }
        mScript = MakeScript(a, "CALLS.SHP");
        int finished = 0;
        StdoutCapture capture;
        // The callback counts how often the end of the thread is announced. A faulting thread must
        // announce it exactly once, or a waiting caller would hang or continue twice.
        SheepThread* thread = gSheepManager.vm.StartExecution(gSheepManager.vm.GetInstance(mScript.get()), 0, "X$",
                                                              [&]() { ++finished; }, "CallTest");
        std::string output = capture.Stop();
        // Compares the full output, lifecycle lines included, so a second error line or a missing
        // exit line also fails the case.
        EXPECT_EQ(output, "Sheep CALLS:X$ created and starting\n"
                          "Sheep CALLS:X$ stopped: " + std::string(c.error) + "\n"
                          "Sheep CALLS:X$ is exiting\n") << c.name;
        EXPECT_FALSE(thread->mRunning) << c.name;
        EXPECT_EQ(finished, 1) << c.name;
        // The code after the fault never ran.
        EXPECT_TRUE(thread->mStack.IsEmpty() || thread->mStack.Peek().GetInt() != 123) << c.name;
    }
}

// Code whose instructions cannot be told apart is refused when the script loads,
// with the script's name and the reason; its tables stay readable, and a thread of
// it ends at once without running anything.
TEST_F(SheepCallTest, CodeRefusedAtLoad)
{
    struct Case
    {
        const char* name;
        std::function<void(SheepAssembler&)> build;
        const char* why;
    };
    // In the first case PushI fills offsets 0 to 4, so an instruction begins at offset 5 and has
    // two bytes left for its operand. The jump to 2 lands inside that PushI; the jump to 8 lands
    // inside the branch itself, which spans 5 to 9; Y$ at 3 again points into the PushI.
    const Case cases[] = {
        { "operand cut short", [](SheepAssembler& a) { a.PushI(7).Byte(19).Byte(1).Byte(2); },
          "the instruction at code offset 5 is cut short by the end of the code" },
        { "jump into an operand", [](SheepAssembler& a) { a.PushI(7).Op(I::Branch, 2); },
          "the jump at code offset 5 leads inside the instruction at offset 2" },
        { "branch if zero into an operand", [](SheepAssembler& a) { a.PushI(0).Op(I::BranchIfZero, 8).Op(I::ReturnV); },
          "the jump at code offset 5 leads inside the instruction at offset 8" },
        { "function inside an instruction", [](SheepAssembler& a) { a.PushI(7).FunctionAt("Y$", 3).Op(I::ReturnV); },
          "function Y$ starts inside the instruction at code offset 3" },
    };
    for(const Case& c : cases)
    {
        SheepAssembler a;
        a.Function("X$");
        c.build(a);
        // The capture has to begin before MakeScript, since the refusal is printed while the
        // script loads.
        StdoutCapture loadCapture;
        mScript = MakeScript(a, "CALLS.SHP");
        EXPECT_EQ(loadCapture.Stop(), "Sheep script CALLS.SHP refused: " + std::string(c.why) + "\n") << c.name;
        // A null program is how a refused script is recognised, while the reason is kept
        // separately for GetRefusal.
        EXPECT_EQ(mScript->GetProgram(), nullptr) << c.name;
        EXPECT_EQ(mScript->GetRefusal(), c.why) << c.name;
        EXPECT_GT(mScript->GetCodeSize(), 0) << c.name;
        EXPECT_EQ(mScript->GetFunctionOffset("X$"), 0) << c.name;

        int finished = 0;
        StdoutCapture capture;
        SheepThread* thread = gSheepManager.vm.StartExecution(gSheepManager.vm.GetInstance(mScript.get()), 0, "X$",
                                                              [&]() { ++finished; }, "CallTest");
        // The offset 0 in this message is the start offset passed to StartExecution; the place of
        // the defect was already given in the load message.
        EXPECT_EQ(capture.Stop(), "Sheep CALLS:X$ created and starting\n"
                                  "Sheep CALLS:X$ stopped: the script's code was refused when it loaded at code offset 0\n"
                                  "Sheep CALLS:X$ is exiting\n") << c.name;
        EXPECT_FALSE(thread->mRunning) << c.name;
        EXPECT_TRUE(thread->mStack.IsEmpty()) << c.name;
        // Refused code must still complete the thread's callback, as a normal end does.
        EXPECT_EQ(finished, 1) << c.name;
    }

    // A goto to a label that was never defined jumps out of the code: the script
    // loads, and the thread ends when it takes that jump.
    SheepAssembler a;
    // The target -1 lies outside the code, not inside an instruction, so instruction boundaries
    // are still clear and loading succeeds.
    a.Function("X$").PushI(1).Op(I::BranchGoto, -1);
    StdoutCapture loadCapture;
    mScript = MakeScript(a, "CALLS.SHP");
    EXPECT_EQ(loadCapture.Stop(), "");
    EXPECT_NE(mScript->GetProgram(), nullptr);
}

// A thread may start only where an instruction starts.
TEST_F(SheepCallTest, StartOffsetInsideAnInstruction)
{
    SheepAssembler a;
    // PushI covers offsets 0 to 4 and ReturnV sits at 5, so a start at 2 would read operand bytes
    // as an instruction.
    a.Function("X$").PushI(1).Op(I::ReturnV);
    mScript = MakeScript(a, "CALLS.SHP");
    StdoutCapture capture;
    SheepThread* thread =
        gSheepManager.vm.StartExecution(gSheepManager.vm.GetInstance(mScript.get()), 2, "X$", nullptr, "CallTest");
    EXPECT_EQ(capture.Stop(), "Sheep CALLS:X$ created and starting\n"
                              "Sheep CALLS:X$ stopped: start offset inside an instruction at code offset 2\n"
                              "Sheep CALLS:X$ is exiting\n");
    EXPECT_FALSE(thread->mRunning);
    EXPECT_TRUE(thread->mStack.IsEmpty());
}

TEST_F(SheepCallTest, StartOffsetOutsideTheCode)
{
    SheepAssembler a;
    // The whole code is one byte long, which puts offset 50 far past its end.
    a.Function("X$").Op(I::ReturnV);
    mScript = MakeScript(a, "CALLS.SHP");
    StdoutCapture capture;
    SheepThread* thread =
        gSheepManager.vm.StartExecution(gSheepManager.vm.GetInstance(mScript.get()), 50, "X$", nullptr, "CallTest");
    EXPECT_EQ(capture.Stop(), "Sheep CALLS:X$ created and starting\n"
                              "Sheep CALLS:X$ stopped: start offset outside the code at code offset 50\n"
                              "Sheep CALLS:X$ is exiting\n");
    EXPECT_FALSE(thread->mRunning);
}

TEST_F(SheepCallTest, StepLimitEndsEndlessLoops)
{
    // The limit counts backward jumps: the 1001st ends the thread at the jump.
    struct Case
    {
        const char* name;
        std::function<void(SheepAssembler&)> build;
        const char* fault;
    };
    const Case cases[] = {
        { "branch to itself", [](SheepAssembler& a) { a.Label("top").Jump(I::Branch, "top"); },
          "step limit exceeded at code offset 0" },
        { "goto back", [](SheepAssembler& a) { a.Label("top").Op(I::SitnSpin).Jump(I::BranchGoto, "top"); },
          "step limit exceeded at code offset 1" },
        { "branch if zero back", [](SheepAssembler& a) { a.Label("top").PushI(0).Jump(I::BranchIfZero, "top"); },
          "step limit exceeded at code offset 5" },
        // The fused compare-and-loop runs its plain instructions once the budget is spent.
        { "counting loop", [](SheepAssembler& a) {
              // Sizes up to the backward jump: 5 + 5 + 1 + 5 for the increment and 5 + 5 + 1 + 5
              // for the comparison and its branch, 32 bytes in total. The bound of 1000000 is far
              // above the limit, so the loop cannot finish first.
              int i = a.AddIntVariable("i$", 0);
              a.Label("top").Op(I::LoadI, i).PushI(1).Op(I::AddI).Op(I::StoreI, i);
              a.Op(I::LoadI, i).PushI(1000000).Op(I::IsLessI).Jump(I::BranchIfZero, "end").Jump(I::Branch, "top");
              a.Label("end").Op(I::ReturnV); },
          "step limit exceeded at code offset 32" },
    };
    for(const Case& c : cases)
    {
        // A machine of its own per case keeps the limit away from the global one and gives each
        // case a full budget.
        SheepVM local;
        local.SetStepLimit(1000);
        SheepAssembler a;
        a.Function("X$");
        c.build(a);
        std::unique_ptr<SheepScript> script = MakeScript(a, "CALLS.SHP");
        StdoutCapture capture;
        SheepThread* thread = local.StartExecution(local.GetInstance(script.get()), 0, "X$", nullptr, "");
        std::string output = capture.Stop();
        // Searches for the one line instead of comparing everything, and prints the whole output
        // when it is missing.
        EXPECT_NE(output.find("Sheep CALLS:X$ stopped: " + std::string(c.fault) + "\n"), std::string::npos)
            << c.name << ": " << output;
        EXPECT_FALSE(thread->mRunning) << c.name;
        if(std::string(c.name) == "counting loop")
        {
            // 1000 rounds went back to the top, the last one ran up to the jump.
            EXPECT_EQ(thread->mInstance->mVariables[0].GetInt(), 1001) << c.name;
        }
    }

    // Without a limit the same loop runs to its end.
    SheepVM unlimited;
    SheepAssembler a;
    int i = a.AddIntVariable("i$", 0);
    a.Function("X$").Label("top").Op(I::LoadI, i).PushI(1).Op(I::AddI).Op(I::StoreI, i);
    // The loop leaves when i$ reaches 5000, after 4999 backward jumps, well beyond the limit of
    // 1000 used above.
    a.Op(I::LoadI, i).PushI(5000).Op(I::IsLessI).Jump(I::BranchIfZero, "end").Jump(I::Branch, "top");
    a.Label("end").Op(I::ReturnV);
    std::unique_ptr<SheepScript> script = MakeScript(a, "CALLS.SHP");
    StdoutCapture capture;
    // Variables live in the instance, so it is fetched first and read after the thread has ended.
    SheepInstance* instance = unlimited.GetInstance(script.get());
    unlimited.StartExecution(instance, 0, "X$", nullptr, "");
    capture.Stop();
    EXPECT_EQ(instance->mVariables[0].GetInt(), 5000);
}

TEST_F(SheepCallTest, LongStringArgumentsReachTheFunctionIntact)
{
    // Longer than any inline string buffer: a constant, a variable holding a
    // function's result, and both together in one call.
    const std::string constant = std::string(150, 'c') + "|end of constant";
    // The two texts differ in letter, length and ending, so a cut, a mix-up or a stale buffer
    // shows in the comparison.
    const std::string returned = std::string(300, 'r') + "|end of result";
    gSheepTestCalls.stringResult = returned;

    SheepAssembler a;
    int record = a.AddImport("TestRecordString", SheepVoid, { SheepString });
    int concat = a.AddImport("TestConcat", SheepString, { SheepString, SheepString });
    int get = a.AddImport("TestGetString", SheepString, {});
    int s = a.AddStringVariable("s$");
    a.Function("X$").Call(get).Op(I::StoreS, s);
    // This call has no Pop after it, so its placeholder stays at the bottom of the stack and
    // shifts the two joined texts to positions 1 and 2.
    a.PushString(constant).Call(record);
    a.PushString(constant).Op(I::LoadS, s).Call(concat);
    // Passing the same variable twice checks that preparing one argument does not disturb the
    // other.
    a.Op(I::LoadS, s).Op(I::LoadS, s).Call(concat).Op(I::ReturnV);

    SheepThread* thread = Run(a);
    // The recorded argument is a copy the function kept after the call returned.
    ASSERT_EQ(gSheepTestCalls.lastArgs.size(), 1u);
    EXPECT_EQ(gSheepTestCalls.lastArgs[0].GetString(), constant);
    // As returns a pointer, which must be known to be non-null before the next line dereferences
    // it.
    ASSERT_NE(gSheepTestCalls.lastArgs[0].As<std::string>(), nullptr);
    EXPECT_EQ(*gSheepTestCalls.lastArgs[0].As<std::string>(), constant);
    // The void call left its placeholder result below the two texts.
    ASSERT_EQ(thread->mStack.GetSize(), 3);
    EXPECT_EQ(std::string(thread->mStack.At(1).text), constant + returned);
    EXPECT_EQ(std::string(thread->mStack.At(2).text), returned + returned);
}
