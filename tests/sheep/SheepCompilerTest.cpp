/*
 * Compiles small pieces of script source and compares what comes out with hand-written
 * expectations, mostly byte for byte. In the layout table a body is wrapped by FunctionSource,
 * compiled by CompileCapturing and read back by CodeOf, while the expected instructions are
 * assembled separately and closed by FunctionCode, so the two byte vectors meet in one comparison.
 * Later tests look at function offsets, the variable, string and import tables, and the error
 * count. The last ones feed the compiler empty, unreadable, on-disk and raw asset input and check
 * the script or the null that results, along with the printed text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ReportManager.h"
#include "SheepAssembler.h"
#include "SheepCompiler.h"
#include "SheepCompilerTestSupport.h"
#include "SheepScript.h"
#include "TestSupport.h"

namespace
{
    using I = SheepInstruction;

    // The order of declaration fixes the operands in the table below: i$ is variable 0, f$ is 1
    // and s$ is 2, so "s$ = s$;" expects LoadS 2 and StoreS 2. None of them has an initial value.
    // A string given here would take a place among the constants and move the offsets that the
    // string cases expect.
    const char* const kSymbols = "symbols { int i$; float f$; string s$; } ";

    // Source of one function X$ with the given body, after the usual three variables.
    std::string FunctionSource(const std::string& body)
    {
        // The body goes in as plain text, so it must keep its own braces balanced. X$ is the sole
        // function, so its code is the whole code of the script and can be compared without
        // cutting anything out.
        return std::string(kSymbols) + "code { X$() { " + body + " } }";
    }

    // The code of a function whose body assembled to `body`: ReturnV and the padding follow.
    std::vector<uint8_t> FunctionCode(SheepAssembler& body)
    {
        // This appends to the caller's assembler, so call it once per assembler and after the
        // whole body is written. A label placed at the very end of a body lands on this ReturnV,
        // which is where the chains that finish a function jump to.
        body.Op(I::ReturnV);
        // One ReturnV and four of these give an empty function five bytes, which is why three
        // empty functions in a row are expected at offsets 0, 5 and 10.
        for(int i = 0; i < 4; ++i)
        {
            body.Op(I::SitnSpin);
        }
        return body.GetCode();
    }

    // Gives a copy, so the bytes stay valid after the outcome is assigned again, as some tests do.
    // A missing script and a script without code both give an empty vector. A test that must tell
    // them apart has to check the script pointer first.
    std::vector<uint8_t> CodeOf(const CompileOutcome& outcome)
    {
        if(outcome.script == nullptr || outcome.script->GetCode() == nullptr)
        {
            return {};
        }
        const uint8_t* code = outcome.script->GetCode();
        return std::vector<uint8_t>(code, code + outcome.script->GetCodeSize());
    }

    // Pairs a function body with a callback that writes the instructions expected for it, without
    // the ending that FunctionCode adds. Each case gets a new assembler, so label names such as
    // "end" can be used again from case to case, but a nested chain inside one case needs names of
    // its own.
    struct BytesCase
    {
        const char* body;
        std::function<void(SheepAssembler&)> expected;
    };
}

// Statement and expression layouts, implicit conversions and constant offsets.
TEST(SheepCompiler, CodeLayoutTable)
{
    // Import index 0 is always the first function a body calls.
    const std::vector<BytesCase> cases = {
        { "i$ = 5;", [](SheepAssembler& a) { a.PushI(5).Op(I::StoreI, 0); } },
        { "i$ = -5;", [](SheepAssembler& a) { a.PushI(-5).Op(I::StoreI, 0); } },
        { "i$ = 2.5;", [](SheepAssembler& a) { a.PushF(2.5f).Op(I::StoreI, 0); } },
        { "f$ = 1 + 2.5;", [](SheepAssembler& a) { a.PushI(1).PushF(2.5f).Op(I::IToF, 1).Op(I::AddF).Op(I::StoreF, 1); } },
        { "f$ = 2.5 + 1;", [](SheepAssembler& a) { a.PushF(2.5f).PushI(1).Op(I::IToF, 0).Op(I::AddF).Op(I::StoreF, 1); } },
        { "f$ = f$ * 2.0;", [](SheepAssembler& a) { a.Op(I::LoadF, 1).PushF(2.0f).Op(I::MultiplyF).Op(I::StoreF, 1); } },
        { "i$ = 6 / 3 - 1;", [](SheepAssembler& a) { a.PushI(6).PushI(3).Op(I::DivideI).PushI(1).Op(I::SubtractI).Op(I::StoreI, 0); } },
        { "f$ = 6.0 / 3;", [](SheepAssembler& a) { a.PushF(6.0f).PushI(3).Op(I::IToF, 0).Op(I::DivideF).Op(I::StoreF, 1); } },
        { "f$ = 1 - 0.5;", [](SheepAssembler& a) { a.PushI(1).PushF(0.5f).Op(I::IToF, 1).Op(I::SubtractF).Op(I::StoreF, 1); } },
        { "i$ = 1 - 2 - 3;", [](SheepAssembler& a) { a.PushI(1).PushI(2).Op(I::SubtractI).PushI(3).Op(I::SubtractI).Op(I::StoreI, 0); } },
        { "i$ = 1 + 2 * 3;", [](SheepAssembler& a) { a.PushI(1).PushI(2).PushI(3).Op(I::MultiplyI).Op(I::AddI).Op(I::StoreI, 0); } },
        { "i$ = (1 + 2) * 3;", [](SheepAssembler& a) { a.PushI(1).PushI(2).Op(I::AddI).PushI(3).Op(I::MultiplyI).Op(I::StoreI, 0); } },
        // Comparisons: int forms, float forms with the int side converted, always an int result.
        { "i$ = 1 == 2;", [](SheepAssembler& a) { a.PushI(1).PushI(2).Op(I::IsEqualI).Op(I::StoreI, 0); } },
        { "i$ = 1 != 2;", [](SheepAssembler& a) { a.PushI(1).PushI(2).Op(I::IsNotEqualI).Op(I::StoreI, 0); } },
        { "i$ = 1 > 2;", [](SheepAssembler& a) { a.PushI(1).PushI(2).Op(I::IsGreaterI).Op(I::StoreI, 0); } },
        { "i$ = 1 < 2;", [](SheepAssembler& a) { a.PushI(1).PushI(2).Op(I::IsLessI).Op(I::StoreI, 0); } },
        { "i$ = 1 >= 2;", [](SheepAssembler& a) { a.PushI(1).PushI(2).Op(I::IsGreaterEqualI).Op(I::StoreI, 0); } },
        { "i$ = 1 <= 2;", [](SheepAssembler& a) { a.PushI(1).PushI(2).Op(I::IsLessEqualI).Op(I::StoreI, 0); } },
        { "i$ = 1.0 < 2;", [](SheepAssembler& a) { a.PushF(1.0f).PushI(2).Op(I::IToF, 0).Op(I::IsLessF).Op(I::StoreI, 0); } },
        { "i$ = 1 == f$;", [](SheepAssembler& a) { a.PushI(1).Op(I::LoadF, 1).Op(I::IToF, 1).Op(I::IsEqualF).Op(I::StoreI, 0); } },
        { "i$ = f$ != f$;", [](SheepAssembler& a) { a.Op(I::LoadF, 1).Op(I::LoadF, 1).Op(I::IsNotEqualF).Op(I::StoreI, 0); } },
        { "i$ = f$ > 1;", [](SheepAssembler& a) { a.Op(I::LoadF, 1).PushI(1).Op(I::IToF, 0).Op(I::IsGreaterF).Op(I::StoreI, 0); } },
        { "i$ = f$ >= 1;", [](SheepAssembler& a) { a.Op(I::LoadF, 1).PushI(1).Op(I::IToF, 0).Op(I::IsGreaterEqualF).Op(I::StoreI, 0); } },
        { "i$ = f$ <= 1;", [](SheepAssembler& a) { a.Op(I::LoadF, 1).PushI(1).Op(I::IToF, 0).Op(I::IsLessEqualF).Op(I::StoreI, 0); } },
        // A comparison of floats is an int, so && needs no conversion after it.
        { "i$ = (1.0 < 2) && i$;", [](SheepAssembler& a) { a.PushF(1.0f).PushI(2).Op(I::IToF, 0).Op(I::IsLessF).Op(I::LoadI, 0).Op(I::And).Op(I::StoreI, 0); } },
        // Logic operators truncate float operands, right one first.
        { "i$ = 1.5 && 2;", [](SheepAssembler& a) { a.PushF(1.5f).PushI(2).Op(I::FToI, 1).Op(I::And).Op(I::StoreI, 0); } },
        { "i$ = 1 || 2.5;", [](SheepAssembler& a) { a.PushI(1).PushF(2.5f).Op(I::FToI, 0).Op(I::Or).Op(I::StoreI, 0); } },
        { "i$ = 1.5 || 2.5;", [](SheepAssembler& a) { a.PushF(1.5f).PushF(2.5f).Op(I::FToI, 0).Op(I::FToI, 1).Op(I::Or).Op(I::StoreI, 0); } },
        // Precedence: || below &&, equality below relations, ! above everything.
        { "i$ = 1 || 2 && 3;", [](SheepAssembler& a) { a.PushI(1).PushI(2).PushI(3).Op(I::And).Op(I::Or).Op(I::StoreI, 0); } },
        { "i$ = 1 < 2 == 3 < 4;", [](SheepAssembler& a) { a.PushI(1).PushI(2).Op(I::IsLessI).PushI(3).PushI(4).Op(I::IsLessI).Op(I::IsEqualI).Op(I::StoreI, 0); } },
        { "i$ = !i$ == 1;", [](SheepAssembler& a) { a.Op(I::LoadI, 0).Op(I::Not).PushI(1).Op(I::IsEqualI).Op(I::StoreI, 0); } },
        { "i$ = !f$;", [](SheepAssembler& a) { a.Op(I::LoadF, 1).Op(I::Not).Op(I::StoreI, 0); } },
        // Strings: "" is offset 0, the next constant offset 1.
        { "s$ = \"hello\";", [](SheepAssembler& a) { a.Op(I::PushS, 1).Op(I::GetString).Op(I::StoreS, 2); } },
        { "s$ = \"\";", [](SheepAssembler& a) { a.Op(I::PushS, 0).Op(I::GetString).Op(I::StoreS, 2); } },
        { "s$ = \"ab\"; s$ = \"cd\"; s$ = \"ab\";", [](SheepAssembler& a) {
              // Constants lie one after another with a terminator each. "ab" starts at 1 and takes
              // three bytes, so "cd" starts at 4. The second "ab" finds the first and uses offset
              // 1 again instead of adding a copy.
              a.Op(I::PushS, 1).Op(I::GetString).Op(I::StoreS, 2).Op(I::PushS, 4).Op(I::GetString).Op(I::StoreS, 2)
               .Op(I::PushS, 1).Op(I::GetString).Op(I::StoreS, 2); } },
        { "s$ = |<bracket>|;", [](SheepAssembler& a) { a.Op(I::PushS, 1).Op(I::GetString).Op(I::StoreS, 2); } },
        { "s$ = s$;", [](SheepAssembler& a) { a.Op(I::LoadS, 2).Op(I::StoreS, 2); } },
        // No conversion on stores: the payload bits go in as the variable's type.
        { "f$ = i$;", [](SheepAssembler& a) { a.Op(I::LoadI, 0).Op(I::StoreF, 1); } },
        // System-function calls: arguments, count, call by return type, Pop after void.
        { "CtVoid();", [](SheepAssembler& a) { a.PushI(0).Op(I::CallSysFuncV, 0).Op(I::Pop); } },
        { "CtTakeInt(3);", [](SheepAssembler& a) { a.PushI(3).PushI(1).Op(I::CallSysFuncV, 0).Op(I::Pop); } },
        { "CtTakeInt(2.5);", [](SheepAssembler& a) { a.PushF(2.5f).PushI(1).Op(I::CallSysFuncV, 0).Op(I::Pop); } },
        { "CtTakeFloat(2);", [](SheepAssembler& a) { a.PushI(2).PushI(1).Op(I::CallSysFuncV, 0).Op(I::Pop); } },
        { "i$ = CtIntStr(1, \"a\");", [](SheepAssembler& a) { a.PushI(1).Op(I::PushS, 1).Op(I::GetString).PushI(2).Op(I::CallSysFuncI, 0).Op(I::StoreI, 0); } },
        { "f$ = CtGetFloat();", [](SheepAssembler& a) { a.PushI(0).Op(I::CallSysFuncF, 0).Op(I::StoreF, 1); } },
        { "s$ = CtGetString();", [](SheepAssembler& a) { a.PushI(0).Op(I::CallSysFuncS, 0).Op(I::StoreS, 2); } },
        { "CtGetInt();", [](SheepAssembler& a) { a.PushI(0).Op(I::CallSysFuncI, 0); } },
        { "f$ = CtGetInt() + 0.5;", [](SheepAssembler& a) { a.PushI(0).Op(I::CallSysFuncI, 0).PushF(0.5f).Op(I::IToF, 1).Op(I::AddF).Op(I::StoreF, 1); } },
        // Nested calls, in the first and in a later argument; one import per name as written.
        { "i$ = CtAdd(CtAdd(1, 2), 3);", [](SheepAssembler& a) {
              // The inner call's result is left on the stack and serves as the outer call's first
              // argument, so nothing is moved between the calls. Each call has its own count
              // pushed last, here 2 both times. Both use import 0 because the name is the same.
              a.PushI(1).PushI(2).PushI(2).Op(I::CallSysFuncI, 0).PushI(3).PushI(2).Op(I::CallSysFuncI, 0).Op(I::StoreI, 0); } },
        { "i$ = CtAdd(1, CtAdd(2, 3));", [](SheepAssembler& a) {
              // The outer call's 1 waits on the stack underneath while the inner call takes its 2,
              // 3 and count. The inner result then lies right above that 1, in the place of the
              // second argument.
              a.PushI(1).PushI(2).PushI(3).PushI(2).Op(I::CallSysFuncI, 0).PushI(2).Op(I::CallSysFuncI, 0).Op(I::StoreI, 0); } },
        { "CtTakeInt(CtIntStr(1, CtGetString()));", [](SheepAssembler& a) {
              // Imports are numbered in the order the calls are written to the code, and a call
              // comes after its arguments. The innermost CtGetString is therefore 0, CtIntStr is 1
              // and CtTakeInt is 2, the reverse of their order in the source.
              a.PushI(1).PushI(0).Op(I::CallSysFuncS, 0).PushI(2).Op(I::CallSysFuncI, 1).PushI(1).Op(I::CallSysFuncV, 2).Op(I::Pop); } },
        // An unused result is removed before the next statement, whatever its type ...
        { "CtVoid(); CtGetInt(); CtVoid();", [](SheepAssembler& a) {
              // The Pop after CtGetInt belongs to the statement, not to the call: the single
              // "CtGetInt();" case above has none, because there the value ends the body. The Pop
              // after a void call is there in both positions. The last CtVoid goes back to import
              // 0.
              a.PushI(0).Op(I::CallSysFuncV, 0).Op(I::Pop).PushI(0).Op(I::CallSysFuncI, 1).Op(I::Pop).PushI(0).Op(I::CallSysFuncV, 0).Op(I::Pop); } },
        // ... also before a label, a jump target and the end of a wait block ...
        { "CtGetInt(); L$: CtVoid(); goto L$;", [](SheepAssembler& a) {
              // The Pop has to come before the label. The goto arrives at L with no unused result
              // on the stack, so a Pop behind the label would take an entry too many on each turn.
              a.PushI(0).Op(I::CallSysFuncI, 0).Op(I::Pop).Label("L").PushI(0).Op(I::CallSysFuncV, 1).Op(I::Pop)
               .Jump(I::BranchGoto, "L"); } },
        { "if (i$) { CtGetInt(); } CtVoid();", [](SheepAssembler& a) {
              // The Pop sits inside the clause, ahead of its Branch. The path that skips the
              // clause pushed nothing, so a Pop placed after the chain would be wrong for it.
              a.Op(I::LoadI, 0).Jump(I::BranchIfZero, "next").PushI(0).Op(I::CallSysFuncI, 0).Op(I::Pop).Jump(I::Branch, "end")
               .Label("next").Label("end").PushI(0).Op(I::CallSysFuncV, 1).Op(I::Pop); } },
        { "if (i$) { } else { CtGetInt(); } CtVoid();", [](SheepAssembler& a) {
              // An empty clause still gets its Branch to the end. Without it, a true condition
              // would run on into the else clause.
              a.Op(I::LoadI, 0).Jump(I::BranchIfZero, "else").Jump(I::Branch, "end")
               .Label("else").PushI(0).Op(I::CallSysFuncI, 0).Op(I::Pop).Label("end").PushI(0).Op(I::CallSysFuncV, 1).Op(I::Pop); } },
        { "wait CtGetInt();", [](SheepAssembler& a) { a.Op(I::BeginWait).PushI(0).Op(I::CallSysFuncI, 0).Op(I::Pop).Op(I::EndWait); } },
        { "wait { CtGetInt(); }", [](SheepAssembler& a) { a.Op(I::BeginWait).PushI(0).Op(I::CallSysFuncI, 0).Op(I::Pop).Op(I::EndWait); } },
        // ... but the value a body ends with stays: it is a condition's answer.
        { "i$ == 1;", [](SheepAssembler& a) { a.Op(I::LoadI, 0).PushI(1).Op(I::IsEqualI); } },
        // So do the values that end the clauses of a chain that ends the body; each has its
        // place in the code, where it would be removed (SitnSpin, which does nothing).
        { "if (i$) { 1 } else { 2.5 }", [](SheepAssembler& a) {
              // Whether a clause's value is kept depends on what follows the whole chain, which
              // comes later in the source than this spot. Here nothing follows, so both spots hold
              // SitnSpin and the body leaves either the int 1 or the float 2.5.
              a.Op(I::LoadI, 0).Jump(I::BranchIfZero, "else").PushI(1).Op(I::SitnSpin).Jump(I::Branch, "end")
               .Label("else").PushF(2.5f).Op(I::SitnSpin).Label("end"); } },
        { "if (i$) { if (f$) { 1 } } CtVoid();", [](SheepAssembler& a) {
              // CtVoid follows the outer chain, so the 1 in the inner clause no longer ends the
              // body and its spot holds a Pop. The two paths that skip the inner clause push
              // nothing and meet no Pop.
              a.Op(I::LoadI, 0).Jump(I::BranchIfZero, "outer").Op(I::LoadF, 1).Jump(I::BranchIfZero, "inner")
               .PushI(1).Op(I::Pop).Jump(I::Branch, "innerEnd").Label("inner").Label("innerEnd")
               .Jump(I::Branch, "outerEnd").Label("outer").Label("outerEnd").PushI(0).Op(I::CallSysFuncV, 0).Op(I::Pop); } },
        // An empty argument list may be followed by a comma and an argument.
        { "CtTakeInt(,1);", [](SheepAssembler& a) { a.PushI(1).PushI(1).Op(I::CallSysFuncV, 0).Op(I::Pop); } },
        // Two expression statements, no operator between them.
        { "i$ -5;", [](SheepAssembler& a) { a.Op(I::LoadI, 0).Op(I::Pop).PushI(-5); } },
        // Waits.
        { "wait;", [](SheepAssembler& a) { a.Op(I::BeginWait).Op(I::EndWait); } },
        { "wait CtWait();", [](SheepAssembler& a) { a.Op(I::BeginWait).PushI(0).Op(I::CallSysFuncV, 0).Op(I::Pop).Op(I::EndWait); } },
        { "wait { CtWait(); CtWait(); }", [](SheepAssembler& a) {
              // The block opens and closes one wait around both calls. Each call still drops its
              // own result before the next begins, so the stack is level at EndWait.
              a.Op(I::BeginWait).PushI(0).Op(I::CallSysFuncV, 0).Op(I::Pop).PushI(0).Op(I::CallSysFuncV, 0).Op(I::Pop).Op(I::EndWait); } },
        { "wait { }", [](SheepAssembler& a) { a.Op(I::BeginWait).Op(I::EndWait); } },
        // Blocks and empty statements add nothing.
        { "{ ; { i$ = 1;; } }", [](SheepAssembler& a) { a.PushI(1).Op(I::StoreI, 0); } },
        // Labels and gotos, forward and backward.
        { "goto L$; i$ = 1; L$: goto L$;", [](SheepAssembler& a) {
              // The same label is reached from both sides. When the first goto is compiled L$ has
              // no position yet, so its operand can be settled only once the label has been met. A
              // label that never appears leaves -1, as the next case expects.
              a.Jump(I::BranchGoto, "L").PushI(1).Op(I::StoreI, 0).Label("L").Jump(I::BranchGoto, "L"); } },
        { "goto Never$;", [](SheepAssembler& a) { a.Op(I::BranchGoto, -1); } },
        // If chains: every clause ends with a Branch to the end of the chain.
        { "if (i$) { i$ = 1; }", [](SheepAssembler& a) {
              // With no else clause, "next" and "end" mark the same position. The Branch is
              // expected all the same, although it leads to the instruction right behind it.
              a.Op(I::LoadI, 0).Jump(I::BranchIfZero, "next").PushI(1).Op(I::StoreI, 0).Jump(I::Branch, "end")
               .Label("next").Label("end"); } },
        { "if (i$) { i$ = 1; } else { i$ = 2; }", [](SheepAssembler& a) {
              a.Op(I::LoadI, 0).Jump(I::BranchIfZero, "else").PushI(1).Op(I::StoreI, 0).Jump(I::Branch, "end")
               .Label("else").PushI(2).Op(I::StoreI, 0).Label("end"); } },
        { "if (i$ == 1) { CtVoid(); } else if (f$) { i$ = 1; } else { i$ = 2; }", [](SheepAssembler& a) {
              // A false condition leads to the test of the next clause, and the last one leads to
              // the else body. The clauses that run share one "end", so at most one of them is
              // executed. The float f$ is tested by BranchIfZero directly, with no conversion to
              // int.
              a.Op(I::LoadI, 0).PushI(1).Op(I::IsEqualI).Jump(I::BranchIfZero, "b")
               .PushI(0).Op(I::CallSysFuncV, 0).Op(I::Pop).Jump(I::Branch, "end")
               .Label("b").Op(I::LoadF, 1).Jump(I::BranchIfZero, "c").PushI(1).Op(I::StoreI, 0).Jump(I::Branch, "end")
               .Label("c").PushI(2).Op(I::StoreI, 0).Label("end"); } },
        { "if (i$) { if (f$) { i$ = 1; } else { i$ = 2; } } else { i$ = 3; }", [](SheepAssembler& a) {
              // The inner chain ends inside the outer clause, so its "innerEnd" is followed by the
              // outer clause's own Branch. A finished inner clause reaches the end of the outer
              // chain in two jumps, not one.
              a.Op(I::LoadI, 0).Jump(I::BranchIfZero, "outerElse")
               .Op(I::LoadF, 1).Jump(I::BranchIfZero, "innerElse").PushI(1).Op(I::StoreI, 0).Jump(I::Branch, "innerEnd")
               .Label("innerElse").PushI(2).Op(I::StoreI, 0).Label("innerEnd")
               .Jump(I::Branch, "outerEnd").Label("outerElse").PushI(3).Op(I::StoreI, 0).Label("outerEnd"); } },
    };

    for(const BytesCase& c : cases)
    {
        CompileOutcome outcome = CompileCapturing(FunctionSource(c.body));
        // A body that gives no script stops the whole table here, since the checks below need one.
        // A mismatch in the bytes or in the printed text is only recorded, and the remaining cases
        // still run.
        ASSERT_NE(outcome.script, nullptr) << c.body << "\n" << outcome.printed;
        SheepAssembler expected;
        c.expected(expected);
        std::vector<uint8_t> code = FunctionCode(expected);
        EXPECT_EQ(CodeOf(outcome), code) << c.body;
        // Only the deliberate precision warnings are printed.
        if(std::string(c.body).find("CtTakeInt(2.5)") == std::string::npos)
        {
            // The case left out passes a float to an int parameter. It must still compile to the
            // expected bytes, with the float pushed unconverted, so only its printed text goes
            // unchecked.
            EXPECT_EQ(outcome.printed, "") << c.body;
        }
    }
}

TEST(SheepCompiler, FunctionEndsAndSeveralFunctions)
{
    // An explicit return gets only the padding; empty functions get ReturnV and padding.
    CompileOutcome outcome = CompileCapturing("code { A$() { return; } B$() { } c$() { i$: } }");
    // The third function holds nothing but a label, which adds no code, so it comes out the same
    // as the empty B$.
    ASSERT_NE(outcome.script, nullptr);
    SheepAssembler expected;
    expected.Op(I::ReturnV).Op(I::SitnSpin).Op(I::SitnSpin).Op(I::SitnSpin).Op(I::SitnSpin);
    expected.Op(I::ReturnV).Op(I::SitnSpin).Op(I::SitnSpin).Op(I::SitnSpin).Op(I::SitnSpin);
    expected.Op(I::ReturnV).Op(I::SitnSpin).Op(I::SitnSpin).Op(I::SitnSpin).Op(I::SitnSpin);
    EXPECT_EQ(CodeOf(outcome), expected.GetCode());
    EXPECT_EQ(outcome.script->GetFunctionOffset("A$"), 0);
    // This lookup and the next spell the names in another case than the source does, so they also
    // check that finding a function ignores case.
    EXPECT_EQ(outcome.script->GetFunctionOffset("b$"), 5);
    EXPECT_EQ(outcome.script->GetFunctionOffset("C$"), 10);

    // A function whose last operand byte happens to equal the ReturnV opcode still gets its ReturnV.
    outcome = CompileCapturing("code { A$() { 184549376 } }");
    // 184549376 is 0x0B000000. Stored low byte first, its last byte is 0x0B, so code that only
    // looks at the last byte written would take the function for one that already returns.
    SheepAssembler literal;
    literal.PushI(184549376);
    EXPECT_EQ(CodeOf(outcome), FunctionCode(literal));

    // A label after the final return must not lead into the padding.
    outcome = CompileCapturing("code { A$() { goto E$; return; E$: } }");
    // Two ReturnV are expected: the explicit one, and the one FunctionCode adds, which is where E
    // lands. Without the second, the goto would arrive at the SitnSpin padding.
    SheepAssembler label;
    label.Jump(I::BranchGoto, "E").Op(I::ReturnV).Label("E");
    EXPECT_EQ(CodeOf(outcome), FunctionCode(label));
}

TEST(SheepCompiler, BareStatementScriptStartsAtZeroWithoutFunction)
{
    CompileOutcome outcome = CompileCapturing("{ CtVoid(); }");
    ASSERT_NE(outcome.script, nullptr);
    // The expected bytes are taken straight from the assembler and not through FunctionCode,
    // because bare statements get neither a ReturnV nor padding.
    SheepAssembler expected;
    expected.PushI(0).Op(I::CallSysFuncV, 0).Op(I::Pop);
    EXPECT_EQ(CodeOf(outcome), expected.GetCode());
    EXPECT_EQ(outcome.script->GetFunctionAtOffset(0), nullptr);
}

TEST(SheepCompiler, TablesOfTheCompiledScript)
{
    CompileOutcome outcome = CompileCapturing(
        "symbols { int a$, b$ = 2, c$; float f$ = 1.5; string s$ = \"init\", t$; int a$ = -4; }\n"
        "code { Main$() { s$ = \"init\"; CtTakeString(\"other\"); ctmixedcase(); CtMixedCase(); ctmixedcase(); } }");
    ASSERT_NE(outcome.script, nullptr);
    EXPECT_EQ(outcome.printed, "");

    const std::vector<SheepValue>& vars = outcome.script->GetVariables();
    // The list declares a$ twice and both count: a$, b$, c$, f$, s$, t$ and the second a$ take
    // indices 0 to 6. Declaring a name again adds a variable and leaves the older one in place.
    ASSERT_EQ(vars.size(), 7u);
    EXPECT_EQ(vars[0].type, SheepInt);
    EXPECT_EQ(vars[1].GetInt(), 2);
    EXPECT_EQ(vars[2].GetInt(), 0);
    EXPECT_EQ(vars[3].type, SheepFloat);
    EXPECT_FLOAT_EQ(vars[3].GetFloat(), 1.5f);
    ASSERT_EQ(vars[4].type, SheepString);
    EXPECT_STREQ(vars[4].text, "init");
    // The text belongs to the script's own constants.
    EXPECT_EQ(vars[4].text, outcome.script->GetStringConst(1)->c_str());
    EXPECT_STREQ(vars[5].text, "");
    EXPECT_EQ(vars[6].GetInt(), -4);

    ASSERT_NE(outcome.script->GetStringConst(0), nullptr);
    ASSERT_NE(outcome.script->GetStringConst(1), nullptr);
    // "init" starts at 1 and takes five bytes with its terminator, so the next constant starts at
    // 6. The "init" in the code is the same constant as the one in the symbols and moves nothing.
    ASSERT_NE(outcome.script->GetStringConst(6), nullptr);
    EXPECT_EQ(*outcome.script->GetStringConst(0), "");
    EXPECT_EQ(*outcome.script->GetStringConst(1), "init");
    EXPECT_EQ(*outcome.script->GetStringConst(6), "other");
    // Offset 2 lies inside "init". Only the offset where a constant begins finds it.
    EXPECT_EQ(outcome.script->GetStringConst(2), nullptr);

    // a$ was declared again: the code uses the newer variable (index 6).
    SheepCompiler compiler;
    std::istringstream reuse("symbols { int a$; float a$; } code { X$() { a$ = 1; } }");
    ASSERT_TRUE(compiler.Compile("R", reuse));
    SheepAssembler store;
    // The value is pushed as an int and stored with StoreF. The store follows the type of the
    // newer a$, and no conversion comes between.
    store.PushI(1).Op(I::StoreF, 1);
    EXPECT_EQ(compiler.GetBuilder().GetBytecode(), FunctionCode(store));

    // Imports: registered spelling; a call spelled otherwise never matches an entry.
    const std::vector<SysFuncImport>& imports = outcome.script->GetSysImports();
    // ctmixedcase adds CtMixedCase; CtMixedCase then matches it; ctmixedcase again adds another.
    ASSERT_EQ(imports.size(), 3u);
    EXPECT_EQ(imports[0].name, "CtTakeString");
    EXPECT_EQ(imports[0].returnType, SheepVoid);
    EXPECT_EQ(imports[0].argumentTypes, std::vector<char>{ SheepString });
    EXPECT_EQ(imports[1].name, "CtMixedCase");
    EXPECT_EQ(imports[1].returnType, SheepInt);
    EXPECT_EQ(imports[2].name, "CtMixedCase");
}

TEST(SheepCompiler, ErrorsAreCounted)
{
    struct Case
    {
        const char* source;
        int errors;
    };
    const std::vector<Case> cases = {
        { "code { X$() { CtTakeInt(2.5); } }", 0 },
        { "code { X$() { y$ = 1; Nope(); } }", 2 },
        { "code { X$() { y$ = 1; y$ = 1 } }", 2 },
    };
    for(const Case& c : cases)
    {
        // In the first case only a warning arises, and it must not be counted. In the second, the
        // undeclared y$ and the unknown Nope both count, so compiling goes on after the first
        // mistake.
        CompilerStreamsToStdout streams;
        StdoutCapture capture;
        // The test library allows one stderr capture at a time, so it has to be ended in each turn
        // before the next turn starts another. Both captures end before the check, so that a
        // failure message is shown and not swallowed.
        testing::internal::CaptureStderr();
        SheepCompiler compiler;
        std::unique_ptr<SheepScript> script(compiler.CompileToAsset("TEST", c.source));
        testing::internal::GetCapturedStderr();
        capture.Stop();
        EXPECT_EQ(compiler.GetErrorCount(), c.errors) << c.source;
    }
}

TEST(SheepCompiler, DriverEdgeCases)
{
    CompileOutcome outcome = CompileCapturing("", "X");
    // Empty source is not a failure: it gives a named script with no code. The second source, with
    // variables only, likewise gives a script, and looking up a function in it gives -1.
    ASSERT_NE(outcome.script, nullptr);
    EXPECT_EQ(outcome.script->GetName(), "X");
    EXPECT_EQ(outcome.script->GetCodeSize(), 0);
    EXPECT_EQ(outcome.script->GetScope(), AssetScope::Manual);

    outcome = CompileCapturing("symbols { int a$ = 1; }", "X");
    ASSERT_NE(outcome.script, nullptr);
    ASSERT_EQ(outcome.script->GetVariables().size(), 1u);
    EXPECT_EQ(outcome.script->GetVariables()[0].GetInt(), 1);
    EXPECT_EQ(outcome.script->GetFunctionOffset("X$"), -1);

    // A stream that can't be read fails quietly.
    std::istringstream failed("code { }");
    // The text in the stream would do as source. The error state alone must make the compiler
    // return null.
    failed.setstate(std::ios::failbit);
    SheepCompiler compiler;
    EXPECT_EQ(compiler.CompileToAsset("X", failed), nullptr);
}

TEST(SheepCompiler, CompileToAssetFromFile)
{
    TempDir dir;
    std::filesystem::path path = dir.Write("scripts/Foo.shp", "code { Main$() { CtVoid(); } }");

    CompilerStreamsToStdout streams;
    StdoutCapture capture;
    SheepCompiler compiler;
    std::unique_ptr<SheepScript> script(compiler.CompileToAsset(path.string().c_str()));
    SheepCompiler missingCompiler;
    std::unique_ptr<SheepScript> missing(missingCompiler.CompileToAsset((dir.Str() + "/none.shp").c_str()));
    // One capture covers both compilations, so this also checks that the missing file prints
    // nothing. It is reported by the null result alone.
    EXPECT_EQ(capture.Stop(), "");

    ASSERT_NE(script, nullptr);
    // The script takes its name from the file name without folder and extension.
    EXPECT_EQ(script->GetName(), "Foo");
    EXPECT_EQ(script->GetFunctionOffset("main$"), 0);
    EXPECT_EQ(missing, nullptr);
}

TEST(SheepCompiler, SourceBytesLoadThroughTheScriptAsset)
{
    CompilerStreamsToStdout streams;
    StdoutCapture capture;
    // The diagnostic expected below points at column 57, where x$ begins when columns are counted
    // from 1. Any change to the text before x$ moves that number.
    const std::string source = "symbols { string s$ = \"v\"; } code { Main$() { s$ = \"w\"; x$ = 1; } }";
    SheepScript script("R25_ALL.SHP", AssetScope::Manual);
    script.Load(reinterpret_cast<const unsigned char*>(source.data()), static_cast<unsigned>(source.size()));
    std::string printed = capture.Stop();

    // The diagnostic names the script without its extension; semantic errors still give a script.
    EXPECT_EQ(printed, Diagnostic("error", 1, 57, "Code", "user identifier 'x$' not found in symbol definitions",
                                  "R25_ALL"));
    EXPECT_EQ(script.GetFunctionOffset("Main$"), 0);
    ASSERT_EQ(script.GetVariables().size(), 1u);
    EXPECT_STREQ(script.GetVariables()[0].text, "v");
    // "v" from the symbols starts at 1 and takes two bytes, so "w" starts at 3.
    ASSERT_NE(script.GetStringConst(3), nullptr);
    EXPECT_EQ(*script.GetStringConst(3), "w");

    // Seven bytes of the magic are not an image: they are source text, and bad source.
    testing::internal::CaptureStderr();
    StdoutCapture capture2;
    SheepScript notImage("Y.SHP", AssetScope::Manual);
    notImage.Load(reinterpret_cast<const unsigned char*>("RQ3Shee"), 7);
    std::string printed2 = capture2.Stop();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed parsing sheep script with result 1\n");
    EXPECT_EQ(printed2, Diagnostic("error", 1, 1, "Code", "syntax error, unexpected SYSID, expecting end of file", "Y"));
    // After the failed parse the script object still answers queries: it has no code and finds no
    // function.
    EXPECT_EQ(notImage.GetCodeSize(), 0);
    EXPECT_EQ(notImage.GetFunctionOffset("X$"), -1);
}

