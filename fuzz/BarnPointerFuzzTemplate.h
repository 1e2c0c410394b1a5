#pragma once
#include <string>

#include "BarnWriter.h"

// The two archives of the pointer target. The first, fixed one holds an entry of its own and
// pointers into "FUZZB.BRN"; the second, which the target patches (and its seed), holds the
// pointed-to entries, stored and zlib-compressed, and a pointer back into the first.
inline const std::string kBarnPointerText = "Text that lives in the second archive, text that lives there.";

inline std::string BarnPointingArchive()
{
    BarnWriter writer;
    writer.Add("OWN.TXT", kBarnPointerText, 0);
    writer.AddDirectory("FUZZB.BRN");
    writer.Add("P.TXT", "");
    writer.Add("Z.TXT", "");
    writer.Add("LOOP.TXT", "");
    writer.Add("GONE.TXT", "");
    return writer.Build();
}

inline std::string BarnPointerFuzzTemplate()
{
    BarnWriter writer;
    writer.Add("P.TXT", kBarnPointerText, 0);
    writer.Add("Z.TXT", kBarnPointerText, 1);
    writer.AddDirectory("FUZZA.BRN");
    writer.Add("LOOP.TXT", "");
    return writer.Build();
}
