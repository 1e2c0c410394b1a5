/*
 * Assembles Sheep code and its tables in memory and packs them into a compiled image. Instructions
 * append to one code buffer, whose size is the current offset for labels and functions; jumps
 * leave a gap that is filled when the code is read out. Imports, strings, variables and functions
 * gather in tables of their own, and each table becomes a component. The image writer lays
 * components out as given, without checking them, which lets a test damage one first. Building
 * changes nothing in the assembler, so more code can be added and the image built again.
 */
#include "SheepAssembler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "LittleEndian.h"
#include "SheepOpcodeTable.h"

void AppendInt32(std::vector<uint8_t>& bytes, int32_t value)
{
    PutU32(bytes, static_cast<uint32_t>(value));
}

// The length is 16 bits and leaves out the closing zero: "Edda" becomes 4, 0, the four letters and
// 0, seven bytes in all.
void AppendName(std::vector<uint8_t>& bytes, const std::string& name)
{
    PutU16(bytes, static_cast<uint16_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
}

std::vector<uint8_t> SheepImageWriter::Build() const
{
    std::vector<std::vector<uint8_t>> blocks;
    for(const Component& component : mComponents)
    {
        std::vector<uint8_t> block(12, 0);
        // A longer label is cut to 12 bytes. "StringConsts" fills the field exactly and so has no
        // closing zero inside it.
        std::memcpy(block.data(), component.label.data(), std::min<size_t>(12, component.label.size()));
        block.insert(block.end(), 8, 0);
        AppendInt32(block, component.dataSize);
        // An override changes only this number; the offset table below still holds the real
        // entries, so the two can be made to disagree. The data size above is likewise written as
        // the caller set it.
        AppendInt32(block, component.countOverride.value_or(static_cast<int32_t>(component.entryOffsets.size())));
        for(int32_t offset : component.entryOffsets)
        {
            AppendInt32(block, offset);
        }
        block.insert(block.end(), component.entries.begin(), component.entries.end());
        blocks.push_back(std::move(block));
    }

    std::vector<uint8_t> image = { 'R', 'Q', '3', 'S', 'h', 'e', 'e', 'p' };
    AppendInt32(image, 0);
    // The header is 8 signature bytes and five 32-bit numbers, 28 bytes, followed by one offset
    // per component. Five components put the data at 28 + 20 = 48.
    const int32_t dataOffset = 28 + 4 * static_cast<int32_t>(blocks.size());
    AppendInt32(image, dataOffset);
    AppendInt32(image, 0);
    AppendInt32(image, 0);
    AppendInt32(image, static_cast<int32_t>(blocks.size()));
    // Component offsets count from the start of the data, not of the image: the first is 0, and
    // after a block of 40 bytes the next is 40.
    int32_t offset = 0;
    for(const auto& block : blocks)
    {
        AppendInt32(image, offset);
        offset += static_cast<int32_t>(block.size());
    }
    for(const auto& block : blocks)
    {
        image.insert(image.end(), block.begin(), block.end());
    }
    return image;
}

uint8_t SheepAssembler::OpcodeByte(SheepInstruction op)
{
    const SheepOpcodeRow* row = FindSheepOpcode(op);
    if(row == nullptr)
    {
        // Only instructions of the compiled format are ever written; anything else is a test's mistake.
        std::fprintf(stderr, "SheepAssembler: instruction %d is not in the opcode table\n", static_cast<int>(op));
        std::abort();
    }
    return row->byte;
}

SheepAssembler& SheepAssembler::Op(SheepInstruction op)
{
    mCode.push_back(OpcodeByte(op));
    return *this;
}

// Writes five bytes whatever operand the opcode table gives the instruction, so choosing the right
// overload is up to the caller.
SheepAssembler& SheepAssembler::Op(SheepInstruction op, int32_t operand)
{
    mCode.push_back(OpcodeByte(op));
    AppendInt32(mCode, operand);
    return *this;
}

SheepAssembler& SheepAssembler::PushF(float value)
{
    int32_t bits;
    // The bits are copied, not converted: 1.0f is written as 0x3F800000, where a cast would write
    // 1.
    std::memcpy(&bits, &value, sizeof(bits));
    return Op(SheepInstruction::PushF, bits);
}

SheepAssembler& SheepAssembler::Jump(SheepInstruction op, const std::string& label)
{
    mCode.push_back(OpcodeByte(op));
    // The fixup holds the place of the operand, just past the opcode byte. A jump at offset 10
    // records 11, and the next instruction starts at 15.
    mFixups.emplace_back(static_cast<int>(mCode.size()), label);
    AppendInt32(mCode, 0);
    return *this;
}

SheepAssembler& SheepAssembler::Label(const std::string& name)
{
    // Defining a name again moves the label, and jumps already written to it follow, since they
    // are resolved only in GetCode.
    mLabels[name] = GetOffset();
    return *this;
}

SheepAssembler& SheepAssembler::Byte(uint8_t value)
{
    mCode.push_back(value);
    return *this;
}

SheepAssembler& SheepAssembler::Bytes(const uint8_t* data, size_t size)
{
    mCode.insert(mCode.end(), data, data + size);
    return *this;
}

SheepAssembler& SheepAssembler::PushString(const std::string& text)
{
    // The operand is the byte offset of the constant, as AddString returns it, not its index.
    Op(SheepInstruction::PushS, AddString(text));
    return Op(SheepInstruction::GetString);
}

SheepAssembler& SheepAssembler::Call(int importIndex)
{
    // The arguments must already be pushed, as the count goes on top of them. An index not from
    // AddImport throws here, before any code is written.
    const Import& import = mImports.at(importIndex);
    PushI(static_cast<int32_t>(import.argumentTypes.size()));
    static const SheepInstruction calls[] = { SheepInstruction::CallSysFuncV, SheepInstruction::CallSysFuncI,
                                              SheepInstruction::CallSysFuncF, SheepInstruction::CallSysFuncS };
    // The type codes 0 to 3 are the places in the array: 2, a float, picks CallSysFuncF. The mask
    // keeps any other code within the four entries.
    return Op(calls[import.returnType & 3], importIndex);
}

SheepAssembler& SheepAssembler::Function(const std::string& name)
{
    // Call this before writing the body, because the entry point is the offset at this moment.
    return FunctionAt(name, GetOffset());
}

SheepAssembler& SheepAssembler::FunctionAt(const std::string& name, int32_t offset)
{
    mFunctions.emplace_back(name, offset);
    return *this;
}

int SheepAssembler::AddImport(const std::string& name, char returnType, std::initializer_list<char> argumentTypes)
{
    mImports.push_back({ name, returnType, argumentTypes });
    // The index is what Call expects. Importing the same name twice makes two entries.
    return static_cast<int>(mImports.size()) - 1;
}

int SheepAssembler::AddString(const std::string& text)
{
    for(const auto& entry : mStrings)
    {
        // Equal texts share one constant, so a repeated string adds no bytes.
        if(entry.second == text) { return entry.first; }
    }
    int32_t offset = mStringBytes;
    mStrings.emplace_back(offset, text);
    // The extra byte is the closing zero. After "abc" at 0, "de" gets 4 and the next string 7;
    // these offsets must agree with the bytes StringConstsComponent writes.
    mStringBytes += static_cast<int32_t>(text.size()) + 1;
    return offset;
}

int SheepAssembler::AddIntVariable(const std::string& name, int32_t value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    // The value is kept as raw bits so that ints and floats share one field; the type code beside
    // it, 1 here and 2 for floats, tells them apart.
    mVariables.push_back({ name, 1, bits });
    return static_cast<int>(mVariables.size()) - 1;
}

int SheepAssembler::AddFloatVariable(const std::string& name, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    mVariables.push_back({ name, 2, bits });
    return static_cast<int>(mVariables.size()) - 1;
}

int SheepAssembler::AddStringVariable(const std::string& name)
{
    // A string variable takes no initial value; its bits are zero.
    mVariables.push_back({ name, 3, 0 });
    return static_cast<int>(mVariables.size()) - 1;
}

int SheepAssembler::GetLabelOffset(const std::string& name) const
{
    auto it = mLabels.find(name);
    if(it == mLabels.end())
    {
        throw std::runtime_error("SheepAssembler: undefined label " + name);
    }
    return it->second;
}

std::vector<uint8_t> SheepAssembler::GetCode() const
{
    // Works on a copy, so the gaps in mCode stay open and labels may still be added or moved. A
    // jump to an undefined label throws here rather than in Jump.
    std::vector<uint8_t> code = mCode;
    for(const auto& fixup : mFixups)
    {
        std::vector<uint8_t> operand;
        AppendInt32(operand, GetLabelOffset(fixup.second));
        std::memcpy(code.data() + fixup.first, operand.data(), 4);
    }
    return code;
}

SheepImageWriter::Component SheepAssembler::SysImportsComponent() const
{
    SheepImageWriter::Component component;
    component.label = "SysImports";
    for(const Import& import : mImports)
    {
        // The offset is taken before the entry is written, so it marks the entry's first byte. An
        // import "Foo" with one argument takes 6 bytes for the name and 3 for the types and count,
        // which puts the next entry at 9.
        component.entryOffsets.push_back(static_cast<int32_t>(component.entries.size()));
        AppendName(component.entries, import.name);
        component.entries.push_back(static_cast<uint8_t>(import.returnType));
        component.entries.push_back(static_cast<uint8_t>(import.argumentTypes.size()));
        for(char type : import.argumentTypes)
        {
            component.entries.push_back(static_cast<uint8_t>(type));
        }
    }
    component.dataSize = static_cast<int32_t>(component.entries.size());
    return component;
}

SheepImageWriter::Component SheepAssembler::StringConstsComponent() const
{
    SheepImageWriter::Component component;
    component.label = "StringConsts";
    for(const auto& entry : mStrings)
    {
        // Strings are written in the order they were added and without a length, so the offsets
        // given out by AddString hold.
        component.entryOffsets.push_back(entry.first);
        component.entries.insert(component.entries.end(), entry.second.begin(), entry.second.end());
        component.entries.push_back(0);
    }
    component.dataSize = static_cast<int32_t>(component.entries.size());
    return component;
}

SheepImageWriter::Component SheepAssembler::VariablesComponent() const
{
    SheepImageWriter::Component component;
    component.label = "Variables";
    for(const Variable& variable : mVariables)
    {
        component.entryOffsets.push_back(static_cast<int32_t>(component.entries.size()));
        AppendName(component.entries, variable.name);
        AppendInt32(component.entries, variable.type);
        int32_t value;
        // Copying the bits back keeps a float's pattern intact. A variable named "n" takes 4 + 4 +
        // 4 = 12 bytes.
        std::memcpy(&value, &variable.bits, sizeof(value));
        AppendInt32(component.entries, value);
    }
    component.dataSize = static_cast<int32_t>(component.entries.size());
    return component;
}

SheepImageWriter::Component SheepAssembler::FunctionsComponent() const
{
    SheepImageWriter::Component component;
    component.label = "Functions";
    for(const auto& function : mFunctions)
    {
        component.entryOffsets.push_back(static_cast<int32_t>(component.entries.size()));
        AppendName(component.entries, function.first);
        // Two zero bytes stand between the name and the code offset, where an import has its
        // return type and argument count.
        component.entries.push_back(0);
        component.entries.push_back(0);
        AppendInt32(component.entries, function.second);
    }
    component.dataSize = static_cast<int32_t>(component.entries.size());
    return component;
}

SheepImageWriter::Component SheepAssembler::CodeComponent() const
{
    SheepImageWriter::Component component;
    component.label = "Code";
    // All functions share this single entry, and their offsets count from its start.
    component.entryOffsets.push_back(0);
    component.entries = GetCode();
    component.dataSize = static_cast<int32_t>(component.entries.size());
    return component;
}

std::vector<uint8_t> SheepAssembler::BuildImage() const
{
    SheepImageWriter writer;
    // For a damaged image, take these components one by one, change one and add them to a
    // SheepImageWriter in the same order.
    writer.AddComponent(SysImportsComponent());
    writer.AddComponent(StringConstsComponent());
    writer.AddComponent(VariablesComponent());
    writer.AddComponent(FunctionsComponent());
    writer.AddComponent(CodeComponent());
    return writer.Build();
}
