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

    // Braces the caller put round text that a person typed (the console wraps a statement
    // so): diagnostics then speak of the typed text. First-line columns count from the typed
    // text, and the added closing brace, or the end after it, is named as the end of the input
    // rather than as a brace the person never typed. Holds for texts compiled from a string.
    void SetAddedBraces(bool opening, bool closing);

    void Warning(SheepScriptBuilder* builder, const Sheep::location& location, const std::string& message);
    void Error(SheepScriptBuilder* builder, const Sheep::location& location, const std::string& message);

    SheepScriptBuilder& GetBuilder() { return mBuilder; }
    const std::string& GetScriptName() const { return mScriptName; }
    // The errors reported so far, syntax and semantic ones; warnings do not count.
    int GetErrorCount() const { return mErrorCount; }

private:
    std::string FormatDiagnostic(const char* kind, SheepScriptBuilder* builder, const Sheep::location& location,
                                 const std::string& message) const;

    // The location as the person typed it when braces were added, else unchanged.
    Sheep::position TypedPosition(const Sheep::position& position) const;
    bool IsAtAddedEnd(const Sheep::position& position) const;

    std::string mScriptName;
    bool mOpeningBraceAdded = false;
    bool mClosingBraceAdded = false;
    // Where the added closing brace stands, known when a string is compiled.
    bool mAddedClosingBraceKnown = false;
    Sheep::position mAddedClosingBrace;
    SheepScriptBuilder mBuilder;
    int mErrorCount = 0;
};
