#include "SheepDecompiler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "SheepInstruction.h"
#include "SheepScript.h"
#include "SheepStack.h"
#include "Asset.h"

namespace
{
    const char* TypeName(int32_t type)
    {
        switch(type)
        {
        case SheepInt: return "int";
        case SheepFloat: return "float";
        case SheepString: return "string";
        default: return "void";
        }
    }

    // Integer and float forms share one text, since the source has a single operator for both.
    // Null means the instruction is no binary operator, which WalkCode and IsExpressionInstruction
    // rely on.
    const char* OperatorText(SheepInstruction op)
    {
        switch(op)
        {
        case SheepInstruction::AddI: case SheepInstruction::AddF: return " + ";
        case SheepInstruction::SubtractI: case SheepInstruction::SubtractF: return " - ";
        case SheepInstruction::MultiplyI: case SheepInstruction::MultiplyF: return " * ";
        case SheepInstruction::DivideI: case SheepInstruction::DivideF: return " / ";
        case SheepInstruction::IsEqualI: case SheepInstruction::IsEqualF: return " == ";
        case SheepInstruction::IsNotEqualI: case SheepInstruction::IsNotEqualF: return " != ";
        case SheepInstruction::IsGreaterI: case SheepInstruction::IsGreaterF: return " > ";
        case SheepInstruction::IsLessI: case SheepInstruction::IsLessF: return " < ";
        case SheepInstruction::IsGreaterEqualI: case SheepInstruction::IsGreaterEqualF: return " >= ";
        case SheepInstruction::IsLessEqualI: case SheepInstruction::IsLessEqualF: return " <= ";
        case SheepInstruction::Modulo: return " % ";
        case SheepInstruction::And: return " && ";
        case SheepInstruction::Or: return " || ";
        default: return nullptr;
        }
    }

    // The level at which the grammar binds a binary operator, loosest first; 0 for none.
    int OperatorPrecedence(SheepInstruction op)
    {
        using I = SheepInstruction;
        switch(op)
        {
        case I::Or: return 1;
        case I::And: return 2;
        case I::IsEqualI: case I::IsEqualF: case I::IsNotEqualI: case I::IsNotEqualF: return 3;
        case I::IsGreaterI: case I::IsGreaterF: case I::IsLessI: case I::IsLessF:
        case I::IsGreaterEqualI: case I::IsGreaterEqualF: case I::IsLessEqualI: case I::IsLessEqualF: return 4;
        case I::AddI: case I::AddF: case I::SubtractI: case I::SubtractF: return 5;
        case I::MultiplyI: case I::MultiplyF: case I::DivideI: case I::DivideF: case I::Modulo: return 6;
        default: return 0;
        }
    }

    // Six decimals, or as many more as the value needs to read back as itself; an infinity
    // as a literal too large for a float. No literal reads back as a NaN.
    std::string FloatText(float value)
    {
        if(std::isinf(value))
        {
            // A 1 with 39 zeros is above the largest float, about 3.4e38, so it reads back as
            // infinity.
            return std::string(value < 0.0f ? "-" : "") + "1" + std::string(39, '0') + ".0";
        }
        char buffer[128];
        // 0.1 stops at "0.100000", while 0.0000001 reads back as 0 with six decimals and needs a
        // seventh. Even 39 digits before the point and 60 after it fit the buffer.
        for(int decimals = 6; decimals <= 60; ++decimals)
        {
            std::snprintf(buffer, sizeof(buffer), "%.*f", decimals, static_cast<double>(value));
            const float back = std::strtof(buffer, nullptr);
            // Comparing the bytes, not the numbers, keeps -0.0 apart from 0.0.
            if(std::memcmp(&back, &value, sizeof(value)) == 0)
            {
                break;
            }
        }
        return buffer;
    }

    // A quoted literal's value is the text between its quotes, escapes as written: it holds
    // no bare double quote, and a backslash goes with the next character, never a newline.
    bool QuotedLiteralHolds(const std::string& value)
    {
        for(size_t i = 0; i < value.size(); ++i)
        {
            if(value[i] == '"')
            {
                return false;
            }
            if(value[i] == '\\')
            {
                // A backslash at the very end would take the closing quote with it.
                if(i + 1 >= value.size() || value[i + 1] == '\n')
                {
                    return false;
                }
                // Steps over the escaped character, so a quote written as \" is accepted.
                ++i;
            }
        }
        return true;
    }

