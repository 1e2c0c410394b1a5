// "DEFAULT.TIP" of fuzzed text: the tooltip's settings (fonts, delays, colours, border).
#include <cstdint>
#include <vector>

#include "Tooltip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    TooltipSettings settings;
    settings.Parse(bytes.data(), static_cast<uint32_t>(bytes.size()));
    volatile float sink = settings.showDelay + settings.quickShowDelay + settings.textBorder.x +
                          static_cast<float>(settings.fontName.size() + settings.backgroundColor.GetR());
    (void)sink;
    return 0;
}
