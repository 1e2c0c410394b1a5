#include "BSPLightmap.h"

TYPEINFO_INIT(BSPLightmap, Asset, 0);

void BSPLightmap::InitTypeInfo()
{
}

void BSPLightmap::Load(uint8_t*, uint32_t)
{
    // TODO: the parser arrives with its subsystem; until then the asset stays empty.
}
