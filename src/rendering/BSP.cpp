#include "BSP.h"

TYPEINFO_INIT(BSP, Asset, 0);

void BSP::InitTypeInfo()
{
}

void BSP::Load(uint8_t*, uint32_t)
{
    // TODO: the parser arrives with its subsystem; until then the asset stays empty.
}

void BSP::RenderOpaque(const Vector3&, const Vector3&)
{
}

void BSP::RenderTranslucent()
{
}
