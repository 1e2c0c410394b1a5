#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "SheepCompiler.h"
#include "SheepCompilerTestSupport.h"
#include "SheepDecompiler.h"
#include "SheepScriptTables.h"
#include "SheepTestSupport.h"
#include "TestSupport.h"

namespace
{
    using I = SheepInstruction;

    // The end of every function the compiler makes.
    void EndFunction(SheepAssembler& a)
    {
        // None of these instructions shows up in the expected texts: the return that ends a
        // function is implied by its closing brace.
        a.Op(I::ReturnV).Op(I::SitnSpin).Op(I::SitnSpin).Op(I::SitnSpin).Op(I::SitnSpin);
    }

    // Decompiles through a file, as archive extraction does, and returns the lines.
    std::vector<std::string> DecompiledLines(const SheepScript& script)
    {
        TempDir dir;
        const std::string path = (dir.Path() / "out.shp").string();
        script.Decompile(path);
        std::istringstream text(ReadFileBytes(path));
        std::vector<std::string> lines;
        // std::getline drops the newlines and adds no empty entry for the one that ends the file,
        // so the last entry is the script's closing brace.
        for(std::string line; std::getline(text, line);)
        {
            lines.push_back(line);
        }
        return lines;
    }

    std::vector<std::string> Lines(std::initializer_list<const char*> lines)
    {
        return std::vector<std::string>(lines.begin(), lines.end());
    }

    // The script's head: comment, symbols with the given lines, and the opening of code.
    std::vector<std::string> Head(const std::string& name, std::initializer_list<const char*> symbols)
    {
        std::vector<std::string> lines = { "// Decompiled Sheepscript " + name, "symbols", "{" };
        lines.insert(lines.end(), symbols.begin(), symbols.end());
        lines.insert(lines.end(), { "}", "", "code", "{" });
        return lines;
    }

    std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
}

TEST(SheepDecompilerTest, IfWithoutElseGetsAnEmptyElseBlock)
{
    // if(x) { Foo(1); } in X$, as the compiler lays it out.
    SheepAssembler a;
    a.AddIntVariable("x$", 5);
    int foo = a.AddImport("Foo", SheepVoid, { SheepInt });
    a.Function("X$").Op(I::LoadI, 0).Jump(I::BranchIfZero, "end");
    a.PushI(1).Call(foo).Op(I::Pop).Jump(I::Branch, "end").Label("end");
    EndFunction(a);
    std::unique_ptr<SheepScript> script = MakeScript(a, "TEST.SHP");

    EXPECT_EQ(DecompiledLines(*script), Lines({
        "// Decompiled Sheepscript TEST.SHP", "symbols", "{", "    int intVar0$ = 5;", "}", "", "code", "{",
        "    X$()", "    {", "        if(intVar0$)", "        {", "            Foo(1);", "        }",
        "        else", "        {", "        }", "    }", "}" }));
}

TEST(SheepDecompilerTest, EmptyScript)
{
    // With no variables the symbols block still holds one line, made of four spaces, and with no
    // functions the closing brace of the code block directly follows its opening one.
    SheepAssembler a;
    std::unique_ptr<SheepScript> script = MakeScript(a, "EMPTY.SHP");
    EXPECT_EQ(DecompiledLines(*script), Lines({ "// Decompiled Sheepscript EMPTY.SHP", "symbols", "{", "    ", "}", "",
                                                "code", "{", "}" }));
}

TEST(SheepDecompilerTest, FunctionsWaitBlocksAndLiterals)
{
    SheepAssembler a;
    a.AddFloatVariable("f$", 1.5f);
    a.AddStringVariable("s$");
    a.AddIntVariable("n$", -3);
    int foo = a.AddImport("Foo", SheepVoid, {});
    int half = a.AddImport("Half", SheepFloat, { SheepFloat });
    a.Function("First$").Op(I::BeginWait).Call(foo).Op(I::Pop).Op(I::EndWait);
    EndFunction(a);
    a.Function("Second$").PushF(2.25f).Call(half).Op(I::StoreF, 0);
    // The operand of a store is the variable's index counted over all types. n$ is the third
    // variable, so index 2 comes back as intVar2$ and not as intVar0$. A negation right after a
    // pushed constant becomes part of the literal, here -7.
    a.PushI(7).Op(I::NegateI).Op(I::StoreI, 2);
    a.PushF(0.5f).Op(I::NegateF).Op(I::StoreF, 0);
    a.Op(I::Breakpoint);
    EndFunction(a);
    std::unique_ptr<SheepScript> script = MakeScript(a, "TWO.SHP");

    EXPECT_EQ(DecompiledLines(*script), Join(Head("TWO.SHP", { "    float floatVar0$ = 1.500000;",
                                                                "    string stringVar1$ = \"\";",
                                                                "    int intVar2$ = -3;" }),
        Lines({ "    First$()", "    {", "        wait", "        {", "            Foo();", "        }", "    }", "",
                "    Second$()", "    {", "        floatVar0$ = Half(2.250000);", "        intVar2$ = -7;",
                "        floatVar0$ = -0.500000;", "        DebugBreakpoint;", "    }", "}" })));
}

