#include "Animation.h"

TYPEINFO_INIT(Animation, Asset, 0);

void Animation::InitTypeInfo()
{
}

void Animation::Load(uint8_t*, uint32_t)
{
    // TODO: the parser arrives with its subsystem; until then the asset stays empty.
}

bool Animation::ContainsVertexAnimation(VertexAnimation*) const
{
    return false;
}
