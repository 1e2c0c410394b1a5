/*
 * Each call appends one line to the text writer; a null name, key or value is written as empty
 * text.
 */
#include "IniWriter.h"

IniWriter::IniWriter(const char* filePath)
    : mWriter(filePath)
{
}

void IniWriter::WriteSectionHeader(const char* name)
{
    mWriter << '[' << (name ? name : "") << "]\n";
}

void IniWriter::WriteKeyValue(const char* key, const char* value)
{
    mWriter << (key ? key : "") << " = " << (value ? value : "") << '\n';
}

void IniWriter::WriteEmptyLine()
{
    mWriter << '\n';
}
