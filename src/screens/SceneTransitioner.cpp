/*
 * Gives the actor its canvas at order 12 and tells gRQ3UI of its destruction.
 */
#include "SceneTransitioner.h"

#include "RQ3UI.h"
#include "UIUtil.h"

SceneTransitioner::SceneTransitioner() : Actor(TransformType::RectTransform)
{
    UI::AddCanvas(this, 12, Color32(0, 0, 0, 128));
}

SceneTransitioner::~SceneTransitioner()
{
    gRQ3UI.NotifyActorDestruct(this);
}
