#include "UICanvas.h"

void UICanvas::UpdateMouseInput()
{
}

void UICanvas::RenderCanvases()
{
}
