#include "TextWriter.h"

#include <cstdio>

TextWriter::TextWriter(const char* filePath)
    : mStream(filePath, std::ios::out | std::ios::trunc)
{
    if(!mStream.good())
    {
        std::printf("Can't write to text file %s\n", filePath);
    }
}
