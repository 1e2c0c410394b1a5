#include "SheepVM.h"

#include <cerrno>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ReportManager.h"
#include "SheepInstruction.h"
#include "SheepScript.h"
#include "StringUtil.h"
#include "SysFuncs.h"

namespace
{
    const float kFloatTolerance = 0.000001f;

    int32_t ReadOperand(const uint8_t* at)
    {
        uint32_t v = static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
                     (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
        int32_t result;
        std::memcpy(&result, &v, sizeof(result));
        return result;
    }

    float ReadFloatOperand(const uint8_t* at)
    {
        int32_t bits = ReadOperand(at);
        float result;
        std::memcpy(&result, &bits, sizeof(result));
        return result;
    }

    uint32_t IntBits(int32_t value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }

    uint32_t FloatBits(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }

    // Truncates toward zero; values outside the int range saturate and NaN gives 0,
    // where a plain cast would be undefined.
    int32_t FloatToInt(float value)
    {
        if(std::isnan(value)) { return 0; }
        if(value >= 2147483648.0f) { return INT32_MAX; }
        if(value <= -2147483904.0f) { return INT32_MIN; }
        return static_cast<int32_t>(value);
    }

    int32_t StringToInt(const char* text)
    {
        if(text == nullptr)
        {
            return 0;
        }
        errno = 0;
        char* end = nullptr;
        long long value = std::strtoll(text, &end, 10);
        if(end == text)
        {
            std::printf("Warning: string argument '%s' is not a number; passing 0.\n", text);
            return 0;
        }
        if(errno == ERANGE || value > INT32_MAX || value < INT32_MIN)
        {
            std::printf("Warning: string argument '%s' is out of the int range.\n", text);
            return value < 0 ? INT32_MIN : INT32_MAX;
        }
        return static_cast<int32_t>(value);
    }

    float StringToFloat(const char* text)
    {
        if(text == nullptr)
        {
            return 0.0f;
        }
        char* end = nullptr;
        float value = std::strtof(text, &end);
        if(end == text)
        {
            std::printf("Warning: string argument '%s' is not a number; passing 0.0.\n", text);
            return 0.0f;
        }
        return value;
    }

    // Builds the argument of declared type from one stack entry.
    Value ConvertArgument(const SheepValue& entry, int declaredType)
    {
        switch(declaredType)
        {
        case SheepInt:
            switch(entry.type)
            {
            case SheepInt: return Value(entry.GetInt());
            case SheepFloat: return Value(FloatToInt(entry.GetFloat()));
            case SheepString: return Value(StringToInt(entry.text));
            default:
                std::printf("Warning: converting unexpected SheepValue type to int.\n");
                return Value(entry.GetInt());
            }
        case SheepFloat:
            switch(entry.type)
            {
            case SheepFloat: return Value(entry.GetFloat());
            case SheepInt: return Value(static_cast<float>(entry.GetInt()));
            case SheepString: return Value(StringToFloat(entry.text));
            default:
                std::printf("Warning: converting unexpected SheepValue type to float.\n");
                return Value(entry.GetFloat());
            }
        case SheepString:
            switch(entry.type)
            {
            case SheepString: return Value(std::string(entry.GetTextOrEmpty()));
            case SheepInt: return Value(std::to_string(entry.GetInt()));
            case SheepFloat:
            {
                char buffer[64];
                std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(entry.GetFloat()));
                return Value(std::string(buffer));
            }
            default:
                std::printf("Warning: converting unexpected SheepValue type to string.\n");
                return Value(std::string(entry.GetTextOrEmpty()));
            }
        default:
            std::printf("Invalid arg type: %d\n", declaredType);
            return Value(0);
        }
    }
}

SheepVM::~SheepVM()
{
    for(SheepInstance* instance : mInstances) { delete instance; }
    for(SheepThread* thread : mThreads) { delete thread; }
    for(NotifyLink* link : mNotifyLinks) { delete link; }
}

