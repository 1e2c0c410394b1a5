/*
 * Runs compiled scripts as cooperative threads on pooled thread and instance objects. Execute and
 * Evaluate pick an instance, attach a thread and enter ContinueExecution, which runs Interpret
 * until the thread ends, yields or blocks in a wait block; a completed wait enters
 * ContinueExecution again. Interpret jumps from handler to handler over decoded entries and
 * reaches native functions through the call methods further down, which may start further passes.
 * Thread ids, pass depths and instance reference counts keep a pooled object from being reused
 * while a pass or callback still relies on it.
 */
#include "SheepVM.h"

#include <algorithm>

#include <cerrno>
#include <charconv>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "ReportManager.h"
#include "SheepInstruction.h"
#include "SheepProgram.h"
#include "SheepScript.h"
#include "StringUtil.h"
#include "SysFuncs.h"

namespace
{
    // An absolute tolerance, not scaled to the operands: 1.0 and 1.0000001 compare as equal, and a
    // divisor of 0.0000005 counts as zero.
    const float kFloatTolerance = 0.000001f;

    uint32_t IntBits(int32_t value)
    {
        uint32_t bits;
        // The copy keeps the bit pattern without breaking aliasing rules: -1 becomes 0xFFFFFFFF.
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }

    uint32_t FloatBits(float value)
    {
        uint32_t bits;
        // Keeps the pattern rather than the number: 1.0 becomes 0x3F800000, which is what a stack
        // entry holds beside its type.
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }

    // Truncates toward zero; values outside the int range saturate and NaN gives 0,
    // where a plain cast would be undefined.
    int32_t FloatToInt(float value)
    {
        // NaN must be caught first, because both range tests below are false for it and it would
        // reach the cast.
        if(std::isnan(value)) { return 0; }
        if(value >= 2147483648.0f) { return INT32_MAX; }
        // The next float below -2147483648 is -2147483904, so this bound catches what is too small
        // and still lets -2147483648 itself through to the cast, where it fits.
        if(value <= -2147483904.0f) { return INT32_MIN; }
        return static_cast<int32_t>(value);
    }

