/*
 * Turns a script's byte code into the list of SheepOp entries that the machine runs, refusing code
 * whose jumps or functions land inside an instruction. Build decodes the bytes, checks the
 * targets, binds the imports and writes a plain entry per instruction; Fuse then gives the first
 * entry of known sequences a combined form, and LinkHandlers comes last because it looks handlers
 * up by the final form. Built programs also join one mutex-guarded list shared by the process,
 * which RebindAllImports walks to resolve import slots again and which the destructor leaves.
 */
#include "SheepProgram.h"

#include <algorithm>
#include <mutex>

#include "SheepInstruction.h"
#include "SheepScript.h"
#include "SheepVM.h"

namespace
{
    using I = SheepInstruction;
    using O = SheepOpCode;

    // Indexed by the numeric value of SheepOpCode. The enum expands the same SHEEP_ALL_OPS list,
    // so names and values stay in step when an op is added or moved there.
    const char* const kOpNames[] = {
#define SHEEP_OP_NAME(name) #name,
        SHEEP_ALL_OPS(SHEEP_OP_NAME)
#undef SHEEP_OP_NAME
    };
    static_assert(sizeof(kOpNames) / sizeof(kOpNames[0]) == static_cast<size_t>(SheepOpCode::Count));

    bool IsKnown(uint8_t opcode)
    {
        // 12 is a gap inside the range. Build treats it like a value above Breakpoint: one byte
        // long, no operand, and an Unknown entry that carries the opcode in a.
        return opcode <= static_cast<uint8_t>(I::Breakpoint) && opcode != 12;
    }

    bool IsJump(uint8_t opcode)
    {
        return opcode == static_cast<uint8_t>(I::Branch) || opcode == static_cast<uint8_t>(I::BranchGoto) ||
               opcode == static_cast<uint8_t>(I::BranchIfZero);
    }

    // The plain form of a code instruction whose operand is already checked.
    enum class Target { Forward, Backward, Outside };

    O PlainForm(uint8_t opcode, int32_t operand, size_t variableCount, size_t importCount, Target target)
    {
        const bool backward = target == Target::Backward;
        const bool outside = target == Target::Outside;
        // With 3 variables, operands 0 to 2 pass. The sign is tested first because the cast would
        // turn a negative operand into a huge unsigned number.
        const bool variable = operand >= 0 && static_cast<size_t>(operand) < variableCount;
        switch(static_cast<I>(opcode))
        {
        case I::SitnSpin: return O::Nop;
        case I::Yield: return O::Yield;
        case I::CallSysFuncV:
        case I::CallSysFuncI:
        case I::CallSysFuncF:
        case I::CallSysFuncS:
            // The index is settled here, once: a Call entry has an import index inside the table,
            // and anything else becomes BadImport.
            return operand >= 0 && static_cast<size_t>(operand) < importCount ? O::Call : O::BadImport;
        case I::Branch:
        // Direction becomes part of the form, so Fuse can ask for a forward or backward jump by
        // comparing the form alone, without looking at targets.
        case I::BranchGoto: return outside ? O::BranchOut : backward ? O::BranchBack : O::Branch;
        case I::BranchIfZero: return outside ? O::BranchIfZeroOut : backward ? O::BranchIfZeroBack : O::BranchIfZero;
        case I::BeginWait: return O::BeginWait;
        case I::EndWait: return O::EndWait;
        case I::ReturnV: return O::ReturnV;
        // A variable index outside the table makes the instruction do nothing at all.
        case I::StoreI: return variable ? O::StoreI : O::Nop;
        case I::StoreF: return variable ? O::StoreF : O::Nop;
        case I::StoreS: return variable ? O::StoreS : O::Nop;
        case I::LoadI: return variable ? O::LoadI : O::Nop;
        case I::LoadF: return variable ? O::LoadF : O::Nop;
        case I::LoadS: return variable ? O::LoadS : O::Nop;
        case I::PushI: return O::PushI;
        case I::PushF: return O::PushF;
        case I::PushS: return O::PushS;
        case I::Pop: return O::Pop;
        case I::AddI: return O::AddI;
        case I::AddF: return O::AddF;
        case I::SubtractI: return O::SubtractI;
        case I::SubtractF: return O::SubtractF;
        case I::MultiplyI: return O::MultiplyI;
        case I::MultiplyF: return O::MultiplyF;
        case I::DivideI: return O::DivideI;
        case I::DivideF: return O::DivideF;
        case I::NegateI: return O::NegateI;
        case I::NegateF: return O::NegateF;
        case I::IsEqualI: return O::IsEqualI;
        case I::IsEqualF: return O::IsEqualF;
        case I::IsNotEqualI: return O::IsNotEqualI;
        case I::IsNotEqualF: return O::IsNotEqualF;
        case I::IsGreaterI: return O::IsGreaterI;
        case I::IsGreaterF: return O::IsGreaterF;
        case I::IsLessI: return O::IsLessI;
        case I::IsLessF: return O::IsLessF;
        case I::IsGreaterEqualI: return O::IsGreaterEqualI;
        case I::IsGreaterEqualF: return O::IsGreaterEqualF;
        case I::IsLessEqualI: return O::IsLessEqualI;
        case I::IsLessEqualF: return O::IsLessEqualF;
        case I::IToF: return O::IToF;
        case I::FToI: return O::FToI;
        case I::Modulo: return O::Modulo;
        case I::And: return O::And;
        case I::Or: return O::Or;
        case I::Not: return O::Not;
        case I::GetString: return O::GetString;
        case I::Breakpoint: return O::Nop;
        }
        return O::Unknown;
    }

