#pragma once
#include <string>
#include <variant>
#include <vector>

// Puts values into a text from the game's tables that carries printf-style placeholders,
// without ever handing that text to printf: every placeholder is checked against the
// value it takes.
class CorvelFormat
{
public:
    using Arg = std::variant<int, std::string>;

    // Supports "%%", and %d, %i, %u, %x, %X (an int) and %s (a string), each with the flags
    // "-+ 0#", a width and a precision of up to three digits. Values are taken in order;
    // values left over are ignored. An empty text comes back when a placeholder is of
    // another kind, takes a value of the wrong kind or has no value left.
    static std::string Format(const std::string& format, const std::vector<Arg>& args);
};
