#pragma once
// The script whose saved threads the Sheep save target restores, shared with the seed writer
// so that its seeds name the script and its wait block as a save taken in it would.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "AssetCache.h"
#include "AssetManager.h"
#include "SheepAssembler.h"
#include "SheepScript.h"
#include "SysFuncs.h"

namespace SheepSaveFuzz
{
    constexpr const char* kScriptName = "FUZZ.SHP";
    // The wait block starts the code.
    constexpr int32_t kWaitOffset = 0;

    inline std::vector<std::function<void()>>& Waits()
    {
        static std::vector<std::function<void()>> waits;
        return waits;
    }

    inline Value FuzzSaveWait(const Value&)
    {
        std::function<void()> callback = AddWait();
        if(callback) { Waits().push_back(callback); }
        return Value(0);
    }
    RegFunc0(FuzzSaveWait, SheepVoid, true, false);

    // Code: BeginWait at offset 0, the wait, EndWait, then the int on top is stored and the
    // thread ends.
    inline SheepScript* MakeScript()
    {
        using I = SheepInstruction;
        SheepAssembler code;
        const int wait = code.AddImport("FuzzSaveWait", SheepVoid, {});
        code.AddIntVariable("x$", 0);
        code.Op(I::BeginWait).Call(wait).Op(I::Pop).Op(I::EndWait).Op(I::StoreI, 0).Op(I::ReturnV);
        const std::vector<uint8_t> image = code.BuildImage();

        SheepScript* script = new SheepScript(kScriptName, AssetScope::Global);
        script->Load(image.data(), static_cast<unsigned>(image.size()));
        return script;
    }

    // The script, made once and put in the Sheep cache, where a save's thread record finds it
    // by name. The cache does not free what it holds at exit; the owner here does.
    inline SheepScript* CachedScript()
    {
        static const std::unique_ptr<SheepScript> script = [] {
            AssetCacheBase::Register(SheepScript::sTypeInfo.GetTypeId(), &gAssetManager.mSheepCache);
            std::unique_ptr<SheepScript> made(MakeScript());
            gAssetManager.mSheepCache.mCache[kScriptName] = made.get();
            return made;
        }();
        return script.get();
    }
}
