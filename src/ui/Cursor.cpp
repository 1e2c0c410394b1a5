#include "Cursor.h"

TYPEINFO_INIT(Cursor, Asset, 0);

void Cursor::InitTypeInfo()
{
}

void Cursor::Load(uint8_t*, uint32_t)
{
    // TODO: the parser arrives with its subsystem; until then the asset stays empty.
}
