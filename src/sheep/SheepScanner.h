#pragma once
#include <istream>

#ifndef yyFlexLexerOnce
#include <FlexLexer.h>
#endif

#include "SheepParser.hpp"

class SheepCompiler;
class SheepScriptBuilder;

// Turns Sheep source text into tokens for the parser. Holds no global state, so
// compilations on different threads do not meet.
class SheepScanner : public yyFlexLexer
{
public:
    explicit SheepScanner(std::istream* in);

    // The next token with its value and location; the end-of-file token once the
    // input is used up or a character starts no token.
    Sheep::Parser::symbol_type Scan();

    Sheep::location& GetLocation() { return mLocation; }

private:
    // Moves the location over the text of the match just made.
    void Advance(const char* text, int length);

    Sheep::location mLocation;
};

// The parser's token source.
Sheep::Parser::symbol_type yylex(SheepScanner& scanner, SheepCompiler& compiler, SheepScriptBuilder& builder);
