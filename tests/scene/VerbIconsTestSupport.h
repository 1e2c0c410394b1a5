#pragma once
#include <fstream>
#include <string>

#include "NvcWriter.h"
#include "VerbManager.h"

// Verb icons for the verb bar, from pictures of the fixture location; LOOK has a cursor.
// The verb manager is made anew from them; ForgetVerbIcons puts back an empty one.
inline void LoadVerbIcons(const std::string& assetsFolder)
{
    std::ofstream(assetsFolder + "/LOOKCUR.CUR", std::ios::binary) << "frame count = 1\r\n";
    std::ofstream(assetsFolder + "/VERBS.TXT", std::ios::binary)
        << VerbsWriter()
               .Icon("LOOK", { "up = FIXTABLE", "cursor = LOOKCUR" })
               .Icon("PUSH", { "up = FIXTABLE" })
               .Icon("INSPECT", { "up = FIXTABLE" })
               .Icon("INSPECT_UNDO", { "up = FIXTABLE" })
               .Icon("CANCEL", { "up = FIXTABLE" })
               .Text();
    gVerbManager = VerbManager();
    gVerbManager.Init();
}

inline void ForgetVerbIcons()
{
    gVerbManager = VerbManager();
}
