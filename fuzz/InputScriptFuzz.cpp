#include <cstddef>
#include <cstdint>
#include <string>

#include "InputScript.h"

// Parses arbitrary text as a test input script and reads back every command it kept.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputScript script;
    std::string error;
    const bool parsed = script.Parse(std::string(reinterpret_cast<const char*>(data), size), error);
    size_t arguments = 0;
    for(const InputScript::Command& command : script.GetCommands())
    {
        arguments += command.arguments.size() + command.name.size() + command.frame % 2;
    }
    volatile size_t sink = arguments + (parsed ? 0 : error.size());
    (void)sink;
    return 0;
}