TEST(SheepDecompilerTest, ElseIfChainComesBackAtOneLevel)
{
    // if(a) X else if(b) Y else Z, with the builder's jumps.
    SheepAssembler a;
    a.AddIntVariable("a$", 0);
    a.AddIntVariable("b$", 1);
    int foo = a.AddImport("Foo", SheepVoid, { SheepInt });
    // A failed condition jumps to the start of the next arm, and a finished arm jumps to the end
    // of the whole chain.
    a.Function("X$").Op(I::LoadI, 0).Jump(I::BranchIfZero, "l1");
    a.PushI(1).Call(foo).Op(I::Pop).Jump(I::Branch, "end");
    // The second condition starts exactly at l1, where the first arm closes, so it is written as
    // an else if at the same indentation instead of an if nested in an else block.
    a.Label("l1").Op(I::LoadI, 1).PushI(2).Op(I::IsEqualI).Jump(I::BranchIfZero, "l2");
    a.PushI(2).Call(foo).Op(I::Pop).Jump(I::Branch, "end");
    // The last arm needs no Branch, because it falls through to the end of the chain.
    a.Label("l2").PushI(3).Call(foo).Op(I::Pop);
    a.Label("end");
    EndFunction(a);
    std::unique_ptr<SheepScript> script = MakeScript(a, "CHAIN.SHP");

    EXPECT_EQ(DecompiledLines(*script), Join(Head("CHAIN.SHP", { "    int intVar0$ = 0;", "    int intVar1$ = 1;" }),
        Lines({ "    X$()", "    {",
                "        if(intVar0$)", "        {", "            Foo(1);", "        }",
                "        else if(intVar1$ == 2)", "        {", "            Foo(2);", "        }",
                "        else", "        {", "            Foo(3);", "        }",
                "    }", "}" })));
}

TEST(SheepDecompilerTest, ExpressionsOfHandMadeCode)
{
    // x = (a + b) * c; y = !(a < b) && c % 2; z = x / 1.0; x = -(x - y); with int operands.
    SheepAssembler a;
    a.AddIntVariable("a$", 1);
    a.AddIntVariable("b$", 2);
    a.AddIntVariable("c$", 3);
    a.Function("X$").Op(I::LoadI, 0).Op(I::LoadI, 1).Op(I::AddI).Op(I::LoadI, 2).Op(I::MultiplyI).Op(I::StoreI, 0);
    // Not takes the finished comparison as its operand, so the comparison gets parentheses. The
    // modulo binds tighter than the And that joins the two sides and needs none.
    a.Op(I::LoadI, 0).Op(I::LoadI, 1).Op(I::IsLessI).Op(I::Not).Op(I::LoadI, 2).PushI(2).Op(I::Modulo).Op(I::And);
    a.Op(I::StoreI, 1);
    // The two conversions have no spelling in the text: the expected line is a plain division
    // stored in an int variable.
    a.Op(I::LoadI, 0).Op(I::IToF, 0).PushF(1.0f).Op(I::DivideF).Op(I::FToI, 0).Op(I::StoreI, 2);
    // Negation has no spelling but that of a literal; the grouping it had is still shown.
    a.Op(I::LoadI, 0).Op(I::LoadI, 1).Op(I::SubtractI).Op(I::NegateI).Op(I::StoreI, 0);
    EndFunction(a);
    std::unique_ptr<SheepScript> script = MakeScript(a);

    const std::vector<std::string> lines = DecompiledLines(*script);
    // The head with three variables takes 10 lines and the function's name and opening brace 2
    // more, so the four statements are at 12 to 15 and two closing braces make 18. This has to
    // stop the test on failure, as the indices below would run past the end of a shorter result.
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[12], "        intVar0$ = (intVar0$ + intVar1$) * intVar2$;");
    EXPECT_EQ(lines[13], "        intVar1$ = !(intVar0$ < intVar1$) && intVar2$ % 2;");
    EXPECT_EQ(lines[14], "        intVar2$ = intVar0$ / 1.000000;");
    EXPECT_EQ(lines[15], "        intVar0$ = -(intVar0$ - intVar1$);");
}

TEST(SheepDecompilerTest, StringsAndCallResults)
{
    SheepAssembler a;
    a.AddStringVariable("s$");
    int say = a.AddImport("Say", SheepVoid, { SheepString, SheepInt });
    int name = a.AddImport("GetName", SheepString, { SheepString });
    int count = a.AddImport("Count", SheepInt, {});
    // The string value holds bare double quotes and ends in a backslash, and the expected text has
    // them just as they are, with no escape added.
    a.Function("X$").PushString("He said \"hi\"\\").Call(name).Op(I::StoreS, 0);
    // Arguments are pushed from left to right. The result of Count is still on the stack when Say
    // is called, so it becomes the second argument and is written inside the call instead of as a
    // statement.
    a.Op(I::LoadS, 0).Call(count).Call(say).Op(I::Pop);
    // A call whose result nothing uses is a statement of its own.
    a.Call(count).Op(I::Pop);
    // A string constant offset without a constant pushes nothing.
    a.Op(I::PushS, 9999).Op(I::GetString);
    EndFunction(a);
    std::unique_ptr<SheepScript> script = MakeScript(a, "STR.SHP");

    EXPECT_EQ(DecompiledLines(*script), Join(Head("STR.SHP", { "    string stringVar0$ = \"\";" }),
        Lines({ "    X$()", "    {", "        stringVar0$ = GetName(\"He said \"hi\"\\\");",
                "        Say(stringVar0$, Count());", "        Count();", "    }", "}" })));
}