SheepThread* SheepVM::CreateThread(SheepInstance* instance, int offset, const std::string& functionName,
                                   std::function<void()> finishCallback, const std::string& tag)
{
    SheepThread* thread = GetIdleThread();
    thread->mInstance = instance;
    thread->mFinishCallback = std::move(finishCallback);
    thread->mCodeOffset = offset;
    thread->mTag = tag;
    thread->mFunctionName = functionName;
    thread->mId = mNextThreadId++;
    if(instance != nullptr)
    {
        ++instance->mRefCount;
    }
    return thread;
}

SheepThread* SheepVM::StartExecution(SheepInstance* instance, int offset, const std::string& functionName,
                                     std::function<void()> finishCallback, const std::string& tag)
{
    if(instance == nullptr)
    {
        if(finishCallback) { finishCallback(); }
        return nullptr;
    }
    SheepThread* thread = CreateThread(instance, offset, functionName, std::move(finishCallback), tag);
    ContinueExecution(thread);
    return thread;
}

uint64_t SheepVM::Execute(SheepScript* script, std::function<void()> finishCallback, const std::string& tag)
{
    if(script == nullptr)
    {
        if(finishCallback) { finishCallback(); }
        return 0;
    }
    const std::string* name = script->GetFunctionAtOffset(0);
    std::string functionName = name != nullptr ? *name : std::string("X$");
    SheepThread* thread = StartExecution(GetInstance(script), 0, functionName, std::move(finishCallback), tag);
    return thread != nullptr ? thread->mId : 0;
}

uint64_t SheepVM::Execute(SheepScript* script, const std::string& functionName, std::function<void()> finishCallback,
                          const std::string& tag)
{
    if(script == nullptr)
    {
        if(finishCallback) { finishCallback(); }
        return 0;
    }
    int offset = script->GetFunctionOffset(functionName);
    if(offset < 0)
    {
        std::printf("ERROR: Couldn't find function: %s\n", functionName.c_str());
        if(finishCallback) { finishCallback(); }
        return 0;
    }
    SheepThread* thread = StartExecution(GetInstance(script), offset, functionName, std::move(finishCallback), tag);
    return thread != nullptr ? thread->mId : 0;
}

bool SheepVM::Evaluate(SheepScript* script, int n, int v)
{
    SheepInstance* instance = GetInstance(script);
    if(instance == nullptr)
    {
        return false;
    }
    if(instance->mVariables.size() >= 1 && instance->mVariables[0].type == SheepInt)
    {
        instance->mVariables[0].SetInt(n);
    }
    if(instance->mVariables.size() >= 2 && instance->mVariables[1].type == SheepInt)
    {
        instance->mVariables[1].SetInt(v);
    }

    SheepThread* thread = StartExecution(instance, 0, "X$", nullptr, "");
    if(thread == nullptr || thread->mStack.IsEmpty())
    {
        return false;
    }
    const SheepValue& top = thread->mStack.Peek();
    switch(top.type)
    {
    case SheepInt: return top.GetInt() != 0;
    case SheepFloat: return !(std::fabs(top.GetFloat()) < kFloatTolerance);
    case SheepString: return top.text != nullptr && top.text[0] != '\0';
    default: return false;
    }
}

void SheepVM::ContinueExecution(SheepThread* thread)
{
    if(thread == nullptr)
    {
        return;
    }
    SheepThread* previousThread = mCurrentThread;
    mCurrentThread = thread;
    ++thread->mPassDepth;

    if(!thread->mRunning)
    {
        thread->mRunning = true;
        LogMachine(thread, " created and starting");
    }
    else if(thread->mInWaitBlock)
    {
        thread->mBlocked = false;
        thread->mInWaitBlock = false;
        LogMachine(thread, " released at line -1");
    }

    RunInstructions(thread);

    if(thread->mRunning)
    {
        LogMachine(thread, thread->mInWaitBlock ? " is blocked at line -1" : " is in some weird unexpected state!");
        --thread->mPassDepth;
        mCurrentThread = previousThread;
        return;
    }

    LogMachine(thread, " is exiting");
    ReleaseInstance(thread);
    DetachNotifyLinks(thread);
    if(thread->mFinishCallback)
    {
        std::function<void()> callback = std::move(thread->mFinishCallback);
        thread->mFinishCallback = nullptr;
        callback();
    }
    --thread->mPassDepth;
    mCurrentThread = previousThread;
}

