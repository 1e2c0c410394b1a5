#include "VertexAnimation.h"

TYPEINFO_INIT(VertexAnimation, Asset, 0);

void VertexAnimation::InitTypeInfo()
{
}

void VertexAnimation::Load(uint8_t*, uint32_t)
{
    // TODO: the parser arrives with its subsystem; until then the asset stays empty.
}
