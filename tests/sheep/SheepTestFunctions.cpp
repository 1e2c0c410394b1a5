/*
 * Provides the system functions that the test scripts call, and the helpers that turn assembled
 * bytes into a loaded script. The functions report through gSheepTestCalls, through their return
 * value or by acting on the machine, so a test runs a script and then reads the effects. The
 * record is one global object that outlives a test, so counts and callback positions are
 * meaningful only after a Reset.
 */
#include "SheepTestSupport.h"

#include "SheepManager.h"
#include "SysFuncs.h"

SheepTestCalls gSheepTestCalls;

// The caller becomes the sole owner. MakeScript passes a temporary image that dies once this
// returns, so the loaded script must not keep pointers into those bytes.
std::unique_ptr<SheepScript> LoadImage(const std::vector<uint8_t>& image, const std::string& name)
{
    auto script = std::make_unique<SheepScript>(name, AssetScope::Manual);
    script->Load(image.data(), static_cast<unsigned>(image.size()));
    return script;
}

std::unique_ptr<SheepScript> MakeScript(const SheepAssembler& assembler, const std::string& name)
{
    return LoadImage(assembler.BuildImage(), name);
}

// Test system functions, registered like the engine's own.
namespace
{
    Value TestNoArgs(const Value& placeholder)
    {
        ++gSheepTestCalls.noArgCalls;
        gSheepTestCalls.noArgPlaceholder = placeholder;
        // Returns the count after the increment: the first call since a Reset gives 1, the second
        // 2.
        return Value(gSheepTestCalls.noArgCalls);
    }
    RegFunc0(TestNoArgs, SheepInt, false, false);

    Value TestAddInts(const Value& a, const Value& b)
    {
        return Value(a.GetInt() + b.GetInt());
    }
    RegFunc2(TestAddInts, SheepInt, SheepInt, SheepInt, false, false);

    Value TestHalf(const Value& x)
    {
        return Value(x.GetFloat() / 2.0f);
    }
    RegFunc1(TestHalf, SheepFloat, SheepFloat, false, false);

    Value TestConcat(const Value& a, const Value& b)
    {
        return Value(a.GetString() + b.GetString());
    }
    RegFunc2(TestConcat, SheepString, SheepString, SheepString, false, false);

    Value TestGetString(const Value&)
    {
        return Value(gSheepTestCalls.stringResult);
    }
    RegFunc0(TestGetString, SheepString, false, false);

    Value TestRecordInt(const Value& a)
    {
        // The assignment replaces the whole list, so a test sees the latest recording call alone.
        gSheepTestCalls.lastArgs = { a };
        return Value(0);
    }
    RegFunc1(TestRecordInt, SheepVoid, SheepInt, false, false);

    Value TestRecordFloat(const Value& a)
    {
        gSheepTestCalls.lastArgs = { a };
        return Value(0);
    }
    RegFunc1(TestRecordFloat, SheepVoid, SheepFloat, false, false);

    Value TestRecordString(const Value& a)
    {
        gSheepTestCalls.lastArgs = { a };
        return Value(0);
    }
    RegFunc1(TestRecordString, SheepVoid, SheepString, false, false);

    Value TestRecordSix(const Value& a, const Value& b, const Value& c, const Value& d, const Value& e, const Value& f)
    {
        gSheepTestCalls.lastArgs = { a, b, c, d, e, f };
        return Value(0);
    }
    // The types run int, float, string twice, so arguments delivered in reverse order would show
    // up as wrong types.
    RegFunc6(TestRecordSix, SheepVoid, SheepInt, SheepFloat, SheepString, SheepInt, SheepFloat, SheepString, false, false);

    // Waitable: keeps the completion callback so the test can finish the operation later.
    Value TestWait(const Value&)
    {
        // Outside a wait block AddWait gives an empty function. Calling an empty std::function
        // throws, so that case is counted and never stored.
        std::function<void()> callback = AddWait();
        if(callback)
        {
            gSheepTestCalls.waits.push_back(callback);
        }
        else
        {
            ++gSheepTestCalls.emptyWaits;
        }
        return Value(0);
    }
    // Of the two flags, the first is true just for TestWait and TestWaitDone, the functions that
    // call AddWait.
    RegFunc0(TestWait, SheepVoid, true, false);

    // Waitable operation that finishes inside the call.
    Value TestWaitDone(const Value&)
    {
        std::function<void()> callback = AddWait();
        // Completing here means that nothing is pending any more when the script reaches EndWait.
        if(callback) { callback(); }
        return Value(0);
    }
    RegFunc0(TestWaitDone, SheepVoid, true, false);

    Value TestExecError(const Value&)
    {
        ExecError();
        return Value(0);
    }
    RegFunc0(TestExecError, SheepVoid, false, false);

    Value TestStopTag(const Value& tag)
    {
        // The tag may belong to the calling thread, which is then stopped while still inside this
        // call.
        gSheepManager.vm.StopExecution(tag.GetString());
        return Value(0);
    }
    RegFunc1(TestStopTag, SheepVoid, SheepString, false, false);

    // An int result of a string argument: its length.
    Value TestLength(const Value& text)
    {
        gSheepTestCalls.lastArgs = { text };
        return Value(static_cast<int>(text.GetString().size()));
    }
    RegFunc1(TestLength, SheepInt, SheepString, false, false);

    // Stops the threads of a tag and answers 1, for code that tests the answer.
    Value TestStopTagAnswer(const Value& tag)
    {
        gSheepManager.vm.StopExecution(tag.GetString());
        return Value(1);
    }
    RegFunc1(TestStopTagAnswer, SheepInt, SheepString, false, false);

    Value TestGetTag(const Value&)
    {
        gSheepTestCalls.seenTag = GetSheepTag();
        return Value(GetSheepTag());
    }
    RegFunc0(TestGetTag, SheepString, false, false);

    Value TestSetTag(const Value& tag)
    {
        // GetSheepTag returns a reference, so this retags the running thread itself; a later stop
        // by the old tag misses it.
        GetSheepTag() = tag.GetString();
        return Value(0);
    }
    RegFunc1(TestSetTag, SheepVoid, SheepString, false, false);

    // Starts the running thread's function again, as a script calling itself would.
    Value TestRecurse(const Value&)
    {
        // Needs a running thread, because the pointer is used unchecked; call it from a script.
        SheepThread* thread = gSheepManager.vm.GetCurrentThread();
        // Counted before the nested start, so the deepest call, whose new thread is stopped for
        // nesting, is included.
        ++gSheepTestCalls.noArgCalls;
        gSheepManager.vm.Execute(thread->mInstance->mScript, thread->mFunctionName, nullptr, thread->mTag);
        return Value(0);
    }
    RegFunc0(TestRecurse, SheepVoid, false, false);

    Value TestDevOnly(const Value&)
    {
        return Value(42);
    }
    RegFunc0(TestDevOnly, SheepInt, false, true);

    // Returns the wrong type: the call instruction must push its own type's zero.
    Value TestWrongType(const Value&)
    {
        return Value(std::string("not a number"));
    }
    RegFunc0(TestWrongType, SheepInt, false, false);
}
