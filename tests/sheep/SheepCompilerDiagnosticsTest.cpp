/*
 * Compiles short script sources and compares the compiler's complete printed text, its stderr line
 * and whether a script came out. The table tests hand their rows to Check, which compiles a
 * source, while Expect builds the wanted text by searching the source for the snippet a diagnostic
 * should point at. That search assumes one-line sources, so the test for line numbers states its
 * positions by hand. Syntax errors yield no script, whereas the semantic errors listed here are
 * printed and the script is still produced.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportManager.h"
#include "SheepCompiler.h"
#include "SheepCompilerTestSupport.h"
#include "TestSupport.h"

namespace
{
    const char* const kSymbols = "symbols { int i$; float f$; string s$; } ";

    struct Expected
    {
        const char* kind;    // "error" or "warning"
        // Because the first occurrence counts, a snippet carries enough of what follows to be
        // unique: "s$ =" skips the declaration "s$;" in kSymbols, and "} }" skips single braces
        // earlier on.
        const char* at;      // the text the diagnostic points at (first occurrence in the source)
        const char* section;
        const char* message;
    };

    struct MessageCase
    {
        std::string source;
        // Independent of the diagnostics: a row may list errors and still expect a script.
        bool compiles;
        // Listed in the order in which they are printed, since the texts are joined and compared
        // as one string.
        std::vector<Expected> diagnostics;
        // What the scanner prints about a bad character. It comes ahead of the diagnostics because
        // the parser complains after the scanner has ended the input.
        const char* scannerOutput = "";
    };

    // Wraps statements in a complete script. The text in front of them is 55 characters long, so a
    // body starts at column 56, which is the column the duplicate label message quotes.
    std::string Body(const std::string& body)
    {
        return std::string(kSymbols) + "code { X$() { " + body + " } }";
    }

    // Builds the exact text the compiler should print for a row; a row without diagnostics or
    // scanner output expects silence.
    std::string Expect(const MessageCase& c)
    {
        std::string text = c.scannerOutput;
        for(const Expected& d : c.diagnostics)
        {
            size_t at = c.source.find(d.at);
            // EXPECT and not ASSERT, because ASSERT macros return without a value and cannot be
            // used in a function that returns a string.
            EXPECT_NE(at, std::string::npos) << d.at;
            // Columns count from 1 while find counts from 0. For Body("y$ = 1;") the snippet is
            // found at index 55 and reported as column 56.
            text += Diagnostic(d.kind, 1, static_cast<int>(at) + 1, d.section, d.message);
        }
        return text;
    }

    void Check(const std::vector<MessageCase>& cases)
    {
        for(const MessageCase& c : cases)
        {
            CompileOutcome outcome = CompileCapturing(c.source);
            // The comparison is exact, so an extra diagnostic fails a row as surely as a missing
            // one. The source is printed on failure because the rows have no names.
            EXPECT_EQ(outcome.printed, Expect(c)) << c.source;
            EXPECT_EQ(outcome.script != nullptr, c.compiles) << c.source;
            // The failure line goes to stderr and appears just when no script is produced;
            // reported errors alone do not cause it.
            EXPECT_EQ(outcome.stderrText, c.compiles ? "" : "Failed parsing sheep script with result 1\n") << c.source;
        }
    }
}

// The first rows must compile silently and mark how lenient the grammar is: an empty source,
// statements without a semicolon between them, a doubled semicolon and a snippet without a code
// section are all accepted. The failing rows pin down both the token that is blamed and the tokens
// the message says were expected.
TEST(SheepCompilerDiagnostics, SyntaxErrors)
{
    // A minus directly before a digit belongs to the number. So "i$ -5;" is two expressions side
    // by side and passes, "i$ = i$-5;" fails with an unexpected INT, and "i$ = - 1;" fails with an
    // unexpected MINUS. A name ending in $ is a USERID and one without it a SYSID, which is why
    // x() cannot define a function. The row with two errors shows that semantic checks run during
    // parsing: the unknown a$ is reported before the parser reaches the missing brace.
    const std::vector<MessageCase> cases = {
        { "", true, {} },
        { "symbols { }", true, {} },
        { "code { X$() { } }", true, {} },
        { "code { A$() { } B$() { } }", true, {} },
        { "{ CtVoid(); }", true, {} },
        { Body("CtVoid() CtVoid();"), true, {} },
        { Body("i$ = 1;;"), true, {} },
        { Body("wait; wait CtWait() wait { }"), true, {} },
        { Body("i$ -5;"), true, {} },
        { Body("if (i$) { } else if (f$) { } else { }"), true, {} },
        { "code { X$() { if (a$) x$ = 1; } }", false,
          { { "error", "a$", "Code", "user identifier 'a$' not found in symbol definitions" },
            { "error", "x$ =", "Code", "syntax error, unexpected USERID, expecting {" } } },
        { "code { X$() { if (1) { } else x$ = 1; } }", false,
          { { "error", "x$ =", "Code", "syntax error, unexpected USERID, expecting {" } } },
        { "code { X$() { return } }", false,
          { { "error", "} }", "Code", "syntax error, unexpected }, expecting ;" } } },
        { Body("i$ = 1 }"), false, { { "error", "} }", "Code", "syntax error, unexpected }" } } },
        { Body("i$ = - 1;"), false, { { "error", "- 1", "Code", "syntax error, unexpected MINUS" } } },
        { Body("i$ = i$-5;"), false, { { "error", "-5", "Code", "syntax error, unexpected INT" } } },
        { Body("CtTakeInt(i$-5);"), false,
          { { "error", "-5", "Code", "syntax error, unexpected INT, expecting \",\" or )" } } },
        { Body("CtAdd(1,);"), false, { { "error", ");", "Code", "syntax error, unexpected )" } } },
        { "symbols { int a$ = 1.5; }", false,
          { { "error", "1.5", "Symbols", "syntax error, unexpected FLOAT, expecting INT" } } },
        { "symbols { float a$ = 1; }", false,
          { { "error", "1;", "Symbols", "syntax error, unexpected INT, expecting FLOAT" } } },
        { "code { X$(a$) { } }", false,
          { { "error", "a$)", "Code", "syntax error, unexpected USERID, expecting )" } } },
        { "code { x() { } }", false,
          { { "error", "x()", "Code", "syntax error, unexpected SYSID, expecting } or USERID" } } },
        { "code { } symbols { }", false,
          { { "error", "symbols", "Code", "syntax error, unexpected SYMBOLS, expecting end of file" } } },
        { "symbols { } SYMBOLS { }", false,
          { { "error", "SYMBOLS", "Symbols", "syntax error, unexpected SYMBOLS, expecting end of file" } } },
        { "code { X$() { wait x$; } }", false,
          { { "error", "x$;", "Code", "syntax error, unexpected USERID, expecting SYSID" } } },
        // Where a statement may begin, the parser has already opened an if chain by default.
        { Body("$"), false, { { "error", "$ }", "Code", "syntax error, unexpected DOLLAR, expecting IF" } } },
        { Body("\"open"), false, { { "error", "\"open", "Code", "syntax error, unexpected QUOTE, expecting IF" } } },
        { Body("i$ = $;"), false, { { "error", "$; } }", "Code", "syntax error, unexpected DOLLAR" } } },
        { "code { X$() { goto 5; } }", false,
          { { "error", "5;", "Code", "syntax error, unexpected INT, expecting USERID" } } },
        // A bad character ends the input: harmless after the script, fatal inside it.
        { "code { X$() { } } #", true, {}, "bad input character '#' at line 1\n" },
        { "code { X$() { # } }", false,
          { { "error", "#", "Code", "syntax error, unexpected end of file, expecting IF" } },
          "bad input character '#' at line 1\n" },
    };
    Check(cases);
}

// Every row expects a script, since these mistakes do not stop the parser. Most care goes into
// which message wins when several could apply, because a caller of the compiler sees one line per
// mistake and not a chain of consequences.
TEST(SheepCompilerDiagnostics, SemanticErrorsAndWarnings)
{
    // Where a message points depends on the check. Argument errors point at the name of the called
    // function, even when the second argument is wrong; binary operator errors at the start of the
    // left operand; a void assignment at the variable; a void negation at the '!'. Spelling
    // differs too: for cttakeint(1, 2) the count message prints the declared CtTakeInt, while the
    // type message for cttakestring(1.5) repeats the name as the script wrote it.
    const std::vector<MessageCase> cases = {
        { Body("y$ = 1;"), true,
          { { "error", "y$ =", "Code", "user identifier 'y$' not found in symbol definitions" } } },
        { Body("i$ = y$;"), true,
          { { "error", "y$;", "Code", "user identifier 'y$' not found in symbol definitions" } } },
        { Body("I$ = 1;"), true,
          { { "error", "I$", "Code", "user identifier 'I$' not found in symbol definitions" } } },
        { Body("Nope(1);"), true,
          { { "error", "Nope", "Code", "system function 'Nope' not found in export table." } } },
        { Body("CtTakeInt();"), true,
          { { "error", "CtTakeInt", "Code",
              "too few parameters in call to function 'CtTakeInt' (function takes 1 parameters)" } } },
        { Body("cttakeint(1, 2);"), true,
          { { "error", "cttakeint", "Code",
              "too many parameters in call to function 'CtTakeInt' (function takes 1 parameters)" } } },
        { Body("CtTakeInt(2.5);"), true,
          { { "warning", "CtTakeInt", "Code",
              "float expression loses precision when passed for int parameter 1 of function `CtTakeInt" } } },
        { Body("CtTakeInt(\"a\");"), true,
          { { "error", "CtTakeInt", "Code",
              "cannot pass string expression for int parameter 1 of function `CtTakeInt`" } } },
        { Body("CtTakeFloat(s$);"), true,
          { { "error", "CtTakeFloat", "Code",
              "cannot pass string expression for float parameter 1 of function `CtTakeFloat`" } } },
        { Body("CtTakeString(1);"), true,
          { { "error", "CtTakeString", "Code",
              "cannot pass int expression for string parameter 1 of function `CtTakeString`" } } },
        { Body("cttakestring(1.5);"), true,
          { { "error", "cttakestring", "Code",
              "cannot pass float expression for string parameter 1 of function `cttakestring`" } } },
        // Every argument is checked, also after a failure.
        { Body("CtIntStr(\"a\", 2);"), true,
          { { "error", "CtIntStr", "Code", "cannot pass string expression for int parameter 1 of function `CtIntStr`" },
            { "error", "CtIntStr", "Code", "cannot pass int expression for string parameter 2 of function `CtIntStr`" } } },
        // A void call's result is no argument: the call would take a value it never pushed.
        { Body("CtTakeInt(CtVoid());"), true,
          { { "error", "CtTakeInt", "Code", "cannot pass void return for int parameter 1 of function `CtTakeInt`" } } },
        { Body("CtIntStr(1, CtVoid());"), true,
          { { "error", "CtIntStr", "Code", "cannot pass void return for string parameter 2 of function `CtIntStr`" } } },
        // Nor is it a value anywhere else: assigned, tested or negated, the code would take an
        // entry that the call never left.
        { Body("i$ = CtVoid();"), true,
          { { "error", "i$ =", "Code", "cannot assign void return of function `CtVoid` to variable 'i$'" } } },
        { Body("s$ = (ctvoid());"), true,
          { { "error", "s$ =", "Code", "cannot assign void return of function `ctvoid` to variable 's$'" } } },
        { Body("if (CtVoid()) { }"), true,
          { { "error", "CtVoid", "Code", "cannot use void return of function `CtVoid` as a condition" } } },
        { Body("!CtVoid();"), true,
          { { "error", "!", "Code", "cannot use void return of function `CtVoid` with operator '!'" } } },
        { Body("if (!CtVoid() || 1) { }"), true,
          { { "error", "!", "Code", "cannot use void return of function `CtVoid` with operator '!'" } } },
        { Body("CtTakeInt(!CtVoid());"), true,
          { { "error", "!", "Code", "cannot use void return of function `CtVoid` with operator '!'" } } },
        { Body("y$ = CtVoid();"), true,
          { { "error", "y$ =", "Code", "user identifier 'y$' not found in symbol definitions" } } },
        // An argument whose own error was reported is not refused again as a void one.
        { Body("CtTakeInt(y$);"), true,
          { { "error", "y$)", "Code", "user identifier 'y$' not found in symbol definitions" } } },
        { Body("CtIntStr(1, Nope());"), true,
          { { "error", "Nope", "Code", "system function 'Nope' not found in export table." } } },
        { Body("CtTakeFloat(CtIntStr(\"a\", \"b\"));"), true,
          { { "error", "CtIntStr", "Code", "cannot pass string expression for int parameter 1 of function `CtIntStr`" } } },
        { Body("CtTakeString(s$ + 1);"), true,
          { { "error", "s$ +", "Code", "string types not allowed with operator '+'" } } },
        { Body("CtIntStr(y$, CtVoid());"), true,
          { { "error", "y$,", "Code", "user identifier 'y$' not found in symbol definitions" },
            { "error", "CtIntStr", "Code", "cannot pass void return for string parameter 2 of function `CtIntStr`" } } },
        // Operators: the string error wins over the void one.
        { Body("i$ = \"a\" + 1;"), true,
          { { "error", "\"a\" +", "Code", "string types not allowed with operator '+'" } } },
        { Body("i$ = CtVoid() - 1;"), true,
          { { "error", "CtVoid() -", "Code", "cannot use void return with operator '-'" } } },
        { Body("i$ = CtVoid() * \"a\";"), true,
          { { "error", "CtVoid() *", "Code", "string types not allowed with operator '*'" } } },
        // An operator applied to a failed operand says nothing more: one mistake, one message.
        { Body("i$ = s$ / 2 / 2;"), true, { { "error", "s$ /", "Code", "string types not allowed with operator '/'" } } },
        { Body("i$ = (y$ + 1) * 2 - 3;"), true,
          { { "error", "y$ +", "Code", "user identifier 'y$' not found in symbol definitions" } } },
        { Body("i$ = Nope() < 1 && 2;"), true,
          { { "error", "Nope", "Code", "system function 'Nope' not found in export table." } } },
        { Body("i$ = !(s$ * 2) || 1;"), true, { { "error", "s$ *", "Code", "string types not allowed with operator '*'" } } },
        { Body("CtTakeInt(CtAdd(\"a\", 1) + 1);"), true,
          { { "error", "CtAdd", "Code", "cannot pass string expression for int parameter 1 of function `CtAdd`" } } },
        { Body("i$ = s$ == 1;"), true, { { "error", "s$ ==", "Code", "string types not allowed for operator '=='" } } },
        { Body("i$ = s$ != 1;"), true, { { "error", "s$ !=", "Code", "string types not allowed for operator '!='" } } },
        { Body("i$ = s$ > 1;"), true, { { "error", "s$ >", "Code", "string types not allowed for operator '>'" } } },
        { Body("i$ = s$ < 1;"), true, { { "error", "s$ <", "Code", "string types not allowed for operator '<'" } } },
        { Body("i$ = s$ >= 1;"), true, { { "error", "s$ >=", "Code", "string types not allowed for operator '>='" } } },
        { Body("i$ = s$ <= 1;"), true, { { "error", "s$ <=", "Code", "string types not allowed for operator '<='" } } },
        { Body("i$ = CtVoid() == 1;"), true,
          { { "error", "CtVoid() ==", "Code", "cannot use void return with operator '=='" } } },
        { Body("i$ = 1 <= CtVoid();"), true,
          { { "error", "1 <=", "Code", "cannot use void return with operator '<='" } } },
        { Body("i$ = s$ && 1;"), true,
          { { "error", "s$ &&", "Code", "operator '&&' requires both left and right expressions be of integer type" } } },
        { Body("i$ = 1 || CtVoid();"), true,
          { { "error", "1 ||", "Code", "operator '||' requires both left and right expressions be of integer type" } } },
        // Labels: the second definition is reported with where the first one is.
        { Body("L$: i$ = 1; L$:"), true,
          { { "error", "L$: }", "Code", "label 'L$' already exists at (line 1, col 56)" } } },
    };
    Check(cases);
}

TEST(SheepCompilerDiagnostics, LocationsAcrossLinesAndSections)
{
    // Line 13, column 1: a "return" without ";" and the "}" at the start of the line.
    std::string source = "code\n{\nX$()\n{\n";
    for(int i = 0; i < 7; ++i)
    {
        source += "// filler\n";
    }
    source += "return\n}\n}";
    CompileOutcome outcome = CompileCapturing(source);
    EXPECT_EQ(outcome.script, nullptr);
    EXPECT_EQ(outcome.printed, Diagnostic("error", 13, 1, "Code", "syntax error, unexpected }, expecting ;"));

    // The section is "Code" until a symbols section opens.
    outcome = CompileCapturing("{\n  x$ = 1; }");
    // This source has neither a symbols nor a code section, and the two leading spaces put x$ in
    // column 3.
    EXPECT_EQ(outcome.printed, Diagnostic("error", 2, 3, "Code", "user identifier 'x$' not found in symbol definitions"));
    // The symbols section comes first, so this also checks that the section name goes back to
    // "Code" afterwards. The assignment is on the sixth line behind four spaces, hence column 5.
    outcome = CompileCapturing("symbols { int n$; }\ncode\n{\nX$()\n{\n    n$ = CtVoid();\n}\n}");
    EXPECT_NE(outcome.script, nullptr);
    EXPECT_EQ(outcome.printed,
              Diagnostic("error", 6, 5, "Code", "cannot assign void return of function `CtVoid` to variable 'n$'"));
    outcome = CompileCapturing("symbols {\n\tint a$\n}");
    EXPECT_EQ(outcome.printed, Diagnostic("error", 3, 1, "Symbols", "syntax error, unexpected }, expecting \",\" or ;"));
}

// The source contains one warning and one error, so switching off the warning stream must remove
// exactly one of the two messages.
TEST(SheepCompilerDiagnostics, WarningsAndErrorsUseTheirOwnStreams)
{
    // Has to exist before the stream is disabled and the capture begins, since the test reads the
    // compiler's messages from stdout.
    CompilerStreamsToStdout streams;
    gReportManager.DisableStream("SheepCompilerWarning");
    StdoutCapture capture;
    SheepCompiler compiler;
    // CompileToAsset returns a plain pointer, and the test takes ownership of the script here.
    std::unique_ptr<SheepScript> script(compiler.CompileToAsset("TEST", Body("CtTakeInt(2.5); y$ = 1;")));
    std::string printed = capture.Stop();
    // Turned back on before the first assertion: a failing ASSERT leaves the function at once, and
    // the stream of the shared report manager would stay off for later tests.
    gReportManager.EnableStream("SheepCompilerWarning");

    ASSERT_NE(script, nullptr);
    // The warning about passing 2.5 for an int is absent and the error is complete. The body
    // starts at column 56 and "CtTakeInt(2.5); " is 16 characters long, so y$ is expected at
    // column 72.
    EXPECT_EQ(printed, Diagnostic("error", 1, static_cast<int>(Body("CtTakeInt(2.5); y$ = 1;").find("y$")) + 1, "Code",
                                  "user identifier 'y$' not found in symbol definitions"));
}
