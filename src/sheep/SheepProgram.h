#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SysFuncs.h"

class SheepScript;

// The machine's own instruction list: every opcode of compiled code has a plain
// form here, plus a few fused forms that do a common sequence of instructions in
// one step. Enum, names and dispatch table are all generated from this one list.
//
// Plain forms, one per instruction of the code:
#define SHEEP_PLAIN_OPS(X) \
    X(Nop) X(Yield) X(Call) X(BadImport) X(Branch) X(BranchBack) X(BranchOut) X(BranchIfZero) X(BranchIfZeroBack) \
    X(BranchIfZeroOut) \
    X(BeginWait) X(EndWait) X(ReturnV) X(StoreI) X(StoreF) X(StoreS) X(LoadI) X(LoadF) X(LoadS) \
    X(PushI) X(PushF) X(PushS) X(Pop) X(AddI) X(AddF) X(SubtractI) X(SubtractF) X(MultiplyI) X(MultiplyF) \
    X(DivideI) X(DivideF) X(NegateI) X(NegateF) X(IsEqualI) X(IsEqualF) X(IsNotEqualI) X(IsNotEqualF) \
    X(IsGreaterI) X(IsGreaterF) X(IsLessI) X(IsLessF) X(IsGreaterEqualI) X(IsGreaterEqualF) X(IsLessEqualI) \
    X(IsLessEqualF) X(IToF) X(FToI) X(Modulo) X(And) X(Or) X(Not) X(GetString) X(Unknown) X(End)

// Int comparisons that fused forms test, with their operator.
#define SHEEP_INT_COMPARISONS(X) \
    X(Equal, ==) X(NotEqual, !=) X(Greater, >) X(Less, <) X(GreaterEqual, >=) X(LessEqual, <=)

// Int instructions that have a fused form taking their right operand from a PushI
// just before them (ConstAddI and so on).
#define SHEEP_CONST_INT_OPS(X) \
    X(AddI) X(SubtractI) X(MultiplyI) X(DivideI) X(Modulo) \
    X(IsEqualI) X(IsNotEqualI) X(IsGreaterI) X(IsLessI) X(IsGreaterEqualI) X(IsLessEqualI)
// The same for float instructions and a PushF.
#define SHEEP_CONST_FLOAT_OPS(X) X(AddF) X(SubtractF) X(MultiplyF)
// Instructions whose Const form has a Store form, with the store that completes it.
#define SHEEP_CONST_STORE_OPS(X) \
    X(AddI, StoreI) X(SubtractI, StoreI) X(MultiplyI, StoreI) X(AddF, StoreF) X(SubtractF, StoreF) X(MultiplyF, StoreF)

// Fused forms. Each replaces the first instruction of its sequence; the other
// instructions keep their plain forms, so jumps into the middle of a sequence
// still land on the right code, and a fused form whose preconditions fail (no
// room on the stack, an import that does not resolve) runs the plain form instead.
#define SHEEP_FUSED_OPS(X) \
    X(AddVarConst)      /* LoadI v, PushI c, AddI or SubtractI, StoreI w */ \
    X(SetVarConst)      /* PushI or PushF c, StoreI or StoreF w */ \
    X(JumpIfVarZero)    /* LoadI v, BranchIfZero forward */ \
    X(PushConstString)  /* PushS offset, GetString */ \
    X(CallCount)        /* PushI count, CallSysFunc */ \
    X(CallCountPop)     /* PushI count, CallSysFunc, Pop */ \
    X(TestVarEqual) X(TestVarNotEqual) X(TestVarGreater) X(TestVarLess) X(TestVarGreaterEqual) X(TestVarLessEqual) \
    X(LoopVarEqual) X(LoopVarNotEqual) X(LoopVarGreater) X(LoopVarLess) X(LoopVarGreaterEqual) X(LoopVarLessEqual) \
    X(TestConstEqual) X(TestConstNotEqual) X(TestConstGreater) X(TestConstLess) X(TestConstGreaterEqual) \
    X(TestConstLessEqual) \
    X(TestEqual) X(TestNotEqual) X(TestGreater) X(TestLess) X(TestGreaterEqual) X(TestLessEqual) \
    X(TestAnd) \
    X(ConstAddI) X(ConstSubtractI) X(ConstMultiplyI) X(ConstDivideI) X(ConstModulo) \
    X(ConstIsEqualI) X(ConstIsNotEqualI) X(ConstIsGreaterI) X(ConstIsLessI) X(ConstIsGreaterEqualI) \
    X(ConstIsLessEqualI) \
    X(ConstAddF) X(ConstSubtractF) X(ConstMultiplyF) \
    X(AddVarConstJump)  /* AddVarConst's sequence, then a Branch or BranchGoto forward */ \
    X(CallConstString)  /* PushS offset, GetString, PushI 1, CallSysFunc, and a Pop when d is 1 */ \
    X(VarConstAddI) X(VarConstSubtractI) X(VarConstMultiplyI) X(VarConstDivideI) X(VarConstModulo) \
    X(VarConstIsEqualI) X(VarConstIsNotEqualI) X(VarConstIsGreaterI) X(VarConstIsLessI) X(VarConstIsGreaterEqualI) \
    X(VarConstIsLessEqualI) \
    X(VarConstAddF) X(VarConstSubtractF) X(VarConstMultiplyF) \
    X(ConstAddIStore) X(ConstSubtractIStore) X(ConstMultiplyIStore) \
    X(ConstAddFStore) X(ConstSubtractFStore) X(ConstMultiplyFStore) \
    X(CallConstStringEqual) X(CallConstStringNotEqual) X(CallConstStringGreater) X(CallConstStringLess) \
    X(CallConstStringGreaterEqual) X(CallConstStringLessEqual)
