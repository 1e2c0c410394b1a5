/*
 * Keeps the registry of native system functions and the ways Sheep code and native code reach it.
 * Registering a declaration appends it to a list and indexes it by lower-cased name and by a hash
 * of name and argument types. The callable functions sit apart, in one map per argument count,
 * which is only read here. Imports resolve to declarations through the hash, while calls by name
 * go straight to the map for their count. The last functions let native code flag an error on the
 * machine or reach the current thread's tag and waits.
 */
#include "SysFuncs.h"

#include <cctype>
#include <cstdio>

#include "SheepManager.h"
#include "SheepProgram.h"
#include "SheepThread.h"

namespace
{
    std::string ToLowerCopy(std::string text)
    {
        for(char& c : text)
        {
            c = static_cast<char>(std::tolower(c));
        }
        return text;
    }

    // Folds the lower-cased name, the argument count and each type code, in order, into one key
    // with wrapping 64-bit arithmetic. With h as the name's hash, a single int argument (code 1)
    // gives ((17 * 31 + h) * 31 + 1) * 31 + 1. Keys are comparable only within one run, since
    // std::hash promises nothing beyond that.
    uint64_t CalcHash(const std::string& name, const std::vector<char>& argumentTypes)
    {
        uint64_t h = std::hash<std::string>()(ToLowerCopy(name));
        uint64_t r = 17;
        r = r * 31 + h;
        r = r * 31 + static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(argumentTypes.size())));
        for(char c : argumentTypes)
        {
            // The cast to int8_t makes the key the same whether the platform's plain char is
            // signed or not.
            r = r * 31 + static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(c)));
        }
        return r;
    }

}

Value SysFuncNotFound(int arity, const std::string& name)
{
    std::printf("Couldn't find SysFunc%d %s\n", arity, name.c_str());
    return Value(0);
}

// The arity is set only on a hit, so a caller can tell from it whether a function was found.
SysFuncNative FindSysFuncNative(const std::string& name, int arity)
{
    SysFuncs& registry = GetSysFuncs();
    SysFuncNative native;
    auto find = [&](const auto& map, auto& slot) {
        auto it = map.find(name);
        if(it != map.end())
        {
            slot = it->second;
            native.arity = arity;
        }
    };
    switch(arity)
    {
    // Functions without arguments still take one placeholder value, so they share the one-argument
    // slot.
    case 0: find(registry.map0, native.f1); break;
    case 1: find(registry.map1, native.f1); break;
    case 2: find(registry.map2, native.f2); break;
    case 3: find(registry.map3, native.f3); break;
    case 4: find(registry.map4, native.f4); break;
    case 5: find(registry.map5, native.f5); break;
    case 6: find(registry.map6, native.f6); break;
    default: break;
    }
    return native;
}

SysFuncs& GetSysFuncs()
{
    // Built on first use, so registrations made during static initialization find it ready in
    // whatever order they run.
    static SysFuncs sysFuncs;
    return sysFuncs;
}

void AddSysFunc(const std::string& name, char returnType, std::initializer_list<char> argTypes, bool waitable, bool devOnly)
{
    SysFuncs& registry = GetSysFuncs();
    SysFunc sysFunc;
    sysFunc.name = name;
    sysFunc.returnType = returnType;
    sysFunc.argumentTypes = argTypes;
    sysFunc.waitable = waitable;
    sysFunc.devOnly = devOnly;

    size_t index = registry.sysFuncs.size();
    // Must be computed before the move below empties the declaration.
    uint64_t hash = CalcHash(sysFunc.name, sysFunc.argumentTypes);
    registry.sysFuncs.push_back(std::move(sysFunc));
    // Overloads share this key, so the latest wins: after (int) at index 0 and (string) at index
    // 1, the name gives 1, while the hashes still reach both.
    registry.namesToSysFunc[ToLowerCopy(name)] = index;
    registry.hashesToSysFunc[hash] = index;
    // Outdates the answers remembered in imports, so it has to come before the rebinding.
    ++registry.generation;
    // Loaded scripts call through imports bound once; this declaration may change what they reach.
    SheepProgram::RebindAllImports();
}

uint64_t CalcHashForSysFunc(const SysFuncImport& import)
{
    return CalcHash(import.name, import.argumentTypes);
}

