#include "ZEL.h"

TYPEINFO_INIT(ZEL, Asset, 0);

void ZEL::InitTypeInfo()
{
}

void ZEL::Load(uint8_t*, uint32_t)
{
    // TODO: the parser arrives with its subsystem; until then the asset stays empty.
}
