#include <cstddef>
#include <cstdint>
#include <sstream>
#include <vector>

#include "FuzzWorkFolder.h"
#include "SheepAssembler.h"
#include "SheepDecompiler.h"
#include "SheepScript.h"

// Decompiles arbitrary bytes as the code of a script that has one import, two
// string constants, two variables and functions at offsets 0 and 7.
namespace
{
    std::vector<uint8_t> Image(const uint8_t* code, size_t size)
    {
        SheepAssembler script;
        script.AddImport("Foo", SheepVoid, { SheepInt, SheepString });
        script.AddString("a");
        script.AddString("b\"c");
        script.AddIntVariable("i$", 4);
        script.AddStringVariable("s$");
        script.FunctionAt("A$", 0).FunctionAt("B$", 7).Bytes(code, size);
        return script.BuildImage();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The loader refuses damaged code on the "Error" stream.
    QuietFuzzOutput();
    // Long inputs only repeat what short ones find, more slowly.
    if(size > 4096)
    {
        return 0;
    }
    const std::vector<uint8_t> image = Image(data, size);
    SheepScript script("FUZZ.SHP", AssetScope::Manual);
    script.Load(image.data(), static_cast<unsigned>(image.size()));
    std::ostringstream out;
    SheepDecompiler(script).Decompile(out);
    return 0;
}
