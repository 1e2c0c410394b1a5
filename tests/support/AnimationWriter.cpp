#include "AnimationWriter.h"

std::string AnimationWriter::Write() const
{
    std::string text;
    if(frameCount >= 0)
    {
        text += "[HEADER]\n" + std::to_string(frameCount) + "\n\n";
    }
    for(const Section& section : sections)
    {
        text += "[" + section.name + "]\n";
        // Readers skip the first line of a section whatever it holds: the line count here.
        text += std::to_string(section.lines.size()) + "\n";
        for(const std::string& line : section.lines)
        {
            text += line + "\n";
        }
        text += "\n";
    }
    return text;
}