TEST(SheepDecompilerTest, GotosAndLabels)
{
    SheepAssembler a;
    a.AddIntVariable("i$", 0);
    int foo = a.AddImport("Foo", SheepVoid, {});
    a.Function("X$").Label("top").Op(I::LoadI, 0).Jump(I::BranchIfZero, "out");
    // This goto comes first in the code, so its target gets number 0, although top lies at a lower
    // offset and is reached by the goto numbered 1.
    a.Jump(I::BranchGoto, "skip").Call(foo).Op(I::Pop);
    // The label sits on the Branch that closes the if body, so it is printed as the last line
    // inside that block. The target called out is reached only by the plain branches of the if and
    // gets no label in the text.
    a.Label("skip").Jump(I::Branch, "out");
    a.Label("out").Jump(I::BranchGoto, "top");
    EndFunction(a);
    std::unique_ptr<SheepScript> script = MakeScript(a, "GOTO.SHP");

    // Labels are numbered by the first goto to them; a label sits at the margin,
    // before the "}" of a block that closes at the same offset.
    EXPECT_EQ(DecompiledLines(*script), Join(Head("GOTO.SHP", { "    int intVar0$ = 0;" }),
        Lines({ "    X$()", "    {", "Label1$:", "        if(intVar0$)", "        {", "            goto Label0$;",
                "            Foo();", "Label0$:", "        }", "        else", "        {", "        }",
                "        goto Label1$;", "    }", "}" })));
}

TEST(SheepDecompilerTest, MalformedCodeStaysInBounds)
{
    struct Case
    {
        const char* what;
        std::function<void(SheepAssembler&)> build;
        const char* expectedLine; // a line the output must hold, or null
    };
    // A value missing from the stack is written as 0, so an addition on an empty stack gives 0 +
    // 0. A call count that is negative or larger than the stack leaves Foo without arguments. With
    // 1100 pushes the store sees 1023, the 1024th value, so later pushes leave the stack as it is.
    // Negating the smallest int gives the same number again, because its positive counterpart does
    // not fit. A null expected line means that only the frame of the output is checked.
    const std::vector<Case> cases = {
        { "truncated operand", [](SheepAssembler& a) { a.Byte(19).Byte(1).Byte(0); }, nullptr },
        { "unknown import", [](SheepAssembler& a) { a.PushI(0).Op(I::CallSysFuncV, 7); }, "        UnknownFunction7$();" },
        { "call count beyond the stack", [](SheepAssembler& a) { a.PushI(50).Op(I::CallSysFuncV, 0); }, "        Foo();" },
        { "negative call count", [](SheepAssembler& a) { a.PushI(-5).Op(I::CallSysFuncV, 0); }, "        Foo();" },
        { "unknown variable", [](SheepAssembler& a) { a.PushI(4).Op(I::StoreF, 12); }, "        floatVar12$ = 4;" },
        { "store from an empty stack", [](SheepAssembler& a) { a.Op(I::StoreI, 0); }, "        intVar0$ = 0;" },
        { "operator on an empty stack", [](SheepAssembler& a) { a.Op(I::AddI).Op(I::StoreI, 0); }, "        intVar0$ = 0 + 0;" },
        { "branch without a block", [](SheepAssembler& a) { a.Op(I::Branch, 3); }, nullptr },
        { "branch beyond the code", [](SheepAssembler& a) { a.PushI(1).Op(I::BranchIfZero, 9).Op(I::Branch, 100000); }, "        else" },
        { "backward branch", [](SheepAssembler& a) { a.PushI(1).Op(I::BranchIfZero, 0).Op(I::Branch, 0); }, "        else" },
        { "offset used as a value", [](SheepAssembler& a) { a.Op(I::PushS, 0).Op(I::StoreS, 0); }, "        intVar0$ = ;" },
        { "negate an expression", [](SheepAssembler& a) { a.Op(I::LoadI, 0).Op(I::NegateI).Op(I::StoreI, 0); }, "        intVar0$ = -intVar0$;" },
        { "smallest int negated", [](SheepAssembler& a) { a.PushI(INT32_MIN).Op(I::NegateI).Op(I::StoreI, 0); }, "        intVar0$ = -2147483648;" },
        { "unknown opcodes", [](SheepAssembler& a) { a.Byte(12).Byte(200).Byte(53).Op(I::Yield); }, nullptr },
        { "too many pushes", [](SheepAssembler& a) { for(int i = 0; i < 1100; ++i) { a.PushI(i); } a.Op(I::StoreI, 0); }, "        intVar0$ = 1023;" },
        { "end wait at the top", [](SheepAssembler& a) { a.Op(I::EndWait).Op(I::EndWait); }, nullptr },
    };
    for(const Case& c : cases)
    {
        SheepAssembler a;
        // The variable and the import both have index 0, which is what the cases mean when they
        // store to 0 or call 0. Any other index in a case is one that does not exist.
        a.AddIntVariable("x$", 0);
        a.AddImport("Foo", SheepVoid, {});
        a.Function("X$");
        // EndFunction is not called here, so the bytes of the case are the last ones assembled,
        // and an operand cut short has no further instruction of this test behind it.
        c.build(a);
        std::unique_ptr<SheepScript> script = MakeScript(a, "BAD.SHP");
        ASSERT_GT(script->GetCodeSize(), 0) << c.what;

        StdoutCapture capture;
        const std::vector<std::string> lines = DecompiledLines(*script);
        capture.Stop();
        // The head with one variable takes 8 lines and the opening of the function 2, which makes
        // 10 before any statement. Stopping here on failure also keeps lines.back() from being
        // called on an empty vector.
        ASSERT_GE(lines.size(), 10u) << c.what;
        EXPECT_EQ(lines.back(), "}") << c.what;
        if(c.expectedLine != nullptr)
        {
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.expectedLine), lines.end()) << c.what;
        }
    }
}