    // The fused test of an int comparison on the stack and a constant (TestConst*)
    // or on the stack alone (Test*); Nop when it is no comparison.
    O StackTestFor(O comparison, bool constant)
    {
        switch(comparison)
        {
        case O::IsEqualI: return constant ? O::TestConstEqual : O::TestEqual;
        case O::IsNotEqualI: return constant ? O::TestConstNotEqual : O::TestNotEqual;
        case O::IsGreaterI: return constant ? O::TestConstGreater : O::TestGreater;
        case O::IsLessI: return constant ? O::TestConstLess : O::TestLess;
        case O::IsGreaterEqualI: return constant ? O::TestConstGreaterEqual : O::TestGreaterEqual;
        case O::IsLessEqualI: return constant ? O::TestConstLessEqual : O::TestLessEqual;
        default: return O::Nop;
        }
    }

    // The fused form of an instruction with a constant right operand; Nop when it has none.
    O ConstFor(O instruction, bool floatConstant)
    {
        // The type of the push must match the instruction: PushI before AddI gives ConstAddI,
        // while PushF before AddI gives Nop, and the two then run as separate plain steps.
        switch(instruction)
        {
#define SHEEP_CONST_CASE(name) \
        case O::name: return floatConstant ? O::Nop : O::Const##name;
            SHEEP_CONST_INT_OPS(SHEEP_CONST_CASE)
#undef SHEEP_CONST_CASE
#define SHEEP_CONST_CASE(name) \
        case O::name: return floatConstant ? O::Const##name : O::Nop;
            SHEEP_CONST_FLOAT_OPS(SHEEP_CONST_CASE)
#undef SHEEP_CONST_CASE
        default: return O::Nop;
        }
    }

    // The fused form of a variable and a constant operand; Nop when there is none.
    O VarConstFor(O constForm)
    {
        switch(constForm)
        {
#define SHEEP_VAR_CONST_CASE(name) \
        case O::Const##name: return O::VarConst##name;
            SHEEP_CONST_INT_OPS(SHEEP_VAR_CONST_CASE)
            SHEEP_CONST_FLOAT_OPS(SHEEP_VAR_CONST_CASE)
#undef SHEEP_VAR_CONST_CASE
        default: return O::Nop;
        }
    }

    // The Store form of a Const form, when the instruction after it is the store it
    // needs; Nop when there is none.
    O ConstStoreFor(O constForm, O next)
    {
        // ConstAddI followed by StoreI gives ConstAddIStore; followed by StoreF it gives Nop. A
        // store to a variable outside the table is already a plain Nop by now, so it does not
        // match either.
        switch(constForm)
        {
#define SHEEP_CONST_STORE_CASE(name, store) \
        case O::Const##name: return next == O::store ? O::Const##name##Store : O::Nop;
            SHEEP_CONST_STORE_OPS(SHEEP_CONST_STORE_CASE)
#undef SHEEP_CONST_STORE_CASE
        default: return O::Nop;
        }
    }

    // A constant-string call followed by a comparison of its int result; Nop when it is none.
    O CallCompareFor(O comparison)
    {
        switch(comparison)
        {
#define SHEEP_CALL_COMPARE_CASE(name, op) \
        case O::Is##name##I: return O::CallConstString##name;
            SHEEP_INT_COMPARISONS(SHEEP_CALL_COMPARE_CASE)
#undef SHEEP_CALL_COMPARE_CASE
        default: return O::Nop;
        }
    }

