// Feeds autoscript text to the autoscript parser, then runs the parsed script on a player
// without owner or scene: animations end at once, walks and distance conditions do
// nothing, so every step runs on the nodes alone. Names in the text are not found (no
// search paths), so only the text itself is exercised.
#include <cstdint>
#include <vector>

#include "TextureFuzzCommon.h"
#include "ZEL.h"
#include "ZelNodes.h"
#include "ZelPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzOutput();
    std::vector<uint8_t> text(data, data + size);
    ZEL zel("FUZZ.ZEL", AssetScope::Manual);
    zel.Load(text.data(), static_cast<uint32_t>(text.size()));

    ZelNode::SeedRandom(static_cast<uint32_t>(size));
    ZelPlayer player;
    player.Play(&zel);
    for(int i = 0; i < 4; ++i)
    {
        player.Interrupt(i % 2 == 0, nullptr);
        player.Pause();
        player.SetNodeIndex(i);
        player.Resume();
    }
    player.Stop(nullptr);
    player.Play(&zel);
    player.StopAndCancelAnims();
    return 0;
}
