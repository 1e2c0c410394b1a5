/*
 * Turns Sheep source into a script: the CompileToAsset overloads lead to Compile, where scanner
 * and parser fill mBuilder, and the script is then made from that builder. Warning and Error log
 * their messages through FormatDiagnostic, which names the script and a position corrected for
 * added braces. SetAddedBraces has to come before the text overload, which uses its flags to
 * locate the closing brace.
 */
#include "SheepCompiler.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include "FileSystem.h"
#include "ReportManager.h"
#include "SheepParser.hpp"
#include "SheepScanner.h"
#include "SheepScript.h"

bool SheepCompiler::Compile(const std::string& name, std::istream& stream)
{
    // Set before parsing, because diagnostics raised during the parse quote the name.
    mScriptName = name;
    mBuilder.SetCompiler(this);

    // A stream that can't be read fails quietly: a missing file is the caller's to report.
    if(!stream.good())
    {
        return false;
    }

    int result = 0;
    {
        SheepScanner scanner(&stream);
        Sheep::Parser parser(scanner, *this, mBuilder);
        result = parser.parse();
    }
    if(result != 0)
    {
        std::cerr << "Failed parsing sheep script with result " << result << std::endl;
        return false;
    }
    return true;
}

SheepScript* SheepCompiler::CompileToAsset(const std::string& name, std::istream& stream)
{
    if(!Compile(name, stream))
    {
        return nullptr;
    }
    return new SheepScript(name, mBuilder);
}

SheepScript* SheepCompiler::CompileToAsset(const std::string& name, const std::string& text)
{
    mAddedClosingBraceKnown = mClosingBraceAdded && !text.empty();
    if(mAddedClosingBraceKnown)
    {
        // The scanner counts one column per byte and starts a line after each newline.
        const size_t brace = text.size() - 1;
        // With the brace at offset 0, brace - 1 would wrap round and search the whole text.
        const size_t lastNewline = brace == 0 ? std::string::npos : text.rfind('\n', brace - 1);
        const size_t lineStart = lastNewline == std::string::npos ? 0 : lastNewline + 1;
        mAddedClosingBrace.line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + brace, '\n'));
        mAddedClosingBrace.column = 1 + static_cast<int>(brace - lineStart);
    }
    std::istringstream stream(text);
    return CompileToAsset(name, stream);
}

SheepScript* SheepCompiler::CompileToAsset(const char* path)
{
    // Only a regular file: a FIFO would block the open.
    if(path == nullptr || !File::IsRegular(path))
    {
        return nullptr;
    }
    std::ifstream stream(path, std::ios::in | std::ios::binary);
    return CompileToAsset(Path::GetFileNameNoExtension(path), stream);
}

void SheepCompiler::SetAddedBraces(bool opening, bool closing)
{
    mOpeningBraceAdded = opening;
    mClosingBraceAdded = closing;
}

// True for the brace itself and for anything after it, such as the end of the input.
bool SheepCompiler::IsAtAddedEnd(const Sheep::position& position) const
{
    return mAddedClosingBraceKnown &&
           (position.line > mAddedClosingBrace.line ||
            (position.line == mAddedClosingBrace.line && position.column >= mAddedClosingBrace.column));
}

// In "{foo}" the f is at column 2 and is reported as 1. The closing brace at column 5, or an end
// beyond it, is reported as 4, just after the typed text.
Sheep::position SheepCompiler::TypedPosition(const Sheep::position& position) const
{
    Sheep::position typed = IsAtAddedEnd(position) ? mAddedClosingBrace : position;
    if(mOpeningBraceAdded && typed.line == 1 && typed.column > 1)
    {
        typed.column -= 1;
    }
    return typed;
}

std::string SheepCompiler::FormatDiagnostic(const char* kind, SheepScriptBuilder* builder,
                                            const Sheep::location& location, const std::string& message) const
{
    // Built by concatenation: names and messages come from script text and are never a format.
    std::string section = builder != nullptr ? builder->GetSection() : std::string();
    const Sheep::position at = TypedPosition(location.begin);
    return std::string("RQ3 compiler ") + kind + " at '" + mScriptName + "' (line " + std::to_string(at.line) +
           ", col " + std::to_string(at.column) + ") <" + section + ">\n" + message;
}

void SheepCompiler::Warning(SheepScriptBuilder* builder, const Sheep::location& location, const std::string& message)
{
    gReportManager.Log("SheepCompilerWarning", FormatDiagnostic("warning", builder, location, message));
}

// Counts the error, then rewrites syntax messages if braces were added. At the added brace,
// "unexpected }, expecting X" becomes "unexpected end of input, expecting X"; a brace the person
// typed earlier keeps its name.
void SheepCompiler::Error(SheepScriptBuilder* builder, const Sheep::location& location, const std::string& message)
{
    ++mErrorCount;
    std::string text = message;
    const std::string unexpected = "syntax error, unexpected ";
    if((mOpeningBraceAdded || mClosingBraceAdded) && text.compare(0, unexpected.size(), unexpected) == 0)
    {
        // The added brace is where the typing stopped, as far as the person who typed knows.
        if(IsAtAddedEnd(location.begin) && text.compare(0, unexpected.size() + 1, unexpected + "}") == 0)
        {
            text = unexpected + "end of input" + text.substr(unexpected.size() + 1);
        }
        // Typed text is no file.
        const std::string endOfFile = "end of file";
        // The replacement doesn't contain the searched words, so searching again from the same
        // place moves on.
        for(size_t at = text.find(endOfFile); at != std::string::npos; at = text.find(endOfFile, at))
        {
            text.replace(at, endOfFile.size(), "end of input");
        }
    }
    gReportManager.Log("SheepCompilerError", FormatDiagnostic("error", builder, location, text));
}
