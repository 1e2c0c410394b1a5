// Feeds bytes to the script section of a save load: thread records naming a cached
// script with one wait block, or anything else. Restored threads are finished or
// stopped afterwards so the machine's pools do not grow from run to run.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "FuzzWorkFolder.h"
#include "PersistState.h"
#include "SheepManager.h"
#include "SheepSaveFuzzScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SheepSaveFuzz::CachedScript();

    // Skipped thread records are reported on standard output.
    QuietFuzzOutput();
    static const std::string path = FuzzWorkPath("input.sav");
    if(!FuzzWriteFile(path, data, size)) { return 0; }
    {
        PersistState state(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        state.SetSaveVersion(4);
        gSheepManager.OnPersist(state);
    }
    std::remove(path.c_str());

    // Completing the waits lets restored threads run to their end.
    std::vector<std::function<void()>> waits = std::move(SheepSaveFuzz::Waits());
    SheepSaveFuzz::Waits().clear();
    for(auto& wait : waits) { wait(); }
    for(SheepThread* thread : gSheepManager.vm.mThreads)
    {
        if(thread->mRunning) { gSheepManager.vm.StopExecution(thread->mTag); }
    }
    return 0;
}
