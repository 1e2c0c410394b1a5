#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "SheepInstruction.h"

// Writes compiled Sheep images component by component, so tests can also build
// damaged ones (wrong counts, sizes, offsets, unknown labels).
class SheepImageWriter
{
public:
    struct Component
    {
        std::string label;            // up to 12 bytes, NUL-padded
        int32_t dataSize = 0;
        std::vector<int32_t> entryOffsets;
        std::vector<uint8_t> entries; // bytes after the offset table
        std::optional<int32_t> countOverride; // written instead of the number of offsets
    };

    void AddComponent(const Component& component) { mComponents.push_back(component); }

    // The image: header, component offset table, components back to back.
    std::vector<uint8_t> Build() const;

private:
    std::vector<Component> mComponents;
};

// A test-only Sheep assembler: instructions with operands and labels, and the
// tables of imports, string constants, variables and functions.
class SheepAssembler
{
public:
    // Instructions; jumps may name a label defined before or after.
    SheepAssembler& Op(SheepInstruction op);
    SheepAssembler& Op(SheepInstruction op, int32_t operand);
    SheepAssembler& PushI(int32_t value) { return Op(SheepInstruction::PushI, value); }
    SheepAssembler& PushF(float value);
    SheepAssembler& Jump(SheepInstruction op, const std::string& label);
    SheepAssembler& Label(const std::string& name);
    SheepAssembler& Byte(uint8_t value);
    // Raw code bytes, e.g. from a fuzzer.
    SheepAssembler& Bytes(const uint8_t* data, size_t size);

    // PushS of a (new or existing) string constant, then GetString.
    SheepAssembler& PushString(const std::string& text);

    // Pushes the argument count and calls the import (CallSysFuncV/I/F/S by its return type).
    SheepAssembler& Call(int importIndex);

    // Starts a function at the current code offset.
    SheepAssembler& Function(const std::string& name);
    // Names a function at any code offset, also one the code does not reach.
    SheepAssembler& FunctionAt(const std::string& name, int32_t offset);

    int AddImport(const std::string& name, char returnType, std::initializer_list<char> argumentTypes);
    int AddString(const std::string& text);
    int AddIntVariable(const std::string& name, int32_t value);
    int AddFloatVariable(const std::string& name, float value);
    int AddStringVariable(const std::string& name);

    int GetOffset() const { return static_cast<int>(mCode.size()); }
    int GetLabelOffset(const std::string& name) const;

    // The code with every label resolved.
    std::vector<uint8_t> GetCode() const;

    // Components in the usual order: SysImports, StringConsts, Variables, Functions, Code.
    SheepImageWriter::Component SysImportsComponent() const;
    SheepImageWriter::Component StringConstsComponent() const;
    SheepImageWriter::Component VariablesComponent() const;
    SheepImageWriter::Component FunctionsComponent() const;
    SheepImageWriter::Component CodeComponent() const;

    // The whole compiled image.
    std::vector<uint8_t> BuildImage() const;

    // The byte of the instruction from the opcode table (never the engine's enum value).
    static uint8_t OpcodeByte(SheepInstruction op);

private:
    struct Import
    {
        std::string name;
        char returnType;
        std::vector<char> argumentTypes;
    };
    struct Variable
    {
        std::string name;
        int32_t type;
        uint32_t bits;
    };

    std::vector<uint8_t> mCode;
    std::map<std::string, int> mLabels;
    std::vector<std::pair<int, std::string>> mFixups;
    std::vector<Import> mImports;
    std::vector<std::pair<int32_t, std::string>> mStrings;
    int32_t mStringBytes = 0;
    std::vector<Variable> mVariables;
    std::vector<std::pair<std::string, int32_t>> mFunctions;
};

// Little-endian byte helpers for hand-made images.
void AppendInt32(std::vector<uint8_t>& bytes, int32_t value);
void AppendName(std::vector<uint8_t>& bytes, const std::string& name);
