/*
 * Defines the byte encoding of compiled Sheep code and the two helpers for stepping through it. A
 * reader takes the opcode byte, asks SheepInstructionHasOperand whether four more bytes belong to
 * it, and if so decodes them with ReadSheepOperand. An instruction is therefore one or five bytes
 * long: Yield takes 1, PushI takes 5. The numbers are part of the format, so renumbering one
 * changes the meaning of existing code.
 */
#pragma once
#include <cstdint>

// Opcodes of compiled Sheep code. An instruction is one opcode byte, optionally
// followed by one 4-byte little-endian operand.
enum class SheepInstruction : uint8_t
{
    SitnSpin = 0,
    Yield = 1,
    CallSysFuncV = 2,
    CallSysFuncI = 3,
    CallSysFuncF = 4,
    CallSysFuncS = 5,
    Branch = 6,
    BranchGoto = 7,
    BranchIfZero = 8,
    BeginWait = 9,
    EndWait = 10,
    ReturnV = 11,
    // 12 is unassigned.
    StoreI = 13,
    StoreF = 14,
    StoreS = 15,
    LoadI = 16,
    LoadF = 17,
    LoadS = 18,
    PushI = 19,
    PushF = 20,
    PushS = 21,
    Pop = 22,
    AddI = 23,
    AddF = 24,
    SubtractI = 25,
    SubtractF = 26,
    MultiplyI = 27,
    MultiplyF = 28,
    DivideI = 29,
    DivideF = 30,
    NegateI = 31,
    NegateF = 32,
    IsEqualI = 33,
    IsEqualF = 34,
    IsNotEqualI = 35,
    IsNotEqualF = 36,
    IsGreaterI = 37,
    IsGreaterF = 38,
    IsLessI = 39,
    IsLessF = 40,
    IsGreaterEqualI = 41,
    IsGreaterEqualF = 42,
    IsLessEqualI = 43,
    IsLessEqualF = 44,
    IToF = 45,
    FToI = 46,
    Modulo = 47,
    And = 48,
    Or = 49,
    Not = 50,
    GetString = 51,
    Breakpoint = 52
};

// True for the opcodes that carry a 4-byte operand.
inline bool SheepInstructionHasOperand(uint8_t opcode)
{
    // The enum's underlying type is uint8_t, so the cast is valid for any byte; 12 and values
    // above 52 reach the default and count as one byte long.
    switch(static_cast<SheepInstruction>(opcode))
    {
    case SheepInstruction::CallSysFuncV:
    case SheepInstruction::CallSysFuncI:
    case SheepInstruction::CallSysFuncF:
    case SheepInstruction::CallSysFuncS:
    case SheepInstruction::Branch:
    case SheepInstruction::BranchGoto:
    case SheepInstruction::BranchIfZero:
    case SheepInstruction::StoreI:
    case SheepInstruction::StoreF:
    case SheepInstruction::StoreS:
    case SheepInstruction::LoadI:
    case SheepInstruction::LoadF:
    case SheepInstruction::LoadS:
    case SheepInstruction::PushI:
    case SheepInstruction::PushF:
    case SheepInstruction::PushS:
    // Unlike the other operators, the two conversions carry an operand; leaving them out would
    // make a reader take its bytes for opcodes.
    case SheepInstruction::IToF:
    case SheepInstruction::FToI:
        return true;
    default:
        return false;
    }
}

// The 4-byte little-endian operand that follows an opcode.
inline int32_t ReadSheepOperand(const uint8_t* at)
{
    // Reads at[0] to at[3] without a bounds check, so the caller must ensure four bytes remain.
    // Widening to unsigned first keeps the shift by 24 out of the sign bit of an int. Bytes FE FF
    // FF FF give 0xFFFFFFFE, returned as -2.
    const uint32_t v = static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
                       (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
    return static_cast<int32_t>(v);
}
