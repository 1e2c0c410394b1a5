#pragma once
#include "Component.h"
#include "Matrix4.h"

class RectTransform;
class UICanvas;

// Base of everything a canvas draws and routes the pointer to. A widget registers with the
// nearest canvas above it (on its own actor or an ancestor) when it is built.
class UIWidget : public Component
{
    TYPEINFO_SUB(UIWidget, Component);
public:
    explicit UIWidget(Actor* owner);
    // For the type record's factory: no actor, no canvas.
    explicit UIWidget(TypeInfoNewTag) { }
    // Leaves its canvas and stops being the widget under the mouse (no exit event).
    ~UIWidget() override;

    virtual void Render() { }
    virtual void OnPointerEnter() { }
    virtual void OnPointerExit() { }
    virtual void OnPointerDown() { }
    virtual void OnPointerUp() { }
    virtual void SetDirty() { }

    void SetReceivesInput(bool receivesInput) { mReceivesInput = receivesInput; }
    bool GetReceivesInput() const { return mReceivesInput; }

    RectTransform* GetRectTransform() const { return mRectTransform; }
    // Null when no canvas was found at construction, or once it is gone.
    UICanvas* GetCanvas() const { return mCanvas; }

    // Maps the unit square (origin bottom-left) onto the widget's rectangle on screen.
    Matrix4 GetWorldTransformWithSizeForRendering();

protected:
    RectTransform* mRectTransform = nullptr;
    bool mReceivesInput = false;

private:
    friend class UICanvas;
    UICanvas* mCanvas = nullptr;
};