    // A bracketed literal's value keeps its delimiters; between them no '>' or '|'.
    bool IsBracketedLiteral(const std::string& value)
    {
        // Four characters are the least that hold both delimiters without overlap. The search must
        // first hit the closing pair: "|<a>b>|" fails, because it finds the '>' at 3 and not at 5.
        return value.size() >= 4 && value.compare(0, 2, "|<") == 0 && value.compare(value.size() - 2, 2, ">|") == 0 &&
               value.find_first_of(">|", 2) == value.size() - 2;
    }

    // A literal that reads back as the value: quoted where it can be, else bracketed. A value
    // that no literal gives (only a damaged or foreign image holds one) is quoted as it is.
    std::string StringLiteral(const std::string& value)
    {
        if(!QuotedLiteralHolds(value) && IsBracketedLiteral(value))
        {
            return value;
        }
        return "\"" + value + "\"";
    }

    // Instructions that a condition's code is made of.
    bool IsExpressionInstruction(uint8_t opcode)
    {
        using I = SheepInstruction;
        switch(static_cast<I>(opcode))
        {
        case I::CallSysFuncI: case I::CallSysFuncF: case I::CallSysFuncS:
        case I::LoadI: case I::LoadF: case I::LoadS: case I::PushI: case I::PushF: case I::PushS:
        case I::NegateI: case I::NegateF: case I::IToF: case I::FToI: case I::Not: case I::GetString:
            return true;
        default:
            return opcode <= static_cast<uint8_t>(I::Breakpoint) && OperatorText(static_cast<I>(opcode)) != nullptr;
        }
    }
}

// Indexes functions by start offset, so the walk can ask whether one begins at a position. A null
// code pointer or a size of zero or less counts as empty code. mCode is the script's own pointer,
// so the script must outlive this object.
SheepDecompiler::SheepDecompiler(const SheepScript& script) :
    mScript(script),
    mCode(script.GetCode()),
    mCodeSize(script.GetCode() != nullptr && script.GetCodeSize() > 0 ? script.GetCodeSize() : 0)
{
    for(const auto& function : script.GetFunctions())
    {
        mFunctionStarts.emplace(function.second, function.first);
    }
    const std::vector<SheepValue>& variables = script.GetVariables();
    mVariableNames.reserve(variables.size());
    for(size_t i = 0; i < variables.size(); ++i)
    {
        // Builds names from type and index, such as intVar0$ or floatVar1$.
        mVariableNames.push_back(std::string(TypeName(variables[i].type)) + "Var" + std::to_string(i) + "$");
    }
}