TEST(SheepDecompilerTest, UnwritableFileIsReported)
{
    SheepAssembler a;
    std::unique_ptr<SheepScript> script = MakeScript(a);
    TempDir dir;
    // The directory in the middle of this path is not created, so the file cannot be opened for
    // writing.
    const std::string path = (dir.Path() / "missing" / "out.shp").string();
    StdoutCapture capture;
    script->Decompile(path);
    EXPECT_EQ(capture.Stop(), "Can't write to file " + path + "!\n");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SheepDecompilerTest, DecompileUnderItsOwnNameStaysInTheWorkingDirectory)
{
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "work" / "sub");
    WorkingDirGuard guard(dir.Path() / "work");

    SheepAssembler a;
    const std::vector<uint8_t> image = a.BuildImage();
    LoadImage(image, "sub/OWN.SHP")->Decompile();
    // The fixed text has 26 characters, the name 11 and the newline 1, so 38 characters are
    // exactly the first line.
    EXPECT_EQ(ReadFileBytes(dir.Path() / "work" / "sub" / "OWN.SHP").substr(0, 38), "// Decompiled Sheepscript sub/OWN.SHP\n");

    // Each of these names must be turned down with the message an unwritable path gives. Seen from
    // the work directory, the climb through sub ends beside it, at the same place as the direct
    // climb, so one check for ESCAPE.SHP after the loop covers both.
    for(const char* name : { "../ESCAPE.SHP", "/tmp/ABSOLUTE.SHP", "sub/../../ESCAPE.SHP", "" })
    {
        StdoutCapture capture;
        LoadImage(image, name)->Decompile();
        EXPECT_EQ(capture.Stop(), std::string("Can't write to file ") + name + "!\n");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "ESCAPE.SHP"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/ABSOLUTE.SHP"));
}

TEST(SheepDecompilerTest, Dump)
{
    SheepAssembler a;
    a.AddIntVariable("x$", 1);
    a.Function("X$").Op(I::ReturnV);
    std::unique_ptr<SheepScript> script = MakeScript(a, "R25_ALL.SHP");
    StdoutCapture capture;
    script->Dump();
    // The expected dump holds only the script's name and a banner between two rules of 74 dashes;
    // the variable and the function added above do not appear in it.
    const std::string rule(74, '-');
    EXPECT_EQ(capture.Stop(), "Dumping sheep R25_ALL.SHP\n\n" + rule + "\nComponent   : RQ3Sheep\n" + rule + "\n");
}

TEST(SheepDecompilerTest, ValueGetString)
{
    SheepValue value;
    value.SetInt(-12);
    EXPECT_EQ(value.GetString(), "-12");
    value.SetFloat(1.5f);
    EXPECT_EQ(value.GetString(), "1.500000");
    value.SetString("abc");
    EXPECT_EQ(value.GetString(), "abc");
    // A null pointer is a valid string value here and reads back as an empty string.
    value.SetString(nullptr);
    EXPECT_EQ(value.GetString(), "");

    // Leaves the value with a type that GetString has no conversion for. It then answers with an
    // empty string and prints a warning, so the capture must be in place before the call.
    value.SetBits(7, 0);
    StdoutCapture capture;
    EXPECT_EQ(value.GetString(), "");
    EXPECT_EQ(capture.Stop(), "Warning: converting unexpected SheepValue type to string.\n");
}

namespace
{
    // Uses a new compiler for each call, so nothing carries over from one compilation to the next.
    // The caller owns the script, which outlives the compiler, and has to check it for null.
    std::unique_ptr<SheepScript> Compile(const std::string& name, const std::string& source)
    {
        SheepCompiler compiler;
        return std::unique_ptr<SheepScript>(compiler.CompileToAsset(name, source));
    }

}

