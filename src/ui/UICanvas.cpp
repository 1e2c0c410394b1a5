#include "UICanvas.h"

void UICanvas::UpdateMouseInput()
{
}
