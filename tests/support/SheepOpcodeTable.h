#pragma once
#include <cstdint>
#include <iterator>

#include "SheepInstruction.h"

// What an operand of compiled Sheep code holds: nothing, a signed 32-bit int, or a float.
enum class SheepOperand { None, Int, Float };

// One instruction of compiled Sheep code: the engine's name for it, its byte and its operand.
struct SheepOpcodeRow
{
    SheepInstruction instruction;
    const char* name;
    uint8_t byte;
    SheepOperand operand;
};

// The opcode bytes of compiled Sheep code, written down once from the compiled format's
// instruction table and nowhere taken from the engine's own enum: the test assembler writes
// these bytes, so an engine number that drifts from the format fails the tests that run code.
// Byte 12 and every byte above 52 are no instruction.
inline constexpr SheepOpcodeRow kSheepOpcodeTable[] = {
    { SheepInstruction::SitnSpin, "SitnSpin", 0, SheepOperand::None },
    { SheepInstruction::Yield, "Yield", 1, SheepOperand::None },
    { SheepInstruction::CallSysFuncV, "CallSysFuncV", 2, SheepOperand::Int },
    { SheepInstruction::CallSysFuncI, "CallSysFuncI", 3, SheepOperand::Int },
    { SheepInstruction::CallSysFuncF, "CallSysFuncF", 4, SheepOperand::Int },
    { SheepInstruction::CallSysFuncS, "CallSysFuncS", 5, SheepOperand::Int },
    { SheepInstruction::Branch, "Branch", 6, SheepOperand::Int },
    { SheepInstruction::BranchGoto, "BranchGoto", 7, SheepOperand::Int },
    { SheepInstruction::BranchIfZero, "BranchIfZero", 8, SheepOperand::Int },
    { SheepInstruction::BeginWait, "BeginWait", 9, SheepOperand::None },
    { SheepInstruction::EndWait, "EndWait", 10, SheepOperand::None },
    { SheepInstruction::ReturnV, "ReturnV", 11, SheepOperand::None },
    { SheepInstruction::StoreI, "StoreI", 13, SheepOperand::Int },
    { SheepInstruction::StoreF, "StoreF", 14, SheepOperand::Int },
    { SheepInstruction::StoreS, "StoreS", 15, SheepOperand::Int },
    { SheepInstruction::LoadI, "LoadI", 16, SheepOperand::Int },
    { SheepInstruction::LoadF, "LoadF", 17, SheepOperand::Int },
    { SheepInstruction::LoadS, "LoadS", 18, SheepOperand::Int },
    { SheepInstruction::PushI, "PushI", 19, SheepOperand::Int },
    { SheepInstruction::PushF, "PushF", 20, SheepOperand::Float },
    { SheepInstruction::PushS, "PushS", 21, SheepOperand::Int },
    { SheepInstruction::Pop, "Pop", 22, SheepOperand::None },
    { SheepInstruction::AddI, "AddI", 23, SheepOperand::None },
    { SheepInstruction::AddF, "AddF", 24, SheepOperand::None },
    { SheepInstruction::SubtractI, "SubtractI", 25, SheepOperand::None },
    { SheepInstruction::SubtractF, "SubtractF", 26, SheepOperand::None },
    { SheepInstruction::MultiplyI, "MultiplyI", 27, SheepOperand::None },
    { SheepInstruction::MultiplyF, "MultiplyF", 28, SheepOperand::None },
    { SheepInstruction::DivideI, "DivideI", 29, SheepOperand::None },
    { SheepInstruction::DivideF, "DivideF", 30, SheepOperand::None },
    { SheepInstruction::NegateI, "NegateI", 31, SheepOperand::None },
    { SheepInstruction::NegateF, "NegateF", 32, SheepOperand::None },
    { SheepInstruction::IsEqualI, "IsEqualI", 33, SheepOperand::None },
    { SheepInstruction::IsEqualF, "IsEqualF", 34, SheepOperand::None },
    { SheepInstruction::IsNotEqualI, "IsNotEqualI", 35, SheepOperand::None },
    { SheepInstruction::IsNotEqualF, "IsNotEqualF", 36, SheepOperand::None },
    { SheepInstruction::IsGreaterI, "IsGreaterI", 37, SheepOperand::None },
    { SheepInstruction::IsGreaterF, "IsGreaterF", 38, SheepOperand::None },
    { SheepInstruction::IsLessI, "IsLessI", 39, SheepOperand::None },
    { SheepInstruction::IsLessF, "IsLessF", 40, SheepOperand::None },
    { SheepInstruction::IsGreaterEqualI, "IsGreaterEqualI", 41, SheepOperand::None },
    { SheepInstruction::IsGreaterEqualF, "IsGreaterEqualF", 42, SheepOperand::None },
    { SheepInstruction::IsLessEqualI, "IsLessEqualI", 43, SheepOperand::None },
    { SheepInstruction::IsLessEqualF, "IsLessEqualF", 44, SheepOperand::None },
    { SheepInstruction::IToF, "IToF", 45, SheepOperand::Int },
    { SheepInstruction::FToI, "FToI", 46, SheepOperand::Int },
    { SheepInstruction::Modulo, "Modulo", 47, SheepOperand::None },
    { SheepInstruction::And, "And", 48, SheepOperand::None },
    { SheepInstruction::Or, "Or", 49, SheepOperand::None },
    { SheepInstruction::Not, "Not", 50, SheepOperand::None },
    { SheepInstruction::GetString, "GetString", 51, SheepOperand::None },
    { SheepInstruction::Breakpoint, "Breakpoint", 52, SheepOperand::None },
};
inline constexpr size_t kSheepOpcodeCount = std::size(kSheepOpcodeTable);

// The row of the instruction, or null for one compiled code never holds.
inline const SheepOpcodeRow* FindSheepOpcode(SheepInstruction instruction)
{
    for(const SheepOpcodeRow& row : kSheepOpcodeTable)
    {
        if(row.instruction == instruction)
        {
            return &row;
        }
    }
    return nullptr;
}
