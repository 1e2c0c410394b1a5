#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SheepInstance.h"
#include "SheepProgram.h"
#include "SheepScript.h"
#include "SheepThread.h"
#include "NotifyLink.h"
#include "Value.h"

class PersistState;
struct SysFuncImport;

// Runs compiled Sheep code as cooperative threads on the main thread.
class SheepVM
{
public:
    SheepVM();
    ~SheepVM();
    SheepVM(const SheepVM&) = delete;
    SheepVM& operator=(const SheepVM&) = delete;

    SheepThread* CreateThread(SheepInstance* instance, int offset, const std::string& functionName,
                              std::function<void()> finishCallback, const std::string& tag);
    SheepThread* StartExecution(SheepInstance* instance, int offset, const std::string& functionName,
                                std::function<void()> finishCallback, const std::string& tag);

    // Runs the function at code offset 0; returns the new thread's id.
    uint64_t Execute(SheepScript* script, std::function<void()> finishCallback, const std::string& tag);

    // Runs the named function; 0 when the script is null or lacks the function.
    uint64_t Execute(SheepScript* script, const std::string& functionName, std::function<void()> finishCallback,
                     const std::string& tag);

    // Runs a condition script with n$ and v$ set and reads its truth from the top of the stack.
    bool Evaluate(SheepScript* script, int n, int v);

    // One execution pass of a thread.
    void ContinueExecution(SheepThread* thread);

    // Carries one system-function call from a thread's stack to native code.
    Value CallSysFunc(SheepThread* thread, SysFuncImport* import);

    // Stops every running thread whose tag equals the given one, ignoring case.
    void StopExecution(const std::string& tag);

    // A script is going away: every machine ends the threads running its code (as
    // StopExecution does) and forgets the script's instances, so nothing reaches the
    // freed code and a later script at the same address starts with fresh variables.
    static void ForgetScript(SheepScript* script);

    bool IsThreadRunning(uint64_t id) const;
    bool IsAnyThreadRunning() const;

    SheepInstance* GetInstance(SheepScript* script);
    SheepThread* GetIdleThread();
    NotifyLink* GetNotifyLink();

    // Saves the threads that are blocked in a wait block, or restores saved ones and
    // starts each again at the beginning of its wait block.
    void OnPersist(PersistState& state);

    // Where each op's handler lies in the execution loop, indexed by op code. A program
    // keeps the handler of each of its ops, so the loop jumps straight from one to the next.
    static const void* const* GetHandlers();

    SheepThread* GetCurrentThread() const { return mCurrentThread; }
    void SetExecError() { mExecError = true; }

    // A pass that jumps backward (goes round a loop) more often than this ends its
    // thread with an error (0, the default, sets no limit); a pass without backward
    // jumps runs each instruction at most once. Used where data must not hang the caller.
    void SetStepLimit(uint64_t limit) { mStepLimit = limit; }

    uint64_t mNextThreadId = 1;
    std::vector<SheepInstance*> mInstances;
    std::vector<SheepThread*> mThreads;
    std::vector<NotifyLink*> mNotifyLinks;
    SheepThread* mCurrentThread = nullptr;
    bool mExecError = false;

private:
    // Restores one saved thread record; false when the record is skipped.
    bool LoadThread(PersistState& state, SheepStack& stack);

    // Scripts that a load brought back outside the asset caches; they live as long as the machine.
    std::vector<std::unique_ptr<SheepScript>> mRestoredScripts;

    // The arguments of one call, built in place and destroyed with the set.
    class Arguments
    {
    public:
        static constexpr int kMax = 6;
        Arguments() = default;
        Arguments(const Arguments&) = delete;
        Arguments& operator=(const Arguments&) = delete;
        ~Arguments()
        {
            for(int i = 0; i < mBuilt; ++i) { Data()[i].~Value(); }
        }
        // Room for the next argument, to be constructed by the caller.
        Value* Next() { return Data() + mBuilt++; }
        Value* Data() { return reinterpret_cast<Value*>(mStorage); }

    private:
        alignas(Value) unsigned char mStorage[kMax * sizeof(Value)];
        int mBuilt = 0;
    };

