/*
 * Registers small script functions that return fixed values or log their arguments, so a test can
 * tell from results and gCompilerTestLog which calls a compiled script made. CompileCapturing runs
 * one compilation and gathers the script with what it wrote to both output streams; Diagnostic
 * builds the text to compare that with. The log and the held wait callbacks are globals that no
 * code here empties, so entries stay until a test clears them.
 */
#include "SheepCompilerTestSupport.h"

#include <gtest/gtest.h>

#include "SheepCompiler.h"
#include "SysFuncs.h"
#include "TestSupport.h"

std::vector<std::string> gCompilerTestLog;
std::vector<std::function<void()>> gCompilerTestWaits;

namespace
{
    Value CtVoid(const Value&)
    {
        gCompilerTestLog.push_back("void");
        return Value(0);
    }
    RegFunc0(CtVoid, SheepVoid, false, false);

    Value CtGetInt(const Value&)
    {
        return Value(7);
    }
    RegFunc0(CtGetInt, SheepInt, false, false);

    Value CtGetFloat(const Value&)
    {
        return Value(2.5f);
    }
    RegFunc0(CtGetFloat, SheepFloat, false, false);

    Value CtGetString(const Value&)
    {
        return Value(std::string("text"));
    }
    RegFunc0(CtGetString, SheepString, false, false);

    // Folds both parameter types into one number, so a lost or swapped argument shows: 4 and
    // "done" give 4 + 4 = 8.
    Value CtIntStr(const Value& a, const Value& b)
    {
        return Value(a.GetInt() + static_cast<int>(b.GetString().size()));
    }
    RegFunc2(CtIntStr, SheepInt, SheepInt, SheepString, false, false);

    Value CtAdd(const Value& a, const Value& b)
    {
        return Value(a.GetInt() + b.GetInt());
    }
    RegFunc2(CtAdd, SheepInt, SheepInt, SheepInt, false, false);

    Value CtTakeInt(const Value& a)
    {
        gCompilerTestLog.push_back("int:" + std::to_string(a.GetInt()));
        return Value(0);
    }
    RegFunc1(CtTakeInt, SheepVoid, SheepInt, false, false);

    Value CtTakeFloat(const Value& a)
    {
        gCompilerTestLog.push_back("float:" + std::to_string(a.GetFloat()));
        return Value(0);
    }
    RegFunc1(CtTakeFloat, SheepVoid, SheepFloat, false, false);

    Value CtTakeString(const Value& a)
    {
        gCompilerTestLog.push_back("string:" + a.GetString());
        return Value(0);
    }
    RegFunc1(CtTakeString, SheepVoid, SheepString, false, false);

    Value CtWait(const Value&)
    {
        gCompilerTestLog.push_back("wait");
        std::function<void()> callback = AddWait();
        // An empty callback is not kept, so a test can call the held entries without checking
        // them.
        if(callback)
        {
            gCompilerTestWaits.push_back(callback);
        }
        return Value(0);
    }
    RegFunc0(CtWait, SheepVoid, true, false);

    Value CtMixedCase(const Value&)
    {
        return Value(1);
    }
    RegFunc0(CtMixedCase, SheepInt, false, false);
}

CompileOutcome CompileCapturing(const std::string& source, const std::string& name)
{
    // Declared first and so destroyed last: the streams stay routed until the capture below is
    // finished.
    CompilerStreamsToStdout streams;
    CompileOutcome outcome;
    testing::internal::CaptureStderr();
    StdoutCapture capture;
    SheepCompiler compiler;
    outcome.script.reset(compiler.CompileToAsset(name, source));
    // Pushes out what stdio still buffers while the capture is in place.
    std::fflush(stdout);
    outcome.printed = capture.Stop();
    outcome.stderrText = testing::internal::GetCapturedStderr();
    return outcome;
}

std::string Diagnostic(const char* kind, int line, int column, const char* section, const std::string& message,
                       const std::string& name)
{
    return std::string("RQ3 compiler ") + kind + " at '" + name + "' (line " + std::to_string(line) + ", col " +
           std::to_string(column) + ") <" + section + ">\n" + message + "\n";
}
