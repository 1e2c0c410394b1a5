// Feeds animation text to the animation parser, then asks every query and samples every
// frame that has nodes. Vertex animations and sounds named by the text are not found (no
// search paths), so only the text itself is exercised.
#include <cstdint>
#include <string>
#include <vector>

#include "Animation.h"
#include "AnimationNodes.h"
#include "TextureFuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzOutput();
    std::vector<uint8_t> text(data, data + size);
    Animation animation("FUZZ.ANM", AssetScope::Manual);
    animation.Load(text.data(), static_cast<uint32_t>(text.size()));

    // Unsigned: the text may give any count, and the sum only keeps the calls.
    volatile unsigned sink = static_cast<unsigned>(animation.GetFrameCount()) + static_cast<unsigned>(animation.GetFramesPerSecond());
    for(auto& entry : animation.mFrames)
    {
        for(AnimNode* node : entry.second)
        {
            sink = sink + static_cast<unsigned>(node->frameNumber) + (node->PlayDuringCatchup() ? 1u : 0u) +
                   (node->AppliesToModel("LAMP") ? 1u : 0u);
        }
    }
    sink = sink + (animation.GetFirstVertexAnimationForModel("RWN") != nullptr ? 1u : 0u);
    sink = sink + (animation.GetVertexAnimationOnFrameForModel(0, "RWN") != nullptr ? 1u : 0u);
    return 0;
}
