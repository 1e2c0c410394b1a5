/*
 * Opens and truncates the file only if File::CanWriteTo accepts the path; otherwise the stream is
 * marked failed, so later writes do nothing.
 */
#include "TextWriter.h"

#include <cstdio>

#include "FileSystem.h"

TextWriter::TextWriter(const char* filePath)
{
    if(filePath != nullptr && File::CanWriteTo(filePath))
    {
        mStream.open(filePath, std::ios::out | std::ios::trunc);
    }
    else
    {
        mStream.setstate(std::ios::failbit);
    }
    if(!mStream.good())
    {
        std::printf("Can't write to text file %s\n", filePath);
    }
}
