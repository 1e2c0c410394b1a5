#pragma once
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "SheepInstruction.h"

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
        // How tightly an expression's text holds together: the level of its outermost
        // operator, kTightest for one that no operator splits.
        int precedence = kTightest;
    };
    static constexpr int kTightest = 7;

    // One open if or else block.
    struct Block
    {
        int32_t end = 0;   // the offset at which it closes
        size_t base = 0;   // the stack depth at its start: what it leaves above ends it
        // A clause of its chain left its value in place: the chain ends its body, and a label
        // at its end was the last statement of its last clause, not the statement after it.
        bool kept = false;
    };

    void FindLabels();
    void WriteSymbols();
    void WalkCode();
    // Opens the function that starts at the offset, or one for code that no function of
    // the table starts (an earlier definition of a name defined again later).
    void StartFunctionAt(int pos);
    // Closes the blocks that end at the offset and writes the label there.
    void CloseBlocksAt(int pos);

    bool ReadOperand(int& pos, int32_t& operand) const;
    // True when the code from `from` is an else-if arm of the chain that ends at `end`: a
    // condition and its BranchIfZero (whose offset goes to `condition`) past an arm whose
    // last instruction is a Branch to `end`, with no label or statement before it.
    bool ElseIfFollows(int from, int32_t end, int32_t& condition) const;
    // True when the ReturnV before the offset ends its function: only padding follows up to
    // the next function or the end of the code, or the four bytes of padding every function has.
    bool IsFunctionEnd(int pos) const;
    // Writes the values left above the stack depth as statements and removes them; true
    // when there were any.
    bool WriteValuesAbove(size_t depth);
    // The stack depth at which the innermost open block began.
    size_t BlockBase() const;
    // A function name that the script's table does not hold.
    std::string UnusedFunctionName() const;

    void Push(Entry entry);
    void PushExpression(std::string text, int precedence = kTightest);
    // Removes the top entry; an empty stack gives an int 0.
    Entry Pop();
    static std::string EntryText(const Entry& entry);
    // The text of an operand of an operator at the level, in parentheses where it binds
    // more loosely (on the right also where it binds as tightly: operators group left to right).
    static std::string OperandText(const Entry& entry, int precedence, bool right);
    std::string VariableName(int index, const char* typeName) const;

    void WriteOut(const std::string& text, int indent);
    void WriteOut(const std::string& text);

    const SheepScript& mScript;
    const uint8_t* mCode = nullptr;
    int mCodeSize = 0;
    std::ostream* mOut = nullptr;

    std::map<int32_t, std::string> mLabels;
    std::map<int32_t, std::string> mFunctionStarts;
    std::vector<std::string> mVariableNames;
    std::vector<Entry> mStack;
    std::vector<Block> mBlocks;
    int mIndent = 1;
    // The offset of the BranchIfZero that opens the next else-if arm, -1 when none, and
    // whether the chain it continues kept its values so far.
    int32_t mElseIfAt = -1;
    bool mElseIfKept = false;
    // Where the last block whose chain kept its values closed: the enclosing clause ends
    // with that chain when its own end comes right there.
    int32_t mKeptChainEnd = -1;
    // A script of bare statements, without functions or variables: written in the form
    // "{ statements }", whose code has no function end.
    bool mBare = false;
    // The current function's code has ended; any code before the next function is no part of it.
    bool mFunctionOver = false;
    // The last instruction read, and the last offset that a label or a block's end names.
    SheepInstruction mPreviousOp = SheepInstruction::SitnSpin;
    int32_t mTargetAt = -1;
};
