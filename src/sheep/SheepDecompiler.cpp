#include "SheepDecompiler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "SheepInstruction.h"
#include "SheepScript.h"
#include "SheepStack.h"
#include "Asset.h"

namespace
{
    std::string FloatText(float value)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(value));
        return buffer;
    }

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
}

SheepDecompiler::SheepDecompiler(const SheepScript& script) :
    mScript(script),
    mCode(script.GetCode()),
    mCodeSize(script.GetCode() != nullptr && script.GetCodeSize() > 0 ? script.GetCodeSize() : 0)
{
    const std::vector<SheepValue>& variables = script.GetVariables();
    mVariableNames.reserve(variables.size());
    for(size_t i = 0; i < variables.size(); ++i)
    {
        mVariableNames.push_back(std::string(TypeName(variables[i].type)) + "Var" + std::to_string(i) + "$");
    }
}

bool SheepDecompiler::DecompileToFile(const std::string& path)
{
    std::ofstream file(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if(!file.is_open())
    {
        std::printf("Can't write to file %s!\n", path.c_str());
        return false;
    }
    Decompile(file);
    return true;
}

void SheepDecompiler::Decompile(std::ostream& out)
{
    mOut = &out;
    mLabels.clear();
    mStack.clear();
    mBlockEnds.clear();
    mBlockBases.clear();
    mIndent = 1;
    mLastBranchTarget = 0;
    mIfFlag = false;

    FindLabels();
    WriteOut("// Decompiled Sheepscript " + mScript.GetName());
    WriteSymbols();
    WriteOut("code");
    WriteOut("{");
    WalkCode();
    while(mIndent > 0)
    {
        --mIndent;
        WriteOut("}", mIndent);
    }
    mOut->flush();
    mOut = nullptr;
}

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
            return;
        }
        if(static_cast<SheepInstruction>(opcode) == SheepInstruction::BranchGoto && mLabels.count(operand) == 0)
        {
            mLabels[operand] = "Label" + std::to_string(mLabels.size()) + "$";
        }
    }
}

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
        default: value = "\"" + variable.GetString() + "\""; break;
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

void SheepDecompiler::WalkCode()
{
    int pos = 0;
    while(true)
    {
        if(const std::string* function = mScript.GetFunctionAtOffset(pos))
        {
            if(mIndent > 1)
            {
                --mIndent;
                WriteOut("}", mIndent);
                WriteOut("");
            }
            WriteOut(*function + "()", mIndent);
            WriteOut("{", mIndent);
            mIfFlag = false;
            ++mIndent;
        }
        auto label = mLabels.find(pos);
        if(label != mLabels.end())
        {
            WriteOut(label->second + ":");
        }
        while(!mBlockEnds.empty() && mBlockEnds.back() == pos)
        {
            WriteValuesAbove(BlockBase());
            mBlockEnds.pop_back();
            mBlockBases.pop_back();
            --mIndent;
            WriteOut("}", mIndent);
        }

        if(pos >= mCodeSize)
        {
            return;
        }
        const SheepInstruction op = static_cast<SheepInstruction>(mCode[pos++]);
        int32_t operand = 0;
        if(SheepInstructionHasOperand(static_cast<uint8_t>(op)) && !ReadOperand(pos, operand))
        {
            return;
        }

        switch(op)
        {
        case SheepInstruction::CallSysFuncV:
        case SheepInstruction::CallSysFuncI:
        case SheepInstruction::CallSysFuncF:
        case SheepInstruction::CallSysFuncS:
        {
            const std::vector<SysFuncImport>& imports = mScript.GetSysImports();
            std::string call = operand >= 0 && static_cast<size_t>(operand) < imports.size()
                                   ? imports[operand].name
                                   : "UnknownFunction" + std::to_string(operand) + "$";
            const Entry countEntry = Pop();
            int count = countEntry.kind == Entry::Int ? countEntry.intValue : 0;
            if(count < 0) { count = 0; }
            if(static_cast<size_t>(count) > mStack.size()) { count = static_cast<int>(mStack.size()); }

            call += "(";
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

        case SheepInstruction::Branch:
        {
            mLastBranchTarget = operand;
            if(mBlockEnds.empty())
            {
                // Nothing open to turn into an else block.
                break;
            }
            if(!FindBranchTo(pos, operand))
            {
                WriteValuesAbove(BlockBase());
                const int outer = mIndent > 0 ? mIndent - 1 : 0;
                WriteOut("}", outer);
                WriteOut("else", outer);
                WriteOut("{", outer);
                mBlockEnds.back() = operand;
                mIfFlag = false;
            }
            else
            {
                // An arm that another arm follows: the next condition is an else-if, also
                // when a chain nested in this arm ended in an else.
                mIfFlag = true;
            }
            break;
        }

        case SheepInstruction::BranchGoto:
            WriteOut("goto " + mLabels[operand] + ";", mIndent);
            break;

        case SheepInstruction::BranchIfZero:
        {
            mBlockEnds.push_back(operand);
            const std::string condition = EntryText(Pop());
            mBlockBases.push_back(mStack.size());
            if(pos < mLastBranchTarget && mIfFlag)
            {
                WriteOut("else if(" + condition + ")", mIndent);
            }
            else
            {
                WriteOut("if(" + condition + ")", mIndent);
            }
            WriteOut("{", mIndent);
            mIfFlag = true;
            ++mIndent;
            break;
        }

        case SheepInstruction::BeginWait:
            WriteOut("wait", mIndent);
            WriteOut("{", mIndent);
            ++mIndent;
            break;

        case SheepInstruction::EndWait:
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
            std::memcpy(&entry.floatValue, &operand, sizeof(entry.floatValue));
            Push(std::move(entry));
            break;
        }
        case SheepInstruction::PushS:
        {
            Entry entry;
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
                PushExpression("-" + EntryText(entry));
            }
            break;
        }

        case SheepInstruction::IToF:
        case SheepInstruction::FToI:
            break;

        case SheepInstruction::Not:
            if(!mStack.empty())
            {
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
            PushExpression("\"" + *constant + "\"");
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
            if(!IsFunctionEnd(pos))
            {
                WriteOut("return;", mIndent);
            }
            break;

        default:
            if(const char* text = OperatorText(op))
            {
                const std::string right = EntryText(Pop());
                const std::string left = EntryText(Pop());
                PushExpression(left + text + right);
            }
            // SitnSpin, Yield and unknown opcodes write nothing.
            break;
        }
    }
}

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

