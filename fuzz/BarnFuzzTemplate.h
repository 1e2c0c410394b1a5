#pragma once
#include <string>

#include "BarnWriter.h"

// The small valid archive the archive fuzz target patches, and its seed: three entries
// stored, zlib and LZO, and a pointer directory naming another archive.
inline std::string BarnFuzzTemplate()
{
    const std::string text = "Some text that repeats, some text that repeats, some text.";
    BarnWriter writer;
    writer.Add("S", text, 0);
    writer.Add("Z", text, 1);
    writer.Add("L", text, 2);
    writer.AddDirectory("other.brn");
    writer.Add("P", "").offsetOverride = 0;
    return writer.Build();
}
