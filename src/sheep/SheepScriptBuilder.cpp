/*
 * Turns a sequence of calls, made in source order, into bytecode and the constant, variable,
 * import and function tables that go with it. Expression methods take the types of their operands,
 * whose code is already emitted, and return the type of the result for the next call to check. An
 * expression that fails is reported once, then replaced by an int 0 of type kFailedType so that
 * the stack stays balanced. Forward jumps are written as -1 and patched when their target is
 * known. Popping an unused value is put off until more code follows, so a value at a function's
 * end stays.
 */
#include "SheepScriptBuilder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "SheepCompiler.h"
#include "SysFuncs.h"

namespace
{
    // Trims spaces (only code 32) at both ends, then one leading and one trailing quote.
    std::string NormalizeStringConst(const std::string& text)
    {
        size_t begin = 0;
        size_t end = text.size();
        while(begin < end && text[begin] == ' ')
        {
            ++begin;
        }
        while(end > begin && text[end - 1] == ' ')
        {
            --end;
        }
        // Runs after the spaces are gone, so spaces inside the quotes survive: a quoted " a "
        // keeps both of its spaces. The repeated begin < end test makes a lone quote an empty text
        // instead of trimming it twice.
        if(begin < end && text[begin] == '"')
        {
            ++begin;
        }
        if(begin < end && text[end - 1] == '"')
        {
            --end;
        }
        return text.substr(begin, end - begin);
    }

    // For messages only. Anything other than string or float reads as "int", so callers must sort
    // out void and failed types first.
    const char* TypeName(int type)
    {
        return type == SheepString ? "string" : (type == SheepFloat ? "float" : "int");
    }

    // False for strings, void and kFailedType alike, so callers that need different messages must
    // test for those first.
    bool IsNumber(int type)
    {
        return type == SheepInt || type == SheepFloat;
    }
}

SheepScriptBuilder::SheepScriptBuilder()
{
    // The empty text is always the first constant, at offset 0.
    AddStringConst("");
}

SheepScriptBuilder::~SheepScriptBuilder() = default;

// Without a compiler attached, messages are dropped, while code generation goes on in the same
// way.
void SheepScriptBuilder::LogWarning(const Sheep::location& location, const std::string& message)
{
    if(mCompiler != nullptr)
    {
        mCompiler->Warning(this, location, message);
    }
}

void SheepScriptBuilder::LogError(const Sheep::location& location, const std::string& message)
{
    if(mCompiler != nullptr)
    {
        mCompiler->Error(this, location, message);
    }
}

// The pending Pop has to come before the new instruction, so it is flushed first. Only then is the
// offset taken, so that it names this opcode. Operand bytes do not move mLastInstructionOffset.
void SheepScriptBuilder::AddInstruction(SheepInstruction op)
{
    FlushDiscard();
    mLastInstructionOffset = CodeSize();
    mBytecode.push_back(static_cast<uint8_t>(op));
}

