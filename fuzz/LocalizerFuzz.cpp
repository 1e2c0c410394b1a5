// Localized text files of fuzzed text, read through the asset manager with the language
// prefix as the game reads them, whole and by section (escapes, comments, one pair a line),
// then looked up by keys taken from the same bytes.
#include <cstdint>
#include <string>

#include "FuzzGameFolder.h"
#include "Localizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& assets = FuzzAssetsFolder();
    if(assets.empty() || !WriteFuzzAsset(assets, Localizer::GetLanguagePrefix() + "FUZZ.TXT", data, size))
    {
        return 0;
    }
    Localizer all("FUZZ.TXT", "");
    Localizer section("FUZZ.TXT", "MAIN");
    const std::string key(reinterpret_cast<const char*>(data), size < 12 ? size : 12);
    volatile size_t sink = all.GetText(key).size() + section.GetText("Title").size() + (all.HasText("Tab") ? 1 : 0);
    (void)sink;
    return 0;
}
