#include "Soundtrack.h"

TYPEINFO_INIT(Soundtrack, Asset, 0);

void Soundtrack::InitTypeInfo()
{
}

void Soundtrack::Load(uint8_t*, uint32_t)
{
    // TODO: the parser arrives with its subsystem; until then the asset stays empty.
}