void SheepVM::RunInstructions(SheepThread* thread)
{
    SheepScript* script = thread->mInstance != nullptr ? thread->mInstance->mScript : nullptr;
    const uint8_t* code = script != nullptr ? script->GetCode() : nullptr;
    const int codeSize = code != nullptr ? script->GetCodeSize() : 0;
    SheepInstance* instance = thread->mInstance;
    SheepStack& stack = thread->mStack;
    const uint64_t startCount = mInstructionCount;

    int pc = thread->mCodeOffset;
    if(pc < 0 || pc > codeSize)
    {
        Fault(thread, "start offset outside the code", pc);
        return;
    }

    while(pc < codeSize)
    {
        const int instructionOffset = pc;
        const uint8_t opcode = code[pc++];
        ++mInstructionCount;
        if(mStepLimit != 0 && mInstructionCount - startCount > mStepLimit)
        {
            thread->mCodeOffset = instructionOffset;
            Fault(thread, "step limit exceeded", instructionOffset);
            return;
        }

        int32_t operand = 0;
        if(SheepInstructionHasOperand(opcode))
        {
            if(codeSize - pc < 4)
            {
                thread->mCodeOffset = codeSize;
                Fault(thread, "operand past the end of the code", instructionOffset);
                return;
            }
            operand = ReadOperand(code + pc);
            pc += 4;
        }

// Ends the thread when the stack holds fewer than n entries or has no room for m more.
#define SHEEP_NEED(n) \
        if(!stack.Holds(n)) { thread->mCodeOffset = pc; Fault(thread, "stack underflow", instructionOffset); return; }
#define SHEEP_ROOM(m) \
        if(!stack.CanPush(m)) { thread->mCodeOffset = pc; Fault(thread, "stack overflow", instructionOffset); return; }
#define SHEEP_JUMP(target) \
        if((target) < 0 || (target) > codeSize) \
        { thread->mCodeOffset = pc; Fault(thread, "jump outside the code", instructionOffset); return; } \
        pc = (target);

        switch(static_cast<SheepInstruction>(opcode))
        {
        case SheepInstruction::SitnSpin:
        case SheepInstruction::Breakpoint:
            break;

        case SheepInstruction::Yield:
            thread->mCodeOffset = pc;
            return;

        case SheepInstruction::CallSysFuncV:
        case SheepInstruction::CallSysFuncI:
        case SheepInstruction::CallSysFuncF:
        case SheepInstruction::CallSysFuncS:
        {
            SysFuncImport* import = script->GetSysImport(operand);
            if(import == nullptr)
            {
                std::printf("Invalid function index %d\n", operand);
                break;
            }
            // Faults found by the bridge name this instruction.
            thread->mCodeOffset = instructionOffset;
            Value result = CallSysFunc(thread, import);
            if(!thread->mRunning)
            {
                // Ended by a fault in the call, or stopped by the function it called.
                return;
            }
            SHEEP_ROOM(1);
            switch(static_cast<SheepInstruction>(opcode))
            {
            case SheepInstruction::CallSysFuncF:
                stack.PushFloat(result.GetFloat());
                break;
            case SheepInstruction::CallSysFuncS:
                if(const std::string* text = result.As<std::string>())
                {
                    auto owned = std::make_shared<const std::string>(*text);
                    const char* chars = owned->c_str();
                    stack.PushString(chars, std::move(owned));
                }
                else
                {
                    stack.PushString("");
                }
                break;
            default:
                stack.PushInt(result.GetInt());
                break;
            }
            break;
        }

        case SheepInstruction::Branch:
        case SheepInstruction::BranchGoto:
            SHEEP_JUMP(operand);
            break;

        case SheepInstruction::BranchIfZero:
        {
            SHEEP_NEED(1);
            const bool zero = stack.Pop().bits == 0;
            if(zero)
            {
                SHEEP_JUMP(operand);
            }
            break;
        }

        case SheepInstruction::BeginWait:
            thread->mInWaitBlock = true;
            thread->mWaitStartOffset = instructionOffset;
            break;

        case SheepInstruction::EndWait:
            if(thread->mWaitCount > 0)
            {
                thread->mBlocked = true;
                thread->mCodeOffset = pc;
                return;
            }
            thread->mInWaitBlock = false;
            break;

        case SheepInstruction::ReturnV:
            thread->mRunning = false;
            thread->mCodeOffset = pc;
            return;

        case SheepInstruction::StoreI:
        case SheepInstruction::StoreF:
        case SheepInstruction::StoreS:
        {
            if(operand < 0 || operand >= static_cast<int>(instance->mVariables.size())) { break; }
            SHEEP_NEED(1);
            const SheepValue& x = stack.Pop();
            SheepValue& variable = instance->mVariables[operand];
            if(opcode == static_cast<uint8_t>(SheepInstruction::StoreI))
            {
                variable.SetBits(SheepInt, x.bits);
            }
            else if(opcode == static_cast<uint8_t>(SheepInstruction::StoreF))
            {
                variable.SetBits(SheepFloat, x.bits);
            }
            else
            {
                // Only a string entry has text; anything else leaves the variable without text.
                variable.SetString(x.type == SheepString ? x.text : nullptr,
                                   x.type == SheepString ? x.textOwner : nullptr);
            }
            break;
        }

        case SheepInstruction::LoadI:
        case SheepInstruction::LoadF:
        case SheepInstruction::LoadS:
        {
            if(operand < 0 || operand >= static_cast<int>(instance->mVariables.size())) { break; }
            SHEEP_ROOM(1);
            const SheepValue& variable = instance->mVariables[operand];
            if(opcode == static_cast<uint8_t>(SheepInstruction::LoadI))
            {
                stack.PushInt(variable.GetInt());
            }
            else if(opcode == static_cast<uint8_t>(SheepInstruction::LoadF))
            {
                stack.PushFloat(variable.GetFloat());
            }
            else
            {
                stack.PushString(variable.type == SheepString ? variable.text : nullptr,
                                 variable.type == SheepString ? variable.textOwner : nullptr);
            }
            break;
        }

        case SheepInstruction::PushI:
            SHEEP_ROOM(1);
            stack.PushInt(operand);
            break;

        case SheepInstruction::PushF:
            SHEEP_ROOM(1);
            stack.PushFloat(ReadFloatOperand(code + pc - 4));
            break;

        case SheepInstruction::PushS:
            SHEEP_ROOM(1);
            stack.PushStringOffset(operand);
            break;

        case SheepInstruction::Pop:
            SHEEP_NEED(1);
            stack.Pop();
            break;

        case SheepInstruction::AddI:
        case SheepInstruction::SubtractI:
        case SheepInstruction::MultiplyI:
        case SheepInstruction::DivideI:
        case SheepInstruction::Modulo:
        case SheepInstruction::IsEqualI:
        case SheepInstruction::IsNotEqualI:
        case SheepInstruction::IsGreaterI:
        case SheepInstruction::IsLessI:
        case SheepInstruction::IsGreaterEqualI:
        case SheepInstruction::IsLessEqualI:
        case SheepInstruction::And:
        case SheepInstruction::Or:
        {
            SHEEP_NEED(2);
            const int32_t b = stack.Peek(0).GetInt();
            const int32_t a = stack.Peek(1).GetInt();
            const uint32_t ua = static_cast<uint32_t>(a);
            const uint32_t ub = static_cast<uint32_t>(b);
            uint32_t result = 0;
            switch(static_cast<SheepInstruction>(opcode))
            {
            case SheepInstruction::AddI: result = ua + ub; break;
            case SheepInstruction::SubtractI: result = ua - ub; break;
            case SheepInstruction::MultiplyI: result = ua * ub; break;
            case SheepInstruction::DivideI:
                if(b == 0)
                {
                    std::printf("Divide by zero!\n");
                    result = 0;
                }
                else if(a == INT32_MIN && b == -1)
                {
                    thread->mCodeOffset = pc;
                    Fault(thread, "integer overflow in division", instructionOffset);
                    return;
                }
                else
                {
                    result = IntBits(a / b);
                }
                break;
            case SheepInstruction::Modulo:
                if(b == 0)
                {
                    std::printf("Divide by zero!\n");
                    result = 0;
                }
                else
                {
                    // The remainder of INT_MIN by -1 is 0; computing it would trap.
                    result = b == -1 ? 0 : IntBits(a % b);
                }
                break;
            case SheepInstruction::IsEqualI: result = a == b; break;
            case SheepInstruction::IsNotEqualI: result = a != b; break;
            case SheepInstruction::IsGreaterI: result = a > b; break;
            case SheepInstruction::IsLessI: result = a < b; break;
            case SheepInstruction::IsGreaterEqualI: result = a >= b; break;
            case SheepInstruction::IsLessEqualI: result = a <= b; break;
            case SheepInstruction::And: result = (a != 0 && b != 0); break;
            case SheepInstruction::Or: result = (a != 0 || b != 0); break;
            default: break;
            }
            stack.Pop(1);
            stack.Peek().SetBits(SheepInt, result);
            break;
        }

        case SheepInstruction::AddF:
        case SheepInstruction::SubtractF:
        case SheepInstruction::MultiplyF:
        case SheepInstruction::DivideF:
        {
            SHEEP_NEED(2);
            const float b = stack.Peek(0).GetFloat();
            const float a = stack.Peek(1).GetFloat();
            float result = 0.0f;
            switch(static_cast<SheepInstruction>(opcode))
            {
            case SheepInstruction::AddF: result = a + b; break;
            case SheepInstruction::SubtractF: result = a - b; break;
            case SheepInstruction::MultiplyF: result = a * b; break;
            default:
                if(std::fabs(b) < kFloatTolerance)
                {
                    std::printf("Divide by zero!\n");
                    result = 0.0f;
                }
                else
                {
                    result = a / b;
                }
                break;
            }
            stack.Pop(1);
            stack.Peek().SetBits(SheepFloat, FloatBits(result));
            break;
        }

        case SheepInstruction::IsEqualF:
        case SheepInstruction::IsNotEqualF:
        case SheepInstruction::IsGreaterF:
        case SheepInstruction::IsLessF:
        case SheepInstruction::IsGreaterEqualF:
        case SheepInstruction::IsLessEqualF:
        {
            SHEEP_NEED(2);
            const float b = stack.Peek(0).GetFloat();
            const float a = stack.Peek(1).GetFloat();
            bool result = false;
            switch(static_cast<SheepInstruction>(opcode))
            {
            case SheepInstruction::IsEqualF: result = std::fabs(a - b) < kFloatTolerance; break;
            case SheepInstruction::IsNotEqualF: result = !(std::fabs(a - b) < kFloatTolerance); break;
            case SheepInstruction::IsGreaterF: result = a > b; break;
            case SheepInstruction::IsLessF: result = a < b; break;
            case SheepInstruction::IsGreaterEqualF: result = a >= b; break;
            default: result = a <= b; break;
            }
            stack.Pop(1);
            stack.Peek().SetBits(SheepInt, result ? 1u : 0u);
            break;
        }

        case SheepInstruction::NegateI:
        {
            SHEEP_NEED(1);
            SheepValue& x = stack.Peek();
            x.bits = 0u - x.bits;
            break;
        }

        case SheepInstruction::NegateF:
        {
            SHEEP_NEED(1);
            SheepValue& x = stack.Peek();
            x.bits ^= 0x80000000u;
            break;
        }

        case SheepInstruction::IToF:
        case SheepInstruction::FToI:
        {
            if(operand < 0)
            {
                thread->mCodeOffset = pc;
                Fault(thread, "conversion depth below the top of the stack", instructionOffset);
                return;
            }
            SHEEP_NEED(operand + 1);
            SheepValue& x = stack.Peek(operand);
            if(opcode == static_cast<uint8_t>(SheepInstruction::IToF))
            {
                x.SetFloat(static_cast<float>(x.GetInt()));
            }
            else
            {
                x.SetInt(FloatToInt(x.GetFloat()));
            }
            break;
        }

        case SheepInstruction::Not:
        {
            SHEEP_NEED(1);
            SheepValue& x = stack.Peek();
            x.bits = x.bits == 0 ? 1u : 0u;
            break;
        }

        case SheepInstruction::GetString:
        {
            SHEEP_NEED(1);
            const int32_t offset = stack.Pop().GetInt();
            if(const std::string* text = script->GetStringConst(offset))
            {
                stack.PushString(text->c_str());
            }
            break;
        }

        default:
            std::printf("Unaccounted for Sheep Instruction: %d\n", static_cast<int>(static_cast<int8_t>(opcode)));
            break;
        }
#undef SHEEP_NEED
#undef SHEEP_ROOM
#undef SHEEP_JUMP
    }

    // Reading past the last byte ends the thread like ReturnV.
    thread->mCodeOffset = pc;
    thread->mRunning = false;
}

