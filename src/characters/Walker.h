#pragma once
#include "Component.h"

class WalkerBoundary;

// The component that walks a character along paths found on the scene's walk mask.
class Walker : public Component
{
    TYPEINFO_SUB(Walker, Component);
public:
    explicit Walker(Actor* owner);
    // For the type record's factory: no owner.
    explicit Walker(TypeInfoNewTag) : Component(nullptr) { }
    ~Walker() override;

    // Leaves the old boundary's walker list and joins the new one's.
    void SetWalkerBoundary(WalkerBoundary* boundary);
    WalkerBoundary* GetWalkerBoundary() const { return mWalkerBoundary; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    WalkerBoundary* mWalkerBoundary = nullptr;
};
