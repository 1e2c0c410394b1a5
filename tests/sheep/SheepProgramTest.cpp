/*
 * Tests that SheepProgram's fused operations, which do the work of several Sheep instructions in
 * one step, give the same results as the instructions themselves. Most tests assemble a small
 * script, run X$ from offset 0 on a fresh SheepVM, then compare the stack, variables and printed
 * output. OpAt shows which form the machine chose at a code offset, so a test can tell that fusing
 * took place and not just that the answer was right. The last test runs random programs twice,
 * once fusible and once with spacers between instructions, and expects the two runs to agree.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <set>
#include <functional>
#include <memory>
#include <random>

#include "SheepManager.h"
#include "SheepProgram.h"
#include "SheepTestSupport.h"
#include "SheepVM.h"
#include "TestSupport.h"

namespace
{
    using I = SheepInstruction;

    // What a run leaves behind, copied out so it can be examined after the machine is gone. The
    // script is kept as well because OpAt and the offset lookups read its program later.
    struct Ran
    {
        std::unique_ptr<SheepScript> script;
        std::vector<SheepValue> stack;
        std::vector<SheepValue> variables;
        std::string output;
    };

    // Runs X$ (at offset 0) of the assembled script on a fresh machine.
    Ran RunScript(const SheepAssembler& a)
    {
        Ran ran;
        ran.script = MakeScript(a, "PROG.SHP");
        SheepVM vm;
        SheepLogToStdout log;
        StdoutCapture capture;
        SheepInstance* instance = vm.GetInstance(ran.script.get());
        SheepThread* thread = vm.StartExecution(instance, 0, "X$", nullptr, "");
        ran.output = capture.Stop();
        // The thread and the instance are read while the local vm still exists. Entries are copied
        // from the bottom of the stack up, so stack[0] is the oldest.
        for(int i = 0; i < thread->mStack.GetSize(); ++i)
        {
            ran.stack.push_back(thread->mStack.At(i));
        }
        ran.variables = instance->mVariables;
        return ran;
    }

    // The form the machine runs for the code instruction at that offset.
    std::string OpAt(const SheepScript& script, int offset)
    {
        const SheepProgram* program = script.GetProgram();
        if(program == nullptr) { return "refused"; }
        // The index is negative when no instruction is found for the offset, which gives "none". A
        // script without any program gives "refused" above.
        const int index = program->GetIndexAtOffset(offset);
        return index >= 0 ? GetSheepOpName(program->GetOps()[index].op) : "none";
    }

    // i$ = 5 (0), j$ = 0 (1), f$ = 0.0 (2).
    void Variables(SheepAssembler& a)
    {
        // The order of these calls fixes the indices that the tests use as operands of LoadI and
        // StoreI. X$ is opened last, so whatever a test appends next starts at offset 0.
        a.AddIntVariable("i$", 5);
        a.AddIntVariable("j$", 0);
        a.AddFloatVariable("f$", 0.0f);
        a.Function("X$");
    }

    // Pushes 1 when `compare` of i$ and `value` holds (the branch is not taken).
    void Compare(SheepAssembler& a, I compare, int value)
    {
        // The current offset makes the label unique, so one script can hold several comparisons:
        // the first at offset 0 uses "end0" and the next one a higher number.
        const std::string end = "end" + std::to_string(a.GetOffset());
        a.Op(I::LoadI, 0).PushI(value).Op(compare).Jump(I::BranchIfZero, end).PushI(1).Label(end);
    }
}

// Common sequences run as one step of the machine and do exactly what their
// instructions do one by one.
TEST(SheepProgram, FusedSequences)
{
    // One instruction sequence with the form expected at its start and the result expected from
    // running it. The variables start as i$ = 5, j$ = 0 and f$ = 0.0, and the expected numbers
    // follow from those.
    struct Case
    {
        const char* name;
        std::function<void(SheepAssembler&)> build;
        const char* form;                       // what runs at offset 0
        std::vector<int32_t> stack;             // ints left on the stack
        std::function<void(const Ran&)> check;  // more checks, or null
    };
    const Case cases[] = {
        { "add a constant", [](SheepAssembler& a) { a.Op(I::LoadI, 0).PushI(3).Op(I::AddI).Op(I::StoreI, 1); },
          "AddVarConst", {}, [](const Ran& r) { EXPECT_EQ(r.variables[1].GetInt(), 8); EXPECT_EQ(r.variables[1].type, SheepInt); } },
        { "subtract a constant", [](SheepAssembler& a) { a.Op(I::LoadI, 0).PushI(3).Op(I::SubtractI).Op(I::StoreI, 0); },
          "AddVarConst", {}, [](const Ran& r) { EXPECT_EQ(r.variables[0].GetInt(), 2); } },
        { "subtract the smallest int wraps", [](SheepAssembler& a) {
              // 5 - INT32_MIN does not fit in an int. Wrapped to 32 bits it equals 5 + INT32_MIN,
              // because negating INT32_MIN gives INT32_MIN again; that is why the add form can
              // serve for this subtraction too.
              a.Op(I::LoadI, 0).PushI(INT32_MIN).Op(I::SubtractI).Op(I::StoreI, 0); },
          "AddVarConst", {}, [](const Ran& r) { EXPECT_EQ(r.variables[0].GetInt(), INT32_MIN + 5); } },
        { "int into a float variable keeps the bits", [](SheepAssembler& a) {
              // The bits of 0.0f are all zero, so LoadI reads f$ as 0 and the sum is 1. StoreI
              // then turns the variable's type into int.
              a.Op(I::LoadI, 2).PushI(1).Op(I::AddI).Op(I::StoreI, 2); },
          "AddVarConst", {}, [](const Ran& r) { EXPECT_EQ(r.variables[2].type, SheepInt); EXPECT_EQ(r.variables[2].GetInt(), 1); } },
        { "set an int", [](SheepAssembler& a) { a.PushI(9).Op(I::StoreI, 1); },
          "SetVarConst", {}, [](const Ran& r) { EXPECT_EQ(r.variables[1].GetInt(), 9); } },
        { "set a float", [](SheepAssembler& a) { a.PushF(2.5f).Op(I::StoreF, 2); },
          "SetVarConst", {}, [](const Ran& r) { EXPECT_EQ(r.variables[2].type, SheepFloat); EXPECT_EQ(r.variables[2].GetFloat(), 2.5f); } },
        { "less, taken", [](SheepAssembler& a) { Compare(a, I::IsLessI, 6); }, "TestVarLess", { 1 }, nullptr },
        { "less, not taken", [](SheepAssembler& a) { Compare(a, I::IsLessI, 5); }, "TestVarLess", {}, nullptr },
        { "equal", [](SheepAssembler& a) { Compare(a, I::IsEqualI, 5); Compare(a, I::IsEqualI, 4); }, "TestVarEqual", { 1 }, nullptr },
        { "not equal", [](SheepAssembler& a) { Compare(a, I::IsNotEqualI, 5); Compare(a, I::IsNotEqualI, 4); }, "TestVarNotEqual", { 1 }, nullptr },
        { "greater", [](SheepAssembler& a) { Compare(a, I::IsGreaterI, 5); Compare(a, I::IsGreaterI, 4); }, "TestVarGreater", { 1 }, nullptr },
        { "greater equal", [](SheepAssembler& a) { Compare(a, I::IsGreaterEqualI, 5); Compare(a, I::IsGreaterEqualI, 6); },
          "TestVarGreaterEqual", { 1 }, nullptr },
        { "less equal", [](SheepAssembler& a) { Compare(a, I::IsLessEqualI, 5); Compare(a, I::IsLessEqualI, 4); },
          "TestVarLessEqual", { 1 }, nullptr },
        { "negative constant", [](SheepAssembler& a) { Compare(a, I::IsGreaterI, -7); }, "TestVarGreater", { 1 }, nullptr },
        { "variable is zero", [](SheepAssembler& a) {
              // j$ is 0, so the first branch skips the push of 1; i$ is 5, so the second falls
              // through and pushes 2.
              a.Op(I::LoadI, 1).Jump(I::BranchIfZero, "end").PushI(1).Label("end").Op(I::LoadI, 0).Jump(I::BranchIfZero, "x").PushI(2).Label("x"); },
          "JumpIfVarZero", { 2 }, nullptr },
        { "string constant", [](SheepAssembler& a) { a.PushString("hi"); },
          "PushConstString", {}, [](const Ran& r) { ASSERT_EQ(r.stack.size(), 1u); EXPECT_STREQ(r.stack[0].text, "hi"); } },
        { "offset inside a string finds nothing", [](SheepAssembler& a) { a.AddString("abc"); a.Op(I::PushS, 1).Op(I::GetString); },
          "PushConstString", {}, nullptr },
        { "call with its count", [](SheepAssembler& a) {
              // Each push takes five bytes, so the two arguments sit at offsets 0 and 5. Offset 10
              // holds the push of the argument count, which is fused with the call after it.
              int add = a.AddImport("TestAddInts", SheepInt, { SheepInt, SheepInt });
              a.PushI(40).PushI(2).Call(add); },
          "PushI", { 42 }, [](const Ran& r) { EXPECT_EQ(OpAt(*r.script, 10), "CallCount"); } },
        { "void call popped", [](SheepAssembler& a) {
              // The argument is at offset 0; the count, the call and the Pop after it become one
              // step at offset 5.
              int record = a.AddImport("TestRecordInt", SheepVoid, { SheepInt });
              a.PushI(3).Call(record).Op(I::Pop); },
          "PushI", {}, [](const Ran& r) { EXPECT_EQ(OpAt(*r.script, 5), "CallCountPop"); } },
        { "string result", [](SheepAssembler& a) {
              int concat = a.AddImport("TestConcat", SheepString, { SheepString, SheepString });
              a.PushString("ab").PushString("cd").Call(concat); },
          "PushConstString", {}, [](const Ran& r) { ASSERT_EQ(r.stack.size(), 1u); EXPECT_STREQ(r.stack[0].text, "abcd"); } },
        { "float constant arithmetic stored", [](SheepAssembler& a) {
              // The 2.0 pushed first lies under the arithmetic and must survive it. The rest
              // computes 0.0 * 0.5 + 1.25 = 1.25 and stores it in f$. The add begins at offset 16,
              // after three five-byte instructions and the one-byte multiply.
              a.PushF(2.0f).Op(I::LoadF, 2).PushF(0.5f).Op(I::MultiplyF).PushF(1.25f).Op(I::AddF).Op(I::StoreF, 2); },
          "PushF", { }, [](const Ran& r) {
              EXPECT_EQ(OpAt(*r.script, 16), "ConstAddFStore");
              EXPECT_EQ(r.variables[2].type, SheepFloat);
              EXPECT_EQ(r.variables[2].GetFloat(), 1.25f);
              ASSERT_EQ(r.stack.size(), 1u);
              EXPECT_EQ(r.stack[0].GetFloat(), 2.0f); } },
        { "int constant arithmetic stored", [](SheepAssembler& a) { a.PushI(5).PushI(-3).Op(I::MultiplyI).Op(I::StoreI, 1); },
          "PushI", {}, [](const Ran& r) {
              // The constant operand at offset 5 is fused with both the multiply and the store: 5
              // * -3 = -15 goes to j$ and nothing stays on the stack.
              EXPECT_EQ(OpAt(*r.script, 5), "ConstMultiplyIStore");
              EXPECT_EQ(r.variables[1].GetInt(), -15);
              EXPECT_EQ(r.variables[1].type, SheepInt);
              EXPECT_TRUE(r.stack.empty()); } },
        { "an int answer compared", [](SheepAssembler& a) {
              // TestLength gives 4 for "four", and 4 > 3 leaves 1. The string, the call and the
              // comparison run as a single step from offset 0.
              int length = a.AddImport("TestLength", SheepInt, { SheepString });
              a.PushString("four").Call(length).PushI(3).Op(I::IsGreaterI); },
          "CallConstStringGreater", { 1 }, nullptr },
        { "an int answer deciding a branch", [](SheepAssembler& a) {
              // The length is 4, so "not equal to 4" fails and its branch skips the push of 1,
              // while "equal to 4" holds and 2 is pushed.
              int length = a.AddImport("TestLength", SheepInt, { SheepString });
              a.PushString("four").Call(length).PushI(4).Op(I::IsNotEqualI).Jump(I::BranchIfZero, "end").PushI(1).Label("end");
              a.PushString("four").Call(length).PushI(4).Op(I::IsEqualI).Jump(I::BranchIfZero, "x").PushI(2).Label("x"); },
          "CallConstStringNotEqual", { 2 }, nullptr },
        { "a long constant reaches the function whole", [](SheepAssembler& a) {
              // The text is 300 + 3 = 303 characters long. Besides the length, the argument
              // recorded by the native function is compared in full, so a shortened copy would be
              // noticed.
              int length = a.AddImport("TestLength", SheepInt, { SheepString });
              a.PushString(std::string(300, 'k') + "end").Call(length).PushI(303).Op(I::IsEqualI); },
          "CallConstStringEqual", { 1 }, [](const Ran& r) {
              ASSERT_EQ(r.stack.size(), 1u);
              EXPECT_EQ(r.stack[0].GetInt(), 1);
              ASSERT_EQ(gSheepTestCalls.lastArgs.size(), 1u);
              EXPECT_EQ(gSheepTestCalls.lastArgs[0].GetString(), std::string(300, 'k') + "end"); } },
        { "counting loop", [](SheepAssembler& a) {
              // i$ starts at 5 and is raised to 100. The increment fills offsets 0 to 15; at 16
              // the test, the exit branch and the jump back to the top become one LoopVarLess.
              a.Label("top").Op(I::LoadI, 0).PushI(1).Op(I::AddI).Op(I::StoreI, 0);
              a.Op(I::LoadI, 0).PushI(100).Op(I::IsLessI).Jump(I::BranchIfZero, "end").Jump(I::Branch, "top");
              a.Label("end"); },
          "AddVarConst", {}, [](const Ran& r) { EXPECT_EQ(r.variables[0].GetInt(), 100); EXPECT_EQ(OpAt(*r.script, 16), "LoopVarLess"); } },
    };
    for(const Case& c : cases)
    {
        // Each case gets its own assembler. Variables must run before build, since build relies on
        // its indices and on X$ starting at offset 0.
        SheepAssembler a;
        Variables(a);
        c.build(a);
        a.Op(I::ReturnV);
        Ran ran = RunScript(a);
        EXPECT_EQ(OpAt(*ran.script, 0), c.form) << c.name;
        // The machine's fault messages contain "stopped", so its absence means the script ran to
        // its end.
        EXPECT_EQ(ran.output.find("stopped"), std::string::npos) << c.name << ": " << ran.output;
        // A check takes the place of the comparison with c.stack, so a case that has one must look
        // at the stack itself if the stack matters.
        if(c.check != nullptr)
        {
            c.check(ran);
        }
        else
        {
            ASSERT_EQ(ran.stack.size(), c.stack.size()) << c.name;
            for(size_t i = 0; i < c.stack.size(); ++i)
            {
                EXPECT_EQ(ran.stack[i].type, SheepInt) << c.name;
                EXPECT_EQ(ran.stack[i].GetInt(), c.stack[i]) << c.name;
            }
        }
    }
}

// A jump into the middle of a fused sequence runs the rest of it instruction by instruction.
TEST(SheepProgram, JumpIntoAFusedSequence)
{
    SheepAssembler a;
    Variables(a);
    // The jump skips LoadI and lands on PushI 3 with 7 already on the stack, so j$ becomes 7 + 3 =
    // 10. Running the whole fused sequence would have given 5 + 3 = 8.
    a.PushI(7).Jump(I::Branch, "middle");
    const int fused = a.GetOffset();
    a.Op(I::LoadI, 0).Label("middle").PushI(3).Op(I::AddI).Op(I::StoreI, 1).Op(I::ReturnV);
    Ran ran = RunScript(a);
    // The sequence is fused at its start even though its second instruction is the target of a
    // jump.
    EXPECT_EQ(OpAt(*ran.script, fused), "AddVarConst");
    EXPECT_EQ(ran.variables[1].GetInt(), 10);
    EXPECT_TRUE(ran.stack.empty());
}

// Near the top of the stack a fused sequence runs its plain instructions, which
// report an overflow exactly where the instructions one by one would.
TEST(SheepProgram, FusedSequencesAtAFullStack)
{
    struct Case
    {
        const char* name;
        int fill;                                          // entries pushed first
        std::function<void(SheepAssembler&)> build;
        int faultAt;                                       // offset from the sequence; -1: no fault
    };
    // The stack holds 1024 entries, and the add needs two of them for a moment. With 1022 filled
    // both pushes fit. With 1023 filled LoadI takes the last entry and PushI, five bytes further
    // on, overflows. With 1024 filled the first instruction already fails.
    const Case cases[] = {
        { "add, room for two", 1022, [](SheepAssembler& a) { a.Op(I::LoadI, 0).PushI(3).Op(I::AddI).Op(I::StoreI, 1); }, -1 },
        { "add, room for one", 1023, [](SheepAssembler& a) { a.Op(I::LoadI, 0).PushI(3).Op(I::AddI).Op(I::StoreI, 1); }, 5 },
        { "add, no room", 1024, [](SheepAssembler& a) { a.Op(I::LoadI, 0).PushI(3).Op(I::AddI).Op(I::StoreI, 1); }, 0 },
        { "set, no room", 1024, [](SheepAssembler& a) { a.PushI(3).Op(I::StoreI, 1); }, 0 },
        { "test, room for one", 1023, [](SheepAssembler& a) { Compare(a, I::IsLessI, 9); }, 5 },
        { "string, no room", 1024, [](SheepAssembler& a) { a.PushString("x"); }, 0 },
        { "call, no room", 1024, [](SheepAssembler& a) { a.Call(a.AddImport("TestNoArgs", SheepInt, {})); }, 0 },
    };
    for(const Case& c : cases)
    {
        SheepAssembler a;
        Variables(a);
        for(int i = 0; i < c.fill; ++i)
        {
            a.PushI(0);
        }
        // Fault offsets in the table count from here. With 1023 five-byte pushes in front, start
        // is 5115, so a fault at 5 is reported as offset 5120.
        const int start = a.GetOffset();
        c.build(a);
        a.Op(I::ReturnV);
        std::unique_ptr<SheepScript> script = MakeScript(a, "PROG.SHP");
        SheepVM vm;
        SheepLogToStdout log;
        StdoutCapture capture;
        SheepInstance* instance = vm.GetInstance(script.get());
        SheepThread* thread = vm.StartExecution(instance, 0, "X$", nullptr, "");
        const std::string output = capture.Stop();
        if(c.faultAt < 0)
        {
            EXPECT_EQ(output.find("stopped"), std::string::npos) << c.name << ": " << output;
            // This branch expects i$ + 3 = 8 in j$, so a further case without a fault has to leave
            // 8 there as well. The stack must be back at its filled height.
            EXPECT_EQ(instance->mVariables[1].GetInt(), 8) << c.name;
            EXPECT_EQ(thread->mStack.GetSize(), c.fill) << c.name;
        }
        else
        {
            // The newline at the end of the searched text makes the whole number match; without
            // it, offset 512 would also be found in 5120.
            EXPECT_NE(output.find("stopped: stack overflow at code offset " + std::to_string(start + c.faultAt) + "\n"),
                      std::string::npos) << c.name << ": " << output;
        }
    }
}

// Loops written in Sheep source become the machine's fused forms.
TEST(SheepProgram, CompiledLoopRunsFused)
{
    SheepLogToStdout log;
    StdoutCapture capture;
    std::unique_ptr<SheepScript> script(gSheepManager.Compile("LOOP", R"(symbols { int i$ = 0; int n$ = 0; }
code { X$() { Top$: i$ = i$ + 1; if(i$ < 1000) { goto Top$; } n$ = i$; } })"));
    ASSERT_NE(script, nullptr);
    const SheepProgram* program = script->GetProgram();
    ASSERT_NE(program, nullptr);
    int fused = 0;
    // The count goes through every instruction index and looks at the form kept there, without
    // running anything.
    for(int i = 0; i < program->GetOpCount(); ++i)
    {
        const SheepOpCode op = program->GetOps()[i].op;
        // The comparisons and the || bind tighter than the ?:, so this adds 1 for either of the
        // two forms and 0 otherwise.
        fused += op == SheepOpCode::AddVarConst || op == SheepOpCode::LoopVarLess ? 1 : 0;
    }
    // The increment counts once, and so does the test together with its jump back to Top$.
    EXPECT_EQ(fused, 2);

    SheepVM vm;
    SheepInstance* instance = vm.GetInstance(script.get());
    vm.StartExecution(instance, 0, "X$", nullptr, "");
    capture.Stop();
    EXPECT_EQ(instance->mVariables[0].GetInt(), 1000);
    // n$ is assigned only after the loop, so 1000 here shows that the fused loop exits to the
    // right instruction.
    EXPECT_EQ(instance->mVariables[1].GetInt(), 1000);
}

// A stack cell reuses its text storage for the next string result only while
// nothing else refers to that text.
TEST(SheepProgram, StringResultsKeepTheirText)
{
    SheepAssembler a;
    int s = a.AddStringVariable("s$");
    int concat = a.AddImport("TestConcat", SheepString, { SheepString, SheepString });
    a.Function("X$");
    // Storing the result makes s$ refer to the text "abcd" that was built in the lowest stack
    // cell, so that storage must not be written over by later results.
    a.PushString("ab").PushString("cd").Call(concat).Op(I::StoreS, s);
    // The same cell receives the next results; s$ keeps "abcd".
    a.PushString("x").PushString("y").Call(concat).Op(I::Pop);
    // A result longer than the earlier ones makes the cell's text grow before the short "uv"
    // follows in the same place.
    a.PushString("a long text that does not fit a short string").PushString("!").Call(concat).Op(I::Pop);
    a.PushString("u").PushString("v").Call(concat);
    a.Op(I::LoadS, s).Op(I::ReturnV);
    Ran ran = RunScript(a);
    // Only the last result, which was not popped, and the reloaded s$ remain.
    ASSERT_EQ(ran.stack.size(), 2u);
    EXPECT_STREQ(ran.stack[0].text, "uv");
    EXPECT_STREQ(ran.stack[1].text, "abcd");
    EXPECT_STREQ(ran.variables[s].text, "abcd");
}

// Random programs built from the sequences the machine fuses run exactly as the
// same programs with a SitnSpin after every instruction, where nothing can fuse:
// same variables, stack and output, also with the stack nearly full.
TEST(SheepProgram, FusedAndPlainRunsAgree)
{
    // The fixed seed makes each run of the test build the same programs. Plain modulo is used
    // because the results of the standard distributions differ between library implementations,
    // while those of mt19937 do not.
    std::mt19937 rng(1234);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // The order matters: the counting loop below picks IsLessI and IsNotEqualI by their indices 3
    // and 1.
    const I comparisons[] = { I::IsEqualI, I::IsNotEqualI, I::IsGreaterI, I::IsLessI, I::IsGreaterEqualI, I::IsLessEqualI };
    // The extremes make additions and subtractions wrap, and 0 reaches the divisions and modulos.
    // The constant lambda draws an index with choose(9), which must match the length of this list.
    const int32_t constants[] = { 0, 1, -1, 2, 5, 7, 100, INT32_MAX, INT32_MIN };

    // Fused forms the programs contained, so the comparison is known to have covered each.
    std::set<SheepOpCode> seen;
    for(int program = 0; program < 300; ++program)
    {
        const unsigned seed = rng();
        // About one program in four starts with 1020 to 1024 entries, so its sequences meet the
        // stack limit; the others start with 0 to 2.
        const int fill = pick(4) == 0 ? 1020 + pick(5) : pick(3);
        // Builds the program from its seed alone. Both versions must draw the same random numbers
        // in the same order, so spaced may only add SitnSpin and must not decide whether a draw
        // happens.
        auto build = [&](bool spaced) {
            std::mt19937 local(seed);
            auto choose = [&](int n) { return static_cast<int>(local() % static_cast<unsigned>(n)); };
            SheepAssembler a;
            // v0$ to v3$ start at -2, 1, 4 and 7 and have indices 0 to 3. The string s$ is index 4
            // and the float f$ index 5, which the StoreS, LoadF and StoreF operands below depend
            // on.
            for(int v = 0; v < 4; ++v) { a.AddIntVariable("v" + std::to_string(v) + "$", v * 3 - 2); }
            a.AddStringVariable("s$");
            a.AddFloatVariable("f$", 1.5f);
            a.AddString("text");
            const int record = a.AddImport("TestRecordInt", SheepVoid, { SheepInt });
            const int recordText = a.AddImport("TestRecordString", SheepVoid, { SheepString });
            const int add = a.AddImport("TestAddInts", SheepInt, { SheepInt, SheepInt });
            const int length = a.AddImport("TestLength", SheepInt, { SheepString });
            a.Function("X$");
            // These helpers put a SitnSpin straight after the instruction, so no two working
            // instructions are neighbours. Instruction k of the fusible program is therefore
            // number 2k in the spaced one.
            auto op = [&](I instruction) { a.Op(instruction); if(spaced) { a.Op(I::SitnSpin); } };
            auto opWith = [&](I instruction, int32_t operand) { a.Op(instruction, operand); if(spaced) { a.Op(I::SitnSpin); } };
            auto jump = [&](I instruction, const std::string& label) { a.Jump(instruction, label); if(spaced) { a.Op(I::SitnSpin); } };
            auto constant = [&]() { return constants[choose(9)]; };
            for(int i = 0; i < fill; ++i) { opWith(I::PushI, i); }
            for(int block = 0; block < 12; ++block)
            {
                const std::string skip = "skip" + std::to_string(block);
                // Blocks may find too few or unsuitable entries on the stack. That is fine here,
                // because the two runs only have to behave alike, faults included. Values 7 and 13
                // have no case of their own and build the counting loop.
                switch(choose(14))
                {
                case 0:
                    opWith(I::LoadI, choose(4)); opWith(I::PushI, constant());
                    op(choose(2) == 0 ? I::AddI : I::SubtractI); opWith(I::StoreI, choose(4));
                    // Sometimes as the end of an if's block, jumping past its else.
                    if(choose(2) == 0) { jump(I::Branch, skip); opWith(I::PushI, block); a.Label(skip); }
                    break;
                case 1:
                    opWith(I::PushI, constant()); opWith(I::StoreI, choose(4));
                    break;
                case 2:
                    opWith(I::LoadI, choose(4)); opWith(I::PushI, constant()); op(comparisons[choose(6)]);
                    jump(I::BranchIfZero, skip); opWith(I::PushI, block); a.Label(skip);
                    break;
                case 3:
                    opWith(I::LoadI, choose(4)); jump(I::BranchIfZero, skip); opWith(I::PushI, block); a.Label(skip);
                    break;
                case 4:
                    // Offset 0 is the start of "text"; offset 2 lies inside it, where no string is
                    // found.
                    opWith(I::PushS, choose(2) == 0 ? 0 : 2); op(I::GetString);
                    if(choose(2) == 0) { opWith(I::StoreS, 4); }
                    break;
                case 5:
                    if(choose(2) == 0)
                    {
                        // The 1 pushed before the call is its argument count, written out so that
                        // it too can be followed by a spacer.
                        opWith(I::LoadI, choose(4)); opWith(I::PushI, 1); opWith(I::CallSysFuncV, record); op(I::Pop);
                    }
                    else
                    {
                        // A string constant as the one argument, its result kept or not.
                        opWith(I::PushS, choose(2) == 0 ? 0 : 2); op(I::GetString); opWith(I::PushI, 1);
                        opWith(I::CallSysFuncV, recordText);
                        if(choose(2) == 0) { op(I::Pop); }
                    }
                    break;
                case 6:
                    // Small operands: the native add does not wrap.
                    opWith(I::PushI, choose(100) - 50); opWith(I::PushI, choose(100) - 50); opWith(I::PushI, 2);
                    opWith(I::CallSysFuncI, add);
                    if(choose(2) == 0) { opWith(I::StoreI, choose(4)); }
                    break;
                case 8:
                {
                    // An int instruction whose right operand is a constant, on whatever is on the stack.
                    const I ints[] = { I::AddI, I::SubtractI, I::MultiplyI, I::DivideI, I::Modulo, I::IsEqualI,
                                       I::IsNotEqualI, I::IsGreaterI, I::IsLessI, I::IsGreaterEqualI, I::IsLessEqualI };
                    if(choose(2) == 0) { opWith(I::LoadI, choose(4)); }
                    // choose(11) covers the whole list, and its first three entries are add,
                    // subtract and multiply, which is what the test which < 3 relies on.
                    const int which = choose(11);
                    opWith(I::PushI, constant()); op(ints[which]);
                    // An add, subtract or multiply whose result is stored at once.
                    if(which < 3 && choose(2) == 0) { opWith(I::StoreI, choose(4)); }
                    break;
                }
                case 12:
                {
                    // An int function of a string constant whose answer is compared with a
                    // constant, the comparison kept or deciding a branch.
                    opWith(I::PushS, choose(2) == 0 ? 0 : 2); op(I::GetString); opWith(I::PushI, 1);
                    opWith(I::CallSysFuncI, length);
                    // "text" has four characters, so comparing with 4 in two of three cases makes
                    // equality hold often enough to exercise both outcomes.
                    opWith(I::PushI, choose(3) == 0 ? constant() : 4); op(comparisons[choose(6)]);
                    if(choose(2) == 0) { jump(I::BranchIfZero, skip); opWith(I::PushI, block); a.Label(skip); }
                    break;
                }
                case 9:
                    // A comparison with a constant that decides a branch.
                    if(choose(2) == 0) { opWith(I::LoadI, choose(4)); opWith(I::PushI, constant()); op(I::AddI); }
                    opWith(I::PushI, constant()); op(comparisons[choose(6)]);
                    jump(I::BranchIfZero, skip); opWith(I::PushI, block); a.Label(skip);
                    break;
                case 10:
                    // A comparison or an And of two stack entries that decides a branch.
                    if(choose(3) != 0) { opWith(I::LoadI, choose(4)); opWith(I::LoadI, choose(4)); }
                    op(choose(7) == 0 ? I::And : comparisons[choose(6)]);
                    jump(I::BranchIfZero, skip); opWith(I::PushI, block); a.Label(skip);
                    break;
                case 11:
                {
                    // Float arithmetic with a constant, on a float variable's value or on whatever is on the stack.
                    const I floats[] = { I::AddF, I::SubtractF, I::MultiplyF };
                    const float values[] = { 0.5f, -1.25f, 3.0f, 0.0f, 1e30f };
                    float value = values[choose(5)];
                    int32_t bits;
                    // Copying the bytes gives PushF the float's exact bit pattern as its int
                    // operand.
                    std::memcpy(&bits, &value, sizeof(bits));
                    if(choose(2) == 0) { opWith(I::LoadF, 5); }
                    opWith(I::PushF, bits); op(floats[choose(3)]);
                    if(choose(2) == 0) { opWith(I::StoreF, 5); }
                    break;
                }
                default:
                {
                    // A counting loop over one variable, up to a small bound.
                    const int v = choose(4);
                    const std::string top = "top" + std::to_string(block);
                    opWith(I::PushI, 0); opWith(I::StoreI, v);
                    a.Label(top);
                    opWith(I::LoadI, v); opWith(I::PushI, 1); op(I::AddI); opWith(I::StoreI, v);
                    // The bound is 1 to 20 and v goes up from 0 in steps of 1, so both "less" and
                    // "not equal" end the loop when v reaches it. A bound of 0 would be passed
                    // over by "not equal" on the first pass, hence the added 1.
                    opWith(I::LoadI, v); opWith(I::PushI, 1 + choose(20)); op(comparisons[choose(2) == 0 ? 3 : 1]);
                    jump(I::BranchIfZero, skip); jump(I::Branch, top);
                    a.Label(skip);
                    break;
                }
                }
            }
            op(I::ReturnV);
            return a;
        };
        // Fault messages name code offsets, which the spacing moves: compare instruction numbers.
        auto numbered = [](const Ran& ran, int spacing) {
            std::string text = ran.output;
            const std::string marker = "at code offset ";
            // The marker is replaced along with its number, so the search cannot find the same
            // place again.
            for(size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1))
            {
                const size_t start = at + marker.size();
                size_t end = start;
                while(end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) { ++end; }
                const int offset = std::stoi(text.substr(start, end - start));
                // For example, a fault at instruction 7 of the fusible program is at index 14 of
                // the spaced one, and 14 / 2 gives 7 again.
                text.replace(at, end - at, "at instruction " +
                             std::to_string(ran.script->GetProgram()->GetIndexAtOffset(offset) / spacing));
            }
            return text;
        };
        gSheepTestCalls.Reset();
        Ran fused = RunScript(build(false));
        for(int i = 0; i < fused.script->GetProgram()->GetOpCount(); ++i)
        {
            seen.insert(fused.script->GetProgram()->GetOps()[i].op);
        }
        // Copied before the next Reset and run, which overwrite the shared record.
        const std::vector<Value> fusedArgs = gSheepTestCalls.lastArgs;
        gSheepTestCalls.Reset();
        Ran plain = RunScript(build(true));
        // Comparing the output first covers the fault messages, so two programs that stop early
        // must stop at the same instruction for the same reason.
        ASSERT_EQ(numbered(fused, 1), numbered(plain, 2)) << "program " << program;
        ASSERT_EQ(fused.stack.size(), plain.stack.size()) << "program " << program;
        for(size_t i = 0; i < fused.stack.size(); ++i)
        {
            ASSERT_EQ(fused.stack[i].type, plain.stack[i].type) << "program " << program << " entry " << i;
            // Bits are compared rather than values, so a NaN matches itself and 0.0 differs from
            // -0.0.
            ASSERT_EQ(fused.stack[i].bits, plain.stack[i].bits) << "program " << program << " entry " << i;
        }
        for(size_t v = 0; v < 4; ++v)
        {
            ASSERT_EQ(fused.variables[v].type, plain.variables[v].type) << "program " << program << " variable " << v;
            ASSERT_EQ(fused.variables[v].GetInt(), plain.variables[v].GetInt()) << "program " << program << " variable " << v;
        }
        // For s$ only the presence of text is compared, not its content.
        ASSERT_EQ(fused.variables[4].text == nullptr, plain.variables[4].text == nullptr) << "program " << program;
        ASSERT_EQ(fused.variables[5].type, plain.variables[5].type) << "program " << program;
        ASSERT_EQ(fused.variables[5].bits, plain.variables[5].bits) << "program " << program;
        ASSERT_EQ(fusedArgs.size(), gSheepTestCalls.lastArgs.size()) << "program " << program;
        // The first argument exists only if a native function was called; a program may contain no
        // call or fault before reaching one.
        if(!fusedArgs.empty())
        {
            ASSERT_EQ(fusedArgs[0].GetInt(), gSheepTestCalls.lastArgs[0].GetInt()) << "program " << program;
            ASSERT_EQ(fusedArgs[0].GetString(), gSheepTestCalls.lastArgs[0].GetString()) << "program " << program;
        }
    }
    gSheepTestCalls.Reset();
    // The loops above only count up, so only the stack-operand and constant forms are all sure to appear.
    for(int op = static_cast<int>(SheepOpCode::TestConstEqual); op < static_cast<int>(SheepOpCode::Count); ++op)
    {
        EXPECT_TRUE(seen.count(static_cast<SheepOpCode>(op)) != 0) << GetSheepOpName(static_cast<SheepOpCode>(op));
    }
}