    // The fused test of an int comparison instruction; Nop when it is none.
    O TestFor(O comparison, bool loop)
    {
        // With loop set, the result also covers the backward jump that follows the BranchIfZero,
        // so the caller has to supply a second target.
        switch(comparison)
        {
        case O::IsEqualI: return loop ? O::LoopVarEqual : O::TestVarEqual;
        case O::IsNotEqualI: return loop ? O::LoopVarNotEqual : O::TestVarNotEqual;
        case O::IsGreaterI: return loop ? O::LoopVarGreater : O::TestVarGreater;
        case O::IsLessI: return loop ? O::LoopVarLess : O::TestVarLess;
        case O::IsGreaterEqualI: return loop ? O::LoopVarGreaterEqual : O::TestVarGreaterEqual;
        case O::IsLessEqualI: return loop ? O::LoopVarLessEqual : O::TestVarLessEqual;
        default: return O::Nop;
        }
    }
}

namespace
{
    // Programs alive now, whose imports a registration binds again. Scripts may load
    // on the loader thread, so the list and the binding are guarded.
    struct LivePrograms
    {
        std::mutex mutex;
        std::vector<SheepProgram*> programs;
    };
    // The first call creates the list; C++ makes that initialization of a local static happen once
    // even when two threads arrive together. Callers still have to take the mutex before touching
    // programs.
    LivePrograms& GetLivePrograms()
    {
        // Never destroyed: scripts in caches that outlive it may go away at exit.
        static LivePrograms* const live = new LivePrograms();
        return *live;
    }
}

const char* GetSheepOpName(SheepOpCode op)
{
    // Count itself and values beyond it have no entry in the table and give "?".
    const size_t index = static_cast<size_t>(op);
    return index < static_cast<size_t>(SheepOpCode::Count) ? kOpNames[index] : "?";
}

const SheepProgram& SheepProgram::Empty()
{
    // One shared instance, built on first use. Offset 0 maps to its single End entry and other
    // offsets give -1. It has no imports and never enters the live list, so mListed stays false.
    static const std::unique_ptr<SheepProgram> empty = [] {
        std::unique_ptr<SheepProgram> program(new SheepProgram());
        program->mOps.resize(1);
        program->mOps[0].op = program->mOps[0].plain = O::End;
        program->mIndexAtOffset.assign(1, 0);
        program->LinkHandlers();
        return program;
    }();
    return *empty;
}

