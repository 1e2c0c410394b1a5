#pragma once
#include "TextWriter.h"

// Writes INI text: section headers, "key = value" lines and empty lines, each ended by "\n".
// Texts are written unchanged; the file is complete once the writer is destroyed.
class IniWriter
{
public:
    explicit IniWriter(const char* filePath);

    void WriteSectionHeader(const char* name);
    void WriteKeyValue(const char* key, const char* value);
    void WriteEmptyLine();

private:
    TextWriter mWriter;
};
