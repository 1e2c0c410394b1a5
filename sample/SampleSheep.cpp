/*
 * Turns Sheep source into the bytes of a compiled script by running the compiler and then copying
 * its builder's results into five components: system imports, string constants, variables,
 * functions and code. Each component holds packed entries plus a list of where each entry starts.
 * Every failure returns before the output vector is touched, so a caller's image changes when the
 * whole compile has succeeded.
 */
#include "SampleSheep.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include "SheepAssembler.h"
#include "SheepCompiler.h"
#include "SysFuncs.h"

namespace
{
    // Works on a copy of the component and measures the size here, so it must be called after the
    // last entry has been appended.
    SheepImageWriter::Component Finish(const std::string& label, SheepImageWriter::Component component)
    {
        component.label = label;
        component.dataSize = static_cast<int32_t>(component.entries.size());
        return component;
    }
}

bool CompileSampleSheep(const std::string& name, const std::string& source, std::vector<uint8_t>& image)
{
    SheepCompiler compiler;
    std::istringstream stream(source);
    if(!compiler.Compile(name, stream))
    {
        return false;
    }
    const SheepScriptBuilder& builder = compiler.GetBuilder();

    SheepImageWriter::Component imports;
    for(const SysFuncImport& import : builder.GetSysImports())
    {
        // The compiled text may name a function the engine lacks, so each import is looked up
        // before it is written.
        if(GetSysFunc(&import) == nullptr)
        {
            std::fprintf(stderr, "%s: no system function %s\n", name.c_str(), import.name.c_str());
            return false;
        }
        imports.entryOffsets.push_back(static_cast<int32_t>(imports.entries.size()));
        AppendName(imports.entries, import.name);
        imports.entries.push_back(static_cast<uint8_t>(import.returnType));
        imports.entries.push_back(static_cast<uint8_t>(import.argumentTypes.size()));
        for(char type : import.argumentTypes)
        {
            imports.entries.push_back(static_cast<uint8_t>(type));
        }
    }

    // Offsets are the ones the code's string pushes use.
    SheepImageWriter::Component strings;
    // Copying into an ordered map sorts the strings by offset. The loop below needs rising
    // offsets, because resizing to a smaller offset would cut off text already written.
    const std::map<int32_t, std::string> ordered(builder.GetStringConsts().begin(), builder.GetStringConsts().end());
    for(const auto& [offset, text] : ordered)
    {
        strings.entryOffsets.push_back(offset);
        // Fills any gap up to the string's offset with zeros. "ab" at offset 0 takes bytes 0 to 2
        // with its terminator, so a next string at 3 needs no padding.
        strings.entries.resize(static_cast<size_t>(offset));
        strings.entries.insert(strings.entries.end(), text.begin(), text.end());
        strings.entries.push_back(0);
    }

    SheepImageWriter::Component variables;
    int index = 0;
    for(const SheepValue& variable : builder.GetVariables())
    {
        variables.entryOffsets.push_back(static_cast<int32_t>(variables.entries.size()));
        AppendName(variables.entries, "var" + std::to_string(index++));
        AppendInt32(variables.entries, variable.type);
        int32_t bits = 0;
        // Copies the raw bits instead of converting the value, so a float keeps its exact pattern.
        std::memcpy(&bits, &variable.bits, sizeof(bits));
        // String variables start empty in a compiled image.
        AppendInt32(variables.entries, variable.type == SheepString ? 0 : bits);
    }

    SheepImageWriter::Component functions;
    const std::map<int32_t, std::string> byOffset = [&builder] {
        std::map<int32_t, std::string> sorted;
        for(const auto& [function, offset] : builder.GetFunctions())
        {
            sorted[offset] = function;
        }
        return sorted;
    }();
    for(const auto& [offset, function] : byOffset)
    {
        functions.entryOffsets.push_back(static_cast<int32_t>(functions.entries.size()));
        AppendName(functions.entries, function);
        functions.entries.push_back(0);
        functions.entries.push_back(0);
        AppendInt32(functions.entries, offset);
    }

    SheepImageWriter::Component code;
    // All bytecode forms one entry, so its single offset is 0 and the function offsets count from
    // there.
    code.entryOffsets.push_back(0);
    code.entries = builder.GetBytecode();

    SheepImageWriter writer;
    writer.AddComponent(Finish("SysImports", imports));
    writer.AddComponent(Finish("StringConsts", strings));
    writer.AddComponent(Finish("Variables", variables));
    writer.AddComponent(Finish("Functions", functions));
    writer.AddComponent(Finish("Code", code));
    image = writer.Build();
    return true;
}
