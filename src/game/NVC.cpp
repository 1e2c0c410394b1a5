#include "NVC.h"

TYPEINFO_INIT(NVC, Asset, 0);

void NVC::InitTypeInfo()
{
}

void NVC::Load(uint8_t*, uint32_t)
{
    // TODO: the parser arrives with its subsystem; until then the asset stays empty.
}
