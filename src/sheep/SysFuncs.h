#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "SheepValue.h"
#include "SysFuncImport.h"
#include "Value.h"

// The declaration of one registered system function.
struct SysFunc
{
    std::string name;
    char returnType = 0;
    std::vector<char> argumentTypes;
    bool waitable = false;
    bool devOnly = false;
};

// Native wrappers. Arity 0 and 1 share one signature: an arity-0 function gets a
// placeholder int 0 argument and ignores it.
using SysFuncPtr1 = Value (*)(const Value&);
using SysFuncPtr2 = Value (*)(const Value&, const Value&);
using SysFuncPtr3 = Value (*)(const Value&, const Value&, const Value&);
using SysFuncPtr4 = Value (*)(const Value&, const Value&, const Value&, const Value&);
using SysFuncPtr5 = Value (*)(const Value&, const Value&, const Value&, const Value&, const Value&);
using SysFuncPtr6 = Value (*)(const Value&, const Value&, const Value&, const Value&, const Value&, const Value&);

// The one registry of system functions.
struct SysFuncs
{
    // Native functions by exact registered name, one map per arity.
    std::map<std::string, SysFuncPtr1> map0;
    std::map<std::string, SysFuncPtr1> map1;
    std::map<std::string, SysFuncPtr2> map2;
    std::map<std::string, SysFuncPtr3> map3;
    std::map<std::string, SysFuncPtr4> map4;
    std::map<std::string, SysFuncPtr5> map5;
    std::map<std::string, SysFuncPtr6> map6;

    // Declarations in registration order.
    std::vector<SysFunc> sysFuncs;

    // Lower-cased name to declaration index.
    std::map<std::string, size_t> namesToSysFunc;

    // Hash of name and argument types to declaration index.
    std::unordered_map<uint64_t, size_t> hashesToSysFunc;

    // Counts registrations, so that lookups remembered elsewhere know when to look again.
    uint64_t generation = 1;
};

// A native function found once by name and arity, so that calls need no lookup.
struct SysFuncNative
{
    int arity = -1; // -1: no function of that name and arity
    union
    {
        SysFuncPtr1 f1;
        SysFuncPtr2 f2;
        SysFuncPtr3 f3;
        SysFuncPtr4 f4;
        SysFuncPtr5 f5;
        SysFuncPtr6 f6;
    };
    SysFuncNative() : f1(nullptr) { }
};

// The registry; created on first use.
SysFuncs& GetSysFuncs();

void AddSysFunc(const std::string& name, char returnType, std::initializer_list<char> argTypes, bool waitable, bool devOnly);

uint64_t CalcHashForSysFunc(const SysFuncImport& import);

// Declaration by lower-cased name (the name is not lower-cased here).
SysFunc* GetSysFunc(const std::string& name);

// Declaration by the hash of the import's name and argument types.
SysFunc* GetSysFunc(const SysFuncImport* import);

// The native function of that exact name in the map of that arity (0 to 6).
SysFuncNative FindSysFuncNative(const std::string& name, int arity);

// What a call by name says when the arity has no function of the name; returns int 0.
Value SysFuncNotFound(int arity, const std::string& name);

// Calls a native function by exact name and arity; int 0 when the arity has no such name.
Value CallSysFunc(const std::string& name);
Value CallSysFunc(const std::string& name, const Value& a1);
Value CallSysFunc(const std::string& name, const Value& a1, const Value& a2);
Value CallSysFunc(const std::string& name, const Value& a1, const Value& a2, const Value& a3);
Value CallSysFunc(const std::string& name, const Value& a1, const Value& a2, const Value& a3, const Value& a4);
Value CallSysFunc(const std::string& name, const Value& a1, const Value& a2, const Value& a3, const Value& a4,
                  const Value& a5);
Value CallSysFunc(const std::string& name, const Value& a1, const Value& a2, const Value& a3, const Value& a4,
                  const Value& a5, const Value& a6);

// Helpers for system functions while they run on behalf of a Sheep thread.
void ExecError();
std::string& GetSheepTag();
std::function<void()> AddWait();

// Registration objects: one static object per system function, of a class named
// after the function with a trailing underscore, that enters the native wrapper
// into its arity's map and then declares it. Type codes are SheepVoid, SheepInt,
// SheepFloat and SheepString.
#define SHEEP_REGISTER_BODY(func, mapName, ret, waitable, devOnly, ...) \
    struct func##_ \
    { \
        func##_() \
        { \
            GetSysFuncs().mapName[#func] = &func; \
            AddSysFunc(#func, ret, { __VA_ARGS__ }, waitable, devOnly); \
        } \
    }; \
    static func##_ func##_Registration

#define RegFunc0(func, ret, waitable, devOnly) \
    SHEEP_REGISTER_BODY(func, map0, ret, waitable, devOnly)
#define RegFunc1(func, ret, a1, waitable, devOnly) \
    SHEEP_REGISTER_BODY(func, map1, ret, waitable, devOnly, a1)
#define RegFunc2(func, ret, a1, a2, waitable, devOnly) \
    SHEEP_REGISTER_BODY(func, map2, ret, waitable, devOnly, a1, a2)
#define RegFunc3(func, ret, a1, a2, a3, waitable, devOnly) \
    SHEEP_REGISTER_BODY(func, map3, ret, waitable, devOnly, a1, a2, a3)
#define RegFunc4(func, ret, a1, a2, a3, a4, waitable, devOnly) \
    SHEEP_REGISTER_BODY(func, map4, ret, waitable, devOnly, a1, a2, a3, a4)
#define RegFunc5(func, ret, a1, a2, a3, a4, a5, waitable, devOnly) \
    SHEEP_REGISTER_BODY(func, map5, ret, waitable, devOnly, a1, a2, a3, a4, a5)
#define RegFunc6(func, ret, a1, a2, a3, a4, a5, a6, waitable, devOnly) \
    SHEEP_REGISTER_BODY(func, map6, ret, waitable, devOnly, a1, a2, a3, a4, a5, a6)
