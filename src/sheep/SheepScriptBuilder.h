#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "SheepInstruction.h"
#include "SheepLocation.hh"
#include "SheepValue.h"
#include "StringUtil.h"
#include "SysFuncImport.h"

class SheepCompiler;

// The code generator of the Sheep compiler. The grammar calls it in source order;
// it keeps the script's tables, appends bytecode to one code array, patches forward
// jumps once their targets are known and reports problems through its compiler.
class SheepScriptBuilder
{
public:
    // One if/else chain being compiled.
    struct OpenIfBlock
    {
        // Operand position of the BranchIfZero of the latest condition, -1 when none waits.
        int32_t branchOperand = -1;
        // Operand positions of the Branch instructions that end the chain's clauses.
        std::vector<int32_t> endJumps;
        // The places kept in the code for the Pops of the values that end the chain's
        // clauses: the values stay when the chain ends its body, and are removed in place
        // when more code follows.
        std::vector<int32_t> values;
    };

    // The type of an expression whose error has been reported: it is refused again nowhere,
    // and an operator or call applied to it fails without a message of its own. Its code
    // leaves one entry, an int 0, as every expression that is not void leaves one.
    static constexpr int kFailedType = -1;

    SheepScriptBuilder();
    ~SheepScriptBuilder();
    SheepScriptBuilder(const SheepScriptBuilder&) = delete;
    SheepScriptBuilder& operator=(const SheepScriptBuilder&) = delete;

    void SetCompiler(SheepCompiler* compiler) { mCompiler = compiler; }
    const std::string& GetSection() const { return mSection; }
    void SetSection(const std::string& section) { mSection = section; }

    void LogWarning(const Sheep::location& location, const std::string& message);
    void LogError(const Sheep::location& location, const std::string& message);

    // Emission primitives; operands are little-endian.
    void AddInstruction(SheepInstruction op);
    void AddIntArg(int value);
    void AddFloatArg(float value);

    // String constants: quotes and outer spaces trimmed, identical texts kept once.
    void AddStringConst(const std::string& text);
    int GetStringConstOffset(const std::string& text) const;

    // Literals.
    void PushI(int value);
    void PushF(float value);
    void PushS(const std::string& text);

    // Declarations of the symbols section; a name declared again re-points to the new variable.
    void AddIntVariable(const std::string& name, int value);
    void AddFloatVariable(const std::string& name, float value);
    void AddStringVariable(const std::string& name, const std::string& text);

    void StartFunction(const std::string& name);
    void EndFunction(const std::string& name);

    void ReturnV();
    void BeginWait();
    void EndWait();
    void SitnSpin();
    void Breakpoint();
    void Yield();

    // Labels are one table for the whole script; a goto may come before its label.
    void AddGoto(const std::string& label, const Sheep::location& location);
    void BranchGoto(const std::string& label);

    void BeginIfElseBlock();
    // Takes the condition on the stack; a void call's result is refused as one.
    void BeginIfBlock(const SheepValue& condition, const Sheep::location& location);
    void EndIfBlock();
    void BeginElseBlock();
    void EndElseBlock();
    void EndIfElseBlock();

    // Variables; both answer or use the declared type (Load: kFailedType for an unknown name).
    // Store takes the value on the stack; for an unknown name it only removes it. A void
    // call's result is refused: the variable gets the int 0 of a failed value instead.
    int Load(const std::string& name, const Sheep::location& location);
    void Store(const std::string& name, const SheepValue& value, const Sheep::location& location);

    // Typed operators; each returns the result's type code, kFailedType after an error.
    int Add(const SheepValue& left, const SheepValue& right, const Sheep::location& location);
    int Subtract(const SheepValue& left, const SheepValue& right, const Sheep::location& location);
    int Multiply(const SheepValue& left, const SheepValue& right, const Sheep::location& location);
    int Divide(const SheepValue& left, const SheepValue& right, const Sheep::location& location);
    int IsEqual(const SheepValue& left, const SheepValue& right, const Sheep::location& location);
    int IsNotEqual(const SheepValue& left, const SheepValue& right, const Sheep::location& location);
    int IsGreater(const SheepValue& left, const SheepValue& right, const Sheep::location& location);
    int IsLess(const SheepValue& left, const SheepValue& right, const Sheep::location& location);
    int IsGreaterEqual(const SheepValue& left, const SheepValue& right, const Sheep::location& location);
    int IsLessEqual(const SheepValue& left, const SheepValue& right, const Sheep::location& location);

    // Integer operators; float operands are truncated first. Each returns SheepInt, or
    // kFailedType after an error.
    int Modulo(const SheepValue& left, const SheepValue& right, const Sheep::location& location);
    int And(const SheepValue& left, const SheepValue& right, const Sheep::location& location);
    int Or(const SheepValue& left, const SheepValue& right, const Sheep::location& location);

    // The operand's type, or kFailedType after an error.
    int Negate(const SheepValue& operand, const Sheep::location& location);
    int Not(const SheepValue& operand, const Sheep::location& location);

    void IToF(int depth);
    void FToI(int depth);

