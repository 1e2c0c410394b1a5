/*
 * Works out the UI scale from the window height and builds canvases. The preferences overload of
 * GetScaleFactor reads and checks the settings, then hands them to the formula; both CreateCanvas
 * overloads end in AddCanvas, which fits the canvas to its parent and may add a background.
 */
#include "UIUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Config.h"

#include "Preferences.h"
#include "Texture.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "Window.h"

float UI::GetScaleFactor(float minimumHeight, bool pixelPerfect, float bias)
{
    const float height = static_cast<float>(Window::GetResolution().height);
    // Written so that a NaN minimum also gives 1.
    if(!(height >= minimumHeight))
    {
        return 1.0f;
    }
    if(!std::isfinite(bias))
    {
        bias = 0.0f;
    }
    // A height of 1080 gives 2.25; a bias of 0.5 makes it 2.75, which pixelPerfect cuts to 2.
    float scale = std::max(height / 480.0f, 1.0f) + bias;
    // Clamping before truncation is enough, because both limits, 1 and 16, are whole numbers.
    scale = std::clamp(scale, 1.0f, kMaxScaleFactor);
    if(pixelPerfect)
    {
        scale = std::trunc(scale);
    }
    return scale;
}

float UI::GetScaleFactor(const Config* prefs)
{
    if(prefs == nullptr)
    {
        return GetScaleFactor(static_cast<float>(Preferences::kScaleUIsMinimumHeight.defaultValue),
                              Preferences::kPixelPerfectUIScaling.defaultValue, Preferences::kUIScalingBias.defaultValue);
    }
    const int minimumHeight = prefs->Get(Preferences::kScaleUIsMinimumHeight);
    const bool pixelPerfect = prefs->Get(Preferences::kPixelPerfectUIScaling);
    float bias = prefs->Get(Preferences::kUIScalingBias);
    // Negated so that not-a-number is refused as well.
    if(!(std::fabs(bias) <= kMaxScaleFactor))
    {
        // Asked every frame: said once per refused text.
        static std::string sRefused;
        const std::string text = prefs->GetString(Preferences::kUIScalingBias.section, Preferences::kUIScalingBias.key, "");
        // Compares the setting's text, since a not-a-number value would never equal the last one
        // and would print each frame.
        if(text != sRefused)
        {
            sRefused = text;
            std::printf("UI Scaling Bias %s is out of range (-%g to %g); using 0.\n", text.c_str(),
                        static_cast<double>(kMaxScaleFactor), static_cast<double>(kMaxScaleFactor));
        }
        bias = 0.0f;
    }
    return GetScaleFactor(static_cast<float>(minimumHeight), pixelPerfect, bias);
}

UICanvas* UI::AddCanvas(Actor* actor, int drawOrder, const Color32& color)
{
    if(actor == nullptr)
    {
        return nullptr;
    }
    UICanvas* canvas = actor->AddComponent<UICanvas>(drawOrder);
    Transform* parent = actor->GetTransform() != nullptr ? actor->GetTransform()->GetParent() : nullptr;
    // A canvas without a parent actor keeps its own rectangle.
    if(parent != nullptr && parent->GetOwner() != nullptr && canvas->GetRectTransform() != nullptr)
    {
        canvas->GetRectTransform()->SetAnchor(AnchorPreset::CenterStretch, true);
        canvas->GetRectTransform()->SetSizeDelta(0.0f, 0.0f);
    }
    if(color != Color32::Clear)
    {
        // The canvas's first widget: under everything, and it keeps the mouse from the canvases below.
        UIImage* background = actor->AddComponent<UIImage>();
        background->SetTexture(&Texture::White, false);
        background->SetColor(color);
        background->SetReceivesInput(true);
    }
    return canvas;
}

UICanvas* UI::CreateCanvas(const std::string& name, Actor* parent, int drawOrder, const Color32& color)
{
    Actor* actor = new Actor(name, TransformType::RectTransform);
    if(parent != nullptr)
    {
        // Parented before AddCanvas, which looks at the parent to decide whether to stretch.
        actor->GetTransform()->SetParent(parent->GetTransform());
    }
    return AddCanvas(actor, drawOrder, color);
}

// A null component gives a canvas without a parent. A bare nullptr fits this overload and the
// Actor one equally, so it needs a cast.
UICanvas* UI::CreateCanvas(const std::string& name, Component* parent, int drawOrder, const Color32& color)
{
    return CreateCanvas(name, parent != nullptr ? parent->GetOwner() : nullptr, drawOrder, color);
}