void SheepScriptBuilder::AddIntArg(int value)
{
    // Low byte first: 258 becomes 02 01 00 00, and -1 becomes four FF bytes. The unsigned copy
    // keeps the shifts well defined for negative values.
    uint32_t bits = static_cast<uint32_t>(value);
    for(int i = 0; i < 4; ++i)
    {
        mBytecode.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
}

void SheepScriptBuilder::AddFloatArg(float value)
{
    uint32_t bits = 0;
    // Copies the bit pattern and does not convert the number: 1.0 is stored as 0x3F800000, not as
    // 1.
    std::memcpy(&bits, &value, sizeof(bits));
    AddIntArg(static_cast<int>(bits));
}

// Overwrites four bytes in place, so no offset after them changes. The position is that of the
// operand, one past its opcode; a position outside the code is ignored.
void SheepScriptBuilder::PatchIntArg(int32_t position, int32_t value)
{
    if(position < 0 || static_cast<size_t>(position) + 4 > mBytecode.size())
    {
        return;
    }
    uint32_t bits = static_cast<uint32_t>(value);
    for(int i = 0; i < 4; ++i)
    {
        mBytecode[position + i] = static_cast<uint8_t>(bits >> (8 * i));
    }
}

void SheepScriptBuilder::PatchJump(int32_t position, int32_t target)
{
    PatchIntArg(position, target);
    NoteTarget(target);
}

// Keeps the furthest offset that a jump or label refers to. EndFunction needs it to see whether
// something leads to the very end of the code.
void SheepScriptBuilder::NoteTarget(int32_t target)
{
    mLatestTarget = std::max(mLatestTarget, target);
}

void SheepScriptBuilder::AddStringConst(const std::string& text)
{
    std::string normalized = NormalizeStringConst(text);
    // A text that is already present keeps its first offset, and nothing else changes.
    if(!mStringConstOffsets.emplace(normalized, mNextStringConstOffset).second)
    {
        return;
    }
    mStringConsts[mNextStringConstOffset] = normalized;
    // One extra byte for the terminator. After the empty text at 0, "Hi" gets offset 1, "Bob" gets
    // 4 and the next constant 8.
    mNextStringConstOffset += static_cast<int32_t>(normalized.size()) + 1;
    mStringConstList.push_back(std::move(normalized));
}

// The text must already be in its normalized form, since it is compared as it stands. PushS and
// AddStringVariable normalize before they ask.
int SheepScriptBuilder::GetStringConstOffset(const std::string& text) const
{
    auto it = mStringConstOffsets.find(text);
    return it != mStringConstOffsets.end() ? it->second : -1;
}

void SheepScriptBuilder::PushI(int value)
{
    AddInstruction(SheepInstruction::PushI);
    AddIntArg(value);
}

void SheepScriptBuilder::PushF(float value)
{
    AddInstruction(SheepInstruction::PushF);
    AddFloatArg(value);
}

// The text must have been added as a constant before; otherwise nothing is emitted. Two
// instructions are needed: PushS puts the offset on the stack and GetString follows to work on it.
void SheepScriptBuilder::PushS(const std::string& text)
{
    int offset = GetStringConstOffset(NormalizeStringConst(text));
    if(offset < 0)
    {
        return;
    }
    AddInstruction(SheepInstruction::PushS);
    AddIntArg(offset);
    AddInstruction(SheepInstruction::GetString);
}

void SheepScriptBuilder::AddVariable(const std::string& name, const SheepValue& value)
{
    // The index is the operand of the load and store instructions, so variables must keep the
    // order in which they were added.
    mVariableIndexes[name] = static_cast<int32_t>(mVariables.size());
    mVariables.push_back(value);
}

void SheepScriptBuilder::AddIntVariable(const std::string& name, int value)
{
    SheepValue variable;
    variable.SetInt(value);
    AddVariable(name, variable);
}

void SheepScriptBuilder::AddFloatVariable(const std::string& name, float value)
{
    SheepValue variable;
    variable.SetFloat(value);
    AddVariable(name, variable);
}

void SheepScriptBuilder::AddStringVariable(const std::string& name, const std::string& text)
{
    // Adding the constant first guarantees that the lookup below finds it. Variables with the same
    // text share one constant.
    AddStringConst(text);
    // The constants map is node-based, so the text stays put while the builder lives.
    std::string normalized = NormalizeStringConst(text);
    SheepValue variable;
    variable.SetString(mStringConsts[GetStringConstOffset(normalized)].c_str());
    AddVariable(name, variable);
}

// CodeSize is the right entry point only while no discard is pending. EndFunction sees to that;
// otherwise the Pop for an earlier statement would become the first instruction here.
void SheepScriptBuilder::StartFunction(const std::string& name)
{
    // A name equal to an earlier one but for case keeps the earlier spelling and takes the new offset.
    mFunctions[name] = CodeSize();
}

void SheepScriptBuilder::EndFunction(const std::string& name)
{
    (void)name;
    // Must precede the instructions below, the first of which would otherwise emit a Pop for the
    // function's last value.
    KeepValues();
    // A function must end in ReturnV. Judged by the last instruction rather than the
    // last byte, since an operand may end in the ReturnV byte value; and a label or a
    // jump (the other clauses of a chain whose last clause returns) to the very end
    // would otherwise lead into the padding and the next function.
    // Code never moves, so no label or jump target lies beyond the code's end.
    const bool endsInReturn = mLastInstructionOffset >= 0 &&
                              mBytecode[mLastInstructionOffset] == static_cast<uint8_t>(SheepInstruction::ReturnV) &&
                              mLastInstructionOffset == CodeSize() - 1 && mLatestTarget < CodeSize();
    // If ReturnV sits at 10 and the code ends at 11, a label at 11 makes mLatestTarget 11, and a
    // second ReturnV is added for it to land on. An empty function gets one as well, because the
    // last instruction is then the padding of the function before.
    if(!endsInReturn)
    {
        AddInstruction(SheepInstruction::ReturnV);
    }
    for(int i = 0; i < 4; ++i)
    {
        AddInstruction(SheepInstruction::SitnSpin);
    }
}

// A value left by the statement before stays on the stack, since returning needs no Pop ahead of
// it.
void SheepScriptBuilder::ReturnV()
{
    KeepValues();
    AddInstruction(SheepInstruction::ReturnV);
}

void SheepScriptBuilder::BeginWait()
{
    AddInstruction(SheepInstruction::BeginWait);
}

// The last statement inside the wait has its pending Pop emitted before EndWait, not after it.
void SheepScriptBuilder::EndWait()
{
    AddInstruction(SheepInstruction::EndWait);
}

// Counts as code that follows, so pending values are popped first. The placeholder in
// MoveValuesToChain is written directly for that reason.
void SheepScriptBuilder::SitnSpin()
{
    AddInstruction(SheepInstruction::SitnSpin);
}

void SheepScriptBuilder::Breakpoint()
{
    AddInstruction(SheepInstruction::Breakpoint);
}

void SheepScriptBuilder::Yield()
{
    AddInstruction(SheepInstruction::Yield);
}

// Defines the label at the current offset and emits no jump. Jumps written earlier are completed
// here, and later ones find the offset in mLabels. A second definition is an error and leaves the
// first in force.
void SheepScriptBuilder::AddGoto(const std::string& label, const Sheep::location& location)
{
    auto existing = mLabels.find(label);
    if(existing != mLabels.end())
    {
        const Sheep::position& first = mLabelPositions[label];
        LogError(location, "label '" + label + "' already exists at (line " + std::to_string(first.line) +
                               ", col " + std::to_string(first.column) + ")");
        return;
    }

    // A jump to the label must not land on the Pop of the statement before it.
    FlushDiscard();
    int32_t offset = CodeSize();
    mLabels[label] = offset;
    mLabelPositions[label] = location.begin;
    // Noted even if no jump uses the label yet. This is also why PatchIntArg is enough in the loop
    // below.
    NoteTarget(offset);

    auto pending = mPendingGotos.find(label);
    if(pending != mPendingGotos.end())
    {
        for(int32_t position : pending->second)
        {
            PatchIntArg(position, offset);
        }
        mPendingGotos.erase(pending);
    }
}

void SheepScriptBuilder::BranchGoto(const std::string& label)
{
    AddInstruction(SheepInstruction::BranchGoto);
    auto it = mLabels.find(label);
    if(it != mLabels.end())
    {
        AddIntArg(it->second);
        return;
    }
    // The position is taken after the opcode, so it names the operand. With BranchGoto at 20 the
    // operand fills 21 to 24, and AddGoto later writes the label's offset there.
    mPendingGotos[label].push_back(CodeSize());
    AddIntArg(-1);
}

// Each chain of if and else clauses has its own entry, so an inner chain cannot disturb the jumps
// of the one around it.
void SheepScriptBuilder::BeginIfElseBlock()
{
    mIfBlocks.emplace_back();
}

void SheepScriptBuilder::BeginIfBlock(const SheepValue& condition, const Sheep::location& location)
{
    // A void condition left nothing on the stack; RequireValue reports it and pushes an int 0, so
    // that the branch has an entry to test.
    RequireValue(condition, "use", "as a condition", location);
    AddInstruction(SheepInstruction::BranchIfZero);
    if(!mIfBlocks.empty())
    {
        mIfBlocks.back().branchOperand = CodeSize();
    }
    // The target is the start of the next clause, which EndIfBlock fills in.
    AddIntArg(-1);
}

// Closes one clause with a jump over the rest of the chain, then aims the clause's false branch
// just past that jump. With BranchIfZero at 10, a body at 15 to 19 and Branch at 20, the operand
// at 11 receives 25, while 21 joins endJumps until the chain ends.
void SheepScriptBuilder::EndIfBlock()
{
    // The clause's value waits for what follows the chain, not for the jump over the rest.
    if(!mIfBlocks.empty())
    {
        MoveValuesToChain(mIfBlocks.back());
    }
    AddInstruction(SheepInstruction::Branch);
    int32_t operand = CodeSize();
    AddIntArg(-1);
    if(mIfBlocks.empty())
    {
        return;
    }
    OpenIfBlock& block = mIfBlocks.back();
    block.endJumps.push_back(operand);
    // An operand always follows an opcode, so a real position is above 0. Setting -1 afterwards
    // keeps a closed clause from being patched again.
    if(block.branchOperand > 0)
    {
        PatchJump(block.branchOperand, CodeSize());
        block.branchOperand = -1;
    }
}

// Nothing to emit: EndIfBlock has already aimed the false branch at the place where this clause
// begins.
void SheepScriptBuilder::BeginElseBlock()
{
}

// The value of this clause is taken over by EndIfElseBlock, as it needs no jump to the end.
void SheepScriptBuilder::EndElseBlock()
{
}

void SheepScriptBuilder::EndIfElseBlock()
{
    if(mIfBlocks.empty())
    {
        FlushDiscard();
        return;
    }
    OpenIfBlock& block = mIfBlocks.back();
    // The last clause's value has its place before this point, so that the other clauses,
    // which jump here, do not remove it.
    MoveValuesToChain(block);
    for(int32_t operand : block.endJumps)
    {
        // All the clauses meet at the same offset, which does not move during the loop.
        PatchJump(operand, CodeSize());
    }
    // mOpenValues was emptied just above, so nothing is lost. The next instruction turns these
    // placeholders into Pops. If an enclosing clause ends first, they move on to its chain
    // instead. The entry is removed last because block refers to it.
    mOpenValues = std::move(block.values);
    mIfBlocks.pop_back();
}

// Returns the variable's declared type. An unknown name leaves an int 0 in its place, so the
// surrounding expression can go on without a second error.
int SheepScriptBuilder::Load(const std::string& name, const Sheep::location& location)
{
    auto it = mVariableIndexes.find(name);
    if(it == mVariableIndexes.end())
    {
        LogError(location, "user identifier '" + name + "' not found in symbol definitions");
        return Failed(0);
    }
    int type = mVariables[it->second].type;
    switch(type)
    {
    case SheepInt: AddInstruction(SheepInstruction::LoadI); break;
    case SheepFloat: AddInstruction(SheepInstruction::LoadF); break;
    default: AddInstruction(SheepInstruction::LoadS); break;
    }
    AddIntArg(it->second);
    return type;
}

void SheepScriptBuilder::Store(const std::string& name, const SheepValue& value, const Sheep::location& location)
{
    auto it = mVariableIndexes.find(name);
    if(it == mVariableIndexes.end())
    {
        LogError(location, "user identifier '" + name + "' not found in symbol definitions");
        // The value to store is removed all the same.
        if(Entries(value) > 0)
        {
            AddInstruction(SheepInstruction::Pop);
        }
        return;
    }
    // Only the effect on the stack matters here, so the result is ignored. A void value is
    // replaced by an int 0, which gives the store instruction something to take.
    RequireValue(value, "assign", "to variable '" + name + "'", location);
    switch(mVariables[it->second].type)
    {
    case SheepInt: AddInstruction(SheepInstruction::StoreI); break;
    case SheepFloat: AddInstruction(SheepInstruction::StoreF); break;
    default: AddInstruction(SheepInstruction::StoreS); break;
    }
    AddIntArg(it->second);
}

// Shared by arithmetic and comparison. Both operands are already on the stack, the right one on
// top. A failure removes exactly the entries they left, and an operand that failed earlier causes
// no new message.
int SheepScriptBuilder::EmitBinaryOp(const BinaryOp& op, bool comparison, const SheepValue& left,
                                     const SheepValue& right, const Sheep::location& location)
{
    const int operands = Entries(left) + Entries(right);
    if(left.type == kFailedType || right.type == kFailedType)
    {
        return Failed(operands);
    }
    // Strings are tested before void, so a string combined with a void call gets the string
    // message.
    if(left.type == SheepString || right.type == SheepString)
    {
        LogError(location, op.stringError);
        return Failed(operands);
    }
    if(!IsNumber(left.type) || !IsNumber(right.type))
    {
        LogError(location, op.voidError);
        return Failed(operands);
    }

    if(left.type == SheepInt && right.type == SheepInt)
    {
        AddInstruction(op.intForm);
        return SheepInt;
    }
    // The left operand lies one below the top, hence depth 1; the right one is at depth 0. For 3 <
    // 2.5 this emits IToF 1, then IsLessF. Two floats need neither conversion.
    if(left.type == SheepInt)
    {
        IToF(1);
    }
    else if(right.type == SheepInt)
    {
        IToF(0);
    }
    AddInstruction(op.floatForm);
    // A comparison gives an int even when it compares floats, so the result can go into a
    // condition or '&&' without conversion.
    return comparison ? SheepInt : SheepFloat;
}

// The operand types decide the result: 2 + 3 uses AddI and is an int, while 2 + 0.5 converts the
// 2, uses AddF and is a float.
int SheepScriptBuilder::Add(const SheepValue& left, const SheepValue& right, const Sheep::location& location)
{
    static const BinaryOp op { SheepInstruction::AddI, SheepInstruction::AddF,
        "string types not allowed with operator '+'", "cannot use void return with operator '+'" };
    return EmitBinaryOp(op, false, left, right, location);
}

int SheepScriptBuilder::Subtract(const SheepValue& left, const SheepValue& right, const Sheep::location& location)
{
    static const BinaryOp op { SheepInstruction::SubtractI, SheepInstruction::SubtractF,
        "string types not allowed with operator '-'", "cannot use void return with operator '-'" };
    return EmitBinaryOp(op, false, left, right, location);
}

int SheepScriptBuilder::Multiply(const SheepValue& left, const SheepValue& right, const Sheep::location& location)
{
    static const BinaryOp op { SheepInstruction::MultiplyI, SheepInstruction::MultiplyF,
        "string types not allowed with operator '*'", "cannot use void return with operator '*'" };
    return EmitBinaryOp(op, false, left, right, location);
}

// Two ints select DivideI, so 7 / 2 is an integer operation. In 7 / 2.0 the 7 is converted first
// and DivideF is used.
int SheepScriptBuilder::Divide(const SheepValue& left, const SheepValue& right, const Sheep::location& location)
{
    static const BinaryOp op { SheepInstruction::DivideI, SheepInstruction::DivideF,
        "string types not allowed with operator '/'", "cannot use void return with operator '/'" };
    return EmitBinaryOp(op, false, left, right, location);
}

// This and the comparisons below pass true for comparison, which fixes the result type at int.
int SheepScriptBuilder::IsEqual(const SheepValue& left, const SheepValue& right, const Sheep::location& location)
{
    static const BinaryOp op { SheepInstruction::IsEqualI, SheepInstruction::IsEqualF,
        "string types not allowed for operator '=='", "cannot use void return with operator '=='" };
    return EmitBinaryOp(op, true, left, right, location);
}

int SheepScriptBuilder::IsNotEqual(const SheepValue& left, const SheepValue& right, const Sheep::location& location)
{
    static const BinaryOp op { SheepInstruction::IsNotEqualI, SheepInstruction::IsNotEqualF,
        "string types not allowed for operator '!='", "cannot use void return with operator '!='" };
    return EmitBinaryOp(op, true, left, right, location);
}

int SheepScriptBuilder::IsGreater(const SheepValue& left, const SheepValue& right, const Sheep::location& location)
{
    static const BinaryOp op { SheepInstruction::IsGreaterI, SheepInstruction::IsGreaterF,
        "string types not allowed for operator '>'", "cannot use void return with operator '>'" };
    return EmitBinaryOp(op, true, left, right, location);
}

int SheepScriptBuilder::IsLess(const SheepValue& left, const SheepValue& right, const Sheep::location& location)
{
    static const BinaryOp op { SheepInstruction::IsLessI, SheepInstruction::IsLessF,
        "string types not allowed for operator '<'", "cannot use void return with operator '<'" };
    return EmitBinaryOp(op, true, left, right, location);
}

int SheepScriptBuilder::IsGreaterEqual(const SheepValue& left, const SheepValue& right, const Sheep::location& location)
{
    static const BinaryOp op { SheepInstruction::IsGreaterEqualI, SheepInstruction::IsGreaterEqualF,
        "string types not allowed for operator '>='", "cannot use void return with operator '>='" };
    return EmitBinaryOp(op, true, left, right, location);
}

int SheepScriptBuilder::IsLessEqual(const SheepValue& left, const SheepValue& right, const Sheep::location& location)
{
    static const BinaryOp op { SheepInstruction::IsLessEqualI, SheepInstruction::IsLessEqualF,
        "string types not allowed for operator '<='", "cannot use void return with operator '<='" };
    return EmitBinaryOp(op, true, left, right, location);
}

// A float operand is converted to int in place, so 7.5 % 2 becomes FToI 1 and then Modulo. Strings
// and void calls share one message.
int SheepScriptBuilder::EmitIntegerOp(SheepInstruction instruction, const char* error, const SheepValue& left,
                                      const SheepValue& right, const Sheep::location& location)
{
    const int operands = Entries(left) + Entries(right);
    if(left.type == kFailedType || right.type == kFailedType)
    {
        return Failed(operands);
    }
    if(!IsNumber(left.type) || !IsNumber(right.type))
    {
        LogError(location, error);
        return Failed(operands);
    }
    // The two conversions address different depths and leave the number of entries unchanged, so
    // neither affects the other.
    if(right.type == SheepFloat)
    {
        FToI(0);
    }
    if(left.type == SheepFloat)
    {
        FToI(1);
    }
    AddInstruction(instruction);
    return SheepInt;
}

int SheepScriptBuilder::Modulo(const SheepValue& left, const SheepValue& right, const Sheep::location& location)
{
    return EmitIntegerOp(SheepInstruction::Modulo,
                  "operator '%' requires both left and right expressions be of integer type", left, right,
                         location);
}

// Emits no branch around the right operand: the code of both sides comes before the And, so both
// are evaluated whatever the left one gives.
int SheepScriptBuilder::And(const SheepValue& left, const SheepValue& right, const Sheep::location& location)
{
    return EmitIntegerOp(SheepInstruction::And,
                  "operator '&&' requires both left and right expressions be of integer type", left, right,
                         location);
}

int SheepScriptBuilder::Or(const SheepValue& left, const SheepValue& right, const Sheep::location& location)
{
    return EmitIntegerOp(SheepInstruction::Or,
                  "operator '||' requires both left and right expressions be of integer type", left, right,
                         location);
}

int SheepScriptBuilder::Negate(const SheepValue& operand, const Sheep::location& location)
{
    if(operand.type == SheepInt)
    {
        AddInstruction(SheepInstruction::NegateI);
        return SheepInt;
    }
    if(operand.type == SheepFloat)
    {
        AddInstruction(SheepInstruction::NegateF);
        return SheepFloat;
    }
    // A failed operand has been reported already. It still reaches Failed below, which exchanges
    // its entry for a fresh int 0.
    if(operand.type != kFailedType)
    {
        LogError(location, std::string("'-' operator not allowed on ") +
                               (operand.type == SheepString ? "string" : "void") + " expressions");
    }
    return Failed(Entries(operand));
}

int SheepScriptBuilder::Not(const SheepValue& operand, const Sheep::location& location)
{
    if(operand.type == SheepVoid)
    {
        // The void call left no entry for Not to work on. RequireValue supplies the int 0 and the
        // failed type itself, so no instruction is needed.
        return RequireValue(operand, "use", "with operator '!'", location).type;
    }
    AddInstruction(SheepInstruction::Not);
    return operand.type;
}

// The depth counts entries down from the top of the stack, with 0 as the top, and selects which
// operand is converted in place.
void SheepScriptBuilder::IToF(int depth)
{
    AddInstruction(SheepInstruction::IToF);
    AddIntArg(depth);
}

void SheepScriptBuilder::FToI(int depth)
{
    AddInstruction(SheepInstruction::FToI);
    AddIntArg(depth);
}

// Sets aside the arguments gathered so far for an enclosing call. In f(1, g(2)) the list holding 1
// is saved while g collects its 2; the call to g restores it, and g's result is then added as the
// second argument. Each begin needs one matching CallSysFunc.
void SheepScriptBuilder::BeginSysFuncArgs()
{
    mOuterSysFuncArgs.push_back(std::move(mSysFuncArgs));
    mSysFuncArgs.clear();
}

// Only the type is kept for checking, because the argument's code is already emitted. Arguments
// must be added in parameter order.
void SheepScriptBuilder::AddSysFuncArg(const SheepValue& argument, const Sheep::location& location)
{
    (void)location;
    mSysFuncArgs.push_back(argument);
}

SheepValue SheepScriptBuilder::CallSysFunc(const std::string& name, const Sheep::location& location)
{
    SheepValue value;
    value.type = EmitSysFuncCall(name, location);
    if(value.type == SheepVoid)
    {
        mVoidCalls.push_back(name);
        // A void result carries the number of its call, counted from 1, so that RequireValue can
        // name the function in a later message. The first void call gets 1 and is found at
        // mVoidCalls[0].
        value.bits = static_cast<uint32_t>(mVoidCalls.size());
    }
    return value;
}

int SheepScriptBuilder::EmitSysFuncCall(const std::string& name, const Sheep::location& location)
{
    // Whatever happens, this call's arguments are used up and the enclosing call's come back.
    std::vector<SheepValue> args = std::move(mSysFuncArgs);
    mSysFuncArgs.clear();
    if(!mOuterSysFuncArgs.empty())
    {
        mSysFuncArgs = std::move(mOuterSysFuncArgs.back());
        mOuterSysFuncArgs.pop_back();
    }

    std::string lowerName = name;
    for(char& c : lowerName)
    {
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF. The original spelling stays in name for the messages.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // A call that fails removes what its arguments left and leaves its int 0 in their place.
    int argumentEntries = 0;
    for(const SheepValue& argument : args)
    {
        // A void argument left nothing on the stack and so adds 0; popping one entry for each
        // argument would take entries that belong to an enclosing expression.
        argumentEntries += Entries(argument);
    }

    SysFunc* sysFunc = GetSysFunc(lowerName);
    if(sysFunc == nullptr)
    {
        LogError(location, "system function '" + name + "' not found in export table.");
        return Failed(argumentEntries);
    }

    size_t paramCount = sysFunc->argumentTypes.size();
    if(args.size() != paramCount)
    {
        LogError(location, std::string(args.size() < paramCount ? "too few" : "too many") +
                               " parameters in call to function '" + sysFunc->name + "' (function takes " +
                               std::to_string(paramCount) + " parameters)");
        return Failed(argumentEntries);
    }

    // The loop does not stop at the first bad argument, so one call can report several of them.
    bool failed = false;
    for(size_t i = 0; i < paramCount; ++i)
    {
        int declared = sysFunc->argumentTypes[i];
        int given = args[i].type;
        std::string where = std::to_string(i + 1) + " of function `" + name;
        if(declared < SheepInt || declared > SheepString || given == kFailedType)
        {
            // An argument whose own error was reported is not refused once more.
            failed = true;
        }
        else if(given == SheepVoid)
        {
            // A void call's result is no value: passing it would take an argument's place
            // that the call never fills.
            LogError(location, std::string("cannot pass void return for ") + TypeName(declared) + " parameter " + where + "`");
            failed = true;
        }
        else if(declared == SheepInt && given == SheepFloat)
        {
            // Only a warning: the argument is accepted, and no conversion is emitted here. An int
            // given for a float parameter passes without a message.
            LogWarning(location, "float expression loses precision when passed for int parameter " + where);
        }
        else if(declared != SheepString && given == SheepString)
        {
            LogError(location, std::string("cannot pass string expression for ") + TypeName(declared) +
                                   " parameter " + where + "`");
            failed = true;
        }
        else if(declared == SheepString && IsNumber(given))
        {
            LogError(location, std::string("cannot pass ") + TypeName(given) +
                                   " expression for string parameter " + where + "`");
            failed = true;
        }
    }
    if(failed)
    {
        return Failed(argumentEntries);
    }

    // The argument count goes on top of the arguments, directly before the call instruction.
    PushI(static_cast<int>(paramCount));

    SheepInstruction callOp;
    switch(sysFunc->returnType)
    {
    case SheepVoid: callOp = SheepInstruction::CallSysFuncV; break;
    case SheepInt: callOp = SheepInstruction::CallSysFuncI; break;
    case SheepFloat: callOp = SheepInstruction::CallSysFuncF; break;
    case SheepString: callOp = SheepInstruction::CallSysFuncS; break;
    default:
        std::printf("Invalid Return Type!\n");
        // The extra entry is the argument count pushed just above.
        return Failed(argumentEntries + 1);
    }

    int32_t importIndex = -1;
    for(size_t i = 0; i < mSysImports.size(); ++i)
    {
        if(mSysImports[i].name == name)
        {
            importIndex = static_cast<int32_t>(i);
            break;
        }
    }
    if(importIndex < 0)
    {
        SysFuncImport import;
        import.name = sysFunc->name;
        import.returnType = sysFunc->returnType;
        import.argumentTypes = sysFunc->argumentTypes;
        importIndex = static_cast<int32_t>(mSysImports.size());
        mSysImports.push_back(std::move(import));
    }

    AddInstruction(callOp);
    AddIntArg(importIndex);

    if(sysFunc->returnType == SheepVoid)
    {
        // A void call leaves an int behind as well. Removing it at once makes the call leave
        // nothing, which is what Entries assumes for SheepVoid.
        AddInstruction(SheepInstruction::Pop);
        return SheepVoid;
    }
    return sysFunc->returnType;
}

// Only marks the value; the Pop is written by the next instruction, if there is one. A single flag
// is enough, because any code for another value flushes this one first.
void SheepScriptBuilder::DiscardValue(const SheepValue& value)
{
    // A void call removed its own int; a failed expression left one entry like any other.
    if(Entries(value) > 0)
    {
        mDiscardPending = true;
    }
}

// kFailedType counts as one entry, since Failed leaves an int 0 for it.
int SheepScriptBuilder::Entries(const SheepValue& value)
{
    return value.type == SheepVoid ? 0 : 1;
}

// Lets any value that occupies the stack pass unchanged. For a void one it reports the error and
// pushes the missing entry, so it must be called while that value would be on top.
SheepValue SheepScriptBuilder::RequireValue(const SheepValue& value, const char* verb, const std::string& use,
                                            const Sheep::location& location)
{
    if(value.type != SheepVoid)
    {
        return value;
    }
    const uint32_t call = value.bits;
    const std::string function = call >= 1 && call <= mVoidCalls.size()
                                     ? " of function `" + mVoidCalls[call - 1] + "`" : std::string();
    LogError(location, std::string("cannot ") + verb + " void return" + function + " " + use);
    SheepValue failed;
    failed.type = Failed(0);
    return failed;
}

// Replaces the given number of entries by a single int 0, so the caller always ends with one
// entry. For a string added to an int that is Pop, Pop, PushI 0.
int SheepScriptBuilder::Failed(int entries)
{
    for(int i = 0; i < entries; ++i)
    {
        AddInstruction(SheepInstruction::Pop);
    }
    PushI(0);
    return kFailedType;
}

void SheepScriptBuilder::FlushDiscard()
{
    for(int32_t position : mOpenValues)
    {
        // SitnSpin and Pop are both one byte long, so the exchange moves no code, and jump targets
        // already patched stay right.
        mBytecode[position] = static_cast<uint8_t>(SheepInstruction::Pop);
    }
    mOpenValues.clear();
    if(mDiscardPending)
    {
        mDiscardPending = false;
        // Written directly, since AddInstruction begins by calling this method. The last
        // instruction's offset therefore has to be updated by hand.
        mBytecode.push_back(static_cast<uint8_t>(SheepInstruction::Pop));
        mLastInstructionOffset = CodeSize() - 1;
    }
}

void SheepScriptBuilder::MoveValuesToChain(OpenIfBlock& block)
{
    // Values left open by an inner chain at the end of this clause join those of the outer chain,
    // so they are all settled together.
    block.values.insert(block.values.end(), mOpenValues.begin(), mOpenValues.end());
    mOpenValues.clear();
    if(mDiscardPending)
    {
        // The value's place: SitnSpin, which does nothing, until more code follows the chain.
        mDiscardPending = false;
        // Taken before the byte is appended, so it is the placeholder's own position. If that is
        // 30, the clause's closing Branch starts at 31, and byte 30 becomes Pop once code follows
        // the chain.
        block.values.push_back(CodeSize());
        mLastInstructionOffset = CodeSize();
        mBytecode.push_back(static_cast<uint8_t>(SheepInstruction::SitnSpin));
    }
}

// Forgets pending values without removing them. Placeholders already written remain SitnSpin, so
// the clauses of a chain that ends a function leave their values on the stack.
void SheepScriptBuilder::KeepValues()
{
    mDiscardPending = false;
    mOpenValues.clear();
}
