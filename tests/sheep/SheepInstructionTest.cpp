/*
 * Drives the sheep bytecode interpreter one instruction at a time and checks what each leaves
 * behind. A test assembles a short program with SheepAssembler, RunCode executes it on its own
 * SheepVM, and the returned RunResult holds copies of the final stack, the variables and the
 * printed text. Table-driven tests cover arithmetic, comparison, conversion and branching by
 * looking at the top of the stack. The remaining tests look at whole stacks, variables, string
 * entries or raw bits. The last one walks the opcode table and then runs each byte value the table
 * does not use.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>

#include "SheepOpcodeTable.h"
#include "SheepTestSupport.h"
#include "SheepVM.h"
#include "TestSupport.h"

namespace
{
    using I = SheepInstruction;

    // Stack entries are in machine order, so index 0 is the deepest and back() is the top.
    struct RunResult
    {
        std::unique_ptr<SheepScript> script; // the stack's string entries refer into it
        std::vector<SheepValue> stack;
        std::vector<SheepValue> variables;
        std::string output;
        bool running = false;
    };

    // Runs the code from offset 0 on a fresh machine and returns what it left behind.
    RunResult RunCode(const SheepAssembler& a)
    {
        // Both script and result are declared before vm, so the script is still alive while vm is
        // being destroyed.
        std::unique_ptr<SheepScript> script = MakeScript(a);
        RunResult result;
        SheepVM vm;
        StdoutCapture capture;
        SheepInstance* instance = vm.GetInstance(script.get());
        // The steps below read the output, stack and variables straight away, so they count on the
        // program having ended by the time this call returns.
        SheepThread* thread = vm.StartExecution(instance, 0, "X$", nullptr, "");
        // Capturing stops before any expectation is evaluated, so the text holds what was printed
        // during the run and gtest's own messages still reach the console.
        result.output = capture.Stop();
        for(int i = 0; i < thread->mStack.GetSize(); ++i)
        {
            result.stack.push_back(thread->mStack.At(i));
        }
        // Copied by value because instance and thread were obtained from vm, which is gone once
        // this function returns.
        result.variables = instance->mVariables;
        result.running = thread->mRunning;
        // Moving the unique_ptr hands over ownership without relocating the script, so text
        // pointers already copied into the stack stay valid.
        result.script = std::move(script);
        return result;
    }

    // One table row: build emits the program, expected is the integer on top afterwards, and
    // output is the exact printed text, with "" meaning that nothing may be printed.
    struct IntCase
    {
        const char* name;
        std::function<void(SheepAssembler&)> build;
        int32_t expected;
        const char* output;
    };

    // x goes on first and y ends up on top, so x is the left operand: 7 and 2 with SubtractI must
    // give 5, not -5.
    void Binary(SheepAssembler& a, int32_t x, int32_t y, I op) { a.PushI(x).PushI(y).Op(op); }
    void BinaryF(SheepAssembler& a, float x, float y, I op) { a.PushF(x).PushF(y).Op(op); }
}

TEST(SheepInstructions, IntResults)
{
    // Several rows pin down edge behaviour. 0x10000 * 0x10000 is 2^32, whose low 32 bits are 0. -7
    // / 2 truncates toward zero to -3, which leaves remainder -1. The two float equality rows
    // differ by about 0.0000005 and 0.000002, so the tolerance must lie between those. Byte 200 is
    // reported as a signed char, 200 - 256 = -56.
    const IntCase cases[] = {
        { "add", [](SheepAssembler& a) { Binary(a, 2, 3, I::AddI); }, 5, "" },
        { "add wraps", [](SheepAssembler& a) { Binary(a, INT32_MAX, 1, I::AddI); }, INT32_MIN, "" },
        { "subtract 7 - 2", [](SheepAssembler& a) { Binary(a, 7, 2, I::SubtractI); }, 5, "" },
        { "multiply wraps", [](SheepAssembler& a) { Binary(a, 0x10000, 0x10000, I::MultiplyI); }, 0, "" },
        { "divide -7 / 2", [](SheepAssembler& a) { Binary(a, -7, 2, I::DivideI); }, -3, "" },
        { "divide by zero", [](SheepAssembler& a) { Binary(a, 5, 0, I::DivideI); }, 0, "Divide by zero!\n" },
        { "modulo -7 % 2", [](SheepAssembler& a) { Binary(a, -7, 2, I::Modulo); }, -1, "" },
        { "modulo by zero", [](SheepAssembler& a) { Binary(a, 5, 0, I::Modulo); }, 0, "Divide by zero!\n" },
        { "modulo INT_MIN % -1", [](SheepAssembler& a) { Binary(a, INT32_MIN, -1, I::Modulo); }, 0, "" },
        { "is less 1 < 2", [](SheepAssembler& a) { Binary(a, 1, 2, I::IsLessI); }, 1, "" },
        { "is less 2 < 1", [](SheepAssembler& a) { Binary(a, 2, 1, I::IsLessI); }, 0, "" },
        { "is greater", [](SheepAssembler& a) { Binary(a, 3, 2, I::IsGreaterI); }, 1, "" },
        { "is greater equal", [](SheepAssembler& a) { Binary(a, 2, 2, I::IsGreaterEqualI); }, 1, "" },
        { "is less equal", [](SheepAssembler& a) { Binary(a, 3, 2, I::IsLessEqualI); }, 0, "" },
        { "is equal", [](SheepAssembler& a) { Binary(a, 4, 4, I::IsEqualI); }, 1, "" },
        { "is not equal", [](SheepAssembler& a) { Binary(a, 4, 4, I::IsNotEqualI); }, 0, "" },
        { "and", [](SheepAssembler& a) { Binary(a, 2, 0, I::And); }, 0, "" },
        { "and both", [](SheepAssembler& a) { Binary(a, 2, -1, I::And); }, 1, "" },
        { "or", [](SheepAssembler& a) { Binary(a, 0, 5, I::Or); }, 1, "" },
        { "or neither", [](SheepAssembler& a) { Binary(a, 0, 0, I::Or); }, 0, "" },
        { "not 5", [](SheepAssembler& a) { a.PushI(5).Op(I::Not); }, 0, "" },
        { "not 0", [](SheepAssembler& a) { a.PushI(0).Op(I::Not); }, 1, "" },
        { "negate", [](SheepAssembler& a) { a.PushI(9).Op(I::NegateI); }, -9, "" },
        { "negate INT_MIN wraps", [](SheepAssembler& a) { a.PushI(INT32_MIN).Op(I::NegateI); }, INT32_MIN, "" },
        { "float equal within tolerance", [](SheepAssembler& a) { BinaryF(a, 0.1f, 0.1000005f, I::IsEqualF); }, 1, "" },
        { "float not equal outside tolerance", [](SheepAssembler& a) { BinaryF(a, 0.1f, 0.100002f, I::IsEqualF); }, 0, "" },
        { "float is not equal", [](SheepAssembler& a) { BinaryF(a, 0.1f, 0.100002f, I::IsNotEqualF); }, 1, "" },
        { "NaN is not equal", [](SheepAssembler& a) { BinaryF(a, NAN, NAN, I::IsNotEqualF); }, 1, "" },
        { "NaN not greater", [](SheepAssembler& a) { BinaryF(a, NAN, 1.0f, I::IsGreaterF); }, 0, "" },
        { "float less", [](SheepAssembler& a) { BinaryF(a, 1.0f, 1.5f, I::IsLessF); }, 1, "" },
        { "float greater equal", [](SheepAssembler& a) { BinaryF(a, 1.5f, 1.5f, I::IsGreaterEqualF); }, 1, "" },
        { "float less equal", [](SheepAssembler& a) { BinaryF(a, 2.0f, 1.5f, I::IsLessEqualF); }, 0, "" },
        { "FToI truncates", [](SheepAssembler& a) { a.PushF(-2.9f).Op(I::FToI, 0); }, -2, "" },
        { "FToI saturates", [](SheepAssembler& a) { a.PushF(1e20f).Op(I::FToI, 0); }, INT32_MAX, "" },
        { "FToI of NaN", [](SheepAssembler& a) { a.PushF(NAN).Op(I::FToI, 0); }, 0, "" },
        { "unknown opcode 12 is skipped", [](SheepAssembler& a) { a.PushI(3).Byte(12); }, 3,
          "Unaccounted for Sheep Instruction: 12\n" },
        { "unknown opcode 200 prints signed", [](SheepAssembler& a) { a.PushI(3).Byte(200); }, 3,
          "Unaccounted for Sheep Instruction: -56\n" },
        { "SitnSpin and Breakpoint", [](SheepAssembler& a) { a.PushI(8).Op(I::SitnSpin).Op(I::Breakpoint); }, 8, "" },
        { "branch skips", [](SheepAssembler& a) {
              // If the branch were not taken, 2 would be on top instead of 1.
              a.PushI(1).Jump(I::Branch, "end").PushI(2).Label("end"); }, 1, "" },
        { "branch goto", [](SheepAssembler& a) {
              // The skipped Pop would empty the stack, so a branch that fails to jump is caught by
              // the emptiness check.
              a.PushI(1).Jump(I::BranchGoto, "end").Op(I::Pop).Label("end"); }, 1, "" },
        { "branch if zero jumps on 0", [](SheepAssembler& a) {
              // The branch consumes the 0 it tests. Jumping leaves 10, while falling through would
              // add 2 and leave 12.
              a.PushI(10).PushI(0).Jump(I::BranchIfZero, "end").PushI(2).Op(I::AddI).Label("end"); }, 10, "" },
        { "branch if zero jumps on +0.0", [](SheepAssembler& a) {
              a.PushI(10).PushF(0.0f).Jump(I::BranchIfZero, "end").PushI(2).Op(I::AddI).Label("end"); }, 10, "" },
        { "branch if zero passes -0.0", [](SheepAssembler& a) {
              // Negative zero has its sign bit set, so the branch must test the raw bits; a float
              // comparison with zero would jump and leave 10.
              a.PushI(10).PushF(-0.0f).Jump(I::BranchIfZero, "end").PushI(2).Op(I::AddI).Label("end"); }, 12, "" },
        { "string entry with text is not zero", [](SheepAssembler& a) {
              // The branch takes the string entry off even when it does not jump, so AddI sees 10
              // and 2.
              a.PushI(10).PushString("").Jump(I::BranchIfZero, "end").PushI(2).Op(I::AddI).Label("end"); }, 12, "" },
        { "code after ReturnV does not run", [](SheepAssembler& a) { a.PushI(4).Op(I::ReturnV).PushI(5); }, 4, "" },
    };
    for(const IntCase& c : cases)
    {
        SheepAssembler a;
        c.build(a);
        RunResult result = RunCode(a);
        // back() on an empty vector is undefined, so this has to be a fatal assertion; it also
        // ends the test, and later rows do not run.
        ASSERT_FALSE(result.stack.empty()) << c.name;
        // Float comparisons and FToI are in this table too, so this also proves that they leave an
        // int entry rather than a float.
        EXPECT_EQ(result.stack.back().type, SheepInt) << c.name;
        EXPECT_EQ(result.stack.back().GetInt(), c.expected) << c.name;
        EXPECT_EQ(result.output, c.output) << c.name;
        // Holds for rows without a ReturnV as well: running off the end of the code must also stop
        // the thread.
        EXPECT_FALSE(result.running) << c.name;
    }
}

TEST(SheepInstructions, FloatResults)
{
    struct FloatCase
    {
        const char* name;
        std::function<void(SheepAssembler&)> build;
        float expected;
        const char* output;
    };
    // The operand of IToF counts down from the top. In "int + float" the 1 lies under 2.5, so
    // operand 1 converts it to 1.0 and AddF gives 3.5. A divisor of 0.0000005 already counts as
    // zero, giving 0 and the message.
    const FloatCase cases[] = {
        { "add", [](SheepAssembler& a) { BinaryF(a, 1.25f, 2.5f, I::AddF); }, 3.75f, "" },
        { "subtract", [](SheepAssembler& a) { BinaryF(a, 1.0f, 2.5f, I::SubtractF); }, -1.5f, "" },
        { "multiply", [](SheepAssembler& a) { BinaryF(a, 1.5f, 4.0f, I::MultiplyF); }, 6.0f, "" },
        { "divide", [](SheepAssembler& a) { BinaryF(a, 1.0f, 4.0f, I::DivideF); }, 0.25f, "" },
        { "divide by nearly zero", [](SheepAssembler& a) { BinaryF(a, 1.0f, 0.0000005f, I::DivideF); }, 0.0f,
          "Divide by zero!\n" },
        { "negate", [](SheepAssembler& a) { a.PushF(2.5f).Op(I::NegateF); }, -2.5f, "" },
        { "IToF top", [](SheepAssembler& a) { a.PushI(-3).Op(I::IToF, 0); }, -3.0f, "" },
        { "int + float", [](SheepAssembler& a) { a.PushI(1).PushF(2.5f).Op(I::IToF, 1).Op(I::AddF); }, 3.5f, "" },
    };
    for(const FloatCase& c : cases)
    {
        SheepAssembler a;
        c.build(a);
        RunResult result = RunCode(a);
        ASSERT_FALSE(result.stack.empty()) << c.name;
        EXPECT_EQ(result.stack.back().type, SheepFloat) << c.name;
        // Exact comparison works because the expected values are all representable in binary
        // floating point.
        EXPECT_EQ(result.stack.back().GetFloat(), c.expected) << c.name;
        EXPECT_EQ(result.output, c.output) << c.name;
    }
}

// Converting the entry below the top must change 7 in place and leave both the 9 above it and the
// stack order alone.
TEST(SheepInstructions, ConversionsAtDepth)
{
    SheepAssembler a;
    a.PushI(7).PushI(9).Op(I::IToF, 1);
    RunResult result = RunCode(a);
    ASSERT_EQ(result.stack.size(), 2u);
    EXPECT_EQ(result.stack[0].type, SheepFloat);
    EXPECT_EQ(result.stack[0].GetFloat(), 7.0f);
    EXPECT_EQ(result.stack[1].type, SheepInt);
    EXPECT_EQ(result.stack[1].GetInt(), 9);
}

TEST(SheepInstructions, NegateFlipsOnlyTheSignBit)
{
    SheepAssembler a;
    a.PushF(0.0f).Op(I::NegateF);
    RunResult result = RunCode(a);
    ASSERT_EQ(result.stack.size(), 1u);
    // Compares bits because -0.0f == 0.0f is true. Negating by computing 0 - x would yield +0.0,
    // with bits 0, and fail here.
    EXPECT_EQ(result.stack[0].bits, 0x80000000u);
}

TEST(SheepInstructions, VariablesLoadAndStore)
{
    SheepAssembler a;
    int i = a.AddIntVariable("i$", 5);
    int f = a.AddFloatVariable("f$", 1.5f);
    int s = a.AddStringVariable("s$");
    // Each store pops its value, so the stack is empty again before the loads start.
    a.PushI(11).Op(I::StoreI, i);
    a.PushF(2.75f).Op(I::StoreF, f);
    a.PushString("text").Op(I::StoreS, s);
    a.Op(I::LoadI, i).Op(I::LoadF, f).Op(I::LoadS, s);
    // A float stored into an int variable keeps its bit pattern.
    a.PushF(1.0f).Op(I::StoreI, i).Op(I::LoadI, i);
    RunResult result = RunCode(a);
    // Four loads and four entries: any store that failed to pop would make the count larger.
    ASSERT_EQ(result.stack.size(), 4u);
    // Still 11 although the variable is overwritten later, since a load pushes a copy of the
    // current value.
    EXPECT_EQ(result.stack[0].GetInt(), 11);
    EXPECT_EQ(result.stack[1].type, SheepFloat);
    EXPECT_EQ(result.stack[1].GetFloat(), 2.75f);
    EXPECT_EQ(result.stack[2].type, SheepString);
    EXPECT_STREQ(result.stack[2].text, "text");
    EXPECT_EQ(result.stack[3].type, SheepInt);
    // 0x3F800000 is the IEEE 754 single-precision pattern of 1.0; a converting store would have
    // given 1.
    EXPECT_EQ(result.stack[3].GetInt(), 0x3F800000);
}

TEST(SheepInstructions, InvalidVariableIndexHasNoEffect)
{
    SheepAssembler a;
    a.AddIntVariable("i$", 5);
    // Only index 0 exists. The rejected stores must leave the 3 on the stack, and the rejected
    // loads must push nothing.
    a.PushI(3).Op(I::StoreI, 1).Op(I::StoreI, -1).Op(I::LoadI, 7).Op(I::LoadS, -2);
    RunResult result = RunCode(a);
    ASSERT_EQ(result.stack.size(), 1u);
    EXPECT_EQ(result.stack[0].GetInt(), 3);
    EXPECT_EQ(result.variables[0].GetInt(), 5);
}

TEST(SheepInstructions, StringConstants)
{
    SheepAssembler a;
    a.AddString("first");
    int second = a.AddString("second");
    a.Op(I::PushS, second);
    // An offset entry not yet turned into text carries no text.
    a.Op(I::PushS, second).Op(I::GetString);
    // An offset inside a string finds nothing: the entry is popped, nothing pushed.
    a.Op(I::PushS, 1).Op(I::GetString);
    RunResult result = RunCode(a);
    // Three PushS instructions ran, but the failed GetString removed its own entry, leaving two.
    ASSERT_EQ(result.stack.size(), 2u);
    EXPECT_EQ(result.stack[0].type, SheepString);
    EXPECT_EQ(result.stack[0].text, nullptr);
    // Until GetString runs, the entry's integer value is the string's offset.
    EXPECT_EQ(result.stack[0].GetInt(), second);
    EXPECT_STREQ(result.stack[1].text, "second");
}

// The variable holds "x" first, so the second store must also clear the old text. Otherwise LoadS
// would push a string entry with stale text that does not belong to the number.
TEST(SheepInstructions, StoreSOfANumberLeavesNoText)
{
    SheepAssembler a;
    int s = a.AddStringVariable("s$");
    a.PushString("x").Op(I::StoreS, s).PushI(12345).Op(I::StoreS, s).Op(I::LoadS, s);
    RunResult result = RunCode(a);
    ASSERT_EQ(result.stack.size(), 1u);
    EXPECT_EQ(result.stack[0].type, SheepString);
    EXPECT_EQ(result.stack[0].text, nullptr);
}

TEST(SheepInstructions, OpcodeNumbersAreThoseOfTheCompiledFormat)
{
    // The table itself: 52 instructions on bytes 0 to 52 without 12, each once.
    ASSERT_EQ(kSheepOpcodeCount, 52u);
    // Indexed by opcode byte; the first loop marks the bytes in use and the second skips them.
    bool seen[256] = {};
    for(const SheepOpcodeRow& row : kSheepOpcodeTable)
    {
        SCOPED_TRACE(row.name);
        // With 52 rows, no repeats, no byte above 52 and no 12, every remaining value from 0 to 52
        // must appear exactly once.
        EXPECT_FALSE(seen[row.byte]);
        seen[row.byte] = true;
        EXPECT_LE(row.byte, 52);
        EXPECT_NE(row.byte, 12);
        // The engine's number and its operand rule agree with the format.
        EXPECT_EQ(static_cast<int>(row.instruction), static_cast<int>(row.byte));
        EXPECT_EQ(SheepInstructionHasOperand(row.byte), row.operand != SheepOperand::None);
        EXPECT_EQ(SheepAssembler::OpcodeByte(row.instruction), row.byte);
    }
    // Every other byte is no instruction: it takes no operand, and running it only says so.
    for(int byte = 0; byte < 256; ++byte)
    {
        if(seen[byte])
        {
            continue;
        }
        SCOPED_TRACE(byte);
        EXPECT_FALSE(SheepInstructionHasOperand(static_cast<uint8_t>(byte)));
        SheepAssembler a;
        // PushI directly follows the unknown byte. If the machine skipped operand bytes after it,
        // PushI would be misread and 7 would not end up on the stack.
        a.Byte(static_cast<uint8_t>(byte)).PushI(7).Op(I::ReturnV);
        const RunResult result = RunCode(a);
        // The cast through int8_t mirrors the signed printing: 12 stays 12, while 255 appears as
        // -1.
        EXPECT_EQ(result.output, "Unaccounted for Sheep Instruction: " +
                                 std::to_string(static_cast<int>(static_cast<int8_t>(byte))) + "\n");
        ASSERT_EQ(result.stack.size(), 1u);
        EXPECT_EQ(result.stack[0].GetInt(), 7);
    }
}

