#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzWorkFolder.h"
#include "NVC.h"

// Parses arbitrary text as an action table and walks every lookup over what it found.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The parser and the compiler print problems; the fuzzer does not need them.
    QuietFuzzOutput();

    std::vector<uint8_t> bytes(data, data + size);
    NVC nvc("GLB_110A12P.NVC", AssetScope::Manual);
    nvc.Load(bytes.data(), static_cast<uint32_t>(bytes.size()));
    for(const Action* action : nvc.GetAllActions())
    {
        volatile size_t length = action->ToString().size();
        volatile int count = nvc.GetActionsCount(action->noun, action->verb);
        volatile bool found = nvc.GetAction(action->noun, action->verb) != nullptr;
        (void)length; (void)count; (void)found;
    }
    return 0;
}
