#include "RaycastTool.h"

#include "RaycastHit.h"

void RaycastTool::LogRaycastHit(const RaycastHit&)
{
}
