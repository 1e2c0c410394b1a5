#pragma once
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

class SheepScript;

// Turns a compiled script back into Sheep source by a symbolic walk over its code:
// functions, labels, if and else-if chains, wait blocks and expressions come back;
// variable names are invented from their type and index. Malformed code (operands
// past the end, unknown imports or variables, too few or too many stack entries)
// still decompiles within bounds; what it writes then is a best effort.
class SheepDecompiler
{
public:
    explicit SheepDecompiler(const SheepScript& script);

    // Writes the decompiled source to the stream.
    void Decompile(std::ostream& out);

    // Writes it to the file at the path (created or emptied); prints
    // "Can't write to file <path>!" when the file can't be opened.
    bool DecompileToFile(const std::string& path);

private:
    // One entry of the symbolic value stack.
    struct Entry
    {
        enum Kind { Int, Float, StringOffset, Expression } kind = Int;
        int32_t intValue = 0;
        float floatValue = 0.0f;
        std::string text;
        // The int a void call leaves: never a statement of its own.
        bool voidResult = false;
    };

    void FindLabels();
    void WriteSymbols();
    void WalkCode();

    bool ReadOperand(int& pos, int32_t& operand) const;
    bool FindBranchTo(int from, int32_t target) const;
    // True when only padding lies between the offset and the next function or the end of the code.
    bool IsFunctionEnd(int pos) const;
    // Writes the values left above the stack depth as statements and removes them.
    void WriteValuesAbove(size_t depth);
    // The stack depth at which the innermost open block began.
    size_t BlockBase() const;

    void Push(Entry entry);
    void PushExpression(std::string text);
    // Removes the top entry; an empty stack gives an int 0.
    Entry Pop();
    static std::string EntryText(const Entry& entry);
    std::string VariableName(int index, const char* typeName) const;

    void WriteOut(const std::string& text, int indent);
    void WriteOut(const std::string& text);

    const SheepScript& mScript;
    const uint8_t* mCode = nullptr;
    int mCodeSize = 0;
    std::ostream* mOut = nullptr;

    std::map<int32_t, std::string> mLabels;
    std::vector<std::string> mVariableNames;
    std::vector<Entry> mStack;
    std::vector<int32_t> mBlockEnds;
    // The stack depth at the start of each open block: what a block leaves above it ends the block.
    std::vector<size_t> mBlockBases;
    int mIndent = 1;
    int32_t mLastBranchTarget = 0;
    bool mIfFlag = false;
};