    // Text of string arguments lent to system functions, one set per nesting depth
    // of calls; each set on its own, so that a deeper call does not move the outer ones.
    std::vector<std::unique_ptr<std::array<std::string, Arguments::kMax>>> mArgumentText;
    size_t mCallDepth = 0;

    // The text buffer of one argument at the current call depth.
    std::string& ArgumentText(int index);

    // Runs instructions of the thread until it ends, blocks or yields.
    void RunInstructions(SheepThread* thread);
    // The execution loop; without a thread it only hands out its handler table.
    static const void* const* Interpret(SheepVM* vm, SheepThread* thread);

    // The call bridge with the function already found: the count comes from the
    // stack or, when the code pushes a constant count, from the code.
    Value CallImport(SheepThread* thread, const SheepProgram::ImportSlot& slot, bool countOnStack, int count);

    // Calls the native function with the converted arguments (the placeholder for
    // arity 0), and logs an error the function reported.
    Value Invoke(SheepThread* thread, const SysFuncNative& native, const std::string& name, int count,
                 const Value* args);

    // A call whose function has a native of its arity, with that many entries on
    // the stack: converts and calls without the general path's checks.
    Value CallDirect(SheepThread* thread, const SheepProgram::ImportSlot& slot, int count);

    // Builds one argument of the declared type from a stack entry, in place.
    void BuildArgument(Value* out, const SheepValue& entry, char type, int index);
    Value MakeArgument(const SheepValue& entry, char type, int index);

    // Held while a native function runs: calls it makes (a script it runs) lend
    // their text from the next set of buffers, and once it has returned an error
    // it reported is logged.
    class CallScope
    {
    public:
        CallScope(SheepVM& vm, SheepThread* thread);
        ~CallScope();
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        SheepVM& mVM;
        SheepThread* mThread;
    };

    // A call instruction of a pass, with the stack synced: calls and, unless told
    // to discard it, pushes the result read as `kind`. False when the result found
    // no room on the stack; a call that ended the thread leaves it ended.
    bool CallFromCode(SheepThread* thread, const SheepProgram::ImportSlot& slot, bool countOnStack, int count, int kind,
                      bool discard, int callOffset, int afterOffset);

    // The end of a call from code: unless the call ended the thread or the result is
    // to be discarded, pushes it read as `kind`; false when it found no room.
    bool FinishCall(SheepThread* thread, const Value& result, int kind, bool discard, int afterOffset);

    // A call from code of a direct one-string function with text of the script's own
    // (a constant), lent without passing through the stack; as CallFromCode otherwise.
    bool CallWithText(SheepThread* thread, const SheepProgram::ImportSlot& slot, const std::string& text, int kind,
                      bool discard, int callOffset, int afterOffset);

    // The native call of a direct one-string function with the text lent, its errors
    // reported once it has returned.
    Value CallNativeWithText(SheepThread* thread, const SheepProgram::ImportSlot& slot, const std::string& text,
                             int callOffset);

    // The same call for an int function whose result the code uses at once: returns
    // the result and pushes nothing; a call that ended the thread leaves it ended.
    int32_t CallForInt(SheepThread* thread, const SheepProgram::ImportSlot& slot, const std::string& text,
                       int callOffset, int afterOffset);

    // Pushes a call's result read as the call's kind (its return type code).
    static void PushResult(SheepValue& entry, const Value& result, int kind);

    // Ends the thread because its code is malformed; reports on the "Error" stream.
    void Fault(SheepThread* thread, const std::string& what, int offset);

    void ReleaseInstance(SheepThread* thread);
    // Ends one running thread: its finish callback runs and its instance is released.
    void EndThread(SheepThread* thread);
    void ForgetOwnScript(SheepScript* script);
    void DetachNotifyLinks(SheepThread* thread);
    void LogMachine(SheepThread* thread, const char* suffix);

    // Passes in progress on the call stack, and how many may nest.
    static constexpr int kMaxPassNesting = 200;
    int mPassNesting = 0;

    uint64_t mStepLimit = 0;
};
