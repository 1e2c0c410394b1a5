#include "ProgressBar.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "LayerManager.h"
#include "RQ3UI.h"
#include "RectTransform.h"
#include "ScreenAssets.h"
#include "Texture.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UIUtil.h"

namespace
{
    // A minimal-standard generator of this file's own, seeded from the clock.
    namespace Random
    {
        struct Generator
        {
            uint32_t state = 1;

            Generator()
            {
                const uint64_t ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
                state = static_cast<uint32_t>((ticks & 0xFFFFFFFFu) % 2147483647u);
                if(state == 0)
                {
                    state = 1;
                }
            }

            // In [0, 1).
            float NextFloat()
            {
                state = static_cast<uint32_t>((static_cast<uint64_t>(state) * 16807u) % 2147483647u);
                const float value = static_cast<float>(static_cast<double>(state - 1) * (1.0 / 2147483648.0));
                return value < 1.0f ? value : std::nextafter(1.0f, 0.0f);
            }
        };
        Generator generator;
    }

    const char* kBackgrounds[] = { "PROGRESS_GENERIC.BMP", "PROGRESS_SAVE_SCREEN.BMP", "PROGRESS_LOAD_SCREEN.BMP" };
    const float kBarHeight = 50.0f;
}

ProgressBar::ProgressBar() : Actor("Progress Bar", TransformType::RectTransform), mLayer("ProgressBar")
{
    UI::AddCanvas(this, 50, Color32::Clear);

    // No textures and no callback: it only keeps clicks from whatever lies below.
    AddComponent<UIButton>();

    mBackground = UI::CreateWidgetActor<UIImage>("Background", this);
    ScreenAssets::SetPicture(mBackground, kBackgrounds[0]);

    mBarCanvas = UI::CreateCanvas("BarImageCanvas", mBackground, 51, Color32::Clear);
    mBarCanvas->SetMasked(true);
    RectTransform* barRect = mBarCanvas->GetRectTransform();
    barRect->SetAnchor(AnchorPreset::BottomLeft, true);
    barRect->SetAnchoredPosition(40.0f, 52.0f);
    barRect->SetSizeDelta(kBarWidth, kBarHeight);

    mBarImage = UI::CreateWidgetActor<UIImage>("BarImage", mBarCanvas->GetOwner());
    static_cast<RectTransform*>(mBarImage->GetOwner()->GetTransform())->SetAnchor(AnchorPreset::BottomLeft, true);
    ScreenAssets::SetPicture(mBarImage, "PROGRESS_SLIDER.BMP");
}

ProgressBar::~ProgressBar()
{
    gRQ3UI.NotifyActorDestruct(this);
}

void ProgressBar::Show(Type type)
{
    const int index = static_cast<int>(type);
    if(index >= 0 && index <= 2)
    {
        ScreenAssets::SetPicture(mBackground, kBackgrounds[index]);
    }

    // Each showing reveals another 50-high band of the slider. A slider no taller than the
    // window (or missing: the image then shows plain white) has no band to choose.
    const float random = Random::generator.NextFloat();
    const Texture* slider = mBarImage->GetTexture();
    const float height = slider != nullptr ? static_cast<float>(slider->GetHeight()) : kBarHeight;
    const float travel = std::max(height - kBarHeight, 0.0f);
    static_cast<RectTransform*>(mBarImage->GetOwner()->GetTransform())->SetAnchoredPosition(0.0f, -random * travel);

    SetActive(true);
    // Shown again while up: the layer stays pushed once, so one hide takes it away.
    if(!gLayerManager.IsLayerInStack(&mLayer))
    {
        gLayerManager.PushLayer(&mLayer);
    }
    mFakeDuration = 0.0f;
}

void ProgressBar::Hide()
{
    SetActive(false);
    if(gLayerManager.IsTopLayer(&mLayer))
    {
        gLayerManager.PopLayer(&mLayer);
    }
    else if(gLayerManager.IsLayerInStack(&mLayer))
    {
        gLayerManager.RemoveLayer(mLayer);
    }
}

void ProgressBar::SetProgress(float progress)
{
    mBarCanvas->GetRectTransform()->SetSizeDeltaX(progress * kBarWidth);
}

void ProgressBar::ShowFakeProgress(float seconds)
{
    mFakeElapsed = 0.0f;
    mFakeDuration = seconds;
    // The last fill left the bar full; this one starts from empty.
    if(seconds > 0.0f)
    {
        SetProgress(0.0f);
    }
}

float ProgressBar::GetBarWidth() const
{
    return mBarCanvas->GetRectTransform()->GetSizeDelta().x;
}

void ProgressBar::OnUpdate(float deltaTime)
{
    if(mFakeDuration > 0.0f && mFakeElapsed < mFakeDuration)
    {
        mFakeElapsed += deltaTime;
        SetProgress(mFakeElapsed / mFakeDuration);
        if(mFakeElapsed >= mFakeDuration)
        {
            Hide();
        }
    }
}
