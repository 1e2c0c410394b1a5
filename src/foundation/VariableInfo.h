#pragma once
#include <cstdint>

// Kind of a reflected member; the numbering is fixed (tools and saves rely on it).
enum class VariableType : int32_t
{
    Int = 0,
    Float = 1,
    Bool = 2,
    String = 3,
    Vector2 = 4,
    Vector3 = 5,
    Quaternion = 6,
    Asset = 7
};

// One reflected member of a class: its kind, its name as the class spells it,
// and its byte offset within an object of the class.
struct VariableInfo
{
    VariableType type = VariableType::Int;
    const char* name = nullptr;
    uint64_t offset = 0;
};
