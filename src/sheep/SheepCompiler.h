#pragma once
#include <istream>
#include <string>

#include "SheepLocation.hh"
#include "SheepScriptBuilder.h"

class SheepScript;

// Runs one compilation of Sheep source: scanner and parser feed the builder, and a
// successful result becomes a new script. Also the one place that words the
// compiler's warnings and errors. A compiler serves one compilation.
class SheepCompiler
{
public:
    // True when the text parsed; semantic errors are logged but do not fail it.
    bool Compile(const std::string& name, std::istream& stream);

    // A new script owned by the caller, or null when the text did not parse.
    SheepScript* CompileToAsset(const std::string& name, std::istream& stream);
    SheepScript* CompileToAsset(const std::string& name, const std::string& text);
    // Named after the file without folders and extension; null when it can't be read.
    SheepScript* CompileToAsset(const char* path);

    void Warning(SheepScriptBuilder* builder, const Sheep::location& location, const std::string& message);
    void Error(SheepScriptBuilder* builder, const Sheep::location& location, const std::string& message);

    SheepScriptBuilder& GetBuilder() { return mBuilder; }
    const std::string& GetScriptName() const { return mScriptName; }
    // The errors reported so far, syntax and semantic ones; warnings do not count.
    int GetErrorCount() const { return mErrorCount; }

private:
    std::string FormatDiagnostic(const char* kind, SheepScriptBuilder* builder, const Sheep::location& location,
                                 const std::string& message) const;

    std::string mScriptName;
    SheepScriptBuilder mBuilder;
    int mErrorCount = 0;
};
