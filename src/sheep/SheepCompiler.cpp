#include "SheepCompiler.h"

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

std::string SheepCompiler::FormatDiagnostic(const char* kind, SheepScriptBuilder* builder,
                                            const Sheep::location& location, const std::string& message) const
{
    // Built by concatenation: names and messages come from script text and are never a format.
    std::string section = builder != nullptr ? builder->GetSection() : std::string();
    return std::string("RQ3 compiler ") + kind + " at '" + mScriptName + "' (line " +
           std::to_string(location.begin.line) + ", col " + std::to_string(location.begin.column) + ") <" +
           section + ">\n" + message;
}

void SheepCompiler::Warning(SheepScriptBuilder* builder, const Sheep::location& location, const std::string& message)
{
    gReportManager.Log("SheepCompilerWarning", FormatDiagnostic("warning", builder, location, message));
}

void SheepCompiler::Error(SheepScriptBuilder* builder, const Sheep::location& location, const std::string& message)
{
    ++mErrorCount;
    gReportManager.Log("SheepCompilerError", FormatDiagnostic("error", builder, location, message));
}
