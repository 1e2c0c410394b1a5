// "VERBS.TXT" of fuzzed text, read by a fresh verb manager through the asset manager as the
// game starts: every icon line with its textures, cursor and type, then the lookups. An
// icon may name the file itself as a picture, so the texture readers see text too.
#include <cstdint>
#include <string>

#include "FuzzGameFolder.h"
#include "VerbManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& assets = FuzzAssetsFolder();
    if(assets.empty() || !WriteFuzzAsset(assets, "VERBS.TXT", data, size))
    {
        return 0;
    }
    VerbManager verbs;
    verbs.Init();
    const std::string name(reinterpret_cast<const char*>(data), size < 8 ? size : 8);
    volatile bool found = verbs.IsVerb(name) || verbs.GetVerbIcon("LOOK").mUpTexture != nullptr ||
                          verbs.GetInventoryIcon(name).mCursor != nullptr || verbs.GetTopicIcon("T_WEATHER").mDownTexture != nullptr;
    (void)found;
    // Textures and cursors named by this input must not pile up in the caches run after run.
    gAssetManager.UnloadAssets(AssetScope::Global);
    return 0;
}
