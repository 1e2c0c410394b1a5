#pragma once
#include <istream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Color32.h"
#include "Rect.h"
#include "Vector2.h"
#include "Vector3.h"
#include "Vector4.h"

// One "key = value" pair, both texts as they stand in the file after trimming.
struct IniKeyValue
{
    std::string key;
    std::string value;

    // Typed readings of the value. Malformed text gives 0, false, the zero vector,
    // black or the zero rectangle; nothing is logged.
    int GetValueAsInt() const;
    float GetValueAsFloat() const;
    // True only for "on", "yes" or "true" in any letter case.
    bool GetValueAsBool() const;
    // Numbers separated by commas, braces optional.
    Vector2 GetValueAsVector2() const;
    Vector3 GetValueAsVector3() const;
    Vector4 GetValueAsVector4() const;
    // "red/green/blue", each clamped to a byte; alpha 255.
    Color32 GetValueAsColor32() const;
    // Two corner points "x1, y1, x2, y2", braces optional.
    Rect GetValueAsRect() const;
};

// The pairs of one line of the file, in order (at least one).
struct IniLine
{
    std::vector<IniKeyValue> entries;
};

struct IniSection
{
    std::string name;
    std::string condition;
    std::vector<IniLine> lines;

    // Every pair by key (exact, case-sensitive); a later pair replaces an earlier one.
    std::unordered_map<std::string, IniKeyValue> GetAsMap() const;
};

// What one line of INI text is to section reading (ReadNextSection). The checked loading of
// a configuration goes by it too, so that what it keeps and writes back is what is read.
struct IniLineInfo
{
    enum class Kind
    {
        // Nothing left once the comment is cut and the line trimmed (also inside a block
        // comment, which it leaves open).
        Blank,
        // Inside a block comment.
        Comment,
        // Begins "/*": opens a block comment whatever follows, also inside one.
        CommentStart,
        // Inside a block comment and holds "*/": closes it.
        CommentEnd,
        // Outside a block comment, at least 3 characters beginning "[".
        Header,
        // Any other line.
        Pair,
    };
    Kind kind = Kind::Blank;
    // The line as prepared (IniParser::PrepareLine).
    std::string_view text;
    // Whether a header's name or the pair holds "=".
    bool hasEquals = false;
    // A header's name (up to "]" and before "=") and condition (after "="), untrimmed.
    std::string_view name;
    std::string_view condition;
    // A pair line taken as one pair, as a reader that never splits at commas takes it, key
    // and value trimmed of spaces and tabs; without "=", both are the whole pair.
    std::string_view key;
    std::string_view value;

    // Read, but naming no section or key: a header without a name, a pair line without "="
    // or without a key before it.
    bool IsJunk() const
    {
        return (kind == Kind::Header && name.empty()) || (kind == Kind::Pair && (!hasEquals || key.empty()));
    }
};

// Reader of the INI dialect of every text data file. Read a text either line by line
// (ReadLine, then ReadKeyValuePair) or section by section (ReadNextSection, ParseAll).
class IniParser
{
public:
    // Reads the caller's bytes in place; they must outlive the parser.
    IniParser(const unsigned char* data, unsigned int length);
    explicit IniParser(const char* filePath);
    ~IniParser();

    IniParser(const IniParser&) = delete;
    IniParser& operator=(const IniParser&) = delete;

    // The length of the text before its first section header line, for files that are one
    // list of pairs and whose sections hold something else.
    static unsigned int LengthBeforeFirstHeader(const unsigned char* data, unsigned int size);

    // A line (without its line feed) as both ways of reading prepare it: cut at its first "//",
    // carriage returns and NULs taken off its end, then spaces and then tabs trimmed once each.
    static std::string_view PrepareLine(std::string_view line);
    // What the line (without its line feed) is; inBlockComment carries the block-comment state
    // from one line to the next (false before the first) and is updated. The views point into line.
    static IniLineInfo ClassifyLine(std::string_view line, bool& inBlockComment);

    bool ReadLine();
    bool ReadKeyValuePair();

    bool ReadNextSection(IniSection& section);
    void ParseAll();
    std::unordered_map<std::string, IniKeyValue> ParseAllAsMap();

    // Lookups over what ParseAll gathered; names compare without regard to case.
    std::vector<IniSection> GetSections(const std::string& name) const;
    IniSection GetSection(const std::string& name) const;

    void ResetToTop();

    std::istream* mStream = nullptr;
    std::string mCurrentLine;
    std::string mRemainingLine;
    IniKeyValue mCurrentKeyValue;
    std::vector<IniSection> mSections;
    // When on, a comma outside braces separates several pairs on one line.
    bool mMultipleKeyValuePairsPerLine = true;

private:
    // Splits the next pair off the front of remaining (at a comma outside braces
    // when several pairs per line are allowed).
    std::string_view TakePair(std::string_view& remaining) const;
    std::streamoff Tell() const;
    void SeekTo(std::streamoff position);
};
