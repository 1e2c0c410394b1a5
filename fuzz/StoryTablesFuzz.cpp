#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzWorkFolder.h"
#include "GameProgress.h"
#include "InventoryManager.h"
#include "LocationManager.h"
#include "TextAsset.h"

// The score table, the location table and the inventory sprite table from fuzzed text,
// then lookups of a name taken from the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The parsers report every odd line.
    QuietFuzzOutput();
    const unsigned int length = static_cast<unsigned int>(size);
    GameProgress progress;
    progress.ParseScores(data, length);
    LocationManager locations;
    locations.ParseLocations(data, length);
    InventoryManager inventory;
    TextAsset text("INVENTORYSPRITES.TXT", AssetScope::Manual);
    uint8_t* copy = new uint8_t[size > 0 ? size : 1];
    if(size > 0)
    {
        std::memcpy(copy, data, size);
    }
    text.Load(copy, static_cast<uint32_t>(size));
    inventory.ParseInventorySprites(&text);

    const std::string name(reinterpret_cast<const char*>(data), size < 16 ? size : 16);
    progress.ChangeScore(name);
    volatile bool found = inventory.IsValidInventoryItem(name) && locations.GetLocationDisplayName(name).empty();
    (void)found;
    return 0;
}
