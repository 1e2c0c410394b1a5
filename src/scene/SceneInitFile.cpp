#include "SceneInitFile.h"

TYPEINFO_INIT(SceneInitFile, Asset, 0);

void SceneInitFile::InitTypeInfo()
{
}

void SceneInitFile::Load(uint8_t*, uint32_t)
{
    // TODO: the parser arrives with its subsystem; until then the asset stays empty.
}
