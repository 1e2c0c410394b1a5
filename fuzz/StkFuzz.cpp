// Feeds soundtrack text to the STK reader, then runs the waits and picks it made (sound
// nodes find no sounds here: they print their message and move on).
#include <cstdint>
#include <vector>

#include "FuzzWorkFolder.h"
#include "Soundtrack.h"
#include "SoundtrackNodes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzOutput();

    std::vector<uint8_t> text(data, data + size);
    Soundtrack soundtrack("FUZZ.STK", AssetScope::Manual);
    soundtrack.Load(text.data(), static_cast<uint32_t>(text.size()));

    SoundtrackRandom random(static_cast<uint32_t>(size) + 1);
    SoundtrackNodeResults results;
    results.random = &random;
    for(SoundtrackNode* node : soundtrack.GetNodes())
    {
        // Sound nodes would ask the asset manager; waits and empty picks stand alone.
        if(dynamic_cast<SoundNode*>(node) == nullptr)
        {
            PrsNode* pick = dynamic_cast<PrsNode*>(node);
            if(pick == nullptr || pick->soundNodes.empty())
            {
                volatile int wait = node->Execute(&soundtrack, results);
                (void)wait;
            }
        }
        volatile bool looping = node->IsLooping();
        (void)looping;
    }
    return 0;
}
