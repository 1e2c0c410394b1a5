#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SheepScript.h"
#include "TestSupport.h"

// What the compiler test functions were called with, in call order ("int:5", "string:a" ...).
extern std::vector<std::string> gCompilerTestLog;
// Completion callbacks held by CtWait, for the test to call later.
extern std::vector<std::function<void()>> gCompilerTestWaits;

// Routes the compiler's warning and error streams to standard output as bare
// text for the lifetime of the object, and restores their settings afterwards.
class CompilerStreamsToStdout : public LogStreamsToStdout
{
public:
    CompilerStreamsToStdout() : LogStreamsToStdout({ "SheepCompilerError", "SheepCompilerWarning" }) { }
};

// One compilation with everything it printed.
struct CompileOutcome
{
    std::unique_ptr<SheepScript> script;
    std::string printed;  // diagnostics and scanner messages, in order
    std::string stderrText;
};

CompileOutcome CompileCapturing(const std::string& source, const std::string& name = "TEST");

// The text a diagnostic prints with the streams set up as above.
std::string Diagnostic(const char* kind, int line, int column, const char* section, const std::string& message,
                       const std::string& name = "TEST");