namespace
{
    // Each character adds six bits at the low end, and as soon as eight or more are waiting the
    // oldest eight leave as a byte. For "QU" the digits 16 and 20 make twelve bits: the upper
    // eight give 65, the letter A, and four bits wait for the next character.
    std::string Base64Decode(const std::string& text)
    {
        static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string bytes;
        uint32_t bits = 0;
        int count = 0;
        for(char c : text)
        {
            const size_t digit = digits.find(c);
            // The = used as padding is not among the digits, so it ends the loop like any other
            // foreign character. Bits still waiting then are fewer than eight and are dropped.
            if(digit == std::string::npos)
            {
                break;
            }
            // Bits already written out are not cleared. They move up and off the end of the
            // unsigned value, which is well defined, and the mask below keeps them out of later
            // bytes.
            bits = (bits << 6) | static_cast<uint32_t>(digit);
            count += 6;
            if(count >= 8)
            {
                count -= 8;
                bytes.push_back(static_cast<char>((bits >> count) & 0xFF));
            }
        }
        return bytes;
    }

    // Compiles the source, decompiles it and compiles the text again: both compile without a
    // message and make the same script. Returns the decompiled text.
    std::string ExpectRoundTrip(const std::string& source)
    {
        // Only the compilations are captured, so a failed check's own message still shows.
        CompilerStreamsToStdout streams;
        StdoutCapture firstCapture;
        std::unique_ptr<SheepScript> first = Compile("FIRST", source);
        const std::string firstPrinted = firstCapture.Stop();
        // The checks in this function are of the EXPECT kind, since the ASSERT kind can only be
        // used where the function returns void. That is why a null script needs the separate
        // return below.
        EXPECT_NE(first, nullptr) << firstPrinted << source;
        if(first == nullptr)
        {
            return std::string();
        }
        EXPECT_EQ(firstPrinted, "") << source;
        EXPECT_GT(first->GetCodeSize(), 0) << source;
        std::ostringstream decompiled;
        SheepDecompiler(*first).Decompile(decompiled);
        StdoutCapture capture;
        std::unique_ptr<SheepScript> second = Compile("SECOND", decompiled.str());
        const std::string printed = capture.Stop();
        EXPECT_NE(second, nullptr) << printed << decompiled.str();
        if(second != nullptr)
        {
            EXPECT_EQ(printed, "") << decompiled.str();
            // The scripts have different names, and their variables do too: the first int variable
            // is intVar0$ in the second script, whatever the source called it. Neither difference
            // may count in this comparison, whereas any change in what the tables hold must.
            EXPECT_EQ(SheepScriptTables(*second), SheepScriptTables(*first)) << source << "\n" << decompiled.str();
        }
        return decompiled.str();
    }
}

// Source that the decompiler can give back exactly: compiling its output again makes the same script.
TEST(SheepDecompilerTest, CompileDecompileCompileGivesTheSameScript)
{
    // The text in between need not look like the source. An if without an else comes back with an
    // empty else block, and a wait before a single call comes back as a block in braces; both
    // spellings have to compile to the same code.
    const std::vector<const char*> cases = {
        "symbols { int a$ = 3; float f$ = 1.5; string s$ = \"hello\"; }\n"
        "code {\n"
        "  Main$() {\n"
        "    if(a$ > 2) { CtTakeInt(a$ + 1 * 2); }\n"
        "    else if(a$ == 1 && f$ < 2.0) { CtTakeFloat(f$ * 2.25); }\n"
        "    else { CtTakeString(s$); }\n"
        "  }\n"
        "  Other$() { wait { CtWait(); } a$ = a$ - 4; s$ = CtGetString(); }\n"
        "}\n",
        "symbols { int n$; }\n"
        "code {\n"
        "  Count$() {\n"
        "    top$:\n"
        "    n$ = n$ + 1;\n"
        "    if(n$ < 10) { goto top$; }\n"
        "    n$ = CtIntStr(n$ * 3, \"done\");\n"
        "    CtTakeString(\"two words\");\n"
        "  }\n"
        "}\n",
        "symbols { float x$ = -2.5; int i$ = -7; }\n"
        "code {\n"
        "  X$() {\n"
        "    if(i$ < 0) { if(x$ > 0.0) { i$ = 1; } else { i$ = 2; } }\n"
        "    x$ = x$ / 3.0 + i$;\n"
        "    i$ = !(i$ == 2) || i$ >= 5;\n"
        "    wait { CtWait(); CtVoid(); }\n"
        "  }\n"
        "}\n",
        // Calls whose results nobody uses come back as statements, in a loop, in blocks
        // and at the end of a body.
        "symbols { int n$; }\n"
        "code {\n"
        "  Loop$() {\n"
        "    top$:\n"
        "    CtGetInt();\n"
        "    if(n$ < 3) { CtGetString(); } else { CtGetFloat(); }\n"
        "    wait CtGetInt();\n"
        "    n$ = n$ + 1;\n"
        "    if(n$ < 10) { goto top$; }\n"
        "    CtGetInt();\n"
        "  }\n"
        "}\n",
        // Values that end a body stay without a Pop: at the end of each clause of a final
        // chain, and before a return, which comes back where it is not the function's end.
        "symbols { int n$; }\n"
        "code {\n"
        "  A$() { if(n$ == 0) { 1; } else { 2.5; } }\n"
        "  B$() { 1; return; 2; }\n"
        "  C$() { if(n$) { if(n$ > 1) { CtGetInt(); } else { 3; } } else if(n$ < 0) { CtGetString(); } else { n$ = 1; } }\n"
        "  D$() { top$: n$ = n$ + 1; if(n$ < 3) { 4; goto top$; } if(n$) { 5; } else { 6; } 7; }\n"
        "  E$() { if(n$) { 8; return; } CtGetFloat(); }\n"
        "  F$() { if(n$) { CtGetInt(); } else { -3; } CtVoid(); }\n"
        "}\n",
    };

    for(const char* source : cases)
    {
        ExpectRoundTrip(source);
    }
}

