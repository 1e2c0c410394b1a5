#include "UIUtil.h"

#include <algorithm>
#include <cmath>

#include "Window.h"

float UI::GetScaleFactor(float minimumHeight, bool pixelPerfect, float bias)
{
    const float height = static_cast<float>(Window::GetResolution().height);
    // Written so that a NaN minimum also gives 1.
    if(!(height >= minimumHeight))
    {
        return 1.0f;
    }
    float scale = std::max(height / 480.0f, 1.0f) + bias;
    scale = std::max(scale, 1.0f);
    if(pixelPerfect)
    {
        scale = std::trunc(scale);
    }
    return scale;
}