SysFunc* GetSysFunc(const std::string& name)
{
    SysFuncs& registry = GetSysFuncs();
    auto it = registry.namesToSysFunc.find(name);
    return it != registry.namesToSysFunc.end() ? &registry.sysFuncs[it->second] : nullptr;
}

SysFunc* GetSysFunc(const SysFuncImport* import)
{
    if(import == nullptr) { return nullptr; }
    SysFuncs& registry = GetSysFuncs();
    // Scripts call the same imports over and over: hashing the lower-cased name
    // each time would dominate a call.
    if(import->resolvedAtGeneration != registry.generation)
    {
        // A miss is remembered too: an import not found at generation 5 stays null without another
        // search until a registration makes it 6.
        auto it = registry.hashesToSysFunc.find(CalcHashForSysFunc(*import));
        import->resolved = it != registry.hashesToSysFunc.end();
        import->resolvedIndex = import->resolved ? it->second : 0;
        import->resolvedAtGeneration = registry.generation;
    }
    return import->resolved ? &registry.sysFuncs[import->resolvedIndex] : nullptr;
}

Value CallSysFunc(const std::string& name)
{
    auto& map = GetSysFuncs().map0;
    auto it = map.find(name);
    if(it == map.end()) { return SysFuncNotFound(0, name); }
    Value placeholder(0);
    return it->second(placeholder);
}

Value CallSysFunc(const std::string& name, const Value& a1)
{
    auto& map = GetSysFuncs().map1;
    auto it = map.find(name);
    if(it == map.end()) { return SysFuncNotFound(1, name); }
    return it->second(a1);
}

Value CallSysFunc(const std::string& name, const Value& a1, const Value& a2)
{
    auto& map = GetSysFuncs().map2;
    auto it = map.find(name);
    if(it == map.end()) { return SysFuncNotFound(2, name); }
    return it->second(a1, a2);
}

Value CallSysFunc(const std::string& name, const Value& a1, const Value& a2, const Value& a3)
{
    auto& map = GetSysFuncs().map3;
    auto it = map.find(name);
    if(it == map.end()) { return SysFuncNotFound(3, name); }
    return it->second(a1, a2, a3);
}

Value CallSysFunc(const std::string& name, const Value& a1, const Value& a2, const Value& a3, const Value& a4)
{
    auto& map = GetSysFuncs().map4;
    auto it = map.find(name);
    if(it == map.end()) { return SysFuncNotFound(4, name); }
    return it->second(a1, a2, a3, a4);
}

Value CallSysFunc(const std::string& name, const Value& a1, const Value& a2, const Value& a3, const Value& a4,
                  const Value& a5)
{
    auto& map = GetSysFuncs().map5;
    auto it = map.find(name);
    if(it == map.end()) { return SysFuncNotFound(5, name); }
    return it->second(a1, a2, a3, a4, a5);
}

Value CallSysFunc(const std::string& name, const Value& a1, const Value& a2, const Value& a3, const Value& a4,
                  const Value& a5, const Value& a6)
{
    auto& map = GetSysFuncs().map6;
    auto it = map.find(name);
    if(it == map.end()) { return SysFuncNotFound(6, name); }
    return it->second(a1, a2, a3, a4, a5, a6);
}

// Only raises a flag; the calling native function carries on and has to return by itself.
void ExecError()
{
    gSheepManager.vm.SetExecError();
}

std::string& GetSheepTag()
{
    SheepThread* thread = gSheepManager.vm.GetCurrentThread();
    if(thread != nullptr)
    {
        // This is the thread's own tag, so writing to it changes which StopExecution calls match
        // the thread.
        return thread->mTag;
    }
    // Only meaningful while a thread runs; outside one, hand out a scratch string
    // rather than a dangling reference.
    static std::string noThreadTag;
    // The scratch string is shared, so text written by an earlier caller is dropped here.
    noThreadTag.clear();
    return noThreadTag;
}

std::function<void()> AddWait()
{
    SheepThread* thread = gSheepManager.vm.GetCurrentThread();
    if(thread == nullptr)
    {
        // Calling an empty std::function throws, so callers that may run outside a thread must
        // test the result first.
        return std::function<void()>();
    }
    return thread->AddWait();
}
