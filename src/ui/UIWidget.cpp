/*
 * Enters a widget into the nearest canvas while it is built, takes it out again when it is
 * destroyed, and supplies the matrix for drawing it.
 */
#include "UIWidget.h"

#include "Actor.h"
#include "RectTransform.h"
#include "UICanvas.h"

TYPEINFO_INIT(UIWidget, Component, 15);

void UIWidget::InitTypeInfo()
{
}

UIWidget::UIWidget(Actor* owner) :
    Component(owner)
{
    if(owner == nullptr)
    {
        return;
    }
    mRectTransform = owner->GetComponent<RectTransform>();

    for(Actor* actor = owner; actor != nullptr;)
    {
        UICanvas* canvas = actor->GetComponent<UICanvas>();
        if(canvas != nullptr)
        {
            canvas->AddWidget(this);
            break;
        }
        // The search climbs the transform tree; an actor without a transform or without a parent
        // ends it with no canvas.
        Transform* parent = actor->GetTransform() != nullptr ? actor->GetTransform()->GetParent() : nullptr;
        actor = parent != nullptr ? parent->GetOwner() : nullptr;
    }
}

UIWidget::~UIWidget()
{
    // A destroyed widget must not stay in its canvas's list or under the mouse.
    if(mCanvas != nullptr)
    {
        mCanvas->ForgetWidget(this);
    }
    UICanvas::NotifyWidgetDestruct(this);
}

Matrix4 UIWidget::GetWorldTransformWithSizeForRendering()
{
    if(mRectTransform == nullptr)
    {
        return Matrix4::Identity;
    }
    // The right-hand matrix acts first: unit square to local rectangle, then local to world.
    return mRectTransform->GetLocalToWorldMatrix() * mRectTransform->GetRectToLocalMatrix();
}
