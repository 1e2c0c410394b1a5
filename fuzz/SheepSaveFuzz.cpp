// Feeds bytes to the script section of a save load: thread records naming a cached
// script with one wait block, or anything else. Restored threads are finished or
// stopped afterwards so the machine's pools do not grow from run to run.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AssetCache.h"
#include "AssetManager.h"
#include "FuzzWorkFolder.h"
#include "PersistState.h"
#include "SheepAssembler.h"
#include "SheepManager.h"
#include "SheepScript.h"
#include "SysFuncs.h"

namespace
{
    std::vector<std::function<void()>> sWaits;

    Value FuzzSaveWait(const Value&)
    {
        std::function<void()> callback = AddWait();
        if(callback) { sWaits.push_back(callback); }
        return Value(0);
    }
    RegFunc0(FuzzSaveWait, SheepVoid, true, false);

    // Code: BeginWait at offset 0, the wait, EndWait, then the int on top is stored and the thread ends.
    SheepScript* MakeScript()
    {
        using I = SheepInstruction;
        SheepAssembler code;
        const int wait = code.AddImport("FuzzSaveWait", SheepVoid, {});
        code.AddIntVariable("x$", 0);
        code.Op(I::BeginWait).Call(wait).Op(I::Pop).Op(I::EndWait).Op(I::StoreI, 0).Op(I::ReturnV);
        const std::vector<uint8_t> image = code.BuildImage();

        SheepScript* script = new SheepScript("FUZZ.SHP", AssetScope::Global);
        script->Load(image.data(), static_cast<unsigned>(image.size()));
        return script;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The cache does not free what it holds at exit; this does.
    static const std::unique_ptr<SheepScript> script = [] {
        AssetCacheBase::Register(SheepScript::sTypeInfo.GetTypeId(), &gAssetManager.mSheepCache);
        std::unique_ptr<SheepScript> made(MakeScript());
        gAssetManager.mSheepCache.mCache["FUZZ.SHP"] = made.get();
        return made;
    }();

    // Skipped thread records are reported on standard output.
    QuietFuzzOutput();
    static const std::string path = FuzzWorkPath("input.sav");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if(file == nullptr) { return 0; }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    {
        PersistState state(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        state.SetSaveVersion(4);
        gSheepManager.OnPersist(state);
    }
    std::remove(path.c_str());

    // Completing the waits lets restored threads run to their end.
    std::vector<std::function<void()>> waits = std::move(sWaits);
    sWaits.clear();
    for(auto& wait : waits) { wait(); }
    for(SheepThread* thread : gSheepManager.vm.mThreads)
    {
        if(thread->mRunning) { gSheepManager.vm.StopExecution(thread->mTag); }
    }
    return 0;
}