bool SheepDecompiler::DecompileToFile(const std::string& path)
{
    // Binary mode keeps each newline a single byte on any platform.
    std::ofstream file(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if(!file.is_open())
    {
        std::printf("Can't write to file %s!\n", path.c_str());
        return false;
    }
    Decompile(file);
    return true;
}

// Writes the whole script to the stream, which stays the caller's. The state is reset first, so
// one object can be used again.
void SheepDecompiler::Decompile(std::ostream& out)
{
    mOut = &out;
    mLabels.clear();
    mStack.clear();
    mBlocks.clear();
    mIndent = 1;
    // -1 stands for no position, as offsets start at 0.
    mElseIfAt = -1;
    mKeptChainEnd = -1;
    mTargetAt = -1;
    mPreviousOp = SheepInstruction::SitnSpin;
    mFunctionOver = false;
    // Code with no functions and no variables is a bare script, written as a single braced block
    // without symbols or code sections.
    mBare = mFunctionStarts.empty() && mCodeSize > 0 && mScript.GetVariables().empty();

    // Must run before WalkCode: a goto can jump backwards, and its label has to be written before
    // the walk meets the goto. ElseIfFollows needs the labels as well.
    FindLabels();
    WriteOut("// Decompiled Sheepscript " + mScript.GetName());
    if(!mBare)
    {
        WriteSymbols();
        WriteOut("code");
    }
    WriteOut("{");
    WalkCode();
    // Closes whatever is still open, normally the last function and the code section, and also
    // blocks that broken code never ended.
    while(mIndent > 0)
    {
        --mIndent;
        WriteOut("}", mIndent);
    }
    mOut->flush();
    mOut = nullptr;
}

// Steps over each operand so that its bytes aren't taken for opcodes. Only goto targets get
// labels, as the other branches are written as blocks.
void SheepDecompiler::FindLabels()
{
    int pos = 0;
    while(pos < mCodeSize)
    {
        const uint8_t opcode = mCode[pos++];
        if(!SheepInstructionHasOperand(opcode))
        {
            continue;
        }
        int32_t operand = 0;
        if(!ReadOperand(pos, operand))
        {
            // The code ends in the middle of an operand; labels found so far are kept.
            return;
        }
        if(static_cast<SheepInstruction>(opcode) == SheepInstruction::BranchGoto && mLabels.count(operand) == 0)
        {
            mLabels[operand] = "Label" + std::to_string(mLabels.size()) + "$";
        }
    }
}

// Writes one declaration per variable with its starting value, in index order, under the names
// that loads and stores use.
void SheepDecompiler::WriteSymbols()
{
    WriteOut("symbols");
    WriteOut("{");
    const std::vector<SheepValue>& variables = mScript.GetVariables();
    for(size_t i = 0; i < variables.size(); ++i)
    {
        const SheepValue& variable = variables[i];
        std::string value;
        switch(variable.type)
        {
        case SheepInt: value = std::to_string(variable.GetInt()); break;
        case SheepFloat: value = FloatText(variable.GetFloat()); break;
        default: value = StringLiteral(variable.GetString()); break;
        }
        WriteOut(std::string(TypeName(variable.type)) + " " + mVariableNames[i] + " = " + value + ";", 1);
    }
    if(variables.empty())
    {
        WriteOut("", 1);
    }
    WriteOut("}");
    WriteOut("");
}

// Handles one instruction per turn. Pushes, loads and value calls put text on the stack, operators
// join the top two entries, and stores, branches and returns turn entries into written lines.
void SheepDecompiler::WalkCode()
{
    int pos = 0;
    while(true)
    {
        // The function header comes before the label, so a label on a function's first instruction
        // lands inside its braces.
        StartFunctionAt(pos);
        CloseBlocksAt(pos);

        if(pos >= mCodeSize)
        {
            // What the code leaves at its end (a bare script's answer) is a statement too.
            WriteValuesAbove(BlockBase());
            return;
        }
        const int at = pos;
        const SheepInstruction op = static_cast<SheepInstruction>(mCode[pos++]);
        int32_t operand = 0;
        if(SheepInstructionHasOperand(static_cast<uint8_t>(op)) && !ReadOperand(pos, operand))
        {
            return;
        }
        // Read by ReturnV before it changes: the instruction before this one.
        const SheepInstruction previous = mPreviousOp;
        mPreviousOp = op;

        switch(op)
        {
        case SheepInstruction::CallSysFuncV:
        case SheepInstruction::CallSysFuncI:
        case SheepInstruction::CallSysFuncF:
        case SheepInstruction::CallSysFuncS:
        {
            // An index outside the import table gives a made-up name, such as UnknownFunction7$,
            // so the call still appears.
            const std::vector<SysFuncImport>& imports = mScript.GetSysImports();
            std::string call = operand >= 0 && static_cast<size_t>(operand) < imports.size()
                                   ? imports[operand].name
                                   : "UnknownFunction" + std::to_string(operand) + "$";
            // The argument count lies on top of the arguments. It is limited to the entries
            // present, so broken code can't reach below the stack's bottom.
            const Entry countEntry = Pop();
            int count = countEntry.kind == Entry::Int ? countEntry.intValue : 0;
            if(count < 0) { count = 0; }
            if(static_cast<size_t>(count) > mStack.size()) { count = static_cast<int>(mStack.size()); }

            call += "(";
            // The first argument was pushed first and lies deepest: the entries 1 and 2 under a
            // count of 2 give "Name(1, 2)".
            for(size_t i = mStack.size() - count; i < mStack.size(); ++i)
            {
                if(i != mStack.size() - count) { call += ", "; }
                call += EntryText(mStack[i]);
            }
            call += ")";
            mStack.resize(mStack.size() - count);

            if(op == SheepInstruction::CallSysFuncV)
            {
                WriteOut(call + ";", mIndent);
                // A void call also leaves an entry on the stack. The mark tells WriteValuesAbove
                // that it isn't a value to write out.
                Entry zero;
                zero.voidResult = true;
                Push(zero);
            }
            else
            {
                PushExpression(std::move(call));
            }
            break;
        }

        // Ends an if's first arm by jumping past the else part. Take a condition that jumps to 30
        // when false, and a Branch at 25 with target 50: the block's end equals the next position,
        // 30, so the else part runs from 30 to 50.
        case SheepInstruction::Branch:
        {
            if(mBlocks.empty())
            {
                // Nothing open to turn into an else block.
                break;
            }
            Block& block = mBlocks.back();
            // kept notes that values were left in this arm, or in an inner chain that ended right
            // here. It decides below, and in CloseBlocksAt, on which side of the brace a label
            // goes.
            if(WriteValuesAbove(BlockBase()) || mKeptChainEnd == at)
            {
                block.kept = true;
            }
            // An arm that another arm of its chain follows: the next condition is an else-if.
            // Not so where a label at the chain's end must sit inside its last clause, which
            // only a nested chain of its own can hold.
            int32_t condition = -1;
            const bool labelInside = block.kept && mLabels.count(operand) != 0;
            if(block.end == pos && operand > pos && !labelInside && ElseIfFollows(pos, operand, condition))
            {
                // Nothing is written yet. The block still ends at the next position, so
                // CloseBlocksAt writes its brace, and the BranchIfZero found at condition then
                // writes the else-if.
                mElseIfAt = condition;
                mElseIfKept = block.kept;
            }
            else
            {
                const int outer = mIndent > 0 ? mIndent - 1 : 0;
                WriteOut("}", outer);
                WriteOut("else", outer);
                WriteOut("{", outer);
                // The same block goes on as the else part, now closing at the jump's target.
                block.end = operand;
            }
            break;
        }

        case SheepInstruction::BranchGoto:
            // FindLabels has already named this target.
            WriteOut("goto " + mLabels[operand] + ";", mIndent);
            break;

        case SheepInstruction::BranchIfZero:
        {
            // The condition is popped before the base is taken, so values left inside the block
            // are counted from just below it.
            const std::string condition = EntryText(Pop());
            const bool elseIf = at == mElseIfAt;
            Block block;
            // The jump is taken when the condition is false, so its target is where this arm ends.
            block.end = operand;
            block.base = mStack.size();
            block.kept = elseIf && mElseIfKept;
            mBlocks.push_back(block);
            WriteOut((elseIf ? "else if(" : "if(") + condition + ")", mIndent);
            WriteOut("{", mIndent);
            ++mIndent;
            break;
        }

        // A wait has no end offset and gets no entry in mBlocks; the matching EndWait closes it.
        case SheepInstruction::BeginWait:
            WriteOut("wait", mIndent);
            WriteOut("{", mIndent);
            ++mIndent;
            break;

        case SheepInstruction::EndWait:
            // An EndWait without a BeginWait can't bring the indent below 1, the level of the code
            // section.
            if(mIndent >= 2)
            {
                --mIndent;
                WriteOut("}", mIndent);
            }
            break;

        case SheepInstruction::StoreI:
        case SheepInstruction::StoreF:
        case SheepInstruction::StoreS:
        {
            const char* typeName = op == SheepInstruction::StoreI ? "int" : op == SheepInstruction::StoreF ? "float" : "string";
            const std::string value = EntryText(Pop());
            // The type name matters just for an index without a symbol; otherwise the declared
            // name is used.
            WriteOut(VariableName(operand, typeName) + " = " + value + ";", mIndent);
            break;
        }

        case SheepInstruction::LoadI:
        case SheepInstruction::LoadF:
        case SheepInstruction::LoadS:
        {
            const char* typeName = op == SheepInstruction::LoadI ? "int" : op == SheepInstruction::LoadF ? "float" : "string";
            PushExpression(VariableName(operand, typeName));
            break;
        }

        case SheepInstruction::PushI:
        {
            Entry entry;
            entry.intValue = operand;
            Push(std::move(entry));
            break;
        }
        case SheepInstruction::PushF:
        {
            Entry entry;
            entry.kind = Entry::Float;
            // The operand holds the float's bits, so they are copied and not converted: 0x3F800000
            // becomes 1.0.
            std::memcpy(&entry.floatValue, &operand, sizeof(entry.floatValue));
            Push(std::move(entry));
            break;
        }
        case SheepInstruction::PushS:
        {
            Entry entry;
            // Just the offset is known here; GetString, which follows, turns it into the literal.
            entry.kind = Entry::StringOffset;
            entry.intValue = operand;
            Push(std::move(entry));
            break;
        }

        case SheepInstruction::Pop:
        {
            // A value dropped unused is a statement of its own (a call above all); the zero
            // a void call leaves was written with the call.
            if(!mStack.empty())
            {
                WriteValuesAbove(mStack.size() - 1);
            }
            break;
        }

        case SheepInstruction::NegateI:
        case SheepInstruction::NegateF:
        {
            // A constant is negated in place, so 5 becomes the constant -5. Other operands get a
            // minus sign in front, and a sum is bracketed first: -(a + b).
            Entry entry = Pop();
            if(op == SheepInstruction::NegateI && entry.kind == Entry::Int)
            {
                // Wraps like the machine's two's-complement negation.
                entry.intValue = static_cast<int32_t>(0u - static_cast<uint32_t>(entry.intValue));
                Push(std::move(entry));
            }
            else if(op == SheepInstruction::NegateF && entry.kind == Entry::Float)
            {
                entry.floatValue = -entry.floatValue;
                Push(std::move(entry));
            }
            else
            {
                PushExpression("-" + OperandText(entry, kTightest, false));
            }
            break;
        }

        // Conversions write nothing, and the entry on the stack stays as it is.
        case SheepInstruction::IToF:
        case SheepInstruction::FToI:
            break;

        case SheepInstruction::Not:
            if(!mStack.empty())
            {
                // The brackets are always written, so the operand's own precedence doesn't matter.
                PushExpression("!(" + EntryText(Pop()) + ")");
            }
            break;

        case SheepInstruction::GetString:
        {
            const Entry entry = Pop();
            if(entry.kind != Entry::StringOffset && entry.kind != Entry::Int)
            {
                break;
            }
            const std::string* constant = mScript.GetStringConst(entry.intValue);
            if(constant == nullptr)
            {
                break;
            }
            // Every byte of the constant, NULs included: the terminator is never part of it,
            // and the compiler keeps NULs written inside a literal, so the text compiles back
            // to the same constant.
            PushExpression(StringLiteral(*constant));
            break;
        }

        case SheepInstruction::Breakpoint:
            WriteOut("DebugBreakpoint;", mIndent);
            break;

        case SheepInstruction::ReturnV:
            // Values left before a return or at the end of a body (a condition's value, a
            // call whose result nobody used) are statements of their own; the return that
            // ends a function is the compiler's own.
            WriteValuesAbove(BlockBase());
            if(!mBare && IsFunctionEnd(pos))
            {
                mFunctionOver = true;
                // The compiler ends a function with a return of its own only after another
                // instruction, or where a label or a jump lands on its end.
                if(previous == SheepInstruction::ReturnV && mTargetAt != at)
                {
                    WriteOut("return;", mIndent);
                }
            }
            else
            {
                WriteOut("return;", mIndent);
            }
            break;

        default:
            if(const char* text = OperatorText(op))
            {
                const int precedence = OperatorPrecedence(op);
                // The right operand was pushed last, so it comes off first; swapping these two
                // lines would reverse subtractions and comparisons.
                const std::string right = OperandText(Pop(), precedence, true);
                const std::string left = OperandText(Pop(), precedence, false);
                PushExpression(left + text + right, precedence);
            }
            // SitnSpin, Yield and unknown opcodes write nothing.
            break;
        }
    }
}

// Reads four bytes and moves pos past them. If fewer are left, pos and operand stay unchanged.
bool SheepDecompiler::ReadOperand(int& pos, int32_t& operand) const
{
    if(mCodeSize - pos < 4)
    {
        return false;
    }
    operand = ReadSheepOperand(mCode + pos);
    pos += 4;
    return true;
}

// Looks ahead from the start of an else part for a condition and nothing else, ending in a
// BranchIfZero whose arm closes with a jump to the same chain end. With from 30 and end 70, a
// LoadI at 30 and a BranchIfZero at 35 to 55 need a Branch at 50 to 70; condition is then 35.
bool SheepDecompiler::ElseIfFollows(int from, int32_t end, int32_t& condition) const
{
    int pos = from;
    // Stops at a label or a function start, since neither could be written between else and if.
    while(pos < mCodeSize && mLabels.count(pos) == 0 && mFunctionStarts.count(pos) == 0)
    {
        const uint8_t opcode = mCode[pos];
        const int start = pos++;
        int32_t operand = 0;
        if(SheepInstructionHasOperand(opcode) && !ReadOperand(pos, operand))
        {
            return false;
        }
        if(opcode == static_cast<uint8_t>(SheepInstruction::BranchIfZero))
        {
            // A Branch takes five bytes, the opcode and its operand, and would lie right before
            // the place where the condition jumps when false.
            const int32_t armEnd = operand - 5;
            // The first two tests keep the reads that follow inside the code and must stay in
            // front. An arm without such a Branch gives false, and WalkCode then writes a plain
            // else block with the if inside it.
            if(armEnd < pos || operand > mCodeSize || mCode[armEnd] != static_cast<uint8_t>(SheepInstruction::Branch) ||
               ReadSheepOperand(mCode + armEnd + 1) != end)
            {
                return false;
            }
            condition = start;
            return true;
        }
        if(!IsExpressionInstruction(opcode))
        {
            return false;
        }
    }
    return false;
}

// Takes the position after a return and skips SitnSpin padding. The function is over at the end of
// the code, at a known function start, or after four or more padding bytes, which also covers code
// that no table entry names.
bool SheepDecompiler::IsFunctionEnd(int pos) const
{
    int padding = 0;
    while(pos < mCodeSize && mFunctionStarts.count(pos) == 0 &&
          mCode[pos] == static_cast<uint8_t>(SheepInstruction::SitnSpin))
    {
        ++pos;
        ++padding;
    }
    return pos >= mCodeSize || mFunctionStarts.count(pos) != 0 || padding >= 4;
}

// Opens a function where the table has one, and also for code outside any function, which needs a
// name of its own to be valid source. Padding and bare scripts open nothing.
void SheepDecompiler::StartFunctionAt(int pos)
{
    auto start = mFunctionStarts.find(pos);
    std::string name;
    if(start != mFunctionStarts.end())
    {
        name = start->second;
    }
    else if(!mBare && pos < mCodeSize && (mIndent == 1 || mFunctionOver) &&
            mCode[pos] != static_cast<uint8_t>(SheepInstruction::SitnSpin))
    {
        // Under the name of the function that follows, whose later definition still wins,
        // the code compiles back to the same code and the same table.
        auto next = mFunctionStarts.upper_bound(pos);
        name = next != mFunctionStarts.end() ? next->second : UnusedFunctionName();
    }
    else
    {
        return;
    }
    // The previous function is still open at this point, so its brace is written before the new
    // header.
    if(mIndent > 1)
    {
        --mIndent;
        WriteOut("}", mIndent);
        WriteOut("");
    }
    WriteOut(name + "()", mIndent);
    WriteOut("{", mIndent);
    ++mIndent;
    mElseIfAt = -1;
    mFunctionOver = false;
}

// Closes the blocks that end at this position, innermost first as they lie on top of mBlocks, and
// writes the label if a goto leads here. Without kept values the label comes after the closing
// braces.
void SheepDecompiler::CloseBlocksAt(int pos)
{
    auto label = mLabels.find(pos);
    bool labelDue = label != mLabels.end();
    if(labelDue || (!mBlocks.empty() && mBlocks.back().end == pos))
    {
        // Remembered for ReturnV, which must know whether a jump lands on it.
        mTargetAt = pos;
    }
    while(!mBlocks.empty() && mBlocks.back().end == pos)
    {
        Block& block = mBlocks.back();
        if(WriteValuesAbove(BlockBase()) || mKeptChainEnd == pos)
        {
            block.kept = true;
        }
        if(block.kept)
        {
            // A label after the chain would remove the values that stayed: it was the last
            // statement of this block.
            if(labelDue)
            {
                WriteOut(label->second + ":");
                labelDue = false;
            }
            // Passes the mark on to the next enclosing block that ends here, or to a Branch at
            // this position.
            mKeptChainEnd = pos;
        }
        mBlocks.pop_back();
        --mIndent;
        WriteOut("}", mIndent);
    }
    if(labelDue)
    {
        WriteOut(label->second + ":");
    }
}

// Tries Code$, Code1$, Code2$ and so on until the script has no function of that name.
std::string SheepDecompiler::UnusedFunctionName() const
{
    std::string name = "Code$";
    for(int i = 1; mScript.GetFunctionOffset(name) >= 0; ++i)
    {
        name = "Code" + std::to_string(i) + "$";
    }
    return name;
}

// Writes the entries above depth as statements, oldest first, and drops them. The result tells
// whether a real value was among them; the entries of void calls don't count. A string offset
// counts but has no text to write.
bool SheepDecompiler::WriteValuesAbove(size_t depth)
{
    bool values = false;
    for(size_t i = depth; i < mStack.size(); ++i)
    {
        const Entry& left = mStack[i];
        if(left.voidResult)
        {
            continue;
        }
        values = true;
        if(left.kind == Entry::Expression || left.kind == Entry::Int || left.kind == Entry::Float)
        {
            WriteOut(EntryText(left) + ";", mIndent);
        }
    }
    if(depth < mStack.size())
    {
        mStack.resize(depth);
    }
    return values;
}

size_t SheepDecompiler::BlockBase() const
{
    // A block whose entries a malformed code popped away begins at the stack as it is.
    return mBlocks.empty() ? 0 : std::min(mBlocks.back().base, mStack.size());
}

void SheepDecompiler::Push(Entry entry)
{
    // Code that pushes beyond the machine's stack loses the extra entries.
    if(mStack.size() < static_cast<size_t>(SheepStack::kMaxSize))
    {
        mStack.push_back(std::move(entry));
    }
}

void SheepDecompiler::PushExpression(std::string text, int precedence)
{
    Entry entry;
    entry.kind = Entry::Expression;
    entry.text = std::move(text);
    entry.precedence = precedence;
    Push(std::move(entry));
}

// On an empty stack this gives a default Entry, so malformed code still yields text and the walk
// goes on.
SheepDecompiler::Entry SheepDecompiler::Pop()
{
    if(mStack.empty())
    {
        return Entry();
    }
    Entry entry = std::move(mStack.back());
    mStack.pop_back();
    return entry;
}

std::string SheepDecompiler::EntryText(const Entry& entry)
{
    switch(entry.kind)
    {
    case Entry::Int: return std::to_string(entry.intValue);
    case Entry::Float: return FloatText(entry.floatValue);
    case Entry::Expression: return entry.text;
    default: return std::string(); // an offset not yet turned into its text
    }
}

// Adds brackets where the grammar would otherwise group differently. For subtraction, a right
// operand "b - c" has equal precedence and becomes a - (b - c), while the same text on the left
// needs none: a - b - c.
std::string SheepDecompiler::OperandText(const Entry& entry, int precedence, bool right)
{
    const bool group = entry.kind == Entry::Expression &&
                       (entry.precedence < precedence || (right && entry.precedence == precedence));
    return group ? "(" + entry.text + ")" : EntryText(entry);
}

// A negative index or one past the symbols still gets a name, built from the instruction's type,
// such as intVar9$.
std::string SheepDecompiler::VariableName(int index, const char* typeName) const
{
    if(index >= 0 && static_cast<size_t>(index) < mVariableNames.size())
    {
        return mVariableNames[index];
    }
    return std::string(typeName) + "Var" + std::to_string(index) + "$";
}

void SheepDecompiler::WriteOut(const std::string& text, int indent)
{
    for(int i = 0; i < indent; ++i)
    {
        *mOut << "    ";
    }
    *mOut << text << '\n';
}

void SheepDecompiler::WriteOut(const std::string& text)
{
    *mOut << text << '\n';
}

void SheepScript::Dump() const
{
    const std::string rule(74, '-');
    for(const std::string& line : { "Dumping sheep " + mName, std::string(), rule, std::string("Component   : RQ3Sheep"), rule })
    {
        std::printf("%s\n", line.c_str());
        // Flushed line by line, so that the text is out even if the program stops soon after.
        std::fflush(stdout);
    }
}

void SheepScript::Decompile(const std::string& path) const
{
    SheepDecompiler(*this).DecompileToFile(path);
}

// Writes to a file named like the script, relative to the working directory.
void SheepScript::Decompile() const
{
    // The name may come from an archive: it must not lead out of the working directory.
    if(!IsRelativePathInside(mName))
    {
        std::printf("Can't write to file %s!\n", mName.c_str());
        return;
    }
    Decompile(mName);
}
