#pragma once
#include "TypeInfo.h"

class Actor;

// Base of every part an actor carries. The owner actor calls the On functions.
class Component
{
    TYPEINFO_BASE(Component);
public:
    explicit Component(Actor* owner = nullptr);
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Calls OnEnable or OnDisable when the value changes; the owner's state is not consulted.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return mEnabled; }
    bool IsActiveAndEnabled() const;

    Actor* GetOwner() const { return mOwner; }

protected:
    friend class Actor;

    virtual void OnEnable() { }
    virtual void OnDisable() { }
    virtual void OnUpdate(float) { }
    virtual void OnLateUpdate(float) { }

    Actor* mOwner = nullptr;
    bool mEnabled = true;
};
