#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "SheepDecompiler.h"
#include "SheepScript.h"

// Decompiles arbitrary bytes as the code of a script that has one import, two
// string constants, two variables and functions at offsets 0 and 7.
namespace
{
    void Int32(std::vector<uint8_t>& bytes, int32_t value)
    {
        uint32_t v;
        std::memcpy(&v, &value, sizeof(v));
        for(int i = 0; i < 4; ++i) { bytes.push_back(static_cast<uint8_t>(v >> (8 * i))); }
    }

    void Name(std::vector<uint8_t>& bytes, const std::string& name)
    {
        bytes.push_back(static_cast<uint8_t>(name.size()));
        bytes.push_back(0);
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
    }

    // Label, 8 unused bytes, data size, entry count, entry offsets, entries.
    std::vector<uint8_t> Component(const char* label, int32_t dataSize, const std::vector<int32_t>& offsets,
                                   const std::vector<uint8_t>& entries, int32_t count)
    {
        std::vector<uint8_t> block(20, 0);
        std::memcpy(block.data(), label, std::strlen(label));
        Int32(block, dataSize);
        Int32(block, count);
        for(int32_t offset : offsets) { Int32(block, offset); }
        block.insert(block.end(), entries.begin(), entries.end());
        return block;
    }

    std::vector<uint8_t> Image(const uint8_t* code, size_t size)
    {
        std::vector<std::vector<uint8_t>> blocks;
        std::vector<uint8_t> imports;
        Name(imports, "Foo");
        imports.insert(imports.end(), { 0, 2, 1, 3 });
        blocks.push_back(Component("SysImports", 0, { 0 }, imports, 1));
        const std::vector<uint8_t> strings = { 'a', 0, 'b', '"', 'c', 0 };
        blocks.push_back(Component("StringConsts", 6, { 0, 2 }, strings, 2));
        std::vector<uint8_t> variables;
        Name(variables, "i$");
        Int32(variables, 1);
        Int32(variables, 4);
        Name(variables, "s$");
        Int32(variables, 3);
        Int32(variables, 0);
        blocks.push_back(Component("Variables", 0, { 0, 0 }, variables, 2));
        std::vector<uint8_t> functions;
        for(const auto& function : { std::make_pair("A$", 0), std::make_pair("B$", 7) })
        {
            Name(functions, function.first);
            functions.insert(functions.end(), { 0, 0 });
            Int32(functions, function.second);
        }
        blocks.push_back(Component("Functions", 0, { 0, 0 }, functions, 2));
        std::vector<uint8_t> codeBytes;
        Int32(codeBytes, 0);
        codeBytes.insert(codeBytes.end(), code, code + size);
        blocks.push_back(Component("Code", static_cast<int32_t>(size), {}, codeBytes, 1));

        std::vector<uint8_t> image = { 'R', 'Q', '3', 'S', 'h', 'e', 'e', 'p' };
        Int32(image, 0);
        Int32(image, 28 + 4 * static_cast<int32_t>(blocks.size()));
        Int32(image, 0);
        Int32(image, 0);
        Int32(image, static_cast<int32_t>(blocks.size()));
        int32_t offset = 0;
        for(const auto& block : blocks)
        {
            Int32(image, offset);
            offset += static_cast<int32_t>(block.size());
        }
        for(const auto& block : blocks) { image.insert(image.end(), block.begin(), block.end()); }
        return image;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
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
