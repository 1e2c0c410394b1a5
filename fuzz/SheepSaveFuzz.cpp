// Feeds bytes to the script section of a save load: thread records naming a cached
// script with one wait block, or anything else. Restored threads are finished or
// stopped afterwards so the machine's pools do not grow from run to run.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "AssetCache.h"
#include "AssetManager.h"
#include "PersistState.h"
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

    void Int32(std::vector<uint8_t>& bytes, int32_t value)
    {
        for(int i = 0; i < 4; ++i) { bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i))); }
    }

    void Name(std::vector<uint8_t>& bytes, const std::string& name)
    {
        bytes.push_back(static_cast<uint8_t>(name.size()));
        bytes.push_back(0);
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
    }

    // Code: BeginWait at offset 0, the wait, EndWait, then the int on top is stored and the thread ends.
    SheepScript* MakeScript()
    {
        std::vector<uint8_t> imports(20, 0);
        std::memcpy(imports.data(), "SysImports", 10);
        Int32(imports, 0);
        Int32(imports, 1);
        Int32(imports, 0);
        Name(imports, "FuzzSaveWait");
        imports.insert(imports.end(), { 0, 0 });

        std::vector<uint8_t> variables(20, 0);
        std::memcpy(variables.data(), "Variables", 9);
        Int32(variables, 0);
        Int32(variables, 1);
        Int32(variables, 0);
        Name(variables, "x$");
        Int32(variables, 1);
        Int32(variables, 0);

        const std::vector<uint8_t> code = { 9, 19, 0, 0, 0, 0, 2, 0, 0, 0, 0, 22, 10, 13, 0, 0, 0, 0, 11 };
        std::vector<uint8_t> codeBlock(20, 0);
        std::memcpy(codeBlock.data(), "Code", 4);
        Int32(codeBlock, static_cast<int32_t>(code.size()));
        Int32(codeBlock, 1);
        Int32(codeBlock, 0);
        codeBlock.insert(codeBlock.end(), code.begin(), code.end());

        std::vector<uint8_t> image = { 'R', 'Q', '3', 'S', 'h', 'e', 'e', 'p' };
        Int32(image, 0);
        Int32(image, 40);
        Int32(image, 0);
        Int32(image, 0);
        Int32(image, 3);
        Int32(image, 0);
        Int32(image, static_cast<int32_t>(imports.size()));
        Int32(image, static_cast<int32_t>(imports.size() + variables.size()));
        image.insert(image.end(), imports.begin(), imports.end());
        image.insert(image.end(), variables.begin(), variables.end());
        image.insert(image.end(), codeBlock.begin(), codeBlock.end());

        SheepScript* script = new SheepScript("FUZZ.SHP", AssetScope::Global);
        script->Load(image.data(), static_cast<unsigned>(image.size()));
        return script;
    }

    std::string TempPath()
    {
        static std::string path = [] {
            char name[] = "/tmp/sheep_save_fuzz_XXXXXX";
            int fd = mkstemp(name);
            if(fd >= 0) { close(fd); }
            return std::string(name);
        }();
        return path;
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

    const std::string path = TempPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if(file == nullptr) { return 0; }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    {
        PersistState state(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        state.SetSaveVersion(4);
        gSheepManager.OnPersist(state);
    }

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
