#pragma once
#include <string>
#include <utility>

#include "Actor.h"
#include "Color32.h"
#include "RectTransform.h"

class Component;
class Config;
class UICanvas;

// Helpers that build canvases and widget actors, and the UI scale formula.
namespace UI
{
    // Window pixels per UI unit at the current window height: 1 below the minimum height,
    // else height / 480 (at least 1) plus the bias, at least 1, whole with pixelPerfect.
    // The result never exceeds kMaxScaleFactor; a bias that is not finite counts as 0.
    float GetScaleFactor(float minimumHeight, bool pixelPerfect, float bias);

    // The same from the preferences' "UI Scaling Bias", "Pixel Perfect UI Scaling" and
    // "Scale UIs Minimum Resolution Height" (no preferences: the defaults); a bias outside
    // plus or minus kMaxScaleFactor is refused with a message and counts as 0.
    float GetScaleFactor(const Config* prefs);

    // Far beyond any real screen, yet small enough that scaled images stay small.
    constexpr float kMaxScaleFactor = 16.0f;

    // A canvas on the actor; under a parent actor it stretches over the parent. Unless the
    // colour is clear, a full-size image of that colour that takes the mouse lies under
    // every other widget of the canvas.
    UICanvas* AddCanvas(Actor* actor, int drawOrder, const Color32& color);
    UICanvas* CreateCanvas(const std::string& name, Actor* parent, int drawOrder, const Color32& color);
    UICanvas* CreateCanvas(const std::string& name, Component* parent, int drawOrder, const Color32& color);

    // A new actor with a RectTransform under the parent (required), carrying a new T built
    // from the arguments (a UINineSlice from its params, for instance).
    template<typename T, typename... Args>
    T* CreateWidgetActor(const std::string& name, Actor* parent, Args&&... args)
    {
        Actor* actor = new Actor(name, TransformType::RectTransform);
        if(parent != nullptr)
        {
            actor->GetTransform()->SetParent(parent->GetTransform());
        }
        return actor->AddComponent<T>(std::forward<Args>(args)...);
    }
}
