#include "Sequence.h"

TYPEINFO_INIT(Sequence, Asset, 0);

void Sequence::InitTypeInfo()
{
}

void Sequence::Load(uint8_t*, uint32_t)
{
    // TODO: the parser arrives with its subsystem; until then the asset stays empty.
}
