#pragma once
#include <cstdint>
#include <vector>

#include "Component.h"

class RectTransform;
class UIWidget;

// Draws the widgets registered with it, in registration order, and takes part in routing
// the mouse. Every canvas sits in sCanvases, ordered by draw order: drawn from lowest to
// highest, offered the mouse from highest to lowest. A root canvas scales itself with
// the window height, so its contents are laid out in UI units.
class UICanvas : public Component
{
    TYPEINFO_SUB(UICanvas, Component);
public:
    // Inserted before the first canvas whose draw order is at least drawOrder.
    UICanvas(Actor* owner, int drawOrder);
    // Draw order INT_MAX, appended at the end of the list.
    explicit UICanvas(Actor* owner);
    // For the type record's factory: no actor, not in the list.
    explicit UICanvas(TypeInfoNewTag);
    ~UICanvas() override;

    // Called by the widget constructor.
    void AddWidget(UIWidget* widget);
    // Takes the widget out; when it is under the mouse it gets its exit event and the
    // routing runs again at once, so the widget now under the mouse gets its enter event.
    void RemoveWidget(UIWidget* widget);
    // Clears the widget under the mouse when it is this one; no exit event.
    static void NotifyWidgetDestruct(UIWidget* widget);

    void Render();
    static void RenderCanvases();
    // One pointer routing pass over every canvas.
    static void UpdateMouseInput();
    // While the pointer is held back from the canvases: the widget under the mouse gets its
    // exit event, and none is under it until the next routing pass finds one.
    static void ReleaseMouseOver();

    float GetScaleFactor() const;
    void RefreshScale();

    void SetMasked(bool masked) { mMasked = masked; }
    bool IsMasked() const { return mMasked; }
    void SetAutoScale(bool autoScale) { mAutoScale = autoScale; }
    bool GetAutoScale() const { return mAutoScale; }
    int GetDrawOrder() const { return mDrawOrder; }
    float GetAutoScaleFactor() const { return mAutoScaleFactor; }
    RectTransform* GetRectTransform() const { return mRectTransform; }
    const std::vector<UIWidget*>& GetWidgets() const { return mWidgets; }

    static const std::vector<UICanvas*>& GetCanvases() { return sCanvases; }
    static UIWidget* GetMouseOverWidget() { return sMouseOverWidget; }

protected:
    void OnEnable() override;
    void OnUpdate(float deltaTime) override;

private:
    friend class UIWidget;

    // Out of the list without events (the widget is being destroyed).
    void ForgetWidget(UIWidget* widget);
    bool IsRoot() const;

    RectTransform* mRectTransform = nullptr;
    int mDrawOrder = 2147483647;
    std::vector<UIWidget*> mWidgets;
    bool mMasked = false;
    bool mAutoScale = true;
    float mAutoScaleFactor = 0.0f;
    uint32_t mLastResolutionWidth = 0;
    uint32_t mLastResolutionHeight = 0;

    static std::vector<UICanvas*> sCanvases;
    static UIWidget* sMouseOverWidget;
};
