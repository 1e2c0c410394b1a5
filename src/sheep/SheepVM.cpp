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
                // Only string entries carry text.
                std::printf("Warning: converting unexpected SheepValue type to string.\n");
                return Value(std::string());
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
    ++mPassNesting;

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

    if(mPassNesting > kMaxPassNesting)
    {
        // Scripts that start themselves through system functions would otherwise
        // nest passes until the native stack runs out.
        Fault(thread, "passes nested too deeply", thread->mCodeOffset);
    }
    else
    {
        RunInstructions(thread);
    }

    if(thread->mRunning)
    {
        LogMachine(thread, thread->mInWaitBlock ? " is blocked at line -1" : " is in some weird unexpected state!");
        --thread->mPassDepth;
        --mPassNesting;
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
    --mPassNesting;
    mCurrentThread = previousThread;
}

void SheepVM::RunInstructions(SheepThread* thread)
{
    SheepScript* script = thread->mInstance != nullptr ? thread->mInstance->mScript : nullptr;
    const uint8_t* code = script != nullptr ? script->GetCode() : nullptr;
    const int codeSize = code != nullptr ? script->GetCodeSize() : 0;
    SheepInstance* instance = thread->mInstance;
    SheepStack& stack = thread->mStack;

    // The hot state lives in locals and goes back to the thread before anything
    // that may look at it (system functions, faults, the end of the pass).
    SheepValue* const base = stack.mStack;
    int sp = stack.mStackSize;
    uint64_t steps = 0;
    uint64_t totalSteps = 0;
    const uint64_t stepLimit = mStepLimit;
    int pc = thread->mCodeOffset;
    int instructionOffset = pc;
    uint8_t opcode = 0;
    int32_t operand = 0;
    const char* faultWhat = nullptr;

    // Each handler ends with its own dispatch (threaded code), which branch
    // predictors follow far better than one shared switch. Opcode 12 and every
    // byte above 52 are unknown.
    static const void* const kHandlers[53] = {
        &&opSitnSpin, &&opYield, &&opCallSysFunc, &&opCallSysFunc, &&opCallSysFunc, &&opCallSysFunc,
        &&opBranch, &&opBranch, &&opBranchIfZero, &&opBeginWait, &&opEndWait, &&opReturnV, &&opUnknown,
        &&opStoreI, &&opStoreF, &&opStoreS, &&opLoadI, &&opLoadF, &&opLoadS, &&opPushI, &&opPushF, &&opPushS,
        &&opPop, &&opAddI, &&opAddF, &&opSubtractI, &&opSubtractF, &&opMultiplyI, &&opMultiplyF,
        &&opDivideI, &&opDivideF, &&opNegateI, &&opNegateF, &&opIsEqualI, &&opIsEqualF, &&opIsNotEqualI,
        &&opIsNotEqualF, &&opIsGreaterI, &&opIsGreaterF, &&opIsLessI, &&opIsLessF, &&opIsGreaterEqualI,
        &&opIsGreaterEqualF, &&opIsLessEqualI, &&opIsLessEqualF, &&opIToF, &&opFToI, &&opModulo, &&opAnd,
        &&opOr, &&opNot, &&opGetString, &&opSitnSpin
    };

// Plain macros rather than lambdas, so sp and steps never have their address
// taken and stay in registers.
#define SHEEP_SYNC() \
    do { stack.mStackSize = sp; mInstructionCount += steps; steps = 0; } while(false)
#define SHEEP_FAULT(what) \
    do { faultWhat = (what); goto faulted; } while(false)
#define SHEEP_DISPATCH() \
    do { \
        if(pc >= codeSize) { goto endOfCode; } \
        instructionOffset = pc; \
        opcode = code[pc++]; \
        ++steps; \
        if(stepLimit != 0 && ++totalSteps > stepLimit) { pc = instructionOffset; SHEEP_FAULT("step limit exceeded"); } \
        goto *(opcode < 53 ? kHandlers[opcode] : &&opUnknown); \
    } while(false)
// The 4-byte operand, for the instructions that carry one.
#define SHEEP_OPERAND() \
    do { \
        if(codeSize - pc < 4) { pc = codeSize; SHEEP_FAULT("operand past the end of the code"); } \
        operand = ReadOperand(code + pc); \
        pc += 4; \
    } while(false)
// Ends the thread when the stack holds fewer than n entries or has no room for one more.
#define SHEEP_NEED(n) \
    do { if(sp < (n)) { SHEEP_FAULT("stack underflow"); } } while(false)
#define SHEEP_ROOM() \
    do { if(sp >= SheepStack::kMaxSize) { SHEEP_FAULT("stack overflow"); } } while(false)
#define SHEEP_JUMP(target) \
    do { \
        if((target) < 0 || (target) > codeSize) { SHEEP_FAULT("jump outside the code"); } \
        pc = (target); \
    } while(false)
#define SHEEP_INT_BINARY(expression) \
    do { \
        SHEEP_NEED(2); \
        const int32_t b = base[sp - 1].GetInt(); \
        const int32_t a = base[sp - 2].GetInt(); \
        (void)a; (void)b; \
        --sp; \
        base[sp - 1].SetBits(SheepInt, static_cast<uint32_t>(expression)); \
        SHEEP_DISPATCH(); \
    } while(false)
#define SHEEP_FLOAT_BINARY(expression) \
    do { \
        SHEEP_NEED(2); \
        const float b = base[sp - 1].GetFloat(); \
        const float a = base[sp - 2].GetFloat(); \
        --sp; \
        base[sp - 1].SetBits(SheepFloat, FloatBits(expression)); \
        SHEEP_DISPATCH(); \
    } while(false)
#define SHEEP_FLOAT_COMPARE(expression) \
    do { \
        SHEEP_NEED(2); \
        const float b = base[sp - 1].GetFloat(); \
        const float a = base[sp - 2].GetFloat(); \
        --sp; \
        base[sp - 1].SetBits(SheepInt, (expression) ? 1u : 0u); \
        SHEEP_DISPATCH(); \
    } while(false)

    if(pc < 0 || pc > codeSize)
    {
        SHEEP_FAULT("start offset outside the code");
    }
    SHEEP_DISPATCH();

opSitnSpin:
    SHEEP_DISPATCH();

opYield:
    SHEEP_SYNC();
    thread->mCodeOffset = pc;
    return;

opCallSysFunc:
    {
        SHEEP_OPERAND();
        SysFuncImport* import = script->GetSysImport(operand);
        if(import == nullptr)
        {
            std::printf("Invalid function index %d\n", operand);
            SHEEP_DISPATCH();
        }
        SHEEP_SYNC();
        // Faults found by the bridge name this instruction.
        thread->mCodeOffset = instructionOffset;
        Value result = CallSysFunc(thread, import);
        sp = stack.mStackSize;
        if(!thread->mRunning)
        {
            // Ended by a fault in the call, or stopped by the function it called.
            thread->mCodeOffset = pc;
            return;
        }
        SHEEP_ROOM();
        if(opcode == static_cast<uint8_t>(SheepInstruction::CallSysFuncF))
        {
            base[sp++].SetBits(SheepFloat, FloatBits(result.GetFloat()));
        }
        else if(opcode == static_cast<uint8_t>(SheepInstruction::CallSysFuncS))
        {
            if(const std::string* text = result.As<std::string>())
            {
                auto owned = std::make_shared<const std::string>(*text);
                const char* chars = owned->c_str();
                base[sp++].SetString(chars, std::move(owned));
            }
            else
            {
                base[sp++].SetString("");
            }
        }
        else
        {
            base[sp++].SetBits(SheepInt, IntBits(result.GetInt()));
        }
    }
    SHEEP_DISPATCH();

opBranch:
    SHEEP_OPERAND();
    SHEEP_JUMP(operand);
    SHEEP_DISPATCH();

opBranchIfZero:
    SHEEP_OPERAND();
    SHEEP_NEED(1);
    --sp;
    if(base[sp].bits == 0)
    {
        SHEEP_JUMP(operand);
    }
    SHEEP_DISPATCH();

opBeginWait:
    thread->mInWaitBlock = true;
    thread->mWaitStartOffset = instructionOffset;
    SHEEP_DISPATCH();

opEndWait:
    if(thread->mWaitCount > 0)
    {
        SHEEP_SYNC();
        thread->mBlocked = true;
        thread->mCodeOffset = pc;
        return;
    }
    thread->mInWaitBlock = false;
    SHEEP_DISPATCH();

opReturnV:
    SHEEP_SYNC();
    thread->mRunning = false;
    thread->mCodeOffset = pc;
    return;

opStoreI:
    SHEEP_OPERAND();
    if(operand >= 0 && operand < static_cast<int>(instance->mVariables.size()))
    {
        SHEEP_NEED(1);
        --sp;
        instance->mVariables[operand].SetBits(SheepInt, base[sp].bits);
    }
    SHEEP_DISPATCH();

opStoreF:
    SHEEP_OPERAND();
    if(operand >= 0 && operand < static_cast<int>(instance->mVariables.size()))
    {
        SHEEP_NEED(1);
        --sp;
        instance->mVariables[operand].SetBits(SheepFloat, base[sp].bits);
    }
    SHEEP_DISPATCH();

opStoreS:
    SHEEP_OPERAND();
    if(operand >= 0 && operand < static_cast<int>(instance->mVariables.size()))
    {
        SHEEP_NEED(1);
        const SheepValue& x = base[--sp];
        // Only a string entry has text; anything else leaves the variable without text.
        if(x.type == SheepString)
        {
            instance->mVariables[operand].SetString(x.text, x.textOwner);
        }
        else
        {
            instance->mVariables[operand].SetString(nullptr);
        }
    }
    SHEEP_DISPATCH();

opLoadI:
    SHEEP_OPERAND();
    if(operand >= 0 && operand < static_cast<int>(instance->mVariables.size()))
    {
        SHEEP_ROOM();
        base[sp++].SetBits(SheepInt, instance->mVariables[operand].bits);
    }
    SHEEP_DISPATCH();

opLoadF:
    SHEEP_OPERAND();
    if(operand >= 0 && operand < static_cast<int>(instance->mVariables.size()))
    {
        SHEEP_ROOM();
        base[sp++].SetBits(SheepFloat, instance->mVariables[operand].bits);
    }
    SHEEP_DISPATCH();

opLoadS:
    SHEEP_OPERAND();
    if(operand >= 0 && operand < static_cast<int>(instance->mVariables.size()))
    {
        SHEEP_ROOM();
        const SheepValue& variable = instance->mVariables[operand];
        if(variable.type == SheepString)
        {
            base[sp++].SetString(variable.text, variable.textOwner);
        }
        else
        {
            base[sp++].SetString(nullptr);
        }
    }
    SHEEP_DISPATCH();

opPushI:
    SHEEP_OPERAND();
    SHEEP_ROOM();
    base[sp++].SetBits(SheepInt, IntBits(operand));
    SHEEP_DISPATCH();

opPushF:
    SHEEP_OPERAND();
    SHEEP_ROOM();
    base[sp++].SetBits(SheepFloat, IntBits(operand));
    SHEEP_DISPATCH();

opPushS:
    SHEEP_OPERAND();
    SHEEP_ROOM();
    base[sp++].SetStringOffset(operand);
    SHEEP_DISPATCH();

opPop:
    SHEEP_NEED(1);
    --sp;
    SHEEP_DISPATCH();

opAddI: SHEEP_INT_BINARY(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
opSubtractI: SHEEP_INT_BINARY(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
opMultiplyI: SHEEP_INT_BINARY(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
opIsEqualI: SHEEP_INT_BINARY(a == b);
opIsNotEqualI: SHEEP_INT_BINARY(a != b);
opIsGreaterI: SHEEP_INT_BINARY(a > b);
opIsLessI: SHEEP_INT_BINARY(a < b);
opIsGreaterEqualI: SHEEP_INT_BINARY(a >= b);
opIsLessEqualI: SHEEP_INT_BINARY(a <= b);
opAnd: SHEEP_INT_BINARY(a != 0 && b != 0);
opOr: SHEEP_INT_BINARY(a != 0 || b != 0);

opDivideI:
opModulo:
    {
        SHEEP_NEED(2);
        const int32_t b = base[sp - 1].GetInt();
        const int32_t a = base[sp - 2].GetInt();
        int32_t result = 0;
        if(b == 0)
        {
            std::printf("Divide by zero!\n");
        }
        else if(opcode == static_cast<uint8_t>(SheepInstruction::Modulo))
        {
            // The remainder of INT_MIN by -1 is 0; computing it would trap.
            result = b == -1 ? 0 : a % b;
        }
        else if(a == INT32_MIN && b == -1)
        {
            SHEEP_FAULT("integer overflow in division");
        }
        else
        {
            result = a / b;
        }
        --sp;
        base[sp - 1].SetBits(SheepInt, IntBits(result));
    }
    SHEEP_DISPATCH();

opAddF: SHEEP_FLOAT_BINARY(a + b);
opSubtractF: SHEEP_FLOAT_BINARY(a - b);
opMultiplyF: SHEEP_FLOAT_BINARY(a * b);
opIsEqualF: SHEEP_FLOAT_COMPARE(std::fabs(a - b) < kFloatTolerance);
opIsNotEqualF: SHEEP_FLOAT_COMPARE(!(std::fabs(a - b) < kFloatTolerance));
opIsGreaterF: SHEEP_FLOAT_COMPARE(a > b);
opIsLessF: SHEEP_FLOAT_COMPARE(a < b);
opIsGreaterEqualF: SHEEP_FLOAT_COMPARE(a >= b);
opIsLessEqualF: SHEEP_FLOAT_COMPARE(a <= b);

opDivideF:
    {
        SHEEP_NEED(2);
        const float b = base[sp - 1].GetFloat();
        const float a = base[sp - 2].GetFloat();
        float result = 0.0f;
        if(std::fabs(b) < kFloatTolerance)
        {
            std::printf("Divide by zero!\n");
        }
        else
        {
            result = a / b;
        }
        --sp;
        base[sp - 1].SetBits(SheepFloat, FloatBits(result));
    }
    SHEEP_DISPATCH();

opNegateI:
    SHEEP_NEED(1);
    base[sp - 1].bits = 0u - base[sp - 1].bits;
    SHEEP_DISPATCH();

opNegateF:
    SHEEP_NEED(1);
    base[sp - 1].bits ^= 0x80000000u;
    SHEEP_DISPATCH();

opIToF:
opFToI:
    SHEEP_OPERAND();
    if(operand < 0)
    {
        SHEEP_FAULT("conversion depth below the top of the stack");
    }
    if(operand >= sp)
    {
        SHEEP_FAULT("stack underflow");
    }
    if(opcode == static_cast<uint8_t>(SheepInstruction::IToF))
    {
        SheepValue& x = base[sp - 1 - operand];
        x.SetFloat(static_cast<float>(x.GetInt()));
    }
    else
    {
        SheepValue& x = base[sp - 1 - operand];
        x.SetInt(FloatToInt(x.GetFloat()));
    }
    SHEEP_DISPATCH();

opNot:
    SHEEP_NEED(1);
    base[sp - 1].bits = base[sp - 1].bits == 0 ? 1u : 0u;
    SHEEP_DISPATCH();

opGetString:
    {
        SHEEP_NEED(1);
        const int32_t offset = base[--sp].GetInt();
        if(const std::string* text = script->GetStringConst(offset))
        {
            base[sp++].SetString(text->c_str());
        }
    }
    SHEEP_DISPATCH();

opUnknown:
    std::printf("Unaccounted for Sheep Instruction: %d\n", static_cast<int>(static_cast<int8_t>(opcode)));
    SHEEP_DISPATCH();

endOfCode:
    // Reading past the last byte ends the thread like ReturnV.
    SHEEP_SYNC();
    thread->mCodeOffset = pc;
    thread->mRunning = false;
    return;

faulted:
    SHEEP_SYNC();
    thread->mCodeOffset = pc;
    Fault(thread, faultWhat, instructionOffset);

#undef SHEEP_SYNC
#undef SHEEP_FAULT
#undef SHEEP_DISPATCH
#undef SHEEP_OPERAND
#undef SHEEP_NEED
#undef SHEEP_ROOM
#undef SHEEP_JUMP
#undef SHEEP_INT_BINARY
#undef SHEEP_FLOAT_BINARY
#undef SHEEP_FLOAT_COMPARE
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
    // The threads as they are now; a thread that a finish callback starts during
    // this call is not examined, even when it takes over a pooled object (its id differs).
    std::vector<std::pair<SheepThread*, uint64_t>> threads;
    threads.reserve(mThreads.size());
    for(SheepThread* thread : mThreads)
    {
        threads.emplace_back(thread, thread->mId);
    }
    for(const auto& [thread, id] : threads)
    {
        if(thread->mId != id || !thread->mRunning || !StringUtil::EqualsIgnoreCase(thread->mTag, tag))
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
