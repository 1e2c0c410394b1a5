#include "SceneAsset.h"

TYPEINFO_INIT(SceneAsset, Asset, 0);

void SceneAsset::InitTypeInfo()
{
}

void SceneAsset::Load(uint8_t*, uint32_t)
{
    // TODO: the parser arrives with its subsystem; until then the asset stays empty.
}
