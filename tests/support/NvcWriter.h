#pragma once
#include <string>
#include <utility>
#include <vector>

// Builds the text of an action table: action lines "noun, verb, case, options..." before
// any header, then a [LOGIC] section of "NAME = expression" lines.
class NvcWriter
{
public:
    // Options are written as given ("Approach = WalkTo", "Script = { ... }").
    NvcWriter& Action(const std::string& noun, const std::string& verb, const std::string& caseLabel,
                      const std::vector<std::string>& options = {});
    // An action whose script is the statements given, in braces.
    NvcWriter& Scripted(const std::string& noun, const std::string& verb, const std::string& caseLabel,
                        const std::string& statements);
    // A raw line of the unnamed section.
    NvcWriter& Line(const std::string& line);
    NvcWriter& Logic(const std::string& name, const std::string& expression);

    std::string Text() const;

private:
    std::vector<std::string> mLines;
    std::vector<std::pair<std::string, std::string>> mLogic;
};

// Builds the text of "VERBS.TXT": a [VERBS] section, one icon per line.
class VerbsWriter
{
public:
    // pairs: "up = X", "type = topic" ...
    VerbsWriter& Icon(const std::string& name, const std::vector<std::string>& pairs);
    std::string Text() const;

private:
    std::vector<std::string> mLines;
};
