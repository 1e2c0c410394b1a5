#include "Model.h"

TYPEINFO_INIT(Model, Asset, 0);

void Model::InitTypeInfo()
{
}

void Model::Load(uint8_t*, uint32_t)
{
    // TODO: the parser arrives with its subsystem; until then the asset stays empty.
}