std::unique_ptr<SheepProgram> SheepProgram::Build(const SheepScript& script, std::string& why)
{
    const uint8_t* code = script.GetCode();
    // A script without code counts as size 0: the decoding loop does not run and the list is just
    // the End entry.
    const int size = code != nullptr ? script.GetCodeSize() : 0;

    std::unique_ptr<SheepProgram> program(new SheepProgram());
    program->mCodeSize = size;
    program->mVariableCount = script.GetVariables().size();
    // One slot more than there are bytes, so the offset just past the code can be looked up too.
    // Slots still at -1 after decoding are bytes inside an instruction.
    program->mIndexAtOffset.assign(static_cast<size_t>(size) + 1, -1);

    // Instruction starts: the code is read from its first byte on, as the machine
    // reads it. An unknown opcode is one byte long.
    struct Decoded { int32_t offset; uint8_t opcode; int32_t operand; };
    std::vector<Decoded> decoded;
    for(int offset = 0; offset < size;)
    {
        const uint8_t opcode = code[offset];
        int32_t operand = 0;
        int length = 1;
        if(IsKnown(opcode) && SheepInstructionHasOperand(opcode))
        {
            // An instruction with an operand takes 5 bytes, the opcode and 4 for the operand. In
            // 10 bytes of code one may start at offset 5, but at offset 6 only 4 bytes are left
            // and the script is refused before the operand is read.
            if(size - offset < 5)
            {
                why = "the instruction at code offset " + std::to_string(offset) + " is cut short by the end of the code";
                return nullptr;
            }
            operand = ReadSheepOperand(code + offset + 1);
            length = 5;
        }
        // Taken before the push_back, so the size is the index this instruction is about to get.
        // The same index is later its place in mOps.
        program->mIndexAtOffset[offset] = static_cast<int32_t>(decoded.size());
        decoded.push_back({ offset, opcode, operand });
        offset += length;
    }
    // The end of the code is a place a jump may lead to: the thread ends there.
    program->mIndexAtOffset[size] = static_cast<int32_t>(decoded.size());

    // Only offsets inside the code can be inside an instruction.
    auto insideAnInstruction = [&](int32_t offset) {
        return offset >= 0 && offset <= size && program->GetIndexAtOffset(offset) < 0;
    };
    // This needs a pass of its own after decoding, since a forward jump's target has no index yet
    // while the jump itself is being read. Targets outside the code pass here and become the Out
    // forms below.
    for(const Decoded& d : decoded)
    {
        if(IsJump(d.opcode) && insideAnInstruction(d.operand))
        {
            why = "the jump at code offset " + std::to_string(d.offset) + " leads inside the instruction at offset " +
                  std::to_string(d.operand);
            return nullptr;
        }
    }
    for(const auto& function : script.GetFunctions())
    {
        if(insideAnInstruction(function.second))
        {
            why = "function " + function.first + " starts inside the instruction at code offset " +
                  std::to_string(function.second);
            return nullptr;
        }
    }

    const size_t importCount = script.GetSysImports().size();
    program->mImports.resize(importCount);
    {
        LivePrograms& live = GetLivePrograms();
        // Binding and listing happen under one lock. Otherwise a registration could run between
        // them, rebind the listed programs without this one, and leave its slots with the older
        // result.
        std::lock_guard<std::mutex> lock(live.mutex);
        for(size_t i = 0; i < importCount; ++i)
        {
            // The slot keeps a pointer to the script's import entry, and each later rebind uses it
            // again, so that entry must stay in place while the program lives.
            program->mImports[i].import = &script.GetSysImports()[i];
            Resolve(program->mImports[i]);
        }
        live.programs.push_back(program.get());
        program->mListed = true;
    }

    program->mOps.resize(decoded.size() + 1);
    for(size_t i = 0; i < decoded.size(); ++i)
    {
        const Decoded& d = decoded[i];
        SheepOp& op = program->mOps[i];
        op.offset = d.offset;
        op.a = d.operand;
        if(!IsKnown(d.opcode))
        {
            op.plain = O::Unknown;
            op.a = d.opcode;
        }
        else
        {
            const bool jump = IsJump(d.opcode);
            // A jump operand is a byte offset; from here on it is an index in the list. A jump to
            // the very end of the code gets the index of End, and one outside the code gets -1. At
            // entry 4, target 5 is forward, 4 is backward and -1 is outside.
            const int32_t target = jump ? program->GetIndexAtOffset(d.operand) : 0;
            // A jump to itself or further back closes a loop: the machine counts those.
            const Target kind = !jump || target > static_cast<int32_t>(i) ? Target::Forward
                                : target < 0                              ? Target::Outside
                                                                          : Target::Backward;
            op.plain = PlainForm(d.opcode, d.operand, program->mVariableCount, importCount, kind);
            if(jump)
            {
                op.a = target;
            }
            if(op.plain == O::Call)
            {
                // The call kind is the opcode's return type: 0 void, 1 int, 2 float, 3 string.
                op.b = d.opcode - static_cast<uint8_t>(I::CallSysFuncV);
            }
        }
        // Both forms start out equal. Fuse changes op alone, and plain stays as the record that
        // sequence matching and the fallback rely on.
        op.op = op.plain;
    }
    SheepOp& end = program->mOps.back();
    end.op = end.plain = O::End;
    // Gives the last real instruction a following offset, as the other entries have.
    end.offset = size;

    program->Fuse(script);
    program->LinkHandlers();
    return program;
}

void SheepProgram::LinkHandlers()
{
    // The table is indexed by SheepOpCode, so its order must follow the enum. The lookup uses op
    // and not plain: changing op after this call would leave the old handler in place.
    const void* const* handlers = SheepVM::GetHandlers();
    for(SheepOp& op : mOps)
    {
        op.handler = handlers[static_cast<size_t>(op.op)];
    }
}

void SheepProgram::FuseVarConst(SheepOp& load, const SheepOp& push, const SheepOp& next, bool floats)
{
    // LoadI 2, PushI 10, MultiplyI turns the load into VarConstMultiplyI with the variable 2 still
    // in a and the constant 10 in b. Without a match the load is left untouched.
    const O form = VarConstFor(ConstFor(next.plain, floats));
    // Division by 0 and by -1 keep their own handling.
    const bool special = (form == O::VarConstDivideI || form == O::VarConstModulo) && (push.a == 0 || push.a == -1);
    if(form != O::Nop && !special)
    {
        load.op = form;
        load.b = push.a;
    }
}

