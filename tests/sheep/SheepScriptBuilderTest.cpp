/*
 * Calls SheepScriptBuilder directly, with no source text or parser, and compares the bytecode it
 * emits with code put together by SheepAssembler. Diagnostics are captured as printed text and
 * compared too. The builder belongs to the fixture's compiler and gathers code, constants and
 * variables over a whole test, so expected code covers the calls made so far in that test. Offsets
 * in the expectations follow from instruction sizes: five bytes with an operand, one without.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SheepAssembler.h"
#include "SheepCompiler.h"
#include "SheepCompilerTestSupport.h"
#include "SheepScriptBuilder.h"
#include "TestSupport.h"

namespace
{
    using I = SheepInstruction;

    // Stands in for the result of an expression. The operators under test choose their
    // instructions by type, so the payload is left unset.
    SheepValue Typed(int type)
    {
        SheepValue value;
        value.type = type;
        return value;
    }

    // Sets begin and end to the same point, with no file name.
    Sheep::location At(int line, int column)
    {
        Sheep::location location;
        location.initialize(nullptr, line, column);
        return location;
    }

    // A builder whose reports are printed as bare text.
    class SheepScriptBuilderTest : public testing::Test
    {
    protected:
        // Links the builder to its compiler so that its errors are printed. A builder without this
        // link stays silent, as DiagnosticsWithoutCompilerAreDropped shows. The member mCompiler
        // is already built when this body runs.
        SheepScriptBuilderTest() { builder().SetCompiler(&mCompiler); }

        SheepScriptBuilder& builder() { return mCompiler.GetBuilder(); }

        // Performs the action on the fixture's builder and returns what was printed meanwhile. The
        // emitted code stays in the builder, so a test can check both.
        std::string Run(const std::function<void(SheepScriptBuilder&)>& action)
        {
            CompilerStreamsToStdout streams;
            StdoutCapture capture;
            action(builder());
            // Text still in the stdio buffer would otherwise be missing from the captured result.
            std::fflush(stdout);
            return capture.Stop();
        }

        // GoogleTest makes a new fixture for each test, so no constants or code carry over from
        // one test to another.
        SheepCompiler mCompiler;
    };
}

TEST_F(SheepScriptBuilderTest, StringConstantsAndOffsets)
{
    // Held by reference, so the size checks further down see the list grow.
    const std::vector<std::string>& list = builder().GetStringConstList();
    // A new builder already holds one constant, the empty text at offset 0. The first added text
    // therefore lands at offset 1.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(builder().GetStringConstOffset(""), 0);

    builder().AddStringConst("abc");
    builder().AddStringConst("de");
    builder().AddStringConst("abc");
    // The second "abc" is found in the list and adds nothing.
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(builder().GetStringConstOffset("abc"), 1);
    // A constant takes its length plus one byte for the closing NUL: "abc" fills offsets 1 to 4,
    // so "de" starts at 5 and whatever follows it at 8.
    EXPECT_EQ(builder().GetStringConstOffset("de"), 5);
    EXPECT_EQ(builder().GetStringConsts().at(5), "de");

    // Spaces outside the quotes go, spaces inside stay; one quote at each end goes.
    builder().AddStringConst("  \" a b \"  ");
    EXPECT_EQ(builder().GetStringConstOffset(" a b "), 8);
    // The lookup takes its text as it stands and does not strip quotes, unlike AddStringConst and
    // PushS.
    EXPECT_EQ(builder().GetStringConstOffset("\" a b \""), -1);
    builder().AddStringConst("tail\"");
    EXPECT_EQ(builder().GetStringConstOffset("tail"), 14);
    builder().AddStringConst("\t\"tab\"");
    // A tab is not stripped as a space is, so the quote after it is not at the start of the text
    // and stays. The closing quote goes.
    EXPECT_EQ(builder().GetStringConstOffset("\t\"tab"), 19);
    builder().AddStringConst("    ");
    builder().AddStringConst("\"");
    // Four spaces and a lone quote both come down to the empty text, which is already in the list.
    EXPECT_EQ(list.size(), 6u);
    // The bracketed form keeps its delimiters.
    builder().AddStringConst("|<x>|");
    EXPECT_EQ(builder().GetStringConstOffset("|<x>|"), 25);

    // PushS finds the normalised text; text that is no constant emits nothing.
    builder().PushS("\"de\"");
    builder().PushS("missing");
    SheepAssembler expected;
    expected.Op(I::PushS, 5).Op(I::GetString);
    EXPECT_EQ(builder().GetBytecode(), expected.GetCode());
}

TEST_F(SheepScriptBuilderTest, VariablesAndFunctions)
{
    // The three variables get indexes 0, 1 and 2. The name "x" is defined twice on purpose, and
    // "X" is a separate name, because case counts here.
    builder().AddIntVariable("x", 1);
    builder().AddFloatVariable("x", 2.0f);
    builder().AddStringVariable("X", "\"s\"");
    ASSERT_EQ(builder().GetVariables().size(), 3u);
    EXPECT_STREQ(builder().GetVariables()[2].text, "s");

    // The later definition of "x" wins, so the load uses index 1 and reports a float.
    EXPECT_EQ(builder().Load("x", At(1, 1)), SheepFloat);
    EXPECT_EQ(builder().Load("X", At(1, 1)), SheepString);
    // The instruction follows the type of the variable, not that of the value, which gives StoreF.
    builder().Store("x", Typed(SheepString), At(1, 1));

    builder().StartFunction("X$");
    // No return was emitted, so closing the function adds ReturnV before the four SitnSpin. The
    // next function has its own ReturnV and gets no second one.
    builder().EndFunction("X$");
    builder().StartFunction("x$");
    builder().ReturnV();
    builder().EndFunction("x$");
    ASSERT_EQ(builder().GetFunctions().size(), 1u);
    // Function names ignore case: the entry keeps the first spelling but takes the offset of the
    // later function.
    EXPECT_EQ(builder().GetFunctions().begin()->first, "X$");
    // Two loads and a store take 15 bytes, and the first function takes 1 + 4, so the second
    // starts at 20.
    EXPECT_EQ(builder().GetFunctions().begin()->second, 20);

    SheepAssembler expected;
    expected.Op(I::LoadF, 1).Op(I::LoadS, 2).Op(I::StoreF, 1);
    expected.Op(I::ReturnV).Op(I::SitnSpin).Op(I::SitnSpin).Op(I::SitnSpin).Op(I::SitnSpin);
    expected.Op(I::ReturnV).Op(I::SitnSpin).Op(I::SitnSpin).Op(I::SitnSpin).Op(I::SitnSpin);
    EXPECT_EQ(builder().GetBytecode(), expected.GetCode());
}

TEST_F(SheepScriptBuilderTest, IntegerOperatorsTruncateFloats)
{
    struct Case
    {
        int left, right;
        std::function<void(SheepAssembler&)> expected;
    };
    // The operand of FToI counts down from the top of the stack. The right value is on top, so it
    // is 0, and the left value below it is 1.
    const std::vector<Case> cases = {
        { SheepInt, SheepInt, [](SheepAssembler& a) { a.Op(I::Modulo); } },
        { SheepInt, SheepFloat, [](SheepAssembler& a) { a.Op(I::FToI, 0).Op(I::Modulo); } },
        { SheepFloat, SheepInt, [](SheepAssembler& a) { a.Op(I::FToI, 1).Op(I::Modulo); } },
        { SheepFloat, SheepFloat, [](SheepAssembler& a) { a.Op(I::FToI, 0).Op(I::FToI, 1).Op(I::Modulo); } },
    };
    for(const Case& c : cases)
    {
        // A new compiler per row keeps the code of earlier rows out of the comparison.
        SheepCompiler compiler;
        compiler.GetBuilder().Modulo(Typed(c.left), Typed(c.right), At(1, 1));
        SheepAssembler expected;
        c.expected(expected);
        EXPECT_EQ(compiler.GetBuilder().GetBytecode(), expected.GetCode()) << c.left << " % " << c.right;
    }

    std::string printed = Run([](SheepScriptBuilder& b) {
        b.Modulo(Typed(SheepString), Typed(SheepInt), At(2, 3));
        b.Modulo(Typed(SheepInt), Typed(SheepVoid), At(2, 3));
    });
    const std::string message = "operator '%' requires both left and right expressions be of integer type";
    EXPECT_EQ(printed, Diagnostic("error", 2, 3, "Code", message, "") + Diagnostic("error", 2, 3, "Code", message, ""));
    // A failed operator removes what its operands left (a void one left nothing) and leaves an int 0.
    SheepAssembler failed;
    // The string and int pair needs two Pop, the int and void pair one. Both then push 0, so code
    // that follows finds one value as after a successful operator.
    failed.Op(I::Pop).Op(I::Pop).PushI(0).Op(I::Pop).PushI(0);
    EXPECT_EQ(builder().GetBytecode(), failed.GetCode());
}

TEST_F(SheepScriptBuilderTest, NegateAndConversions)
{
    std::string printed = Run([](SheepScriptBuilder& b) {
        b.Negate(Typed(SheepInt), At(1, 1));
        b.Negate(Typed(SheepFloat), At(1, 1));
        b.Negate(Typed(SheepString), At(1, 2));
        b.Negate(Typed(SheepVoid), At(1, 3));
        b.Not(Typed(SheepInt), At(1, 1));
        b.IToF(1);
        b.FToI(0);
        b.Yield();
        b.Breakpoint();
        b.SitnSpin();
    });
    EXPECT_EQ(printed, Diagnostic("error", 1, 2, "Code", "'-' operator not allowed on string expressions", "") +
                           Diagnostic("error", 1, 3, "Code", "'-' operator not allowed on void expressions", ""));
    // The string operand is popped before 0 is pushed. The void operand put nothing on the stack,
    // so for it there is just the push.
    SheepAssembler expected;
    // A failed negation leaves an int 0 in place of its operand's entry.
    expected.Op(I::NegateI).Op(I::NegateF).Op(I::Pop).PushI(0).PushI(0).Op(I::Not).Op(I::IToF, 1).Op(I::FToI, 0)
        .Op(I::Yield).Op(I::Breakpoint).Op(I::SitnSpin);
    EXPECT_EQ(builder().GetBytecode(), expected.GetCode());
}

TEST_F(SheepScriptBuilderTest, LabelsAndGotos)
{
    std::string printed = Run([](SheepScriptBuilder& b) {
        b.BranchGoto("L");
        b.BranchGoto("L");
        b.AddGoto("L", At(2, 3));
        b.BranchGoto("l");
        b.AddGoto("L", At(4, 5));
        b.BranchGoto("L");
        b.AddGoto("l", At(5, 1));
    });
    EXPECT_EQ(printed, Diagnostic("error", 4, 5, "Code", "label 'L' already exists at (line 2, col 3)", ""));
    SheepAssembler expected;
    // Four jumps of five bytes put "L" at 10 and "l" at 20. The first two jumps are emitted before
    // "L" exists and get its offset later. The refused second "L" at 15 changes nothing, so the
    // last jump still goes to 10.
    expected.Op(I::BranchGoto, 10).Op(I::BranchGoto, 10).Op(I::BranchGoto, 20).Op(I::BranchGoto, 10);
    EXPECT_EQ(builder().GetBytecode(), expected.GetCode());
}

TEST_F(SheepScriptBuilderTest, DiagnosticsWithoutCompilerAreDropped)
{
    // Built outside a compiler and never given one, unlike the fixture's builder.
    SheepScriptBuilder alone;
    CompilerStreamsToStdout streams;
    StdoutCapture capture;
    alone.Load("nothing$", At(1, 1));
    alone.Negate(Typed(SheepString), At(1, 1));
    alone.LogWarning(At(1, 1), "dropped");
    EXPECT_EQ(capture.Stop(), "");
    // What failed still leaves its int 0.
    SheepAssembler expected;
    // The unknown variable leaves PushI 0. The failed negation then pops its string operand and
    // pushes its own 0.
    expected.PushI(0).Op(I::Pop).PushI(0);
    EXPECT_EQ(alone.GetBytecode(), expected.GetCode());
}

TEST_F(SheepScriptBuilderTest, CodeOnceEmittedKeepsItsOffsets)
{
    // if (1) { 2 } else { 3 } 4: the clause values wait for what follows the chain. Their
    // places in the code are kept when the chain closes, so the code after it moves nothing.
    SheepScriptBuilder& b = builder();
    b.BeginIfElseBlock();
    b.PushI(1);
    b.BeginIfBlock(Typed(SheepInt), At(1, 1));
    b.PushI(2);
    b.DiscardValue(Typed(SheepInt));
    b.EndIfBlock();
    b.BeginElseBlock();
    b.PushI(3);
    b.DiscardValue(Typed(SheepInt));
    b.EndElseBlock();
    b.EndIfElseBlock();
    // A copy, so the code emitted next can't change what is compared as the closed state.
    const std::vector<uint8_t> closed = b.GetBytecode();
    // Code after the chain settles that the clause values are not needed, which turns the two
    // waiting places into Pop.
    b.PushI(4);

    // While the chain may still end its body, the places hold SitnSpin; then they hold Pop.
    SheepAssembler kept;
    kept.PushI(1).Jump(I::BranchIfZero, "else").PushI(2).Op(I::SitnSpin).Jump(I::Branch, "end");
    kept.Label("else").PushI(3).Op(I::SitnSpin).Label("end");
    EXPECT_EQ(closed, kept.GetCode());
    // Pop and SitnSpin both take one byte, so the swap moves no jump target. The first place is at
    // 15, after two pushes and a jump of five bytes each.
    SheepAssembler removed;
    removed.PushI(1).Jump(I::BranchIfZero, "else").PushI(2).Op(I::Pop).Jump(I::Branch, "end");
    removed.Label("else").PushI(3).Op(I::Pop).Label("end").PushI(4);
    EXPECT_EQ(b.GetBytecode(), removed.GetCode());
}