// Grouping that differs from the operators' own precedence and left-to-right order comes
// back in parentheses, and only there.
TEST(SheepDecompilerTest, ExpressionsKeepTheirGrouping)
{
    struct Case
    {
        const char* source;
        const char* decompiled;
    };
    // The variables are declared in the order n$, a$, b$, c$, f$, so they come back with the
    // numbers 0 to 4. Parentheses on the left of a chain of minus signs vanish, while those on the
    // right stay: with 9, 5 and 2, 9 - (5 - 2) is 6 but 9 - 5 - 2 is 2. They also stay in a$ + (b$
    // + c$), where the sum is the same but the instructions come in another order. The operand of
    // a Not is put in parentheses even when it is a single variable.
    const Case cases[] = {
        { "n$ = a$ - (b$ - c$);", "intVar0$ = intVar1$ - (intVar2$ - intVar3$);" },
        { "n$ = a$ - b$ - c$;", "intVar0$ = intVar1$ - intVar2$ - intVar3$;" },
        { "n$ = (a$ - b$) - c$;", "intVar0$ = intVar1$ - intVar2$ - intVar3$;" },
        { "n$ = a$ + (b$ + c$);", "intVar0$ = intVar1$ + (intVar2$ + intVar3$);" },
        { "n$ = (a$ + b$) * c$;", "intVar0$ = (intVar1$ + intVar2$) * intVar3$;" },
        { "n$ = a$ + b$ * c$;", "intVar0$ = intVar1$ + intVar2$ * intVar3$;" },
        { "n$ = a$ / (b$ * c$);", "intVar0$ = intVar1$ / (intVar2$ * intVar3$);" },
        { "n$ = !(a$ && b$);", "intVar0$ = !(intVar1$ && intVar2$);" },
        { "n$ = !a$ + b$;", "intVar0$ = !(intVar1$) + intVar2$;" },
        { "n$ = a$ && (b$ || c$);", "intVar0$ = intVar1$ && (intVar2$ || intVar3$);" },
        { "n$ = (a$ || b$) && c$;", "intVar0$ = (intVar1$ || intVar2$) && intVar3$;" },
        { "n$ = a$ || b$ && c$;", "intVar0$ = intVar1$ || intVar2$ && intVar3$;" },
        { "n$ = a$ == (b$ == c$);", "intVar0$ = intVar1$ == (intVar2$ == intVar3$);" },
        { "n$ = (a$ == b$) < c$;", "intVar0$ = (intVar1$ == intVar2$) < intVar3$;" },
        { "n$ = a$ == b$ < c$;", "intVar0$ = intVar1$ == intVar2$ < intVar3$;" },
        { "n$ = (a$ < b$) != (c$ > 1);", "intVar0$ = intVar1$ < intVar2$ != intVar3$ > 1;" },
        { "n$ = a$ > (b$ <= c$);", "intVar0$ = intVar1$ > (intVar2$ <= intVar3$);" },
        { "n$ = (a$ + 1 < b$) && (c$ || a$ >= 2);", "intVar0$ = intVar1$ + 1 < intVar2$ && (intVar3$ || intVar1$ >= 2);" },
        { "n$ = -1 - (a$ - -2);", "intVar0$ = -1 - (intVar1$ - -2);" },
        { "f$ = (a$ + f$) * 2;", "floatVar4$ = (intVar1$ + floatVar4$) * 2;" },
        { "f$ = a$ * (f$ - 0.5) / (b$ + c$);", "floatVar4$ = intVar1$ * (floatVar4$ - 0.500000) / (intVar2$ + intVar3$);" },
        { "CtTakeInt((a$ + b$) * CtAdd(a$ - (b$ - c$), 1));",
          "CtTakeInt((intVar1$ + intVar2$) * CtAdd(intVar1$ - (intVar2$ - intVar3$), 1));" },
        { "if ((a$ || b$) && c$) { }", "if((intVar1$ || intVar2$) && intVar3$)" },
        { "(a$ + b$) * c$;", "(intVar1$ + intVar2$) * intVar3$;" },
    };
    for(const Case& c : cases)
    {
        const std::string text =
            ExpectRoundTrip("symbols { int n$; int a$; int b$; int c$; float f$; } code { X$() { " + std::string(c.source) + " } }");
        // The eight spaces of a statement's indentation and the newline tie the match to the whole
        // statement, so an expression with extra parentheses around it or more text after it does
        // not pass.
        EXPECT_NE(text.find("        " + std::string(c.decompiled) + "\n"), std::string::npos) << c.source << "\n" << text;
    }
}

