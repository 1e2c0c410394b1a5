/*
 * Lets a running script launch further Sheep code, ask for its own script or function name, and
 * change the tag that its later launches inherit. Each system function is a pair: a typed version
 * that does the work and a Value wrapper that unpacks the arguments and is registered during
 * static initialisation. The launching functions resolve a script, take a wait and pass both to
 * gSheepManager.Execute with a tag. They share the VM's current thread and its tag.
 */
#include "SheepAPI.h"

#include "AssetManager.h"
#include "LayerManager.h"
#include "ReportManager.h"
#include "SheepInstance.h"
#include "SheepManager.h"
#include "SheepScript.h"
#include "SheepThread.h"

// System functions that start other Sheep functions and re-tag the running thread.

namespace
{
    SheepThread* RunningThread()
    {
        return gSheepManager.vm.GetCurrentThread();
    }

    // Null when no thread runs or the thread has no instance; Call and CallGlobal then do nothing,
    // and GetCurrentSheepName returns an empty string.
    SheepScript* RunningScript()
    {
        SheepThread* thread = RunningThread();
        if(thread == nullptr || thread->mInstance == nullptr)
        {
            return nullptr;
        }
        return thread->mInstance->mScript;
    }

    // Threads tagged with the bottom layer's name outlive every screen and scene.
    std::string BottomLayerName()
    {
        return gLayerManager.GetLayers().front()->GetName();
    }

    // Gives `Foo$` for both `Foo` and `Foo$`, so a script may leave the suffix out. An empty name
    // stays empty.
    std::string CompleteFunctionName(const std::string& name)
    {
        if(!name.empty() && name.back() != '$')
        {
            return name + "$";
        }
        return name;
    }

    void StartThread(SheepScript* script, const std::string& functionName, const std::string& tag)
    {
        // The wait is taken here and not by the callers, so a call that fails before reaching
        // StartThread leaves no wait pending.
        std::function<void()> callback = AddWait();
        gSheepManager.Execute(script, CompleteFunctionName(functionName), std::move(callback), tag);
    }
}

static int Call(const std::string& functionName)
{
    SheepScript* script = RunningScript();
    if(script != nullptr)
    {
        StartThread(script, functionName, GetSheepTag());
    }
    return 0;
}
static Value Call(const Value& functionName)
{
    return Call(functionName.GetString());
}
// The macro registers the C++ name itself, so renaming the function changes the name scripts must
// use. `&Call` resolves to the Value overload because map1 stores SysFuncPtr1.
RegFunc1(Call, SheepVoid, SheepString, true, false);

static int CallDefaultSheep(const std::string& sheepName)
{
    SheepScript* script = gAssetManager.LoadSheep(sheepName, AssetScope::Scene);
    if(script != nullptr)
    {
        // A copy, so that the argument does not alias the running thread's own tag while Execute
        // works.
        std::string tag = GetSheepTag();
        gSheepManager.Execute(script, AddWait(), tag);
    }
    return 0;
}
static Value CallDefaultSheep(const Value& sheepName)
{
    return CallDefaultSheep(sheepName.GetString());
}
RegFunc1(CallDefaultSheep, SheepVoid, SheepString, true, false);

static int CallSheep(const std::string& sheepName, const std::string& functionName)
{
    SheepScript* script = gAssetManager.LoadSheep(sheepName, AssetScope::Scene);
    if(script == nullptr)
    {
        gReportManager.Log("Error", "Error: unable to find sheep file `" + sheepName + "`");
        ExecError();
        return 0;
    }
    StartThread(script, functionName, GetSheepTag());
    return 0;
}
static Value CallSheep(const Value& sheepName, const Value& functionName)
{
    return CallSheep(sheepName.GetString(), functionName.GetString());
}
RegFunc2(CallSheep, SheepVoid, SheepString, SheepString, true, false);

static int CallGlobal(const std::string& functionName)
{
    SheepScript* script = RunningScript();
    if(script != nullptr)
    {
        // The same script as in Call, but the new thread gets the bottom layer's name instead of
        // inheriting the caller's tag.
        StartThread(script, functionName, BottomLayerName());
    }
    return 0;
}
static Value CallGlobal(const Value& functionName)
{
    return CallGlobal(functionName.GetString());
}
RegFunc1(CallGlobal, SheepVoid, SheepString, true, false);

static int CallGlobalSheep(const std::string& sheepName, const std::string& functionName)
{
    SheepScript* script = gAssetManager.LoadSheep(sheepName, AssetScope::Scene);
    if(script == nullptr)
    {
        ExecError();
        return 0;
    }
    StartThread(script, functionName, BottomLayerName());
    return 0;
}
static Value CallGlobalSheep(const Value& sheepName, const Value& functionName)
{
    return CallGlobalSheep(sheepName.GetString(), functionName.GetString());
}
RegFunc2(CallGlobalSheep, SheepVoid, SheepString, SheepString, true, false);

static std::string GetCurrentSheepFunction()
{
    SheepThread* thread = RunningThread();
    return thread != nullptr ? thread->mFunctionName : std::string();
}
static Value GetCurrentSheepFunction(const Value&)
{
    return GetCurrentSheepFunction();
}
RegFunc0(GetCurrentSheepFunction, SheepString, false, false);

static std::string GetCurrentSheepName()
{
    SheepScript* script = RunningScript();
    return script != nullptr ? script->GetNameNoExtension() : std::string();
}
static Value GetCurrentSheepName(const Value&)
{
    return GetCurrentSheepName();
}
RegFunc0(GetCurrentSheepName, SheepString, false, false);

static int SetGlobalSheep()
{
    if(RunningThread() != nullptr)
    {
        // Assigns through the reference to the running thread's tag, so whatever it starts later
        // with Call, CallSheep or CallDefaultSheep gets the bottom layer's name too.
        GetSheepTag() = BottomLayerName();
    }
    return 0;
}
static Value SetGlobalSheep(const Value&)
{
    return SetGlobalSheep();
}
RegFunc0(SetGlobalSheep, SheepVoid, false, false);

static int SetTopSheep()
{
    if(RunningThread() != nullptr)
    {
        // The name is copied at this moment; a later change of the top layer does not alter the
        // tag.
        GetSheepTag() = gLayerManager.GetTopLayer()->GetName();
    }
    return 0;
}
static Value SetTopSheep(const Value&)
{
    return SetTopSheep();
}
RegFunc0(SetTopSheep, SheepVoid, false, false);

static int DumpSheepEngine()
{
    return 0;
}
static Value DumpSheepEngine(const Value&)
{
    return DumpSheepEngine();
}
RegFunc0(DumpSheepEngine, SheepVoid, false, true);
