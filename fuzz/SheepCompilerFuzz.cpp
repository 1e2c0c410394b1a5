#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "ReportManager.h"
#include "SheepCompiler.h"
#include "SheepDecompiler.h"
#include "SheepManager.h"
#include "SheepScript.h"
#include "SysFuncs.h"

// A few system functions so calls in the text reach the type checks and the imports.
namespace
{
    Value FzInt(const Value& a)
    {
        return Value(a.GetInt());
    }
    RegFunc1(FzInt, SheepInt, SheepInt, false, false);

    Value FzMix(const Value& a, const Value& b, const Value&)
    {
        return Value(a.GetFloat() + static_cast<float>(b.GetString().size()));
    }
    RegFunc3(FzMix, SheepFloat, SheepFloat, SheepString, SheepInt, false, false);

    Value FzText(const Value&)
    {
        return Value(std::string("t"));
    }
    RegFunc0(FzText, SheepString, false, false);

    Value FzVoid(const Value&)
    {
        return Value(0);
    }
    RegFunc0(FzVoid, SheepVoid, true, false);

    std::string Decompiled(const SheepScript& script)
    {
        std::ostringstream out;
        SheepDecompiler(script).Decompile(out);
        return out.str();
    }
}

// Compiles the input as Sheep source: as it is, or (by the first byte) as the body of
// a function after a few declarations, so that short inputs reach the statement rules.
// A script that compiles is also run with a step limit, so emitted code is exercised too,
// and goes round through the decompiler.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bad characters are reported on standard output and diagnostics on log streams.
    static const bool quiet = [] {
        gReportManager.DisableStream("SheepCompilerError");
        gReportManager.DisableStream("SheepCompilerWarning");
        gReportManager.DisableStream("SheepMachine");
        gReportManager.DisableStream("Error");
        // The compiler's failure line goes to std::cerr; silence the stream, not the
        // descriptor, so the fuzzer's and the sanitizers' reports still show.
        std::cerr.rdbuf(nullptr);
        return std::freopen("/dev/null", "w", stdout) != nullptr;
    }();
    (void)quiet;

    std::string text(reinterpret_cast<const char*>(data), size);
    if(size > 0 && (data[0] & 1) != 0)
    {
        text = "symbols { int i$ = 1; float f$ = 2.5; string s$ = \"s\"; } code { X$() { " + text.substr(1) + " } }";
    }

    SheepCompiler compiler;
    std::unique_ptr<SheepScript> script(compiler.CompileToAsset("FUZZ", text));
    if(script != nullptr)
    {
        // Compile, decompile, compile: the text of a script that compiled without errors
        // compiles again without errors, and the text the decompiler writes, once it
        // compiles, decompiles to itself.
        const std::string decompiled = Decompiled(*script);
        SheepCompiler again;
        std::unique_ptr<SheepScript> recompiled(again.CompileToAsset("FUZZ", decompiled));
        if(compiler.GetErrorCount() == 0 && (recompiled == nullptr || again.GetErrorCount() != 0))
        {
            __builtin_trap();
        }
        if(recompiled != nullptr && Decompiled(*recompiled) != decompiled)
        {
            __builtin_trap();
        }
    }
    if(script != nullptr && script->GetFunctionOffset("X$") >= 0)
    {
        gSheepManager.vm.SetStepLimit(10000);
        gSheepManager.vm.Execute(script.get(), "X$", nullptr, "Fuzz");
        gSheepManager.vm.StopExecution("Fuzz");
    }
    return 0;
}
