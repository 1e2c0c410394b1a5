/*
 * Draws the widgets of all canvases and decides which widget gets the mouse. sCanvases and each
 * mWidgets list are in drawing order: rendering walks them forwards and UpdateMouseInput
 * backwards, so the widget drawn last is asked first. sMouseOverWidget, shared by all canvases,
 * remembers who was entered, so that enter and exit come in pairs. Canvas and widget point at each
 * other without owning, which is why removal and destruction must undo the links. Root canvases
 * also fit their size and scale to the window.
 */
#include "UICanvas.h"

#include <algorithm>
#include <cmath>

#include "Actor.h"
#include "Config.h"
#include "GAPI.h"
#include "InputManager.h"
#include "Preferences.h"
#include "Rect.h"
#include "RectTransform.h"
#include "SaveManager.h"
#include "UIUtil.h"
#include "UIWidget.h"
#include "Window.h"

TYPEINFO_INIT(UICanvas, Component, 14);

// Not owned: the constructors that take an actor add the canvas and the destructor takes it out.
std::vector<UICanvas*> UICanvas::sCanvases;
UIWidget* UICanvas::sMouseOverWidget = nullptr;

void UICanvas::InitTypeInfo()
{
    TYPEINFO_VAR(UICanvas, VariableType::Int, mDrawOrder);
    TYPEINFO_VAR(UICanvas, VariableType::Bool, mAutoScale);
}

UICanvas::UICanvas(Actor* owner, int drawOrder) :
    Component(owner),
    mDrawOrder(drawOrder)
{
    if(owner != nullptr)
    {
        mRectTransform = owner->GetComponent<RectTransform>();
    }
    if(IsRoot())
    {
        RefreshScale();
    }
    // Goes in front of the first canvas of equal or higher order, so among equals the older one
    // stays on top. With orders 0, 5, 5, 10 a new 5 lands at index 1.
    auto it = std::find_if(sCanvases.begin(), sCanvases.end(),
                           [drawOrder](const UICanvas* canvas) { return canvas->mDrawOrder >= drawOrder; });
    sCanvases.insert(it, this);
}

UICanvas::UICanvas(Actor* owner) :
    Component(owner)
{
    if(owner != nullptr)
    {
        mRectTransform = owner->GetComponent<RectTransform>();
    }
    if(IsRoot())
    {
        RefreshScale();
    }
    // Without a given order the canvas goes last, over those that exist at this moment.
    sCanvases.push_back(this);
}

// Not entered in sCanvases, so such a canvas is neither drawn nor given the mouse; the destructor
// allows for its absence.
UICanvas::UICanvas(TypeInfoNewTag)
{
}

UICanvas::~UICanvas()
{
    auto it = std::find(sCanvases.begin(), sCanvases.end(), this);
    if(it != sCanvases.end())
    {
        sCanvases.erase(it);
    }
    // Widgets may outlive their canvas (actors are deleted in any order).
    for(UIWidget* widget : mWidgets)
    {
        widget->mCanvas = nullptr;
    }
}

// A parent transform that has no actor counts as no parent. Without an owner or transform the
// answer is false.
bool UICanvas::IsRoot() const
{
    if(mOwner == nullptr || mOwner->GetTransform() == nullptr)
    {
        return false;
    }
    Transform* parent = mOwner->GetTransform()->GetParent();
    return parent == nullptr || parent->GetOwner() == nullptr;
}

void UICanvas::AddWidget(UIWidget* widget)
{
    if(widget == nullptr)
    {
        return;
    }
    // Added at the end: drawn over the earlier widgets and offered the mouse before them.
    mWidgets.push_back(widget);
    widget->mCanvas = this;
}

void UICanvas::RemoveWidget(UIWidget* widget)
{
    auto it = std::find(mWidgets.begin(), mWidgets.end(), widget);
    if(it != mWidgets.end())
    {
        mWidgets.erase(it);
        widget->mCanvas = nullptr;
    }
    // The widget lives on, so it is told that the pointer left. It is already out of the list and
    // sMouseOverWidget is null before the new pass, which can then enter whatever lies beneath
    // without waiting for the next one.
    if(widget != nullptr && widget == sMouseOverWidget)
    {
        widget->OnPointerExit();
        sMouseOverWidget = nullptr;
        UpdateMouseInput();
    }
}

// Edits the list alone: the widget is not dereferenced, its mCanvas stays as it is and no pointer
// event is sent.
void UICanvas::ForgetWidget(UIWidget* widget)
{
    auto it = std::find(mWidgets.begin(), mWidgets.end(), widget);
    if(it != mWidgets.end())
    {
        mWidgets.erase(it);
    }
}

// No OnPointerExit is sent, so no handler runs on the widget. The next pass starts as if nothing
// had been entered.
void UICanvas::NotifyWidgetDestruct(UIWidget* widget)
{
    if(widget != nullptr && widget == sMouseOverWidget)
    {
        sMouseOverWidget = nullptr;
    }
}

