/*
 * Puts compiling and running of scripts behind one global object. Compile calls use a local
 * SheepCompiler, so settings such as the added braces last for one script only. Evaluation,
 * execution and persistence go to the vm member, after null scripts, empty tags or old saves are
 * dealt with here.
 */
#include "SheepManager.h"

#include "LayerManager.h"
#include "PersistState.h"
#include "SheepCompiler.h"
#include "SheepScript.h"

SheepManager gSheepManager;

namespace
{
    std::string TagOrTopLayer(const std::string& tag)
    {
        // An empty tag needs a top layer to exist, since the result is dereferenced unchecked.
        return tag.empty() ? gLayerManager.GetTopLayer()->GetName() : tag;
    }
}

SheepScript* SheepManager::Compile(const char* path)
{
    if(path == nullptr)
    {
        return nullptr;
    }
    SheepCompiler compiler;
    return compiler.CompileToAsset(path);
}

SheepScript* SheepManager::Compile(const std::string& name, const std::string& text)
{
    SheepCompiler compiler;
    return compiler.CompileToAsset(name, text);
}

SheepScript* SheepManager::CompileTyped(const std::string& name, const std::string& text, bool openingBraceAdded,
                                        bool closingBraceAdded)
{
    SheepCompiler compiler;
    // Must come before CompileToAsset, which does the compiling these flags describe.
    compiler.SetAddedBraces(openingBraceAdded, closingBraceAdded);
    return compiler.CompileToAsset(name, text);
}

SheepScript* SheepManager::Compile(const std::string& name, std::istream& stream)
{
    SheepCompiler compiler;
    return compiler.CompileToAsset(name, stream);
}

SheepScript* SheepManager::CompileEval(const std::string& text, const std::string& name)
{
    // The text is placed into the source, never used as a format.
    const std::string source = "symbols { int n$ = 0; int v$ = 0; } code { X$() " + text + " }";
    // The text must bring its own braces: "{ n$ == 1 }" becomes "code { X$() { n$ == 1 } }" after
    // the symbols section.
    return Compile(name, source);
}

bool SheepManager::Evaluate(SheepScript* script)
{
    // Conditions that use n$ or v$ see 0 for both here.
    return Evaluate(script, 0, 0);
}

bool SheepManager::Evaluate(SheepScript* script, int n, int v)
{
    if(script == nullptr)
    {
        return true;
    }
    return vm.Evaluate(script, n, v);
}

uint64_t SheepManager::Execute(SheepScript* script, std::function<void()> finishCallback, const std::string& tag)
{
    if(script == nullptr)
    {
        // The callback runs before this returns, so a caller waiting on it still continues; an
        // empty std::function would throw if called, hence the test.
        if(finishCallback) { finishCallback(); }
        return 0;
    }
    return vm.Execute(script, std::move(finishCallback), TagOrTopLayer(tag));
}

uint64_t SheepManager::Execute(SheepScript* script, const std::string& functionName, std::function<void()> finishCallback,
                               const std::string& tag)
{
    // The null script is left to the VM here, but the tag is resolved first, so even then an empty
    // tag needs a top layer.
    return vm.Execute(script, functionName, std::move(finishCallback), TagOrTopLayer(tag));
}

void SheepManager::OnPersist(PersistState& state)
{
    // With version 3 or lower nothing is read, and the stream position stays where it was.
    if(state.GetSaveVersion() > 3)
    {
        vm.OnPersist(state);
    }
}
