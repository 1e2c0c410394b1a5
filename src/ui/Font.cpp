#include "Font.h"

TYPEINFO_INIT(Font, Asset, 0);

void Font::InitTypeInfo()
{
}

void Font::Load(uint8_t*, uint32_t)
{
    // TODO: the parser arrives with its subsystem; until then the asset stays empty.
}