Value SheepVM::CallSysFunc(SheepThread* thread, SysFuncImport* import)
{
    SysFunc* sysFunc = GetSysFunc(import);
    if(sysFunc == nullptr)
    {
        std::printf("Sheep uses undeclared function %s\n", import != nullptr ? import->name.c_str() : "");
        return Value(0);
    }

    SheepStack& stack = thread->mStack;
    if(!stack.Holds(1))
    {
        Fault(thread, "stack underflow in call of " + sysFunc->name, thread->mCodeOffset);
        return Value(0);
    }
    const int count = stack.Pop().GetInt();
    if(count < 0 || !stack.Holds(count))
    {
        Fault(thread, "stack underflow in call of " + sysFunc->name, thread->mCodeOffset);
        return Value(0);
    }
    if(count != static_cast<int>(sysFunc->argumentTypes.size()))
    {
        Fault(thread, "argument count does not match " + sysFunc->name, thread->mCodeOffset);
        return Value(0);
    }

    std::vector<Value> args;
    args.reserve(count);
    const int first = stack.GetSize() - count;
    for(int i = 0; i < count; ++i)
    {
        args.push_back(ConvertArgument(stack.At(first + i), sysFunc->argumentTypes[i]));
    }
    stack.Pop(count);

    Value result;
    switch(count)
    {
    case 0: result = ::CallSysFunc(sysFunc->name); break;
    case 1: result = ::CallSysFunc(sysFunc->name, args[0]); break;
    case 2: result = ::CallSysFunc(sysFunc->name, args[0], args[1]); break;
    case 3: result = ::CallSysFunc(sysFunc->name, args[0], args[1], args[2]); break;
    case 4: result = ::CallSysFunc(sysFunc->name, args[0], args[1], args[2], args[3]); break;
    case 5: result = ::CallSysFunc(sysFunc->name, args[0], args[1], args[2], args[3], args[4]); break;
    case 6: result = ::CallSysFunc(sysFunc->name, args[0], args[1], args[2], args[3], args[4], args[5]); break;
    default:
        std::printf("SheepVM: Unimplemented arg count: %d\n", count);
        break;
    }

    if(mExecError)
    {
        gReportManager.Log("Error", "An error occurred while executing " + thread->GetName());
        mExecError = false;
    }
    return result;
}