    // System-function calls. BeginSysFuncArgs opens the argument list of a call
    // (the grammar calls it with the list's first reduction) so that a call nested
    // in an argument keeps its own arguments apart; CallSysFunc closes it.
    void BeginSysFuncArgs();
    void AddSysFuncArg(const SheepValue& argument, const Sheep::location& location);
    // The call's value: its type is the declared return type, or kFailedType after an error.
    // A void call's value names the function, for the message when it is used as a value.
    SheepValue CallSysFunc(const std::string& name, const Sheep::location& location);
    // The value of an expression statement (a call's result above all) is removed before
    // any further code, so that a call in a loop cannot fill the stack. A value that can
    // end its body stays: the last statement's, the last one of each clause of an if/else
    // chain that ends the body (nested ones too), and one just before a return. A
    // condition's truth is the value its body ends with.
    void DiscardValue(const SheepValue& value);

    // The finished tables, copied into a script.
    const std::vector<SysFuncImport>& GetSysImports() const { return mSysImports; }
    const std::unordered_map<int32_t, std::string>& GetStringConsts() const { return mStringConsts; }
    const std::vector<std::string>& GetStringConstList() const { return mStringConstList; }
    const std::vector<SheepValue>& GetVariables() const { return mVariables; }
    const std::unordered_map<std::string, int32_t, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare>&
        GetFunctions() const { return mFunctions; }
    const std::vector<uint8_t>& GetBytecode() const { return mBytecode; }

private:
    // An expression statement's value waits for its Pop until more code follows.
    bool mDiscardPending = false;
    // The places of the values that end the clauses of the if/else chain just closed;
    // each holds SitnSpin and becomes a Pop once more code follows the chain.
    std::vector<int32_t> mOpenValues;
    // Removes the values still waiting: appends the pending Pop, and turns the places of a
    // closed chain's values into Pops. Nothing moves: code once emitted keeps its offsets.
    void FlushDiscard();
    // Values that end the clause just compiled become the chain's; a pending one gets its place.
    void MoveValuesToChain(OpenIfBlock& block);
    // The values are kept: the function ends or returns after them.
    void KeepValues();

    // Instructions of one binary operator.
    struct BinaryOp
    {
        SheepInstruction intForm;
        SheepInstruction floatForm;
        const char* stringError;
        const char* voidError;
    };

    int EmitBinaryOp(const BinaryOp& op, bool comparison, const SheepValue& left, const SheepValue& right,
                     const Sheep::location& location);
    // Checks and emits a call; its type code, or kFailedType after an error.
    int EmitSysFuncCall(const std::string& name, const Sheep::location& location);
    int EmitIntegerOp(SheepInstruction instruction, const char* error, const SheepValue& left,
                      const SheepValue& right, const Sheep::location& location);
    // Stack entries the value's code leaves: none for void, else one.
    static int Entries(const SheepValue& value);
    // Ends a failed expression: removes the entries its operands left, pushes an int 0 in
    // their place and returns kFailedType.
    int Failed(int entries);
    // A value where the code needs one entry. A void call leaves none: that is reported
    // ("cannot <verb> void return of function `F` <use>") and a failed value takes its
    // place, so the code that takes the entry never reads below the stack.
    SheepValue RequireValue(const SheepValue& value, const char* verb, const std::string& use,
                            const Sheep::location& location);
    void AddVariable(const std::string& name, const SheepValue& value);
    void PatchIntArg(int32_t position, int32_t value);
    // Patches a jump's operand with its target.
    void PatchJump(int32_t position, int32_t target);
    void NoteTarget(int32_t target);
    int32_t CodeSize() const { return static_cast<int32_t>(mBytecode.size()); }

    SheepCompiler* mCompiler = nullptr;
    std::vector<SysFuncImport> mSysImports;
    // The names of the void calls compiled, as written; a void call's value holds its
    // index here plus one in its payload (0: no call known).
    std::vector<std::string> mVoidCalls;
    std::vector<SheepValue> mSysFuncArgs;
    std::vector<std::string> mStringConstList;
    // Each constant's offset by its text, so that a lookup does not walk the list.
    std::unordered_map<std::string, int32_t> mStringConstOffsets;
    int32_t mNextStringConstOffset = 0;
    std::unordered_map<int32_t, std::string> mStringConsts;
    std::vector<SheepValue> mVariables;
    std::unordered_map<std::string, int32_t> mVariableIndexes;
    std::unordered_map<std::string, int32_t, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare> mFunctions;
    std::unordered_map<std::string, int32_t> mLabels;
    std::unordered_map<std::string, std::vector<int32_t>> mPendingGotos;
    std::vector<OpenIfBlock> mIfBlocks;
    std::vector<uint8_t> mBytecode;
    std::string mSection = "Code";

    // Where each label was first defined, for the message about a second definition.
    std::unordered_map<std::string, Sheep::position> mLabelPositions;
    // Argument lists of enclosing calls while a nested call is compiled.
    std::vector<std::vector<SheepValue>> mOuterSysFuncArgs;
    // Start of the last instruction emitted, -1 before the first.
    int32_t mLastInstructionOffset = -1;
    // The largest code offset a label or a jump names, -1 before the first.
    int32_t mLatestTarget = -1;
};
