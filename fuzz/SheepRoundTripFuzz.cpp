#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/sheep/SheepScriptTables.h"
#include "FuzzWorkFolder.h"
#include "ReportManager.h"
#include "SheepCompiler.h"
#include "SheepDecompiler.h"
#include "SheepScript.h"
#include "SysFuncs.h"

// Writes a Sheep program from the input bytes (nested if/else-if/else chains, loops, gotos
// and labels, returns, waits, and values of every type) and holds that compiling it,
// decompiling the script and compiling the text again makes the same script.
namespace
{
    // The five functions from here on are registered so that calls in the generated text have a
    // signature to be checked against. Their results play no part in the check, but their names
    // and parameter types must match the calls that Statement, Atom and Text write.
    Value RtInt(const Value& a)
    {
        return Value(a.GetInt());
    }
    RegFunc1(RtInt, SheepInt, SheepInt, false, false);

    Value RtFloat(const Value& a)
    {
        return Value(a.GetFloat());
    }
    RegFunc1(RtFloat, SheepFloat, SheepFloat, false, false);

    Value RtText(const Value& a)
    {
        return Value(a.GetString());
    }
    RegFunc1(RtText, SheepString, SheepString, false, false);

    Value RtMix(const Value& a, const Value& b, const Value& c)
    {
        return Value(a.GetInt() + static_cast<int>(b.GetFloat()) + static_cast<int>(c.GetString().size()));
    }
    RegFunc3(RtMix, SheepInt, SheepInt, SheepFloat, SheepString, false, false);

    Value RtVoid(const Value&)
    {
        return Value(0);
    }
    // Registered with true as its first flag, unlike the other four; this is also the function the
    // writer puts after "wait".
    RegFunc1(RtVoid, SheepVoid, SheepInt, true, false);

    // The program's choices, read from the input; 0 once it runs out, so every program ends.
    class Choices
    {
    public:
        Choices(const uint8_t* data, size_t size) : mData(data), mSize(size) { }
        // Spends one byte per call and returns 0 to count - 1. The count must be above zero, and
        // above 256 the higher values could not be reached. With count 3, byte 7 gives 1. Since 0
        // is the answer after the end, case 0 of each switch and a zero loop count are what let
        // the recursion finish.
        int Pick(int count) { return mAt < mSize ? mData[mAt++] % count : 0; }
        bool Left() const { return mAt < mSize; }

    private:
        // Borrowed from the caller, so the input must outlive this object.
        const uint8_t* mData;
        size_t mSize;
        size_t mAt = 0;
    };

    // Writes programs without errors whose expressions group their operands in every way:
    // by the operators' precedence, and in parentheses against it.
    class ProgramWriter
    {
    public:
        explicit ProgramWriter(Choices& choices) : mChoices(choices) { }

        // Declares at least one variable of each type before writing a body, because the
        // statements pick from these lists and an empty one would have nothing to pick. Empty
        // input gives i0$, f0$ and s0$ without initial values and a single function F0$ with an
        // empty body. Call it once per writer: the name lists and counters are not reset.
        std::string Write()
        {
            std::string text = "symbols\n{\n";
            const int ints = 1 + mChoices.Pick(3);
            const int floats = 1 + mChoices.Pick(2);
            const int strings = 1 + mChoices.Pick(2);
            for(int i = 0; i < ints; ++i)
            {
                mInts.push_back("i" + std::to_string(i) + "$");
                text += "    int " + mInts.back() + (mChoices.Pick(2) ? " = " + IntLiteral() : "") + ";\n";
            }
            for(int i = 0; i < floats; ++i)
            {
                mFloats.push_back("f" + std::to_string(i) + "$");
                text += "    float " + mFloats.back() + (mChoices.Pick(2) ? " = " + FloatLiteral() : "") + ";\n";
            }
            for(int i = 0; i < strings; ++i)
            {
                mStrings.push_back("s" + std::to_string(i) + "$");
                text += "    string " + mStrings.back() + (mChoices.Pick(2) ? " = " + StringLiteral() : "") + ";\n";
            }
            text += "}\ncode\n{\n";
            const int functions = 1 + mChoices.Pick(3);
            for(int i = 0; i < functions; ++i)
            {
                text += "    F" + std::to_string(i) + "$()\n    {\n" + Statements(0, 2) + "    }\n";
            }
            return text + "}\n";
        }

    private:
        // Limits the nesting of blocks and expressions together: an expression starts at the depth
        // of its statement, so deeply nested statements hold shallower expressions.
        static constexpr int kMaxDepth = 4;
        // A budget for the whole program, shared by its functions and nested blocks, not a limit
        // per block.
        static constexpr int kMaxStatements = 80;