// Looks at each entry as a possible start and compares only plain forms, so earlier fusions do not
// affect later matches. An entry in the middle of one sequence can itself start another, which
// serves jumps that land there. Only op and b to d of the starting entry change. Where two
// patterns share a beginning, the longer one has to be tried first.
void SheepProgram::Fuse(const SheepScript& script)
{
    // The last entry is End, never part of a sequence.
    const int count = static_cast<int>(mOps.size()) - 1;
    auto plain = [&](int i, O form) { return i < count && mOps[i].plain == form; };

    for(int i = 0; i < count; ++i)
    {
        SheepOp& op = mOps[i];
        if(plain(i, O::LoadI))
        {
            if(plain(i + 1, O::PushI) && (plain(i + 2, O::AddI) || plain(i + 2, O::SubtractI)) && plain(i + 3, O::StoreI))
            {
                op.op = O::AddVarConst;
                // Subtraction is stored as adding the negated constant: LoadI 3, PushI 5,
                // SubtractI, StoreI 3 gives a 3, b -5, c 3. Negating as unsigned wraps for the
                // smallest int, where signed negation would overflow.
                const uint32_t value = static_cast<uint32_t>(mOps[i + 1].a);
                op.b = static_cast<int32_t>(mOps[i + 2].plain == O::AddI ? value : 0u - value);
                op.c = mOps[i + 3].a;
                // A statement at the end of an if's block, followed by the jump past the else.
                if(plain(i + 4, O::Branch))
                {
                    op.op = O::AddVarConstJump;
                    op.d = mOps[i + 4].a;
                }
            }
            else if(plain(i + 1, O::PushI) && plain(i + 3, O::BranchIfZero) && TestFor(mOps[i + 2].plain, false) != O::Nop)
            {
                // With LoadI 0, PushI 10, IsLessI, BranchIfZero 25, BranchBack 5, the entry
                // becomes LoopVarLess: a is variable 0, b is 10, c is 25 for a failed test and d
                // is 5 for another round. Without the backward jump d is unused.
                const bool loop = plain(i + 4, O::BranchBack);
                op.op = TestFor(mOps[i + 2].plain, loop);
                op.b = mOps[i + 1].a;
                op.c = mOps[i + 3].a;
                op.d = loop ? mOps[i + 4].a : 0;
            }
            else if(plain(i + 1, O::BranchIfZero))
            {
                op.op = O::JumpIfVarZero;
                op.c = mOps[i + 1].a;
            }
            else if(plain(i + 1, O::PushI) && i + 2 < count)
            {
                FuseVarConst(op, mOps[i + 1], mOps[i + 2], false);
            }
        }
        else if(plain(i, O::LoadF) && plain(i + 1, O::PushF) && i + 2 < count)
        {
            FuseVarConst(op, mOps[i + 1], mOps[i + 2], true);
        }
        else if((plain(i, O::PushI) && plain(i + 1, O::StoreI)) || (plain(i, O::PushF) && plain(i + 1, O::StoreF)))
        {
            // The value stays in a, the variable goes to b, and c records the type, since one form
            // serves both ints and floats.
            op.op = O::SetVarConst;
            op.b = mOps[i + 1].a;
            op.c = op.plain == O::PushI ? SheepInt : SheepFloat;
        }
        else if(plain(i, O::PushS) && plain(i + 1, O::GetString))
        {
            op.op = O::PushConstString;
            // Stays -1 when the script has no constant at this offset; the entry is then
            // PushConstString and no longer sequence is tried.
            op.b = -1;
            if(const std::string* text = script.GetStringConst(op.a))
            {
                // The index is the list's size before the push. Only the pointer is kept, so the
                // script's string has to outlive the program.
                op.b = static_cast<int32_t>(mConstStrings.size());
                mConstStrings.push_back(text);
                // The constant as the one argument of a call.
                if(plain(i + 2, O::PushI) && mOps[i + 2].a == 1 && plain(i + 3, O::Call))
                {
                    op.op = O::CallConstString;
                    op.d = plain(i + 4, O::Pop) ? 1 : 0;
                    // An int result compared with a constant, perhaps deciding a branch.
                    const O compare = i + 5 < count ? CallCompareFor(mOps[i + 5].plain) : O::Nop;
                    // Here d changes meaning: for CallConstString it is the Pop flag, for the
                    // comparison forms it is the branch target, or -1 when the result is pushed.
                    // The two cannot clash, as entry i + 4 is either a Pop or a PushI. The import
                    // index is not copied; it remains in the Call entry at i + 3.
                    if(mOps[i + 3].b == SheepInt && plain(i + 4, O::PushI) && compare != O::Nop)
                    {
                        op.op = compare;
                        op.c = mOps[i + 4].a;
                        op.d = plain(i + 6, O::BranchIfZero) ? mOps[i + 6].a : -1;
                    }
                }
            }
        }
        else if(plain(i, O::PushI) && plain(i + 1, O::Call))
        {
            // a keeps the argument count, while the import index and call kind remain in the Call
            // entry that follows.
            op.op = plain(i + 2, O::Pop) ? O::CallCountPop : O::CallCount;
        }
        else if(plain(i, O::PushI) && i + 1 < count && StackTestFor(mOps[i + 1].plain, true) != O::Nop &&
                plain(i + 2, O::BranchIfZero))
        {
            // Tried before the Const forms, which would also accept this comparison and leave the
            // branch as a separate step. PushI 3, IsLessI, BranchIfZero 12 becomes TestConstLess
            // with a 3 and c 12.
            op.op = StackTestFor(mOps[i + 1].plain, true);
            op.c = mOps[i + 2].a;
        }
        else if((plain(i, O::PushI) || plain(i, O::PushF)) && i + 1 < count)
        {
            const O form = ConstFor(mOps[i + 1].plain, op.plain == O::PushF);
            // Division by 0 and by -1 keep their own handling.
            const bool special = (form == O::ConstDivideI || form == O::ConstModulo) && (op.a == 0 || op.a == -1);
            if(form != O::Nop && !special)
            {
                op.op = form;
                const O store = i + 2 < count ? ConstStoreFor(form, mOps[i + 2].plain) : O::Nop;
                if(store != O::Nop)
                {
                    // PushF, AddF, StoreF 4 ends as ConstAddFStore with the constant in a and
                    // variable 4 in b. Without the matching store the Const form set above stands.
                    op.op = store;
                    op.b = mOps[i + 2].a;
                }
            }
        }
        else if(StackTestFor(op.plain, false) != O::Nop && plain(i + 1, O::BranchIfZero))
        {
            op.op = StackTestFor(op.plain, false);
            op.c = mOps[i + 1].a;
        }
        else if(plain(i, O::And) && plain(i + 1, O::BranchIfZero))
        {
            op.op = O::TestAnd;
            op.c = mOps[i + 1].a;
        }
    }
}

