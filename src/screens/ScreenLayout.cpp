/*
 * Works out sizes and positions from the window, the preferences and the numbers passed in,
 * keeping no state of its own. The size FitPicture returns is meant for ButtonSpacing and
 * ButtonRowY; ScrollRowAt stands apart.
 */
#include "ScreenLayout.h"

#include <cmath>
#include <cstdint>

#include "Config.h"
#include "Preferences.h"
#include "RectTransform.h"
#include "SaveManager.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "Window.h"

Vector2 ScreenLayout::FitPicture(UICanvas* canvas, UIImage* picture, bool fitAtMinimumHeight)
{
    const Config* prefs = gSaveManager.GetPrefs();
    const bool original = prefs == nullptr || prefs->Get(Preferences::kOriginalUIScaling);
    const Window::Resolution& resolution = Window::GetResolution();
    const int minimumHeight = prefs != nullptr ? prefs->Get(Preferences::kScaleUIsMinimumHeight) : Preferences::kScaleUIsMinimumHeight.defaultValue;
    const int64_t height = static_cast<int64_t>(resolution.height);
    if(original && (height < minimumHeight || (fitAtMinimumHeight && height == minimumHeight)))
    {
        canvas->SetAutoScale(false);
        picture->ResizeToFitPreserveAspect(Vector2(static_cast<float>(resolution.width), static_cast<float>(resolution.height)));
        return picture->GetRectTransform()->GetSizeDelta();
    }
    canvas->SetAutoScale(true);
    picture->ResizeToTexture();
    return Vector2(640.0f, 480.0f);
}

float ScreenLayout::ButtonSpacing(float width)
{
    // A picture 800 wide gives 160 * 0.15 + 18 = 42.
    const float spacing = (width - 640.0f) * 0.15f + 18.0f;
    return spacing < 100.0f ? std::round(spacing) : 100.0f;
}

float ScreenLayout::ButtonRowY(float height, float base)
{
    return (height - 480.0f) * 0.0917f + base;
}

int ScreenLayout::ScrollRowAt(float value, int maxRow)
{
    int row = 0;
    for(int k = 0; k <= maxRow; ++k)
    {
        // With maxRow 4 the shares are 0, 0.25, 0.5, 0.75 and 1, so 0.6 gives row 2. With maxRow 0
        // the share is 0 / 0, the comparison fails, and row stays 0.
        if(value >= static_cast<float>(k) / static_cast<float>(maxRow))
        {
            row = k;
        }
    }
    return row;
}