void UICanvas::Render()
{
    if(!IsActiveAndEnabled())
    {
        return;
    }
    GAPI* gapi = GAPI::sCurrent;
    const bool masked = mMasked && mRectTransform != nullptr && gapi != nullptr;
    if(masked)
    {
        // UpdateMouseInput tests the same rectangle, so parts of a widget that are clipped away do
        // not take the mouse either.
        gapi->SetScissorRect(true, mRectTransform->GetWorldRect(false));
    }
    // By index: a widget's drawing may add widgets.
    for(size_t i = 0; i < mWidgets.size(); ++i)
    {
        // The size is read again on each turn, so a widget appended while drawing is still drawn
        // in this pass.
        UIWidget* widget = mWidgets[i];
        if(widget->IsActiveAndEnabled())
        {
            widget->Render();
        }
    }
    if(masked)
    {
        gapi->SetScissorRect(false, Rect());
    }
}

void UICanvas::RenderCanvases()
{
    for(size_t i = 0; i < sCanvases.size(); ++i)
    {
        UICanvas* canvas = sCanvases[i];
        if(canvas->IsActiveAndEnabled())
        {
            canvas->Render();
        }
    }
}

void UICanvas::UpdateMouseInput()
{
    const Vector2 mousePosition = gInputManager.GetMousePosition();

    // Handlers may add or remove canvases and widgets: the lists are re-read at each step,
    // and the pass ends at the first widget under the mouse.
    for(size_t c = sCanvases.size(); c-- > 0;)
    {
        if(c >= sCanvases.size())
        {
            continue;
        }
        UICanvas* canvas = sCanvases[c];
        if(!canvas->IsActiveAndEnabled())
        {
            continue;
        }
        if(canvas->mMasked && canvas->mRectTransform != nullptr &&
           !canvas->mRectTransform->GetWorldRect(false).Contains(mousePosition))
        {
            continue;
        }

        for(size_t w = canvas->mWidgets.size(); w-- > 0;)
        {
            UIWidget* widget = canvas->mWidgets[w];
            // Widgets that take no input are passed over, and the mouse reaches what lies behind
            // them, on lower canvases too.
            if(!widget->IsActiveAndEnabled() || !widget->mReceivesInput || widget->mRectTransform == nullptr)
            {
                continue;
            }
            if(!widget->mRectTransform->GetWorldRect(false).Contains(mousePosition))
            {
                continue;
            }

            if(widget != sMouseOverWidget)
            {
                if(sMouseOverWidget != nullptr)
                {
                    sMouseOverWidget->OnPointerExit();
                }
                // Set before the call, so a handler that starts another pass finds this widget
                // already entered.
                sMouseOverWidget = widget;
                widget->OnPointerEnter();
                // Null here means the enter handler got the widget removed or destroyed, and no
                // button event may follow.
                if(sMouseOverWidget == nullptr)
                {
                    return;
                }
            }

            // Sent to sMouseOverWidget and not to the widget found above: if the enter handler
            // removed that one, RemoveWidget ran a pass of its own and may have entered another.
            if(gInputManager.IsMouseButtonLeadingEdge(1))
            {
                sMouseOverWidget->OnPointerDown();
            }
            else if(gInputManager.IsMouseButtonTrailingEdge(1))
            {
                sMouseOverWidget->OnPointerUp();
            }
            return;
        }
    }

    ReleaseMouseOver();
}

void UICanvas::ReleaseMouseOver()
{
    if(sMouseOverWidget != nullptr)
    {
        UIWidget* previous = sMouseOverWidget;
        // Cleared before the call, so a handler that triggers another pass does not cause a second
        // exit.
        sMouseOverWidget = nullptr;
        previous->OnPointerExit();
    }
}

float UICanvas::GetScaleFactor() const
{
    if(!mAutoScale)
    {
        return 1.0f;
    }
    Config* prefs = gSaveManager.GetPrefs();
    if(prefs == nullptr || !prefs->Get(Preferences::kScaleUIsAtHighResolutions))
    {
        return 1.0f;
    }
    return UI::GetScaleFactor(prefs);
}

// Makes a root canvas cover the window at the current scale. It runs on each update, so it returns
// early when neither the factor nor the resolution has changed.
void UICanvas::RefreshScale()
{
    if(!IsRoot() || mRectTransform == nullptr)
    {
        return;
    }
    const Window::Resolution& resolution = Window::GetResolution();
    if(mAutoScale)
    {
        mRectTransform->SetAnchor(AnchorPreset::BottomLeft, true);
    }
    const float factor = GetScaleFactor();
    if(std::fabs(mAutoScaleFactor - factor) < 0.000001f && resolution.width == mLastResolutionWidth &&
       resolution.height == mLastResolutionHeight)
    {
        return;
    }
    mLastResolutionWidth = resolution.width;
    mLastResolutionHeight = resolution.height;
    mAutoScaleFactor = factor;
    mRectTransform->SetScale(Vector3(factor, factor, 1.0f));
    // The size is divided by the factor because the scale multiplies it again: a 3840 by 2160
    // window at factor 2 gives a canvas of 1920 by 1080 units that still fills the window.
    mRectTransform->SetSizeDelta(static_cast<float>(resolution.width) / factor,
                                 static_cast<float>(resolution.height) / factor);
}

void UICanvas::OnEnable()
{
    RefreshScale();
}

void UICanvas::OnUpdate(float)
{
    // Checking here picks up a changed window size or scaling preference without any notification.
    RefreshScale();
}