SheepProgram::~SheepProgram()
{
    // Programs refused by Build and the empty one were never listed and skip the lock. For the
    // others, waiting for the mutex keeps a rebind on another thread from using slots that are
    // being destroyed.
    if(mListed)
    {
        LivePrograms& live = GetLivePrograms();
        std::lock_guard<std::mutex> lock(live.mutex);
        live.programs.erase(std::remove(live.programs.begin(), live.programs.end(), this), live.programs.end());
    }
}

void SheepProgram::RebindAllImports()
{
    LivePrograms& live = GetLivePrograms();
    // Held during the whole walk, so no program can join or leave meanwhile. The mutex is not
    // recursive: nothing called from Resolve may build or destroy a listed program or start
    // another rebind.
    std::lock_guard<std::mutex> lock(live.mutex);
    for(SheepProgram* program : live.programs)
    {
        for(ImportSlot& slot : program->mImports)
        {
            Resolve(slot);
        }
    }
}

void SheepProgram::Resolve(ImportSlot& slot)
{
    // The slot is first put back to its unbound state, so nothing from an earlier binding survives
    // in native, direct or arity when the lookup finds no function. An arity of -1 marks that
    // case.
    slot.declaration = GetSysFunc(slot.import);
    slot.native = SysFuncNative();
    slot.direct = false;
    slot.arity = -1;
    if(slot.declaration != nullptr)
    {
        const std::vector<char>& types = slot.declaration->argumentTypes;
        slot.arity = static_cast<int>(types.size());
        slot.native = FindSysFuncNative(slot.declaration->name, slot.arity);
        // A function with 7 arguments gets arity 7 but never the direct path, and only its first 6
        // types are copied, as that is the room types has.
        slot.direct = slot.native.arity == slot.arity && slot.arity <= 6;
        std::copy(types.begin(), types.begin() + std::min<size_t>(types.size(), 6), slot.types);
    }
}
