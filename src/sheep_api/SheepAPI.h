#pragma once
#include <set>
#include <string>

#include "SysFuncs.h"

// Shared pieces of the system functions that scripts call.

// Keeps every file of the script API, with its registrations, in a program that
// takes the engine from an archive: referencing this pulls them all in.
void LinkSheepAPI();

// Names of the registered system functions whose engine side is not built yet.
const std::set<std::string>& GetSheepAPIPlaceholders();

// Records one such name during static initialisation.
struct SheepAPIPlaceholder
{
    explicit SheepAPIPlaceholder(const char* name);
};

// What a function that is not built yet does when a script calls it: says so on the
// "Warning" stream and yields its result type's zero. It takes no completion
// callback, so a wait around it ends at once.
Value SheepAPINotBuilt(const char* name, char returnType);

// Declares and registers a system function that is not built yet.
#define SHEEP_API_NOT_BUILT(func, ret) \
    static SheepAPIPlaceholder func##_Placeholder(#func); \
    static Value func
#define NotBuiltFunc0(func, ret, waitable, devOnly) \
    SHEEP_API_NOT_BUILT(func, ret)(const Value&) { return SheepAPINotBuilt(#func, ret); } \
    RegFunc0(func, ret, waitable, devOnly)
#define NotBuiltFunc1(func, ret, a1, waitable, devOnly) \
    SHEEP_API_NOT_BUILT(func, ret)(const Value&) { return SheepAPINotBuilt(#func, ret); } \
    RegFunc1(func, ret, a1, waitable, devOnly)
#define NotBuiltFunc2(func, ret, a1, a2, waitable, devOnly) \
    SHEEP_API_NOT_BUILT(func, ret)(const Value&, const Value&) { return SheepAPINotBuilt(#func, ret); } \
    RegFunc2(func, ret, a1, a2, waitable, devOnly)
#define NotBuiltFunc3(func, ret, a1, a2, a3, waitable, devOnly) \
    SHEEP_API_NOT_BUILT(func, ret)(const Value&, const Value&, const Value&) { return SheepAPINotBuilt(#func, ret); } \
    RegFunc3(func, ret, a1, a2, a3, waitable, devOnly)
#define NotBuiltFunc4(func, ret, a1, a2, a3, a4, waitable, devOnly) \
    SHEEP_API_NOT_BUILT(func, ret)(const Value&, const Value&, const Value&, const Value&) \
    { return SheepAPINotBuilt(#func, ret); } \
    RegFunc4(func, ret, a1, a2, a3, a4, waitable, devOnly)
#define NotBuiltFunc5(func, ret, a1, a2, a3, a4, a5, waitable, devOnly) \
    SHEEP_API_NOT_BUILT(func, ret)(const Value&, const Value&, const Value&, const Value&, const Value&) \
    { return SheepAPINotBuilt(#func, ret); } \
    RegFunc5(func, ret, a1, a2, a3, a4, a5, waitable, devOnly)