    int32_t StringToInt(const char* text)
    {
        if(text == nullptr)
        {
            return 0;
        }
        // strtoll sets errno on a range error but does not clear it on success, so an old value
        // would be taken for an overflow.
        errno = 0;
        char* end = nullptr;
        // Reads the leading number and ignores what follows: "12abc" gives 12, while "abc" leaves
        // end at the start of the text and gives 0 with a warning.
        long long value = std::strtoll(text, &end, 10);
        if(end == text)
        {
            std::printf("Warning: string argument '%s' is not a number; passing 0.\n", text);
            return 0;
        }
        // ERANGE covers numbers too large for long long, the comparisons those that fit it but not
        // an int: "3000000000" becomes 2147483647. In both cases the sign of the value tells which
        // end to saturate to.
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
        // Stops at the first character that is not part of a number, so "2.5x" gives 2.5; text
        // without a leading number gives 0.0 with a warning.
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
        // The outer switch follows the declared type and the inner ones the entry's own type, so a
        // mismatch is converted here instead of failing the call.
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
                // Six decimals are written, so 1.5 becomes "1.500000". The longest finite float
                // needs 47 characters with its sign and point, which fits the buffer.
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

namespace
{
    // Machines alive now; scripts are run and freed on the main thread only.
    std::vector<SheepVM*>& LiveMachines()
    {
        // A static inside the function is built on first use, so a machine constructed during
        // static initialisation finds the list ready, and the list outlives a static machine that
        // registered in it.
        static std::vector<SheepVM*> machines;
        return machines;
    }
}

SheepVM::SheepVM()
{
    // Registration is what lets ForgetScript reach this machine when a script goes away.
    LiveMachines().push_back(this);
}

SheepVM::~SheepVM()
{
    std::vector<SheepVM*>& machines = LiveMachines();
    // The machine leaves the list before its objects are freed. Threads still running are deleted
    // without a call of their finish callbacks.
    machines.erase(std::remove(machines.begin(), machines.end(), this), machines.end());
    for(SheepInstance* instance : mInstances) { delete instance; }
    for(SheepThread* thread : mThreads) { delete thread; }
    for(NotifyLink* link : mNotifyLinks) { delete link; }
}

SheepThread* SheepVM::CreateThread(SheepInstance* instance, int offset, const std::string& functionName,
                                   std::function<void()> finishCallback, const std::string& tag)
{
    // The object comes back reset, so the fields have to be filled after this step. It may have
    // served an earlier run.
    SheepThread* thread = GetIdleThread();
    thread->mInstance = instance;
    thread->mFinishCallback = std::move(finishCallback);
    thread->mCodeOffset = offset;
    thread->mTag = tag;
    thread->mFunctionName = functionName;
    // A new id per run lets code that kept a thread pointer notice that the pooled object now
    // serves another run.
    thread->mId = mNextThreadId++;
    if(instance != nullptr)
    {
        // The reference keeps GetInstance from recycling the instance for another script.
        // ReleaseInstance gives it back when the thread ends.
        ++instance->mRefCount;
    }
    return thread;
}

SheepThread* SheepVM::StartExecution(SheepInstance* instance, int offset, const std::string& functionName,
                                     std::function<void()> finishCallback, const std::string& tag)
{
    if(instance == nullptr)
    {
        // The callback runs even though nothing started, so a caller waiting for completion still
        // goes on.
        if(finishCallback) { finishCallback(); }
        return nullptr;
    }
    SheepThread* thread = CreateThread(instance, offset, functionName, std::move(finishCallback), tag);
    // The first pass runs inside this call. On return the thread may already have ended, or it
    // waits for a later ContinueExecution.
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
    // The id can be read even when the run is over: the object kept its pass depth through the
    // finish callback, so no other run could take it before this point.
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
    // A negative offset means the script has no such function. That is reported, and the callback
    // still runs as for a missing script.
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
    // The two inputs go in by position, not by name. The type test leaves a first or second
    // variable alone when the script declares it as a float or string.
    if(instance->mVariables.size() >= 1 && instance->mVariables[0].type == SheepInt)
    {
        instance->mVariables[0].SetInt(n);
    }
    if(instance->mVariables.size() >= 2 && instance->mVariables[1].type == SheepInt)
    {
        instance->mVariables[1].SetInt(v);
    }

    SheepThread* thread = StartExecution(instance, 0, "X$", nullptr, "");
    // An ended thread keeps its stack until GetIdleThread resets it, so the result is read here,
    // before anything else can start a thread. A run that leaves no entry counts as false.
    if(thread == nullptr || thread->mStack.IsEmpty())
    {
        return false;
    }
    const SheepValue& top = thread->mStack.Peek();
    switch(top.type)
    {
    case SheepInt: return top.GetInt() != 0;
    // Written as a negated comparison so that NaN counts as true; values closer to zero than the
    // tolerance count as false.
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
    // Passes nest when a native function starts or resumes another script, so the outer thread is
    // put back on both ways out.
    SheepThread* previousThread = mCurrentThread;
    mCurrentThread = thread;
    // From here until the matching decrement GetIdleThread cannot hand this object out, even after
    // mRunning turns false.
    ++thread->mPassDepth;
    ++mPassNesting;

    if(!thread->mRunning)
    {
        thread->mRunning = true;
        LogMachine(thread, " created and starting");
    }
    else if(thread->mInWaitBlock)
    {
        // The wait state is cleared before the code runs, so that a wait block further on starts
        // afresh and EndWait can block the thread again.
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

    // Still running after the pass means the thread blocked in EndWait or yielded. It keeps its
    // instance, its callback and its stack for the next pass.
    if(thread->mRunning)
    {
        LogMachine(thread, thread->mInWaitBlock ? " is blocked at line -1" : " is in some weird unexpected state!");
        --thread->mPassDepth;
        --mPassNesting;
        mCurrentThread = previousThread;
        return;
    }

    LogMachine(thread, " is exiting");
    // The reference goes back before the callback runs. If this was the instance's last thread, a
    // callback that starts the same script gets the variables with their initial values. After a
    // stop during the thread's own pass this step changes nothing, as EndThread has already
    // released it.
    ReleaseInstance(thread);
    DetachNotifyLinks(thread);
    if(thread->mFinishCallback)
    {
        // Moved out and cleared before the call, so that nothing the callback triggers can run it
        // a second time.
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
    Interpret(this, thread);
}

const void* const* SheepVM::GetHandlers()
{
    // Asks once for the table and keeps it; the label addresses do not change while the program
    // runs.
    static const void* const* const handlers = Interpret(nullptr, nullptr);
    return handlers;
}

const void* const* SheepVM::Interpret(SheepVM* vm, SheepThread* thread)
{
    // Label addresses can be taken only inside the function that holds the labels, so the table
    // lives here and is handed out through the null-thread call. Its order comes from
    // SHEEP_ALL_OPS and must match SheepOpCode, because the plain form of an entry is found by
    // using its opcode as the index.
    static const void* const kHandlers[] = {
#define SHEEP_OP_LABEL(name) &&op##name,
        SHEEP_ALL_OPS(SHEEP_OP_LABEL)
#undef SHEEP_OP_LABEL
    };
    // Catches a missing or extra handler. It compares counts alone, so a wrong order would still
    // compile.
    static_assert(sizeof(kHandlers) / sizeof(kHandlers[0]) == static_cast<size_t>(SheepOpCode::Count));
    // This return has to come before any use of vm, since GetHandlers passes null for both
    // arguments.
    if(thread == nullptr)
    {
        return kHandlers;
    }

    SheepInstance* const instance = thread->mInstance;
    SheepScript* const script = instance != nullptr ? instance->mScript : nullptr;
    const SheepProgram* program = script != nullptr ? script->GetProgram() : nullptr;
    if(program == nullptr)
    {
        if(script != nullptr && !script->GetRefusal().empty())
        {
            vm->Fault(thread, "the script's code was refused when it loaded", thread->mCodeOffset);
            return nullptr;
        }
        // No script or no code: the thread ends at once.
        program = &SheepProgram::Empty();
    }
    const int startOffset = thread->mCodeOffset;
    // An offset equal to the code size is accepted: a thread that yielded on its last instruction
    // resumes exactly there.
    if(startOffset < 0 || startOffset > program->GetCodeSize())
    {
        vm->Fault(thread, "start offset outside the code", startOffset);
        return nullptr;
    }
    // Threads store byte offsets while the loop walks decoded entries. An offset that falls
    // between two instructions has no entry and comes back negative.
    const int startIndex = program->GetIndexAtOffset(startOffset);
    if(startIndex < 0)
    {
        vm->Fault(thread, "start offset inside an instruction", startOffset);
        return nullptr;
    }
    // The load and store handlers index the variables without a check of their own, so the size is
    // settled here once for the whole pass.
    if(program->GetVariableCount() > 0 && (instance == nullptr || instance->mVariables.size() < program->GetVariableCount()))
    {
        vm->Fault(thread, "the instance lacks the script's variables", startOffset);
        return nullptr;
    }

    // The hot state lives in locals and goes back to the thread before anything
    // that may look at it (system functions, faults, the end of the pass).
    SheepStack& stack = thread->mStack;
    SheepValue* const base = stack.mStack;
    // sp is the number of entries, so the top is base[sp - 1] and the next free place is base[sp].
    // Between synchronisations the thread's own stack size is out of date.
    int sp = stack.mStackSize;
    SheepValue* vars = instance != nullptr ? instance->mVariables.data() : nullptr;
    const SheepOp* const ops = program->GetOps();
    const SheepOp* ip = ops + startIndex;
    // Backward jumps this pass may still take; every loop goes through one.
    uint64_t budget = vm->mStepLimit != 0 ? vm->mStepLimit : UINT64_MAX;
    const char* faultWhat = nullptr;
    constexpr int kMax = SheepStack::kMaxSize;
    // Operands of the arithmetic handlers. Shared rather than declared in each
    // handler, so that unoptimised builds keep the frame small: passes nest, one
    // frame per pass, when scripts start scripts.
    int32_t a = 0;
    int32_t b = 0;
    float fa = 0.0f;
    float fb = 0.0f;


// Plain macros rather than lambdas, so that sp never has its address taken and
// stays in a register. Every handler ends in its own indirect jump; the build
// keeps the compiler from merging them back into one.
#define SHEEP_DISPATCH() goto *ip->handler
// Moves on by one entry. A fused handler first adds the entries it covers beyond its own:
// AddVarConst stands for four, adds 3, and the fourth step happens here.
#define SHEEP_NEXT() do { ++ip; SHEEP_DISPATCH(); } while(false)
// Takes an index into the decoded entries, not a byte offset in the script's code.
#define SHEEP_GOTO(index) do { ip = ops + (index); SHEEP_DISPATCH(); } while(false)
// Runs the plain form of the current entry instead of its fused form.
#define SHEEP_PLAIN() goto *kHandlers[static_cast<uint16_t>(ip->plain)]
// Has to run before control leaves for code that reads or changes the thread's stack; otherwise
// that code would work with an old depth.
#define SHEEP_SYNC() do { stack.mStackSize = sp; } while(false)
// Records the reason and jumps to the shared exit, which needs ip still on the failing entry to
// name its offset.
#define SHEEP_FAULT(what) do { faultWhat = (what); goto faulted; } while(false)
#define SHEEP_NEED(n) do { if(sp < (n)) { SHEEP_FAULT("stack underflow"); } } while(false)
// Checked before the write, so a push on 1024 entries faults instead of writing past the array.
#define SHEEP_ROOM() do { if(sp >= kMax) { SHEEP_FAULT("stack overflow"); } } while(false)
// The entry a conversion names, counted from the top, must be on the stack.
#define SHEEP_CONVERSION_DEPTH() \
    do { \
        if(ip->a < 0) { SHEEP_FAULT("conversion depth below the top of the stack"); } \
        if(ip->a >= sp) { SHEEP_FAULT("stack underflow"); } \
    } while(false)
// Tests before it counts down: with a limit of 3, three backward jumps are taken and the fourth
// faults. The budget is local to Interpret, so a resumed thread starts with a full one.
#define SHEEP_LOOP_BUDGET() do { if(budget == 0) { SHEEP_FAULT("step limit exceeded"); } --budget; } while(false)
// The right operand was pushed last and is on top. For 7 and 2, SubtractI reads b = 2 and a = 7,
// drops one entry and writes 5 over the 7.
#define SHEEP_INT_BINARY(expression) \
    do { \
        SHEEP_NEED(2); \
        b = base[sp - 1].GetInt(); \
        a = base[sp - 2].GetInt(); \
        --sp; \
        base[sp - 1].SetBits(SheepInt, static_cast<uint32_t>(expression)); \
        SHEEP_NEXT(); \
    } while(false)
// Same operand order as the int form. GetFloat reads an entry as a float, so int operands need an
// IToF before they get here.
#define SHEEP_FLOAT_BINARY(expression) \
    do { \
        SHEEP_NEED(2); \
        fb = base[sp - 1].GetFloat(); \
        fa = base[sp - 2].GetFloat(); \
        --sp; \
        base[sp - 1].SetBits(SheepFloat, FloatBits(expression)); \
        SHEEP_NEXT(); \
    } while(false)
// The operands are floats but the result is an int 0 or 1, which the branch and logic handlers can
// use directly.
#define SHEEP_FLOAT_COMPARE(expression) \
    do { \
        SHEEP_NEED(2); \
        fb = base[sp - 1].GetFloat(); \
        fa = base[sp - 2].GetFloat(); \
        --sp; \
        base[sp - 1].SetBits(SheepInt, (expression) ? 1u : 0u); \
        SHEEP_NEXT(); \
    } while(false)
// After a system call: the stack as the call left it; the pass ends when the call
// ended the thread (a fault in the call, or the function stopped it).
#define SHEEP_AFTER_CALL() \
    do { \
        sp = stack.mStackSize; \
        vars = instance->mVariables.data(); \
        if(!thread->mRunning) { return nullptr; } \
    } while(false)

    SHEEP_DISPATCH();

opNop:
    SHEEP_NEXT();

opYield:
    SHEEP_SYNC();
    // Resumes after this instruction, so the yield is not repeated. mRunning stays true, which
    // tells ContinueExecution to keep the thread alive.
    thread->mCodeOffset = ip[1].offset;
    return nullptr;

opCall:
    SHEEP_SYNC();
    // Faults found by the bridge name this instruction.
    if(!vm->CallFromCode(thread, program->GetImport(ip->a), true, 0, ip->b, false, ip->offset, ip[1].offset))
    {
        // A false result means the call's value found no room. An undeclared function can cause
        // it: its count stays on the stack, so with 1024 entries there is no place for the 0 that
        // stands for its result.
        sp = stack.mStackSize;
        SHEEP_FAULT("stack overflow");
    }
    // The native function may have run other scripts or stopped this thread, so the depth and the
    // variable pointer are read again before the next handler uses them.
    SHEEP_AFTER_CALL();
    SHEEP_NEXT();

opBadImport:
    std::printf("Invalid function index %d\n", ip->a);
    SHEEP_NEXT();

opBranch:
    SHEEP_GOTO(ip->a);

opBranchBack:
    // Jumps back are charged, forward ones are not. An endless loop has to go back, so this is
    // enough to end it when a step limit is set.
    SHEEP_LOOP_BUDGET();
    SHEEP_GOTO(ip->a);

opBranchOut:
    SHEEP_FAULT("jump outside the code");

opBranchIfZeroOut:
    SHEEP_NEED(1);
    --sp;
    // A bad target matters only when the jump is taken; a condition other than zero lets the
    // script go on.
    if(base[sp].bits == 0)
    {
        SHEEP_FAULT("jump outside the code");
    }
    SHEEP_NEXT();

opBranchIfZero:
    SHEEP_NEED(1);
    --sp;
    // Tests the raw bits whatever the entry's type: an int 0 and a float +0.0 both jump.
    if(base[sp].bits == 0)
    {
        SHEEP_GOTO(ip->a);
    }
    SHEEP_NEXT();

opBranchIfZeroBack:
    SHEEP_NEED(1);
    // The condition is read in place and removed after the budget check, so a step limit fault
    // still finds it on the stack.
    if(base[sp - 1].bits == 0)
    {
        SHEEP_LOOP_BUDGET();
        --sp;
        SHEEP_GOTO(ip->a);
    }
    --sp;
    SHEEP_NEXT();

opBeginWait:
    // From here on AddWait counts the waits that native functions start; outside a wait block it
    // returns an empty callback.
    thread->mInWaitBlock = true;
    thread->mWaitStartOffset = ip->offset;
    SHEEP_NEXT();

opEndWait:
    // Waits that completed before this point have already lowered the count. If none is left, the
    // thread goes straight on without ending its pass. Otherwise it blocks, and RemoveWait resumes
    // it after this instruction once the count reaches zero.
    if(thread->mWaitCount > 0)
    {
        SHEEP_SYNC();
        thread->mBlocked = true;
        thread->mCodeOffset = ip[1].offset;
        return nullptr;
    }
    thread->mInWaitBlock = false;
    SHEEP_NEXT();

opReturnV:
    // The entries stay on the stack after the return; Evaluate takes the top one as the result of
    // a condition.
    SHEEP_SYNC();
    thread->mRunning = false;
    thread->mCodeOffset = ip[1].offset;
    return nullptr;

opStoreI:
    SHEEP_NEED(1);
    --sp;
    // The bits are relabelled, not converted: a float 1.0 stored this way would read as
    // 1065353216. A value of the other type needs its conversion instruction first.
    vars[ip->a].SetBits(SheepInt, base[sp].bits);
    SHEEP_NEXT();

opStoreF:
    SHEEP_NEED(1);
    --sp;
    vars[ip->a].SetBits(SheepFloat, base[sp].bits);
    SHEEP_NEXT();

opStoreS:
    {
        SHEEP_NEED(1);
        // Only a string entry has text; anything else leaves the variable without text.
        vars[ip->a].SetTextFrom(base[--sp]);
    }
    SHEEP_NEXT();

opLoadI:
    SHEEP_ROOM();
    base[sp++].SetBits(SheepInt, vars[ip->a].bits);
    SHEEP_NEXT();

opLoadF:
    SHEEP_ROOM();
    base[sp++].SetBits(SheepFloat, vars[ip->a].bits);
    SHEEP_NEXT();

opLoadS:
    {
        SHEEP_ROOM();
        base[sp++].SetTextFrom(vars[ip->a]);
    }
    SHEEP_NEXT();

opPushI:
    SHEEP_ROOM();
    base[sp++].SetBits(SheepInt, IntBits(ip->a));
    SHEEP_NEXT();

opPushF:
    SHEEP_ROOM();
    // The operand already holds the float's bit pattern, so it is copied as it is: 0x3F800000
    // pushes 1.0.
    base[sp++].SetBits(SheepFloat, IntBits(ip->a));
    SHEEP_NEXT();

opPushS:
    SHEEP_ROOM();
    // Pushes the constant's offset rather than its text; GetString then exchanges the offset for
    // the text.
    base[sp++].SetStringOffset(ip->a);
    SHEEP_NEXT();

opPop:
    SHEEP_NEED(1);
    --sp;
    SHEEP_NEXT();

// Unsigned arithmetic makes overflow wrap where signed arithmetic would be undefined: 2147483647 +
// 1 gives -2147483648.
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
    SHEEP_NEED(2);
    b = base[sp - 1].GetInt();
    a = base[sp - 2].GetInt();
    // A zero divisor is reported and gives 0, and the script goes on. The lowest int divided by -1
    // has no int result and would trap on common processors, so it ends the thread instead. Other
    // quotients round toward zero: -7 / 2 is -3.
    if(b == 0)
    {
        std::printf("Divide by zero!\n");
    }
    else if(a == INT32_MIN && b == -1)
    {
        SHEEP_FAULT("integer overflow in division");
    }
    --sp;
    base[sp - 1].SetBits(SheepInt, IntBits(b == 0 ? 0 : a / b));
    SHEEP_NEXT();

opModulo:
    SHEEP_NEED(2);
    b = base[sp - 1].GetInt();
    a = base[sp - 2].GetInt();
    if(b == 0)
    {
        std::printf("Divide by zero!\n");
    }
    --sp;
    // The remainder of INT_MIN by -1 is 0; computing it would trap.
    base[sp - 1].SetBits(SheepInt, IntBits(b == 0 || b == -1 ? 0 : a % b));
    SHEEP_NEXT();

opAddF: SHEEP_FLOAT_BINARY(fa + fb);
opSubtractF: SHEEP_FLOAT_BINARY(fa - fb);
opMultiplyF: SHEEP_FLOAT_BINARY(fa * fb);
opIsEqualF: SHEEP_FLOAT_COMPARE(std::fabs(fa - fb) < kFloatTolerance);
opIsNotEqualF: SHEEP_FLOAT_COMPARE(!(std::fabs(fa - fb) < kFloatTolerance));
opIsGreaterF: SHEEP_FLOAT_COMPARE(fa > fb);
opIsLessF: SHEEP_FLOAT_COMPARE(fa < fb);
opIsGreaterEqualF: SHEEP_FLOAT_COMPARE(fa >= fb);
opIsLessEqualF: SHEEP_FLOAT_COMPARE(fa <= fb);

opDivideF:
    SHEEP_NEED(2);
    fb = base[sp - 1].GetFloat();
    fa = base[sp - 2].GetFloat();
    // Divisors within the tolerance of zero count as zero. Replacing the operands by 0 and 1 lets
    // the shared division below produce 0.0.
    if(std::fabs(fb) < kFloatTolerance)
    {
        std::printf("Divide by zero!\n");
        fa = 0.0f;
        fb = 1.0f;
    }
    --sp;
    base[sp - 1].SetBits(SheepFloat, FloatBits(fa / fb));
    SHEEP_NEXT();

opNegateI:
    SHEEP_NEED(1);
    // Unsigned negation wraps, so the lowest int stays as it is instead of overflowing.
    base[sp - 1].bits = 0u - base[sp - 1].bits;
    SHEEP_NEXT();

opNegateF:
    SHEEP_NEED(1);
    // Flips the sign bit and leaves the rest, so 0.0 becomes -0.0.
    base[sp - 1].bits ^= 0x80000000u;
    SHEEP_NEXT();

opIToF:
    SHEEP_CONVERSION_DEPTH();
    // Depth 0 is the top and depth 1 the entry below it. For 3 and 2.5 with the float on top, IToF
    // 1 turns the 3 into 3.0 so that both operands of a float operator match.
    base[sp - 1 - ip->a].SetFloat(static_cast<float>(base[sp - 1 - ip->a].GetInt()));
    SHEEP_NEXT();

opFToI:
    SHEEP_CONVERSION_DEPTH();
    // The fraction is cut off, not rounded: -2.7 becomes -2. Values outside the int range
    // saturate.
    base[sp - 1 - ip->a].SetInt(FloatToInt(base[sp - 1 - ip->a].GetFloat()));
    SHEEP_NEXT();

opNot:
    SHEEP_NEED(1);
    base[sp - 1].bits = base[sp - 1].bits == 0 ? 1u : 0u;
    SHEEP_NEXT();

opGetString:
    {
        SHEEP_NEED(1);
        // The offset leaves the stack first, and its text takes the same place. An offset without
        // a constant puts nothing back, so the stack ends one entry shorter.
        const int32_t offset = base[--sp].GetInt();
        if(const std::string* text = script->GetStringConst(offset))
        {
            base[sp++].SetConstString(text);
        }
    }
    SHEEP_NEXT();

opUnknown:
    std::printf("Unaccounted for Sheep Instruction: %d\n", static_cast<int>(static_cast<int8_t>(ip->a)));
    SHEEP_NEXT();

opEnd:
    // Reading past the last byte ends the thread like ReturnV.
    SHEEP_SYNC();
    thread->mCodeOffset = ip->offset;
    thread->mRunning = false;
    return nullptr;

    // Fused forms. Each needs the stack room its sequence would use; without it the
    // plain form runs and reports the overflow where the sequence would.
opAddVarConst:
    // The load and the constant would need two free places. At 1022 entries both fit and the fused
    // form runs; at 1023 the second push would overflow, so the plain form has to report it.
    if(sp > kMax - 2) { SHEEP_PLAIN(); }
    vars[ip->c].SetBits(SheepInt, vars[ip->a].bits + static_cast<uint32_t>(ip->b));
    ip += 3;
    SHEEP_NEXT();

opAddVarConstJump:
    if(sp > kMax - 2) { SHEEP_PLAIN(); }
    vars[ip->c].SetBits(SheepInt, vars[ip->a].bits + static_cast<uint32_t>(ip->b));
    // The trailing branch is part of this form too, so control goes straight to entry d instead of
    // past the covered ones.
    SHEEP_GOTO(ip->d);

opSetVarConst:
    if(sp > kMax - 1) { SHEEP_PLAIN(); }
    // Operand c is the type of the stored value and a holds its bits, so one handler serves both
    // int and float constants.
    vars[ip->b].SetBits(ip->c, static_cast<uint32_t>(ip->a));
    ip += 1;
    SHEEP_NEXT();

opJumpIfVarZero:
    if(sp > kMax - 1) { SHEEP_PLAIN(); }
    // Reads the variable directly and leaves the stack alone, yet still checks for the one place
    // the plain load would take.
    if(vars[ip->a].bits == 0)
    {
        SHEEP_GOTO(ip->c);
    }
    ip += 1;
    SHEEP_NEXT();

opPushConstString:
    if(sp > kMax - 1) { SHEEP_PLAIN(); }
    // A negative index stands for an offset without a constant. Nothing is pushed, which matches
    // what GetString leaves behind.
    if(ip->b >= 0)
    {
        base[sp++].SetConstString(program->GetConstString(ip->b));
    }
    ip += 1;
    SHEEP_NEXT();

opCallConstString:
    {
        // The plain forms push the string and the count: the same room is needed.
        if(sp > kMax - 2) { SHEEP_PLAIN(); }
        const SheepProgram::ImportSlot& slot = program->GetImport(ip[3].a);
        // The shortcut hands the text to the function without using the stack, so it fits only a
        // direct function with one string parameter. Other signatures need the general path with
        // its conversions and checks.
        if(!slot.direct || slot.arity != 1 || slot.types[0] != SheepString) { SHEEP_PLAIN(); }
        SHEEP_SYNC();
        // The covered entries are the string push, GetString, the count and the call, so the
        // call's own operands and offset come from ip[3]. A nonzero d means a Pop follows: the
        // result is then not pushed at all, and the Pop is skipped with the rest.
        vm->CallWithText(thread, slot, *program->GetConstString(ip->b), ip[3].b, ip->d != 0, ip[3].offset, ip[4].offset);
        SHEEP_AFTER_CALL();
        ip += ip->d != 0 ? 4 : 3;
    }
    SHEEP_NEXT();

opCallCount:
opCallCountPop:
    if(sp > kMax - 1) { SHEEP_PLAIN(); }
    // An undeclared function leaves the count on the stack: the plain forms do that.
    if(program->GetImport(ip[1].a).declaration == nullptr) { SHEEP_PLAIN(); }
    SHEEP_SYNC();
    // The count's place is free again, so a kept result always has room.
    vm->CallFromCode(thread, program->GetImport(ip[1].a), false, ip->a, ip[1].b, ip->op == SheepOpCode::CallCountPop,
                 ip[1].offset, ip[2].offset);
    SHEEP_AFTER_CALL();
    // Covers the count and the call, and in the Pop form the removal of the result as well.
    ip += ip->op == SheepOpCode::CallCountPop ? 2 : 1;
    SHEEP_NEXT();

// The TestVar form covers a load, a constant, a comparison and a branch; a failed comparison goes
// to c. The LoopVar form goes to d when it holds and pays for that with one unit of budget. With
// no budget left it falls back to its plain form, as it does when room is short.
#define SHEEP_TEST_HANDLER(name, op) \
opTestVar##name: \
    if(sp > kMax - 2) { SHEEP_PLAIN(); } \
    if(!(vars[ip->a].GetInt() op ip->b)) \
    { \
        SHEEP_GOTO(ip->c); \
    } \
    ip += 3; \
    SHEEP_NEXT(); \
opLoopVar##name: \
    if(sp > kMax - 2 || budget == 0) { SHEEP_PLAIN(); } \
    if(!(vars[ip->a].GetInt() op ip->b)) \
    { \
        SHEEP_GOTO(ip->c); \
    } \
    --budget; \
    SHEEP_GOTO(ip->d);
    SHEEP_INT_COMPARISONS(SHEEP_TEST_HANDLER)
#undef SHEEP_TEST_HANDLER

#define SHEEP_TEST_HANDLER(name, op) \
opTestConst##name: \
    if(sp < 1 || sp >= kMax) { SHEEP_PLAIN(); } \
    --sp; \
    if(!(base[sp].GetInt() op ip->a)) \
    { \
        SHEEP_GOTO(ip->c); \
    } \
    ip += 2; \
    SHEEP_NEXT(); \
opTest##name: \
    if(sp < 2) { SHEEP_PLAIN(); } \
    sp -= 2; \
    if(!(base[sp].GetInt() op base[sp + 1].GetInt())) \
    { \
        SHEEP_GOTO(ip->c); \
    } \
    ip += 1; \
    SHEEP_NEXT();
    SHEEP_INT_COMPARISONS(SHEEP_TEST_HANDLER)
#undef SHEEP_TEST_HANDLER

opTestAnd:
    if(sp < 2) { SHEEP_PLAIN(); }
    sp -= 2;
    // The two entries lie just above the lowered sp and stay intact until the next push, so they
    // can still be read here.
    if(base[sp].GetInt() == 0 || base[sp + 1].GetInt() == 0)
    {
        SHEEP_GOTO(ip->c);
    }
    ip += 1;
    SHEEP_NEXT();

// The constant is the PushI's (or PushF's) operand; the left operand is the top entry.
#define SHEEP_CONST_INT_HANDLER(name, expression) \
opConst##name: \
    if(sp < 1 || sp >= kMax) { SHEEP_PLAIN(); } \
    a = base[sp - 1].GetInt(); \
    b = ip->a; \
    base[sp - 1].SetBits(SheepInt, static_cast<uint32_t>(expression)); \
    ip += 1; \
    SHEEP_NEXT();
    // The result overwrites the left operand, so no place is used. A full stack still takes the
    // plain form, because the constant's push would overflow there.
    SHEEP_CONST_INT_HANDLER(AddI, static_cast<uint32_t>(a) + static_cast<uint32_t>(b))
    SHEEP_CONST_INT_HANDLER(SubtractI, static_cast<uint32_t>(a) - static_cast<uint32_t>(b))
    SHEEP_CONST_INT_HANDLER(MultiplyI, static_cast<uint32_t>(a) * static_cast<uint32_t>(b))
    SHEEP_CONST_INT_HANDLER(DivideI, a / b)
    SHEEP_CONST_INT_HANDLER(Modulo, a % b)
    SHEEP_CONST_INT_HANDLER(IsEqualI, a == b)
    SHEEP_CONST_INT_HANDLER(IsNotEqualI, a != b)
    SHEEP_CONST_INT_HANDLER(IsGreaterI, a > b)
    SHEEP_CONST_INT_HANDLER(IsLessI, a < b)
    SHEEP_CONST_INT_HANDLER(IsGreaterEqualI, a >= b)
    SHEEP_CONST_INT_HANDLER(IsLessEqualI, a <= b)
#undef SHEEP_CONST_INT_HANDLER

// The variable's value is the left operand and the PushI's constant (in b) the right;
// the result is pushed. The plain forms push two entries: the same room is needed.
#define SHEEP_VAR_CONST_INT_HANDLER(name, expression) \
opVarConst##name: \
    if(sp > kMax - 2) { SHEEP_PLAIN(); } \
    a = vars[ip->a].GetInt(); \
    b = ip->b; \
    base[sp++].SetBits(SheepInt, static_cast<uint32_t>(expression)); \
    ip += 2; \
    SHEEP_NEXT();
    SHEEP_VAR_CONST_INT_HANDLER(AddI, static_cast<uint32_t>(a) + static_cast<uint32_t>(b))
    SHEEP_VAR_CONST_INT_HANDLER(SubtractI, static_cast<uint32_t>(a) - static_cast<uint32_t>(b))
    SHEEP_VAR_CONST_INT_HANDLER(MultiplyI, static_cast<uint32_t>(a) * static_cast<uint32_t>(b))
    SHEEP_VAR_CONST_INT_HANDLER(DivideI, a / b)
    SHEEP_VAR_CONST_INT_HANDLER(Modulo, a % b)
    SHEEP_VAR_CONST_INT_HANDLER(IsEqualI, a == b)
    SHEEP_VAR_CONST_INT_HANDLER(IsNotEqualI, a != b)
    SHEEP_VAR_CONST_INT_HANDLER(IsGreaterI, a > b)
    SHEEP_VAR_CONST_INT_HANDLER(IsLessI, a < b)
    SHEEP_VAR_CONST_INT_HANDLER(IsGreaterEqualI, a >= b)
    SHEEP_VAR_CONST_INT_HANDLER(IsLessEqualI, a <= b)
#undef SHEEP_VAR_CONST_INT_HANDLER

#define SHEEP_VAR_CONST_FLOAT_HANDLER(name, expression) \
opVarConst##name: \
    if(sp > kMax - 2) { SHEEP_PLAIN(); } \
    fa = vars[ip->a].GetFloat(); \
    std::memcpy(&fb, &ip->b, sizeof(fb)); \
    base[sp++].SetBits(SheepFloat, FloatBits(expression)); \
    ip += 2; \
    SHEEP_NEXT();
    SHEEP_VAR_CONST_FLOAT_HANDLER(AddF, fa + fb)
    SHEEP_VAR_CONST_FLOAT_HANDLER(SubtractF, fa - fb)
    SHEEP_VAR_CONST_FLOAT_HANDLER(MultiplyF, fa * fb)
#undef SHEEP_VAR_CONST_FLOAT_HANDLER

#define SHEEP_CONST_FLOAT_HANDLER(name, expression) \
opConst##name: \
    if(sp < 1 || sp >= kMax) { SHEEP_PLAIN(); } \
    fa = base[sp - 1].GetFloat(); \
    std::memcpy(&fb, &ip->a, sizeof(fb)); \
    base[sp - 1].SetBits(SheepFloat, FloatBits(expression)); \
    ip += 1; \
    SHEEP_NEXT();
    SHEEP_CONST_FLOAT_HANDLER(AddF, fa + fb)
    SHEEP_CONST_FLOAT_HANDLER(SubtractF, fa - fb)
    SHEEP_CONST_FLOAT_HANDLER(MultiplyF, fa * fb)
#undef SHEEP_CONST_FLOAT_HANDLER

// A Const form whose result goes straight into variable b, as its StoreI or StoreF would put it.
#define SHEEP_CONST_INT_STORE_HANDLER(name, expression) \
opConst##name##Store: \
    if(sp < 1 || sp >= kMax) { SHEEP_PLAIN(); } \
    a = base[--sp].GetInt(); \
    b = ip->a; \
    vars[ip->b].SetBits(SheepInt, static_cast<uint32_t>(expression)); \
    ip += 2; \
    SHEEP_NEXT();
    SHEEP_CONST_INT_STORE_HANDLER(AddI, static_cast<uint32_t>(a) + static_cast<uint32_t>(b))
    SHEEP_CONST_INT_STORE_HANDLER(SubtractI, static_cast<uint32_t>(a) - static_cast<uint32_t>(b))
    SHEEP_CONST_INT_STORE_HANDLER(MultiplyI, static_cast<uint32_t>(a) * static_cast<uint32_t>(b))
#undef SHEEP_CONST_INT_STORE_HANDLER

#define SHEEP_CONST_FLOAT_STORE_HANDLER(name, expression) \
opConst##name##Store: \
    if(sp < 1 || sp >= kMax) { SHEEP_PLAIN(); } \
    fa = base[--sp].GetFloat(); \
    std::memcpy(&fb, &ip->a, sizeof(fb)); \
    vars[ip->b].SetBits(SheepFloat, FloatBits(expression)); \
    ip += 2; \
    SHEEP_NEXT();
    SHEEP_CONST_FLOAT_STORE_HANDLER(AddF, fa + fb)
    SHEEP_CONST_FLOAT_STORE_HANDLER(SubtractF, fa - fb)
    SHEEP_CONST_FLOAT_STORE_HANDLER(MultiplyF, fa * fb)
#undef SHEEP_CONST_FLOAT_STORE_HANDLER

// An int function called with a string constant, its result compared with the constant
// in c: the comparison is pushed, or with d >= 0 decides the branch to d.
#define SHEEP_CALL_COMPARE_HANDLER(name, op) \
opCallConstString##name: \
    { \
        if(sp > kMax - 2) { SHEEP_PLAIN(); } \
        const SheepProgram::ImportSlot& slot = program->GetImport(ip[3].a); \
        if(!slot.direct || slot.arity != 1 || slot.types[0] != SheepString) { SHEEP_PLAIN(); } \
        SHEEP_SYNC(); \
        a = vm->CallForInt(thread, slot, *program->GetConstString(ip->b), ip[3].offset, ip[4].offset); \
        SHEEP_AFTER_CALL(); \
        if(ip->d < 0) \
        { \
            base[sp++].SetBits(SheepInt, a op ip->c ? 1u : 0u); \
            ip += 5; \
            SHEEP_NEXT(); \
        } \
        if(!(a op ip->c)) \
        { \
            SHEEP_GOTO(ip->d); \
        } \
        ip += 6; \
    } \
    SHEEP_NEXT();
    SHEEP_INT_COMPARISONS(SHEEP_CALL_COMPARE_HANDLER)
#undef SHEEP_CALL_COMPARE_HANDLER

faulted:
    // Shared exit of the faults raised in the handlers. The thread is left pointing after the
    // failing instruction while the message names the instruction itself. ContinueExecution then
    // sees the thread stopped and cleans up.
    SHEEP_SYNC();
    thread->mCodeOffset = ip[1].offset;
    vm->Fault(thread, faultWhat, ip->offset);
    return nullptr;

#undef SHEEP_DISPATCH
#undef SHEEP_NEXT
#undef SHEEP_GOTO
#undef SHEEP_PLAIN
#undef SHEEP_SYNC
#undef SHEEP_FAULT
#undef SHEEP_NEED
#undef SHEEP_ROOM
#undef SHEEP_LOOP_BUDGET
#undef SHEEP_CONVERSION_DEPTH
#undef SHEEP_INT_BINARY
#undef SHEEP_FLOAT_BINARY
#undef SHEEP_FLOAT_COMPARE
#undef SHEEP_AFTER_CALL
}

std::string& SheepVM::ArgumentText(int index)
{
    const size_t depth = mCallDepth;
    if(depth >= mArgumentText.size())
    {
        mArgumentText.push_back(std::make_unique<std::array<std::string, Arguments::kMax>>());
    }
    return (*mArgumentText[depth])[static_cast<size_t>(index)];
}

Value SheepVM::Invoke(SheepThread* thread, const SysFuncNative& native, const std::string& name, int count,
                      const Value* args)
{
    // The switch below knows at most six arguments; a larger count is reported and gives 0.
    if(count > Arguments::kMax)
    {
        std::printf("SheepVM: Unimplemented arg count: %d\n", count);
        return Value(0);
    }
    if(native.arity != count)
    {
        return SysFuncNotFound(count, name);
    }
    // Opened after the arguments were built, so a call made from inside the native function uses
    // another depth than these arguments did.
    CallScope call(*this, thread);
    switch(count)
    {
    // A function without parameters is called through f1 too and gets a placeholder, so args must
    // hold one value even when count is 0.
    case 0:
    case 1: return native.f1(args[0]);
    case 2: return native.f2(args[0], args[1]);
    case 3: return native.f3(args[0], args[1], args[2]);
    case 4: return native.f4(args[0], args[1], args[2], args[3]);
    case 5: return native.f5(args[0], args[1], args[2], args[3], args[4]);
    default: return native.f6(args[0], args[1], args[2], args[3], args[4], args[5]);
    }
}

SheepVM::CallScope::CallScope(SheepVM& vm, SheepThread* thread) : mVM(vm), mThread(thread)
{
    ++mVM.mCallDepth;
}

SheepVM::CallScope::~CallScope()
{
    --mVM.mCallDepth;
    // Checked once the native function has returned. The flag is cleared after the message, so the
    // error is reported once and does not show up under a later call.
    if(mVM.mExecError)
    {
        gReportManager.Log("Error", "An error occurred while executing " + mThread->GetName());
        mVM.mExecError = false;
    }
}

[[gnu::always_inline]] inline Value SheepVM::MakeArgument(const SheepValue& entry, char type, int index)
{
    if(entry.type == type)
    {
        // The common case: the entry already has the declared type.
        switch(type)
        {
        case SheepInt: return Value(entry.GetInt());
        case SheepFloat: return Value(entry.GetFloat());
        case SheepString:
        {
            // Text is lent, not copied: no allocation per call whatever its length.
            // Text known only by its characters goes through a buffer kept per
            // call depth (a function may run a script that calls again).
            if(entry.textString != nullptr)
            {
                // The Value points at the text the entry refers to, so that text has to stay alive
                // until the native function returns.
                return Value::Borrowed(*entry.textString);
            }
            std::string& text = ArgumentText(index);
            text.assign(entry.GetTextOrEmpty());
            return Value::Borrowed(text);
        }
        default: break;
        }
    }
    if(type == SheepString && entry.type == SheepInt)
    {
        // The decimal text, written into a kept buffer rather than a new string.
        char digits[16];
        // The longest int, -2147483648, takes 11 characters. to_chars writes no terminator, so the
        // text is assigned by its two ends.
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof(digits), entry.GetInt());
        std::string& text = ArgumentText(index);
        text.assign(digits, written.ptr);
        return Value::Borrowed(text);
    }
    return ConvertArgument(entry, type);
}

[[gnu::always_inline]] inline void SheepVM::BuildArgument(Value* out, const SheepValue& entry, char type, int index)
{
    new(out) Value(MakeArgument(entry, type, index));
}

// Inlined into the call instructions' path, which is kept apart from the general one.
[[gnu::always_inline]] inline Value SheepVM::CallDirect(SheepThread* thread, const SheepProgram::ImportSlot& slot,
                                                        int count)
{
    // One case per arity, so the arguments are plain locals. They are built before
    // the entries leave the stack, and destroyed after the function returned.
    SheepStack& stack = thread->mStack;
    // Points at the first argument, which lies deepest. With 5 entries and count 2 it is index 3,
    // so e[0] and e[1] follow the order of the call.
    const SheepValue* const e = stack.mStack + (stack.mStackSize - count);
    const char* const t = slot.types;
    const SysFuncNative& native = slot.native;
    switch(count)
    {
    case 0:
    {
        const Value placeholder(0);
        CallScope call(*this, thread);
        return native.f1(placeholder);
    }
    case 1:
    {
        const Value a0 = MakeArgument(e[0], t[0], 0);
        // This lowers the count alone. The entry keeps its text until something is pushed over it,
        // so an argument that borrows the text remains valid during the call.
        stack.mStackSize -= 1;
        CallScope call(*this, thread);
        return native.f1(a0);
    }
    case 2:
    {
        const Value a0 = MakeArgument(e[0], t[0], 0);
        const Value a1 = MakeArgument(e[1], t[1], 1);
        stack.mStackSize -= 2;
        CallScope call(*this, thread);
        return native.f2(a0, a1);
    }
    default:
    {
        Arguments args;
        for(int i = 0; i < count; ++i)
        {
            BuildArgument(args.Next(), e[i], t[i], i);
        }
        stack.mStackSize -= count;
        return Invoke(thread, native, slot.declaration->name, count, args.Data());
    }
    }
}

Value SheepVM::CallImport(SheepThread* thread, const SheepProgram::ImportSlot& slot, bool countOnStack, int count)
{
    const SysFunc* sysFunc = slot.declaration;
    // The count and the arguments stay where they are, because without a declaration there is
    // nothing to check them against. The caller gets 0 as the result.
    if(sysFunc == nullptr)
    {
        std::printf("Sheep uses undeclared function %s\n", slot.import != nullptr ? slot.import->name.c_str() : "");
        return Value(0);
    }

    SheepStack& stack = thread->mStack;
    if(countOnStack)
    {
        if(!stack.Holds(1))
        {
            Fault(thread, "stack underflow in call of " + sysFunc->name, thread->mCodeOffset);
            return Value(0);
        }
        count = stack.Pop().GetInt();
    }
    // Popping with a negative or too large count would misread the stack, so the thread ends here.
    // The fault names the offset its caller stored before the call.
    if(count < 0 || !stack.Holds(count))
    {
        Fault(thread, "stack underflow in call of " + sysFunc->name, thread->mCodeOffset);
        return Value(0);
    }
    // The count indexes the declared types below, so a mismatch has to stop the call before any
    // argument is converted.
    if(count != static_cast<int>(sysFunc->argumentTypes.size()))
    {
        Fault(thread, "argument count does not match " + sysFunc->name, thread->mCodeOffset);
        return Value(0);
    }

    // The arguments, converted in call order and built in place; an arity-0
    // function gets the int 0 placeholder.
    Arguments args;
    const int first = stack.GetSize() - count;
    const char* const types = sysFunc->argumentTypes.data();
    for(int i = 0; i < count; ++i)
    {
        if(i >= Arguments::kMax)
        {
            // Converted for its messages only.
            ConvertArgument(stack.At(first + i), types[i]);
            continue;
        }
        BuildArgument(args.Next(), stack.At(first + i), types[i], i);
    }
    if(count == 0)
    {
        new(args.Next()) Value(0);
    }
    stack.Pop(count);
    return Invoke(thread, slot.native, sysFunc->name, count, args.Data());
}

// Inlined into the call paths, which run it for every call that keeps its result.
[[gnu::always_inline]] inline void SheepVM::PushResult(SheepValue& entry, const Value& result, int kind)
{
    switch(kind)
    {
    case SheepFloat:
        entry.SetBits(SheepFloat, FloatBits(result.GetFloat()));
        break;
    case SheepString:
        if(const std::string* text = result.As<std::string>())
        {
            entry.SetOwnedString(*text);
        }
        else
        {
            // A function declared to return a string but giving another kind of value yields an
            // empty text, so the entry still has the declared type.
            entry.SetString("");
        }
        break;
    default:
        // Void and int calls push the int the result holds.
        entry.SetBits(SheepInt, IntBits(result.GetInt()));
        break;
    }
}

bool SheepVM::CallFromCode(SheepThread* thread, const SheepProgram::ImportSlot& slot, bool countOnStack, int count,
                           int kind, bool discard, int callOffset, int afterOffset)
{
    // Set before the call because faults raised in CallImport report this offset.
    thread->mCodeOffset = callOffset;
    SheepStack& stack = thread->mStack;
    // The common call: a function with a native of its arity and a count from the
    // code skips the general path's checks, which it already meets.
    Value result = !countOnStack && slot.direct && count == slot.arity && stack.mStackSize >= count
                       ? CallDirect(thread, slot, count)
                       : CallImport(thread, slot, countOnStack, count);
    return FinishCall(thread, result, kind, discard, afterOffset);
}

[[gnu::always_inline]] inline bool SheepVM::FinishCall(SheepThread* thread, const Value& result, int kind, bool discard,
                                                       int afterOffset)
{
    // The call faulted or stopped this thread. No result is pushed, and true is returned because
    // this is no overflow; the interpreter notices the stopped thread itself.
    if(!thread->mRunning)
    {
        thread->mCodeOffset = afterOffset;
        return true;
    }
    if(!discard)
    {
        SheepStack& stack = thread->mStack;
        if(!stack.CanPush())
        {
            return false;
        }
        PushResult(stack.mStack[stack.mStackSize++], result, kind);
    }
    return true;
}

[[gnu::always_inline]] inline Value SheepVM::CallNativeWithText(SheepThread* thread, const SheepProgram::ImportSlot& slot,
                                                                const std::string& text, int callOffset)
{
    thread->mCodeOffset = callOffset;
    const Value argument = Value::Borrowed(text);
    CallScope scope(*this, thread);
    return slot.native.f1(argument);
}

bool SheepVM::CallWithText(SheepThread* thread, const SheepProgram::ImportSlot& slot, const std::string& text, int kind,
                           bool discard, int callOffset, int afterOffset)
{
    const Value result = CallNativeWithText(thread, slot, text, callOffset);
    return FinishCall(thread, result, kind, discard, afterOffset);
}

int32_t SheepVM::CallForInt(SheepThread* thread, const SheepProgram::ImportSlot& slot, const std::string& text,
                           int callOffset, int afterOffset)
{
    // The int is taken out before the result goes away. When the call ended the thread, the
    // interpreter leaves before it uses this number.
    const int32_t result = CallNativeWithText(thread, slot, text, callOffset).GetInt();
    if(!thread->mRunning)
    {
        thread->mCodeOffset = afterOffset;
    }
    return result;
}

Value SheepVM::CallSysFunc(SheepThread* thread, SysFuncImport* import)
{
    // Builds a slot by hand for a call that does not come from the code. The arguments and their
    // count must already be on the thread's stack, count on top. They are consumed, and the result
    // is returned rather than pushed.
    SheepProgram::ImportSlot slot;
    slot.import = import;
    slot.declaration = GetSysFunc(import);
    if(slot.declaration != nullptr)
    {
        slot.native = FindSysFuncNative(slot.declaration->name, static_cast<int>(slot.declaration->argumentTypes.size()));
    }
    return CallImport(thread, slot, true, 0);
}

void SheepVM::StopExecution(const std::string& tag)
{
    // The threads as they are now; a thread that a finish callback starts during
    // this call is not examined, even when it takes over a pooled object (its id differs).
    std::vector<std::pair<SheepThread*, uint64_t>> threads;
    // A copy is needed because finish callbacks can start threads and grow mThreads, which would
    // invalidate a loop over it.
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
        EndThread(thread);
    }
}

void SheepVM::EndThread(SheepThread* thread)
{
    // Held like a pass in progress, so a callback that starts threads can't take this object over.
    ++thread->mPassDepth;
    LogMachine(thread, " is exiting");
    thread->mRunning = false;
    if(thread->mFinishCallback)
    {
        std::function<void()> callback = std::move(thread->mFinishCallback);
        thread->mFinishCallback = nullptr;
        // The callback runs while the thread still holds its instance, so GetInstance cannot
        // recycle that instance during the callback.
        callback();
    }
    ReleaseInstance(thread);
    DetachNotifyLinks(thread);
    --thread->mPassDepth;
}

void SheepVM::ForgetScript(SheepScript* script)
{
    // A script may have instances in several machines, so each one has to drop its references
    // before the script goes.
    for(SheepVM* machine : LiveMachines())
    {
        machine->ForgetOwnScript(script);
    }
}

void SheepVM::ForgetOwnScript(SheepScript* script)
{
    std::vector<std::pair<SheepThread*, uint64_t>> threads;
    for(SheepThread* thread : mThreads)
    {
        if(thread->mRunning && thread->mInstance != nullptr && thread->mInstance->mScript == script)
        {
            threads.emplace_back(thread, thread->mId);
        }
    }
    for(const auto& [thread, id] : threads)
    {
        // A finish callback may have ended or reused it meanwhile.
        if(thread->mId == id && thread->mRunning && thread->mInstance != nullptr &&
           thread->mInstance->mScript == script)
        {
            // Ends the script's threads first, with their callbacks, while their instances still
            // have script and variables.
            EndThread(thread);
        }
    }
    for(SheepInstance* instance : mInstances)
    {
        if(instance->mScript == script)
        {
            // Any thread still holding it is no longer running; it is never looked up again.
            instance->mScript = nullptr;
            instance->mVariables.clear();
        }
    }
}

bool SheepVM::IsThreadRunning(uint64_t id) const
{
    // Ids are not shared between runs, so an id whose object was reused is not found and counts as
    // finished.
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
        // Threads that run the same script at the same time share one instance, and with it their
        // variables.
        if(instance->mScript == script && instance->mRefCount > 0)
        {
            return instance;
        }
    }
    SheepInstance* instance = nullptr;
    for(SheepInstance* candidate : mInstances)
    {
        // An unreferenced instance can be taken over whatever script it served before. The
        // reference is added later by CreateThread, so a second request before that step could get
        // the same object.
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
    // The variables start from the script's declared values, so changes made by earlier runs do
    // not carry over.
    instance->mVariables = script->GetVariables();
    script->MarkRun();
    return instance;
}

SheepThread* SheepVM::GetIdleThread()
{
    for(SheepThread* thread : mThreads)
    {
        // A thread can have ended while its pass or its callback is still on the native stack.
        // Resetting it then would wipe state that the outer code goes on to use.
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
    // Links are pooled like threads: one that is not free is passed over, and they are deleted
    // only with the machine.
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
    // Only stops the thread. Releasing the instance and running the callback are left to
    // ContinueExecution, once the interpreter has returned to it.
    thread->mRunning = false;
}

void SheepVM::ReleaseInstance(SheepThread* thread)
{
    if(thread->mInstance != nullptr && !thread->mInstanceReleased)
    {
        --thread->mInstance->mRefCount;
        // mInstance itself stays set, so the thread's name can still be logged and an interpreter
        // pass on its way out can still reach the instance.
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
