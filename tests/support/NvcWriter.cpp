/*
 * Assembles table text for tests from chained calls: the adding methods store pieces and return
 * the writer, and Text joins them with CRLF line ends without changing anything, so it can be
 * called repeatedly. Input is neither escaped nor checked, so malformed lines go out as given.
 */
#include "NvcWriter.h"

NvcWriter& NvcWriter::Action(const std::string& noun, const std::string& verb, const std::string& caseLabel,
                             const std::vector<std::string>& options)
{
    std::string line = noun + ", " + verb + ", " + caseLabel;
    for(const std::string& option : options)
    {
        line += ", " + option;
    }
    mLines.push_back(line);
    return *this;
}

NvcWriter& NvcWriter::Scripted(const std::string& noun, const std::string& verb, const std::string& caseLabel,
                               const std::string& statements)
{
    // The whole script travels as one option, so commas inside the statements are written
    // unchanged.
    return Action(noun, verb, caseLabel, { "Script = { " + statements + " }" });
}

NvcWriter& NvcWriter::Line(const std::string& line)
{
    mLines.push_back(line);
    return *this;
}

NvcWriter& NvcWriter::Logic(const std::string& name, const std::string& expression)
{
    mLogic.emplace_back(name, expression);
    return *this;
}

std::string NvcWriter::Text() const
{
    std::string text = "// action table\r\n";
    for(const std::string& line : mLines)
    {
        text += line + "\r\n";
    }
    // Logic entries are kept apart from the lines, so they follow every action whatever the call
    // order; without any, the header is left out too.
    if(!mLogic.empty())
    {
        text += "\r\n[LOGIC]\r\n";
        for(const auto& [name, expression] : mLogic)
        {
            text += name + " = " + expression + "\r\n";
        }
    }
    return text;
}

VerbsWriter& VerbsWriter::Icon(const std::string& name, const std::vector<std::string>& pairs)
{
    std::string line = name;
    for(const std::string& pair : pairs)
    {
        line += ", " + pair;
    }
    mLines.push_back(line);
    return *this;
}

std::string VerbsWriter::Text() const
{
    std::string text = "[VERBS]\r\n";
    for(const std::string& line : mLines)
    {
        text += line + "\r\n";
    }
    return text;
}
