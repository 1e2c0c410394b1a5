#pragma once
#include <cstddef>
#include <vector>

// The system functions of the script API, as the engine registers them from static objects
// in sheep_api/. Tests register functions of their own beside them, so counting the registry
// says nothing about the engine's: these names do.
constexpr size_t kScriptAPIFunctionCount = 222;

struct ScriptAPIDeclaration
{
    const char* name;
    const char* result;    // type code: 0 void, 1 int, 2 float, 3 string
    const char* arguments; // one type code per argument
    bool waitable;
    bool devOnly;
};

// Every function of the script API, grouped by the sheep_api file that registers it.
const std::vector<ScriptAPIDeclaration>& ScriptAPIDeclarations();