void SheepVM::StopExecution(const std::string& tag)
{
    const size_t count = mThreads.size();
    for(size_t i = 0; i < count; ++i)
    {
        SheepThread* thread = mThreads[i];
        if(!thread->mRunning || !StringUtil::EqualsIgnoreCase(thread->mTag, tag))
        {
            continue;
        }
        // Held like a pass in progress, so a callback that starts threads can't take this object over.
        ++thread->mPassDepth;
        LogMachine(thread, " is exiting");
        thread->mRunning = false;
        if(thread->mFinishCallback)
        {
            std::function<void()> callback = std::move(thread->mFinishCallback);
            thread->mFinishCallback = nullptr;
            callback();
        }
        ReleaseInstance(thread);
        DetachNotifyLinks(thread);
        --thread->mPassDepth;
    }
}

bool SheepVM::IsThreadRunning(uint64_t id) const
{
    for(const SheepThread* thread : mThreads)
    {
        if(thread->mId == id)
        {
            return thread->mRunning;
        }
    }
    return false;
}

bool SheepVM::IsAnyThreadRunning() const
{
    for(const SheepThread* thread : mThreads)
    {
        if(thread->mRunning) { return true; }
    }
    return false;
}

SheepInstance* SheepVM::GetInstance(SheepScript* script)
{
    if(script == nullptr)
    {
        return nullptr;
    }
    for(SheepInstance* instance : mInstances)
    {
        if(instance->mScript == script && instance->mRefCount > 0)
        {
            return instance;
        }
    }
    SheepInstance* instance = nullptr;
    for(SheepInstance* candidate : mInstances)
    {
        if(candidate->mRefCount == 0)
        {
            instance = candidate;
            break;
        }
    }
    if(instance == nullptr)
    {
        instance = new SheepInstance();
        mInstances.push_back(instance);
    }
    instance->mScript = script;
    instance->mVariables = script->GetVariables();
    return instance;
}