TEST(SheepDecompilerTest, AnIfInsideAnElseIfArmStaysAnIf)
{
    // Only a condition that directly follows the close of an arm of the same chain is an else-if.
    const std::string source =
        "symbols { int k$; int n$; }\n"
        "code { X$() {\n"
        "  if (k$ == 0) { CtTakeString(\"a\"); } else if (k$ == 1) { if (n$ > 50) { CtTakeString(\"a\"); } }\n"
        "  else { CtTakeString(\"c\"); }\n"
        "  if (k$) { n$ = 1; } else { n$ = 2; if (n$) { n$ = 3; } }\n"
        "  if (k$) { n$ = 1; } else { if (n$) { n$ = 3; } n$ = 2; }\n"
        "  if (k$) { n$ = 1; } else if (n$) { if (k$ > 1) { n$ = 2; } else if (k$ > 2) { n$ = 3; } } else { n$ = 4; }\n"
        "} }\n";
    // In the last but two of these statements the inner if follows n$ = 2 and so cannot join the
    // chain. In the next one it starts right where the first arm closes, but it ends before n$ =
    // 2, so its jumps differ from those of an else if, whose arms lead to the end of the chain.
    // The tables differ if the two are mixed up.
    const std::string text = ExpectRoundTrip(source);
    EXPECT_NE(text.find("        else if(intVar0$ == 1)\n        {\n            if(intVar1$ > 50)\n"), std::string::npos)
        << text;
}

