#pragma once
#include <string>
#include <vector>

// A compiled script's declaration of a system function it calls.
struct SysFuncImport
{
    std::string name;
    char returnType = 0;
    std::vector<char> argumentTypes;
};
