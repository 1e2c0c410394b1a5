#pragma once
#include <map>
#include <sstream>
#include <string>

#include "SheepScript.h"

// Everything of a script that its code depends on, in a comparable form: the code, the
// imports, the variables' types and payloads, the string constants and the function table.
inline std::string SheepScriptTables(const SheepScript& script)
{
    std::ostringstream out;
    out << "code:";
    for(int i = 0; i < script.GetCodeSize(); ++i)
    {
        out << ' ' << static_cast<int>(script.GetCode()[i]);
    }
    out << "\nimports:";
    for(const SysFuncImport& import : script.GetSysImports())
    {
        out << ' ' << import.name << '/' << static_cast<int>(import.returnType) << '/';
        for(char type : import.argumentTypes)
        {
            out << static_cast<int>(type);
        }
    }
    out << "\nvariables:";
    for(const SheepValue& value : script.GetVariables())
    {
        out << ' ' << value.type << '=' << (value.type == SheepString ? value.GetString() : std::to_string(value.GetInt()));
    }
    out << "\nstrings:";
    const std::map<int32_t, std::string> strings(script.GetStringConsts().begin(), script.GetStringConsts().end());
    for(const auto& entry : strings)
    {
        out << ' ' << entry.first << "='" << entry.second << "'";
    }
    out << "\nfunctions:";
    const std::map<std::string, int32_t> functions(script.GetFunctions().begin(), script.GetFunctions().end());
    for(const auto& entry : functions)
    {
        out << ' ' << entry.first << '@' << entry.second;
    }
    return out.str();
}
