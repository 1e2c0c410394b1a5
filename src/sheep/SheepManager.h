#pragma once
#include <cstdint>
#include <functional>
#include <istream>
#include <string>

#include "SheepVM.h"

class PersistState;
class SheepScript;

// The script system as the rest of the engine uses it: compiles scripts and
// conditions, evaluates conditions, runs script functions as threads tagged with
// a layer's name, and saves and restores waiting threads with a save game.
// Compiled scripts are new assets owned by the caller, never cached.
class SheepManager
{
public:
    // Compiles the source file at the path; the script is named after it. Null on failure.
    SheepScript* Compile(const char* path);
    SheepScript* Compile(const std::string& name, const std::string& text);
    SheepScript* Compile(const std::string& name, std::istream& stream);
    // Text that a person typed, with the braces the caller put round it: its diagnostics
    // speak of the typed text (SheepCompiler::SetAddedBraces).
    SheepScript* CompileTyped(const std::string& name, const std::string& text, bool openingBraceAdded,
                              bool closingBraceAdded);

    // Compiles a condition: the text is the body of X$ (a block in braces), with the
    // int variables n$ and v$ declared. Null on failure.
    SheepScript* CompileEval(const std::string& text, const std::string& name = "Case Evaluation");

    // True for a null script, so that a missing condition never blocks anything.
    bool Evaluate(SheepScript* script);
    bool Evaluate(SheepScript* script, int n, int v);

    // Runs the function at code offset 0. An empty tag means the top layer's name.
    uint64_t Execute(SheepScript* script, std::function<void()> finishCallback, const std::string& tag);

    // Runs the named function; 0 (after calling the finish callback) when the script
    // is null or lacks the function. An empty tag means the top layer's name.
    uint64_t Execute(SheepScript* script, const std::string& functionName, std::function<void()> finishCallback,
                     const std::string& tag);

    // Saves or restores the waiting threads; saves before version 4 have no script section.
    void OnPersist(PersistState& state);

    SheepVM vm;
};

extern SheepManager gSheepManager;
