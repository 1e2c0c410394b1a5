/*
 * Keeps a component's own enabled flag, which counts as active only under an active owner.
 */
#include "Component.h"

#include "Actor.h"

TYPEINFO_INIT(Component, NoBaseClass, 1);

void Component::InitTypeInfo()
{
    TYPEINFO_VAR(Component, VariableType::Bool, mEnabled);
}

Component::Component(Actor* owner) :
    mOwner(owner)
{
}

void Component::SetEnabled(bool enabled)
{
    if(mEnabled == enabled)
    {
        return;
    }
    // Stored before the hook runs, so IsEnabled called inside it gives the new state.
    mEnabled = enabled;
    if(enabled)
    {
        OnEnable();
    }
    else
    {
        OnDisable();
    }
}

bool Component::IsActiveAndEnabled() const
{
    return mEnabled && mOwner != nullptr && mOwner->IsActive();
}