        std::string Statements(int depth, int indent)
        {
            std::string text;
            // Up to seven statements at the top of a function and up to three in nested lists,
            // which keeps the tree from growing too fast.
            const int count = mChoices.Pick(depth == 0 ? 8 : 4);
            for(int i = 0; i < count && mStatements < kMaxStatements && mChoices.Left(); ++i)
            {
                // Counted before the statement is written, so that the statements nested in it
                // already see the reduced budget.
                ++mStatements;
                text += std::string(4 * indent, ' ') + Statement(depth, indent) + "\n";
            }
            return text;
        }

        std::string Block(int depth, int indent)
        {
            return "{\n" + Statements(depth + 1, indent + 1) + std::string(4 * indent, ' ') + "}";
        }

        std::string Statement(int depth, int indent)
        {
            // At the depth limit the cases that would nest fall back to a flat statement, so the
            // choice still yields valid text.
            const bool nest = depth < kMaxDepth;
            switch(mChoices.Pick(14))
            {
            case 0: return Pick(mInts) + " = " + Number(depth) + ";";
            case 1: return Pick(mFloats) + " = " + Number(depth) + ";";
            case 2: return Pick(mStrings) + " = " + Text(depth) + ";";
            // A value of each type as a statement: removed, or the answer of the body it ends.
            case 3: return Number(depth) + ";";
            case 4: return Text(depth) + ";";
            case 5: return "RtVoid(" + Number(depth) + ");";
            case 6: return "return;";
            // Reaches two numbers past the labels handed out so far: with mLabels at 2 it picks
            // L0$ to L3$. The jump may thus go backward, name a label written later or in another
            // function, or name one that never appears.
            case 7: return "goto L" + std::to_string(mChoices.Pick(mLabels + 2)) + "$;";
            case 8:
                if(nest)
                {
                    // A loop: a label and a jump back to it.
                    const std::string label = NewLabel();
                    return label + ": " + Block(depth, indent) + " if (" + Number(depth) + ") { goto " + label + "; }";
                }
                return ";";
            case 9:
                if(nest)
                {
                    // A jump forward over statements; the label may end a clause or a chain.
                    const std::string label = NewLabel();
                    const std::string jump = mChoices.Pick(2) ? "goto " + label + ";"
                                                              : "if (" + Number(depth) + ") { goto " + label + "; }";
                    // The skipped statements are one level deeper for the depth limit but keep the
                    // same indent, as no braces surround them.
                    return jump + " " + Statements(depth + 1, indent) + std::string(4 * indent, ' ') + label + ":";
                }
                return "{ }";
            case 10:
                if(nest)
                {
                    return mChoices.Pick(2) ? "wait " + Block(depth, indent) : "wait RtVoid(" + Number(depth) + ");";
                }
                return "wait;";
            // Values 11 to 13 all land here, which makes if chains the most frequent choice while
            // nesting is allowed.
            default:
                return nest ? Chain(depth, indent) : Number(depth) + ";";
            }
        }

        std::string Chain(int depth, int indent)
        {
            // One if, up to two else-ifs and an optional else, so at most four blocks. Each block
            // goes one level deeper, which ends the recursion through Statement.
            std::string text = "if (" + Number(depth) + ") " + Block(depth, indent);
            for(int arms = mChoices.Pick(3); arms > 0; --arms)
            {
                text += " else if (" + Number(depth) + ") " + Block(depth, indent);
            }
            if(mChoices.Pick(2))
            {
                text += " else " + Block(depth, indent);
            }
            return text;
        }

        // Numbers, operators and comparisons of ints and floats in a row; an atom may be a row in parentheses.
        std::string Number(int depth)
        {
            static const char* const operators[] = { " + ", " - ", " * ", " / ", " < ", " > ", " <= ", " >= ",
                                                     " == ", " != ", " && ", " || " };
            // One to four atoms without added parentheses, so the grouping is left to the
            // precedence rules. Ints and floats mix freely, also where an int is assigned or
            // passed.
            std::string text = Atom(depth);
            for(int more = mChoices.Pick(4); more > 0; --more)
            {
                text += operators[mChoices.Pick(12)] + Atom(depth);
            }
            return text;
        }

        std::string Atom(int depth)
        {
            const bool nest = depth < kMaxDepth;
            // The first four cases are leaves and the later ones mostly recurse, so at the depth
            // limit the range shrinks to the leaves. New leaves must go before case 4, and both
            // counts must follow.
            switch(mChoices.Pick(nest ? 10 : 4))
            {
            case 0: return IntLiteral();
            case 1: return FloatLiteral();
            case 2: return Pick(mInts);
            case 3: return Pick(mFloats);
            case 4: return "RtInt(" + Number(depth + 1) + ")";
            case 5: return "RtFloat(" + Number(depth + 1) + ")";
            case 6: return "RtMix(" + Number(depth + 1) + ", " + Number(depth + 1) + ", " + Text(depth + 1) + ")";
            case 7: return "!(" + Number(depth + 1) + ")";
            case 8: return "(" + Number(depth + 1) + ")";
            default: return "!" + Pick(mInts);
            }
        }