TEST(SheepDecompilerTest, ALabelAtTheEndOfAChainComesBackWhereItWas)
{
    // After the chain the label removes every clause's value; as the last statement of the
    // else block only that clause's own, and the other values stay as the function's answer.
    const std::string text = ExpectRoundTrip(
        "symbols { int n$; }\n"
        "code {\n"
        "  A$() { goto e$; if (1) { 1 } else { 2 } e$: }\n"
        "  B$() { goto f$; if (n$) { 1 } else { 2 f$: } }\n"
        "  C$() { goto g$; if (n$) { 1 } else { if (n$ > 1) { 2 } else { 3 } g$: } }\n"
        "  D$() { goto h$; if (n$) { if (n$ > 1) { 2 } else { 3 } } else { 4 h$: } }\n"
        "  E$() { goto i$; if (n$) { 1 } else if (n$ > 1) { 2 } else { i$: } }\n"
        "  F$() { goto j$; if (n$) { 1 } else { if (n$ > 1) { 2 } j$: } }\n"
        "  G$() { goto k$; if (n$) { 1 } else if (n$ > 1) { 2 } k$: }\n"
        "}\n");
    // In A$ the label follows the closed chain, so it is printed after the brace of the else
    // block; in B$ it is the last thing inside that block and comes before the brace. The numbers
    // run on from one function to the next, and the goto that opens each function assigns them in
    // that order.
    EXPECT_NE(text.find("            2;\n        }\nLabel0$:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("            2;\nLabel1$:\n        }\n"), std::string::npos) << text;
}

TEST(SheepDecompilerTest, EveryStringValueIsWrittenAsALiteralOfThatValue)
{
    // A bracketed literal keeps its delimiters in its value, so a value holding double quotes
    // is written in that form; a quoted literal keeps its escapes as written.
    ExpectRoundTrip(
        "symbols { string s$ = |<\"\">|; string t$ = \"a\\\"b\\\\\"; }\n"
        "code { X$() { CtTakeString(|<\"\">|); s$ = |<say \"hi\" \\ \n>|; s$ = \" |<x>| \"; CtTakeString(t$); } }\n");
    // The input the compiler's fuzz target found, compiled as that target compiles it (with
    // semantic errors): the decompiled text compiles and decompiles to itself.
    const std::string found = Base64Decode(
        "ASLwTCYiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiJ8PCIiPnwiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiItIiIiIiIiIiIiIiIiIT0iIiIiIiIwIiIiIiIiIiIiIiIiIiIiIiIiIiIiIg==");
    // The first byte is not part of the source text; it is only checked here and then left out by
    // substr(1).
    ASSERT_EQ(found[0], '\x01');
    CompilerStreamsToStdout streams;
    StdoutCapture capture;
    std::unique_ptr<SheepScript> first =
        Compile("FUZZ", "symbols { int i$ = 1; float f$ = 2.5; string s$ = \"s\"; } code { X$() { " + found.substr(1) + " } }");
    ASSERT_NE(first, nullptr);
    std::ostringstream decompiled;
    SheepDecompiler(*first).Decompile(decompiled);
    std::unique_ptr<SheepScript> second = Compile("FUZZ", decompiled.str());
    // Ends the capture before the check below, so that its failure message can be seen. The
    // semantic errors printed by the compilations are dropped.
    capture.Stop();
    ASSERT_NE(second, nullptr) << decompiled.str();
    std::ostringstream again;
    SheepDecompiler(*second).Decompile(again);
    // This compares texts, not tables as ExpectRoundTrip does: once the names are the numbered
    // ones, another pass must change nothing.
    EXPECT_EQ(again.str(), decompiled.str());
    EXPECT_NE(decompiled.str().find("        |<\"\">|;\n"), std::string::npos) << decompiled.str();
}

// With six decimals 0.00000001 would be written as 0.000000 and 0.1234567 as 0.123457, and both
// would compile to another float. The long literals are far above the largest float, about 3.4e38,
// so they become infinities.
TEST(SheepDecompilerTest, FloatLiteralsComeBackExactly)
{
    // Six decimals where they are enough; more where they are not; an infinity as a literal
    // too large for a float.
    const std::string text = ExpectRoundTrip(
        "symbols { float f$ = 0.1234567; float g$ = -0.0; }\n"
        "code { X$() { f$ = 1.5; f$ = 0.00000001; f$ = 99999999999999999999999999999999999999999.0; "
        "f$ = -99999999999999999999999999999999999999999.0; CtTakeFloat(123456.7); } }\n");
    // Six decimals already give 1.5 exactly, so the literal must not be made longer.
    EXPECT_NE(text.find("floatVar0$ = 1.500000;"), std::string::npos) << text;
}

TEST(SheepDecompilerTest, CodeOutsideTheFunctionTableComesBackAsTheSameCode)
{
    // A script of bare statements has no function; a function defined again leaves its
    // earlier code without a name.
    ExpectRoundTrip("{ CtGetInt(); L$: if (1) { 2 } else { 3.5 } goto L$; return; }");
    ExpectRoundTrip("{ 1 return; }");
    // Other functions stand between the two definitions of A$, so code without a name comes ahead
    // of code that has one and not just at the end.
    ExpectRoundTrip("code { A$() { 1 } B$() { CtVoid(); } a$() { 2 } b$() { return; } A$() { 3 } }");
}

TEST(SheepDecompilerTest, NulBytesInStringLiteralsSurviveTheRoundTrip)
{
    // Literals ending in one and in two NUL bytes, and one holding a NUL inside.
    const std::string literals[] = { std::string("a\0", 2), std::string("ab\0\0", 4), std::string("x\0y", 3) };
    for(const std::string& literal : literals)
    {
        // PrintToString writes NUL bytes as escapes, so the trace tells the literals apart.
        SCOPED_TRACE(testing::PrintToString(literal));
        // Joining std::string objects keeps a NUL inside the literal; going through a plain C
        // string would cut the source off there.
        const std::string source = "code { X$() { CtTakeString(\"" + literal + "\"); } }";
        CompilerStreamsToStdout streams;
        StdoutCapture capture;
        std::unique_ptr<SheepScript> first = Compile("FIRST", source);
        // The message is evaluated only when the check fails, so the capture is stopped just then
        // and its text shown. Otherwise it goes on through the second compilation.
        ASSERT_NE(first, nullptr) << capture.Stop();
        std::ostringstream decompiled;
        SheepDecompiler(*first).Decompile(decompiled);
        EXPECT_NE(decompiled.str().find("CtTakeString(\"" + literal + "\");"), std::string::npos) << decompiled.str();
        std::unique_ptr<SheepScript> second = Compile("SECOND", decompiled.str());
        ASSERT_NE(second, nullptr) << capture.Stop();
        EXPECT_EQ(SheepScriptTables(*second), SheepScriptTables(*first));
        // Equal tables would also result if both compilations cut the literal short in the same
        // way, so the whole value is looked for among the constants.
        bool found = false;
        for(const auto& entry : second->GetStringConsts())
        {
            found = found || entry.second == literal;
        }
        EXPECT_TRUE(found);
    }
}

TEST(SheepDecompilerTest, ReturnsAtTheEndOfAFunctionComeBack)
{
    // The compiler adds a return of its own only after another instruction, or where a
    // label or a jump lands on the function's end; returns written after a return are kept.
    ExpectRoundTrip("symbols { int n$; }\n"
                    "code {\n"
                    "  A$() { return; return; }\n"
                    "  B$() { n$ = 1; return; return; return; }\n"
                    "  C$() { if (n$) { return; } else { return; } }\n"
                    "  D$() { goto E$; return; E$: }\n"
                    "  F$() { return; }\n"
                    "}\n");
}

TEST(SheepDecompilerTest, TheSampleGamesScriptsComeBack)
{
    int scripts = 0;
    for(const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(KELVANE_SOURCE_DIR) / "sample" / "data"))
    {
        // The comparison is case-sensitive, so a file ending in .shp is skipped.
        if(entry.path().extension() != ".SHP")
        {
            continue;
        }
        // The messages of ExpectRoundTrip show the source but not where it came from, so the path
        // is added here.
        SCOPED_TRACE(entry.path().string());
        ExpectRoundTrip(ReadFileBytes(entry.path()));
        ++scripts;
    }
    // Without this count the test would pass on a directory that holds no scripts, having checked
    // nothing.
    EXPECT_GE(scripts, 4);
}