SheepThread* SheepVM::GetIdleThread()
{
    for(SheepThread* thread : mThreads)
    {
        if(!thread->mRunning && thread->mPassDepth == 0)
        {
            thread->Reset();
            return thread;
        }
    }
    SheepThread* thread = new SheepThread(this);
    mThreads.push_back(thread);
    thread->Reset();
    return thread;
}

NotifyLink* SheepVM::GetNotifyLink()
{
    for(NotifyLink* link : mNotifyLinks)
    {
        if(link->IsFree())
        {
            return link;
        }
    }
    NotifyLink* link = new NotifyLink();
    mNotifyLinks.push_back(link);
    return link;
}

void SheepVM::Fault(SheepThread* thread, const std::string& what, int offset)
{
    gReportManager.Log("Error", "Sheep " + thread->GetName() + " stopped: " + what + " at code offset " +
                                    std::to_string(offset));
    thread->mRunning = false;
}

void SheepVM::ReleaseInstance(SheepThread* thread)
{
    if(thread->mInstance != nullptr && !thread->mInstanceReleased)
    {
        --thread->mInstance->mRefCount;
        thread->mInstanceReleased = true;
    }
}

void SheepVM::DetachNotifyLinks(SheepThread* thread)
{
    // A thread that ends inside a wait block (a return before EndWait) must not
    // be resumed by callbacks that arrive after its object is reused.
    for(NotifyLink* link : mNotifyLinks)
    {
        if(link->mThread == thread)
        {
            link->mThread = nullptr;
        }
    }
}

void SheepVM::LogMachine(SheepThread* thread, const char* suffix)
{
    gReportManager.Log("SheepMachine", "Sheep " + thread->GetName() + suffix);
}
