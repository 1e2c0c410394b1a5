/*
 * Fills printf-style placeholders from a list of typed values in one pass over the text. Each
 * placeholder is parsed by hand and its letter matched to the type of the next value. Only then
 * does snprintf get an integer, with that one placeholder as its format; strings are cut and
 * padded here instead. The first failed check drops everything built so far.
 */
#include "CorvelFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    bool IsDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    // Reads at most three digits; false when a fourth follows.
    bool SkipDigits(const std::string& text, size_t& i)
    {
        // Finding no digits is fine, since width and precision are both optional: i stays where it
        // is and the result is true.
        size_t count = 0;
        while(i < text.size() && IsDigit(text[i]))
        {
            ++i;
            if(++count > 3)
            {
                return false;
            }
        }
        return true;
    }
}

std::string CorvelFormat::Format(const std::string& format, const std::vector<Arg>& args)
{
    std::string out;
    size_t next = 0;
    for(size_t i = 0; i < format.size(); ++i)
    {
        if(format[i] != '%')
        {
            out += format[i];
            continue;
        }
        const size_t start = i++;
        if(i < format.size() && format[i] == '%')
        {
            out += '%';
            continue;
        }
        // strchr also matches the terminating zero of its list, so a zero character inside the
        // text needs the extra test to end the loop.
        while(i < format.size() && std::strchr("-+ 0#", format[i]) != nullptr && format[i] != '\0')
        {
            ++i;
        }
        if(!SkipDigits(format, i))
        {
            return std::string();
        }
        if(i < format.size() && format[i] == '.')
        {
            ++i;
            if(!SkipDigits(format, i))
            {
                return std::string();
            }
        }
        // A text that ends inside a placeholder, such as "50%", fails here, as does a placeholder
        // with no value left.
        if(i >= format.size() || next >= args.size())
        {
            return std::string();
        }
        const char conversion = format[i];
        // The checked placeholder alone; repeated flags could still make it long.
        const std::string spec = format.substr(start, i - start + 1);
        // Without repeated flags the longest placeholder has 14 characters: the percent sign, five
        // flags, three digits, a dot, three digits and the letter.
        if(spec.size() > 24)
        {
            return std::string();
        }
        // Width and precision end at 999, so even with a sign or a 0x prefix a number fits.
        char buffer[1024];
        int written = -1;
        const Arg& arg = args[next++];
        if(std::strchr("diuxX", conversion) != nullptr && conversion != '\0')
        {
            const int* value = std::get_if<int>(&arg);
            if(value == nullptr)
            {
                return std::string();
            }
            written = std::snprintf(buffer, sizeof(buffer), spec.c_str(), *value);
        }
        else if(conversion == 's')
        {
            const std::string* value = std::get_if<std::string>(&arg);
            if(value == nullptr)
            {
                return std::string();
            }
            // A width pads, a precision cuts: both apply to the string as a whole, so the
            // string itself is appended and only the padding comes from the placeholder.
            std::string piece = *value;
            // The cut comes before the padding: "%5.2s" with "abcd" first gives "ab", then three
            // spaces in front of it.
            const size_t dot = spec.find('.');
            if(dot != std::string::npos)
            {
                const size_t precision = static_cast<size_t>(std::atoi(spec.c_str() + dot + 1));
                if(piece.size() > precision)
                {
                    piece.resize(precision);
                }
            }
            size_t widthStart = 1;
            while(widthStart < spec.size() && std::strchr("-+ 0#", spec[widthStart]) != nullptr)
            {
                ++widthStart;
            }
            const size_t width = static_cast<size_t>(std::atoi(spec.c_str() + widthStart));
            const bool left = spec.find('-') != std::string::npos && spec.find('-') < widthStart;
            if(piece.size() < width)
            {
                const std::string pad(width - piece.size(), ' ');
                piece = left ? piece + pad : pad + piece;
            }
            out += piece;
            continue;
        }
        else
        {
            return std::string();
        }
        if(written < 0)
        {
            return std::string();
        }
        out.append(buffer, std::min<size_t>(static_cast<size_t>(written), sizeof(buffer) - 1));
    }
    return out;
}