// Const*Store: a Const* form of an add, subtract or multiply whose result a StoreI (for
// the int ones) or StoreF (the float ones) stores at once: b is the variable.
// CallConstString<comparison>: CallConstString's sequence for an int function, then
// PushI c and the int comparison; with d >= 0 also the BranchIfZero to d after it,
// which the result decides instead of being pushed.
// VarConst*: LoadI v, PushI c and the named instruction (LoadF and PushF for the float
// ones), pushing the result; the same constants as the Const* forms.
// TestVar*: LoadI v, PushI c, IsXxxI, BranchIfZero forward.
// LoopVar*: the same followed by a Branch or BranchGoto backward.
// TestConst*: PushI c, IsXxxI, BranchIfZero forward (the left operand on the stack).
// Test*: IsXxxI, BranchIfZero forward. TestAnd: And, BranchIfZero forward.
// Const*: PushI c (PushF c for the float ones), then the named instruction;
// ConstDivideI and ConstModulo only for a constant other than 0 and -1.

#define SHEEP_ALL_OPS(X) SHEEP_PLAIN_OPS(X) SHEEP_FUSED_OPS(X)

enum class SheepOpCode : uint16_t
{
#define SHEEP_OP_ENUM(name) name,
    SHEEP_ALL_OPS(SHEEP_OP_ENUM)
#undef SHEEP_OP_ENUM
    Count
};

// The name of an op, for messages and tests.
const char* GetSheepOpName(SheepOpCode op);

// One instruction of the machine's list. `plain` is the plain form of the code
// instruction at `offset`; `op` is what runs (the plain form or a fused one).
struct SheepOp
{
    // The machine's handler of `op`, filled in when the program is built.
    const void* handler = nullptr;
    SheepOpCode op = SheepOpCode::Nop;
    SheepOpCode plain = SheepOpCode::Nop;
    // The plain form's operand: a variable, import or list index, a value, or a depth.
    int32_t a = 0;
    // Operands of a fused form, or the call kind (the return type) of Call.
    int32_t b = 0;
    int32_t c = 0;
    int32_t d = 0;
    // Byte offset of the code instruction; the next entry holds the offset after it.
    int32_t offset = 0;
};

// A script's code checked once and turned into the machine's list, so the
// execution loop needs no bound checks on the code, its operands and the tables.
// Built when the script loads; read-only afterwards except for the import slots,
// which follow registrations made after the load.
class SheepProgram
{
public:
    // Checks the script's code and builds its list; null with the reason when the
    // code is refused (an instruction cut short at the end of the code, a jump or a
    // function that starts inside an instruction). A jump that leaves the code (a goto
    // to a label never defined) is no reason: it ends the thread when it runs.
    static std::unique_ptr<SheepProgram> Build(const SheepScript& script, std::string& why);

    // A program without code: a thread that starts at offset 0 ends at once.
    static const SheepProgram& Empty();

    // The list: one entry per code instruction in code order, then an End entry at the code size.
    const SheepOp* GetOps() const { return mOps.data(); }
    int GetOpCount() const { return static_cast<int>(mOps.size()); }

    // The entry that starts at a code offset; -1 inside an instruction or outside the code.
    int GetIndexAtOffset(int offset) const
    {
        return offset >= 0 && offset < static_cast<int>(mIndexAtOffset.size()) ? mIndexAtOffset[offset] : -1;
    }

    int GetCodeSize() const { return mCodeSize; }
    size_t GetVariableCount() const { return mVariableCount; }

    // Text of the string constants that PushConstString pushes (b indexes this; -1: no constant).
    const std::string* GetConstString(int index) const { return mConstStrings[index]; }

    ~SheepProgram();
    SheepProgram(const SheepProgram&) = delete;
    SheepProgram& operator=(const SheepProgram&) = delete;

    // A script import bound to its registered function. Bound when the program is
    // built and bound again by every registration made while it lives, so a call
    // reads the slot as it is.
    struct ImportSlot
    {
        const SysFuncImport* import = nullptr;
        SysFunc* declaration = nullptr;
        SysFuncNative native;
        // Set when the declaration has a native function of its arity, at most 6:
        // calls may then take the machine's direct path.
        bool direct = false;
        int arity = -1;
        char types[6] = {};
    };
    const ImportSlot& GetImport(int index) const { return mImports[index]; }

    // Binds the imports of every program alive again; the registry calls it after each registration.
    static void RebindAllImports();

    // Binds one import to the function registered now.
    static void Resolve(ImportSlot& slot);

private:
    SheepProgram() = default;
    void Fuse(const SheepScript& script);
    // Gives every op the machine's handler of its form.
    void LinkHandlers();
    // Makes `load` a VarConst form of the instruction after its PushI or PushF, when it has one.
    static void FuseVarConst(SheepOp& load, const SheepOp& push, const SheepOp& next, bool floats);

    std::vector<SheepOp> mOps;
    std::vector<int32_t> mIndexAtOffset;
    std::vector<const std::string*> mConstStrings;
    std::vector<ImportSlot> mImports;
    // Whether the program is in the list of live programs that registrations rebind.
    bool mListed = false;
    int mCodeSize = 0;
    size_t mVariableCount = 0;
};