        std::string Text(int depth)
        {
            // The same scheme as in Atom: the recursive call is the last case and drops out of
            // range at the depth limit.
            switch(mChoices.Pick(depth < kMaxDepth ? 3 : 2))
            {
            case 0: return StringLiteral();
            case 1: return Pick(mStrings);
            default: return "RtText(" + Text(depth + 1) + ")";
            }
        }

        std::string IntLiteral()
        {
            // Zero, minus one, both ends of the 32-bit signed range and the first value that needs
            // more than 16 bits.
            static const char* const edges[] = { "0", "-1", "2147483647", "-2147483648", "65536" };
            if(mChoices.Pick(4) == 0)
            {
                return edges[mChoices.Pick(5)];
            }
            return (mChoices.Pick(3) == 0 ? "-" : "") + std::to_string(mChoices.Pick(256));
        }

        std::string FloatLiteral()
        {
            std::string text = mChoices.Pick(3) == 0 ? "-" : "";
            // The whole part is 0 to 255, or that times 1000, and one to nine digits always follow
            // the point. When the input has run out the result is "-0.0".
            text += std::to_string(mChoices.Pick(256) * (mChoices.Pick(2) ? 1 : 1000)) + ".";
            for(int digits = 1 + mChoices.Pick(9); digits > 0; --digits)
            {
                text += static_cast<char>('0' + mChoices.Pick(10));
            }
            return text;
        }

        std::string StringLiteral()
        {
            // Quoted: escapes stay as written, a quote only escaped. Bracketed: the value keeps
            // its delimiters and may hold quotes, but no '>' or '|'.
            static const char* const quoted[] = { "a", "Z", " ", "\\\"", "\\\\", "|<", ">|", "<", "'", "\t", "\n", "\\n", "/*", "$" };
            static const char* const bracketed[] = { "a", "Z", " ", "\"", "\\", "<", "'", "\n", "//", "$" };
            const bool bracket = mChoices.Pick(3) == 0;
            std::string text = bracket ? "|<" : "\"";
            for(int parts = mChoices.Pick(6); parts > 0; --parts)
            {
                text += bracket ? bracketed[mChoices.Pick(10)] : quoted[mChoices.Pick(14)];
            }
            return text + (bracket ? ">|" : "\"");
        }

        std::string NewLabel()
        {
            // Numbers run on across functions, so no label is defined twice in a program.
            return "L" + std::to_string(mLabels++) + "$";
        }

        const std::string& Pick(const std::vector<std::string>& names)
        {
            return names[mChoices.Pick(static_cast<int>(names.size()))];
        }

        Choices& mChoices;
        std::vector<std::string> mInts;
        std::vector<std::string> mFloats;
        std::vector<std::string> mStrings;
        int mLabels = 0;
        int mStatements = 0;
    };

    [[noreturn]] void Fail(const char* what, const std::string& source, const std::string& decompiled)
    {
        // Prints both texts before trapping, since the input bytes alone do not show which program
        // they stand for. The second text is empty if the first compilation already failed.
        std::fprintf(stderr, "%s\n--- source\n%s\n--- decompiled\n%s\n", what, source.c_str(), decompiled.c_str());
        __builtin_trap();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A static initializer, so the streams are silenced once, on the first input.
    static const bool quiet = [] {
        gReportManager.DisableStream("SheepCompilerError");
        gReportManager.DisableStream("SheepCompilerWarning");
        QuietFuzzOutput();
        return true;
    }();
    (void)quiet;

    Choices choices(data, size);
    const std::string source = ProgramWriter(choices).Write();
    SheepCompiler compiler;
    std::unique_ptr<SheepScript> first(compiler.CompileToAsset("ROUND", source));
    if(first == nullptr || compiler.GetErrorCount() != 0)
    {
        Fail("the program did not compile without errors", source, "");
    }
    std::ostringstream text;
    SheepDecompiler(*first).Decompile(text);
    SheepCompiler again;
    // Uses the same script name as the first compilation, so the name cannot cause a difference,
    // and a separate compiler, so the error counts stay apart.
    std::unique_ptr<SheepScript> second(again.CompileToAsset("ROUND", text.str()));
    if(second == nullptr || again.GetErrorCount() != 0)
    {
        Fail("the decompiled text did not compile without errors", source, text.str());
    }
    if(SheepScriptTables(*first) != SheepScriptTables(*second))
    {
        Fail("the decompiled text compiled to another script", source, text.str());
    }
    return 0;
}
