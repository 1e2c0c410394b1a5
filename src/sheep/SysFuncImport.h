#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A compiled script's declaration of a system function it calls.
struct SysFuncImport
{
    std::string name;
    char returnType = 0;
    std::vector<char> argumentTypes;

    // The registry's answer for this import, remembered with the registry's
    // generation it was found at (0: not looked up yet); a registration made later asks again.
    mutable uint64_t resolvedAtGeneration = 0;
    mutable size_t resolvedIndex = 0;
    mutable bool resolved = false;
};