bool SheepDecompiler::FindBranchTo(int from, int32_t target) const
{
    // Another branch to the same end means this one closes an arm of an else-if chain.
    const int end = target < mCodeSize ? target : mCodeSize;
    int pos = from;
    while(pos < end)
    {
        if(mCode[pos++] != static_cast<uint8_t>(SheepInstruction::Branch))
        {
            continue;
        }
        if(mCodeSize - pos < 4)
        {
            return false;
        }
        const int32_t operand = ReadSheepOperand(mCode + pos);
        pos += 4;
        if(operand == target)
        {
            return true;
        }
    }
    return false;
}

bool SheepDecompiler::IsFunctionEnd(int pos) const
{
    while(pos < mCodeSize && mScript.GetFunctionAtOffset(pos) == nullptr)
    {
        if(mCode[pos] != static_cast<uint8_t>(SheepInstruction::SitnSpin))
        {
            return false;
        }
        ++pos;
    }
    return true;
}

void SheepDecompiler::WriteValuesAbove(size_t depth)
{
    for(size_t i = depth; i < mStack.size(); ++i)
    {
        const Entry& left = mStack[i];
        const bool literal = (left.kind == Entry::Int || left.kind == Entry::Float) && !left.voidResult;
        if(left.kind == Entry::Expression || literal)
        {
            WriteOut(EntryText(left) + ";", mIndent);
        }
    }
    if(depth < mStack.size())
    {
        mStack.resize(depth);
    }
}

size_t SheepDecompiler::BlockBase() const
{
    // A block whose entries a malformed code popped away begins at the stack as it is.
    return mBlockBases.empty() ? 0 : std::min(mBlockBases.back(), mStack.size());
}

void SheepDecompiler::Push(Entry entry)
{
    // Code that pushes beyond the machine's stack loses the extra entries.
    if(mStack.size() < static_cast<size_t>(SheepStack::kMaxSize))
    {
        mStack.push_back(std::move(entry));
    }
}

void SheepDecompiler::PushExpression(std::string text)
{
    Entry entry;
    entry.kind = Entry::Expression;
    entry.text = std::move(text);
    Push(std::move(entry));
}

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
        std::fflush(stdout);
    }
}

void SheepScript::Decompile(const std::string& path) const
{
    SheepDecompiler(*this).DecompileToFile(path);
}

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
